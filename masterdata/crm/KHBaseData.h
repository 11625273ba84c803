#pragma once
#include "core/framework/RootMDI.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"

#include <QList>
#include <QPair>
#include <QStringList>

class DataGrid;
class DataSet;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// One page of the CRM code-table window: the table, its grid and its edit
// dialog with the checks it makes before a save.
struct KHCodeTable {
    QString typeEntry;   // the entry of the type list
    QString pageCaption; // the caption of its (hidden) tab
    QString table;
    QString key;
    QString codeField; // empty when the table has no code
    QString nameField;
    QList<QPair<QString, QString>> columns; // grid: field, caption
    QString dialogClass;                    // registered window class of the edit dialog
    QString dialogCaption;
    QString codeCaption, nameCaption; // labels in the dialog
    QString codeMessage, nameMessage; // the hints of an empty code or name
    // The page's select text with its one "%s" (program text).
    QString pageSql() const { return QStringLiteral("Select* From %1 Where %s").arg(table); }
    // The select text with a program condition ("1=1", "1=2") in its place.
    QString pageSql(const QString &where) const { return pageSql().replace(QStringLiteral("%s"), where); }
};

// The ten pages in the order of the type list: the client levels (edited by
// TfrmClientLevelEdit of the client master data) and the nine KH… tables.
const QList<KHCodeTable> &KHCodeTables();

// The edit dialog of one KH… code table: code (where the table has one),
// name and memo. A save that went through keeps the dialog open on the saved
// row ("Go on adding" prepares a new one instead); the cancel button closes.
class TfrmKHCodeEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    TfrmKHCodeEdit(const KHCodeTable &table, QWidget *parent = nullptr);
    // The classes of the nine dialogs, each under its own name.
    static QList<WindowClass> windowClasses();

    const KHCodeTable &Table() const { return m_table; }
    QLineEdit *suidbLevelCode = nullptr; // only for tables with a code
    QLineEdit *sudbLevelName;
    QPlainTextEdit *suiDBMemo1;

    void IniForm() override;
    bool ValidateData() override;
    void AddData() override;

protected:
    void SaveRefused() override;
    void SaveSucceeded() override;

private:
    KHCodeTable m_table;
};

// "Cient Bisic Data": a type list chooses one of the ten code tables, whose
// rows the page's grid shows; Add, Modify, Open (double-click) run the
// table's edit dialog, Delete removes a row that is not the system's and
// that nothing refers to.
class TfrmKHBaseData : public TfrmRootMDI
{
    Q_OBJECT
public:
    explicit TfrmKHBaseData(QWidget *parent = nullptr);
    ~TfrmKHBaseData() override;
    static WindowClass windowClass();

    QComboBox *suicmbDataType;
    QStackedWidget *pcData; // one page per table, tabs hidden
    QList<DataGrid *> grids;
    QList<DataSet *> dataSets;
    QPushButton *btnAdd, *btnModify, *btnDelete, *btnExit;
    QMenu *pmGrid; // 新增, 修改, 删除, 打开

    int CurrentPage() const;
    // Shows page `page` and loads it when it has no rows yet.
    void ShowPage(int page);
    // Re-queries the current page (WM_REFRESHDATA does this).
    void RequeryPage();
    void AddClick();
    void ModifyClick();
    void OpenClick();
    void DeleteClick();

protected:
    void IniForm() override;
    bool event(QEvent *event) override;
    // Runs the edit dialog of the current page; tests replace it.
    virtual void RunDialog(const QString &className, const std::function<void(QWidget *)> &prepare);

private:
    void openPage(int page, bool force);
    void openDialog(int editFlag);
    void backTo(int row);
};
