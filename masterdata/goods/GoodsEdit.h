#pragma once
#include "core/framework/RootDialog.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"

#include <QImage>

#include <functional>

class DataGrid;
class DataSet;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QToolButton;

// The bar-code input dialog of an extra bar code. In: strBarCode, intBarType,
// blnEdit (false shows the code read-only). Out: strBarCode (empty when
// cancelled) and intBarType (0 basic, 1 small, 2 packing unit).
class TfrmBarCodeInPut : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmBarCodeInPut(QWidget *parent = nullptr);

    QString strBarCode;
    int intBarType = 0;
    bool blnEdit = true;

    QLineEdit *edtBarCode;
    QRadioButton *rbBase, *rbSmall, *rbBig;
    QPushButton *btnOK, *btnCancel;

    void IniForm() override;
    // "OK [F5]": refuses an empty code, otherwise takes code and unit and closes.
    bool OkClick();
    // "Cancel [Esc]": empties the code and closes.
    void CancelClick();
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;
};

// The goods edit dialog: the goods row with its prices, promotion, photo,
// extra bar codes and kit lines. Extra codes and kit lines are kept in the
// dialog and written inside the save's transaction, under the key the row
// takes once. The dialog receives chosen goods for its kit lines as
// GoodsChosenEvent (see GoodsChosen.h).
class TfrmGoodsEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmGoodsEdit(QWidget *parent = nullptr);
    ~TfrmGoodsEdit() override;
    static WindowClass windowClass();

    // The bar-code catalogue used by Enter in the code and bar-code edits.
    QString CatalogueFile;

    QTabWidget *pgcGoods;
    QWidget *tabBasic, *tabOtherPrice, *tabSales, *tabOther, *tabStock, *tabCombine;
    QLineEdit *suidbCode, *suidbName, *suidbBarCode, *edtGoodsType, *suidbModel, *suidbColor, *suidbWeight,
        *suidbBaseUnit, *suidbSmallUnit, *suidbSmallUnitQty, *suidbBigUnit, *suidbBigUnitQty, *suidbBRefPrice,
        *suidbSRefPrice, *suidbMemberPrice, *edtCostPrice;
    QLineEdit *suidbMaxBPrice, *suidbMinSPrice, *suidbBPrice[4], *suidbSPrice[4], *suidbSUBRefPrice,
        *suidbSUSRefPrice, *suidbSUMemberPrice, *suidbBUBRefPrice, *suidbBUSRefPrice, *suidbBMemberPrice;
    QLineEdit *suidbProduceArea, *suidbProduceName, *suidbMaxStorage, *suidbMinStorage;
    QLineEdit *suidbSalesQty, *suidbSalesPrice, *suidbFinishSaleQty;
    QPlainTextEdit *suidbMemo;
    QComboBox *cmbBrand, *cmbSalesType;
    QDateEdit *dtpBeginDate, *dtpEndDate;
    QTimeEdit *tmBeginTime, *tmEndTime;
    QToolButton *btnGoodsType;
    QPushButton *btnAddBrand, *btnAddPhoto, *btnDelPhoto, *btnAddBarCode, *btnDelBarCode;
    QGroupBox *grpBarCode;
    QLabel *imgPhoto;
    QCheckBox *chkStop, *chkNew, *chkStore, *chkDiscount, *chkCombine;
    DataGrid *grdBarCode, *grdCombine;
    DataSet *dtsBarCode; // extra bar codes: BarCode, UnitType, UnitName
    DataSet *dtsCombine; // kit lines: CGoodsNo, GoodsCode, GoodsName, Model, BaseUnit, Quantity, LoseRate

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;
    void AddData() override;
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;

    // Fills the current kit line from the goods `goodsNo` (an empty kit gets
    // a line); a component already on another line is refused with its
    // message and the line just filled is deleted. True when the line holds
    // the goods.
    virtual bool FillCombineLine(const QString &goodsNo);
    // One chosen goods for the kit lines; `last` after the last one.
    void GoodsChosen(const QString &goodsNo, bool last);
    // Double click in the kit grid: the goods picker over goods that take
    // part in assembly.
    void CombineGridDoubleClick();
    // A text typed into a kit line's code: the first active assembly goods
    // of that name, else of that code, fills the line; when none matches the
    // picker opens filtered by the text.
    void KitCodeTyped(const QString &text);
    // "Add[F7]" / "Del[F8]" of the extra bar codes; the input dialog is run
    // by RunBarCodeInput, which tests replace.
    void AddBarCode();
    void DelBarCode();
    void ShowBarCode();
    std::function<void(TfrmBarCodeInPut &)> RunBarCodeInput;
    // "......." of the goods type (and Enter in its edit).
    void GoodsTypeClick();
    // "Add" of the brand.
    void AddBrandClick();
    // "Add photo" with the chosen file; false when it is no picture.
    bool LoadPhoto(const QString &file);
    void DelPhoto();
    // Enter in the code or bar-code edit: the catalogue's goods of that code.
    void FillFromCatalogue(const QString &barcode);
    // The brand drop-down: brands not stopped.
    void OpenBrands();
    const QImage &Photo() const { return m_photo; }

protected:
    void SaveRefused() override;
    void customEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showCombinePage();
    void salesTypeChanged(int index);
    void showPromotionTimes();
    void writePromotionTime(const QString &field, QDateEdit *date, QTimeEdit *time);
    void showCostPrice();
    void applyButtons();
    QWidget *m_refusedFocus = nullptr;
    QImage m_photo;
    bool m_photoChanged = false;
    bool m_loading = false;
    int m_lastFilledKitRow = -1;
    bool m_fillingKit = false;
    void openKitPicker(const QString &text);
};
