#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"
#include "masterdata/labels/ScaleFiles.h"

class DataGrid;
class DataSet;
class QComboBox;
class QFont;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QToolButton;

// The scale make chooser "选择导出类型": the makes in their order, the first
// preselected. "确定" and "取消" both only close it; the make shown is used.
class TfrmOutChengType : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmOutChengType(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QComboBox *cbType;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    ScaleMake SelectedMake() const;
    void LoadUserRights() override; // part of the label window
    // The width that shows `title` and the program's name whole in a title
    // bar in `font`, with room for the title bar's buttons.
    static int TitleBarWidth(const QString &title, const QFont &font);
};

// The label window "Print barcode": a list of goods with a number of labels
// each, kept in memory while the window is open. It prints the labels from
// the module's templates (one print row per label), writes them to a
// worksheet or to the three text files "Style.txt", "Price.txt" and
// "BarCode.txt", and writes the price file of an electronic scale.
class TfrmPrintBarcode : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmPrintBarcode(QWidget *parent = nullptr);
    ~TfrmPrintBarcode() override;
    static WindowClass windowClass();

    QLineEdit *edtGoods;
    QPushButton *btnChose, *btnDeleteLine, *btnImport, *btnExport, *btnExportElectronic, *btnExit;
    QToolButton *btnPrint;
    DataGrid *dbgList;
    DataSet *dtsList;  // the label list
    DataSet *dtsPrint; // one row per label, rebuilt for each print

    // Adds the goods of key `goodsNo` with quantity 1 at the end of the list;
    // false when there is no such goods.
    bool AddGoods(const QString &goodsNo);
    // "Chose": the text as a goods code, then as an extra bar code; a goods
    // found is added, otherwise the goods picker opens filtered by the text.
    void ChoseClick();
    void DeleteLineClick();
    // "Import": the label rows as a worksheet `file` (".xls" appended).
    bool ImportToFile(const QString &file);
    // "Export": "Style.txt", "Price.txt" and "BarCode.txt" in `folder`; the
    // number of labels written, -1 on failure (shown).
    int ExportTextFiles(const QString &folder);
    // "Export Electronic" after the make and the file are known. True when
    // the file was written.
    bool ExportScaleFile(ScaleMake make, const QString &file);
    // The list as scale rows.
    QList<ScaleRow> ScaleRows() const;

    // Rebuilds dtsPrint from the list; true when it has rows.
    bool CanPrint() override;

    // The buttons: ask for what they need (file, make), then run the
    // methods above.
    void ImportClick();
    void ExportClick();
    void ExportElectronicClick();

protected:
    void FormShow() override;
    // Enter in the goods box presses "Chose".
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;
    void customEvent(QEvent *event) override;

    // The file chosen in a save dialog; empty when cancelled. Tests replace it.
    virtual QString AskSaveFile(const QString &title, const QString &filter, const QString &suffix);
    // The make chosen in TfrmOutChengType. Tests replace it.
    virtual ScaleMake AskScaleMake();

private:
    void openPicker(const QString &text);

    int m_counter = 1;
};
