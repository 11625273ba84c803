#pragma once
#include "core/framework/Root.h"

class DataBinding;
class DataGrid;
class DataSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct WindowClass;

// The editor of the SQL dictionary: the data sources (XTSqlData) of one type
// with their SQL texts, and the grid columns (XTSqlField) of the current one.
//
// Opened modally with Ctrl+Alt+Shift+A from any window or from the developer
// menu; the opener logs the opening. The window itself admits only a
// logged-in system administrator (AdministratorMayUse); for anyone else it
// closes at once and every action refuses. It checks no module rights and
// writes no open or close log lines; saves and deletes are logged.
//
// Changes of the data sources listed and of the current source's columns stay
// pending until "保 存", which sends both in one transaction, after resetting
// every column's user settings (CClientName, ClientWidth, ClientVisibleFlag)
// to the design. Moving to another data source lists its columns afresh, and
// listing the sources again (another type, "查询", after a delete) drops what
// is pending, as "取 消" does.
//
// When the SQL text was changed, leaving it offers to build the columns from
// it ("是否自动生成明细？"): the text's result columns are learnt from one
// statement in a read-only transaction (DictionaryResultColumns); a text that
// cannot run leaves the columns as they were ("SQL语句有语法错!").
class TfrmSQLMade : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmSQLMade(QWidget *parent = nullptr);
    ~TfrmSQLMade() override;

    static WindowClass windowClass();

    // ---- Components.
    QComboBox *cmbType; // "Bill", "Basic Data", "Report", "Choose Data"
    QLabel *lblSearch;  // "标志或名称"
    QLineEdit *edtSearch;
    QPushButton *btnQuery;      // "查询"
    QPushButton *btnAdd;        // "新  增"
    QPushButton *btnDelete;     // "删  除"
    QPushButton *btnDeleteLine; // "删除行"
    QPushButton *btnSave;       // "保 存"
    QPushButton *btnCancel;     // "取 消"
    DataGrid *dbgData;          // the names of the data sources listed
    QLineEdit *dbeDataNo;       // "标志"
    QLineEdit *dbeName;         // "名称"
    QComboBox *dbcDataType;     // "类型"
    QCheckBox *dbchkClientUse;  // "允许用户设置列"
    QPlainTextEdit *memSql;     // DataSql
    DataGrid *dbgField;         // the columns of the current data source
    DataSet *dtsData;
    DataSet *dtsField;

    // True once the show handler admitted the operator.
    bool Admitted() const { return m_admitted; }

    // Lists the data sources of the chosen type; with `search`, those whose
    // DataNo or Name contains it.
    void ListDataSources(const QString &search = QString());
    // "查询" and Enter in the search edit.
    void QueryClick();
    // "新  增": a new data source of the chosen type; focus on "标志".
    void AddClick();
    // Leaving the SQL text: when it changed since it was entered or shown,
    // asks "是否自动生成明细？" and on Yes builds the columns from it.
    void SqlMemoExit();
    // Replaces the listed columns by one row per result column of `sql`;
    // false (with "SQL语句有语法错!") when the text cannot run.
    bool GenerateFields(const QString &sql);
    // "删除行": the current column row.
    void DeleteLineClick();
    // "保 存"; true when saved.
    bool SaveClick();
    // "删  除": asks, then deletes the current data source and its columns;
    // true when deleted. The list is queried again either way.
    bool DeleteClick();
    // "取 消": drops the pending edits and closes.
    void CancelClick();

protected:
    void FormShow() override;
    void FormClose() override;
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listFields();
    QString chosenType() const;

    DataBinding *m_binding = nullptr;
    bool m_admitted = false;
    quint64 m_fieldsOf = 0; // bookmark of the data source whose columns are listed
    QString m_sqlAtEnter;   // the SQL text when it was entered or shown
};
