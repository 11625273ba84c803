#pragma once
#include "core/framework/RootDialog.h"
#include "platform/db/SqlCondition.h"

#include <QString>

class DataGrid;
class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmRootSet;

// The modal dialog from which the operator picks one master-data row: the
// rows of a dictionary data source (MDataSQL) in a grid, optionally beside a
// category tree, a search by code or name, and, for an entitled operator,
// adding or changing a row through the matching edit dialog.
//
// A concrete picker sets, in its constructor: MDataSQL, RightModuleNo,
// TableKey, CodeFieldName, NameFieldName, the category-tree fields
// (strTypeTableName, strBTypeNo, strBTypeCode, strBTypeName,
// strParentFieldName; the data source then delivers the category's AutoCode
// in a column named AutoCode), optionally AddEditSQL, and its edit dialog as
// RootSetForm (or overrides CreateRootSetForm).
//
// The caller sets CodeFieldValue / NameFieldValue (the typed value) and,
// where needed, WhereSelect, shows the dialog modally, and when SelectFlag is
// true reads RKeyValue, CodeValue and NameValue.
//
// Showing runs only this dialog's own initialisation: no rights check and no
// module log lines, so a picker opens for every operator; rights are tested
// when it adds or changes a row. Every value the operator types, or the
// caller hands in, is bound; "contains" matches the typed text literally
// (its % and _ are not wildcards), without regard to letter case.
class TfrmSelect : public TfrmRootDialog
{
    Q_OBJECT
    Q_PROPERTY(QString SelectSQl MEMBER SelectSQl)
    Q_PROPERTY(QString TableKey MEMBER TableKey)
    Q_PROPERTY(QString CodeFieldName MEMBER CodeFieldName)
    Q_PROPERTY(QString NameFieldName MEMBER NameFieldName)
    Q_PROPERTY(QString CodeFieldValue MEMBER CodeFieldValue)
    Q_PROPERTY(QString NameFieldValue MEMBER NameFieldValue)
    Q_PROPERTY(QString RightModuleNo MEMBER RightModuleNo)
    Q_PROPERTY(QString WhereSelect MEMBER WhereSelect)
    Q_PROPERTY(bool SelectFlag MEMBER SelectFlag)
    Q_PROPERTY(QString RKeyValue MEMBER RKeyValue)
    Q_PROPERTY(QString CodeValue MEMBER CodeValue)
    Q_PROPERTY(QString NameValue MEMBER NameValue)

public:
    // Rows of the first screen; the rest comes page by page as the operator
    // scrolls (see DataSet::openPaged).
    static constexpr int PageRows = 200;

    explicit TfrmSelect(const QString &name, QWidget *parent = nullptr);
    ~TfrmSelect() override;

    // ---- Properties.
    QString SelectSQl; // the data source's text with WhereSelect in place (and a where clause)
    QString TableKey;
    QString CodeFieldName;
    QString NameFieldName;
    QString CodeFieldValue; // in
    QString NameFieldValue; // in
    QString RightModuleNo;
    // in: the fixed condition put into the data source (" 1=1" when empty);
    // program text. Values it binds go into WhereSelectParams.
    QString WhereSelect = QStringLiteral(" 1=1");
    SqlParams WhereSelectParams;
    bool SelectFlag = false; // out
    QString RKeyValue;       // out
    QString CodeValue;       // out
    QString NameValue;       // out
    TfrmRootSet *RootSetForm = nullptr;

    QString strTypeTableName;
    QString strBTypeNo;
    QString strBTypeCode;
    QString strBTypeName;
    QString strParentFieldName = QStringLiteral("ParentNo");
    QString AddEditSQL;

    // ---- Components.
    DataSet *dtsSelect;
    DataGrid *dbgSelect;
    QTreeWidget *suiTreeSelect;
    QLabel *lblKeyWords;
    QLineEdit *suiCodeWhere;
    QComboBox *suicmbSelectType; // "Code Filter", "Name Filter"
    QPushButton *btnSearch, *btnSelect, *btnModify, *btnAdd, *btnExit;
    QMenu *pmGrid;
    QAction *miSaveInterface, *miSetColumns, *miSaveLayout;

    // The values bound with SelectSQl (WhereSelectParams).
    const SqlParams &SelectParams() const { return WhereSelectParams; }
    // The condition of the rows shown now (initial filter, search or tree).
    const SqlCondition &CurrentCondition() const { return m_current; }

    TfrmRootSet *EditDialog();

    // ---- Operations.
    void LoadUserRights() override; // nothing to load: a picker opens for everyone
    void IniForm() override;
    void SearchClick();
    void TypeNodeClick(QTreeWidgetItem *item);
    // Picks the current row and closes; nothing without rows.
    virtual void SelectClick();
    void AddClick();
    void ModifyClick();
    // Reloads the category tree (nothing without strTypeTableName); a picker
    // fills it its own way by overriding.
    virtual void LoadTypes();
    // Re-runs the query of the rows shown; true when it ran.
    bool Requery();

    // "column contains value" (bound, matched literally, letter case ignored).
    static SqlCondition ContainsCondition(const QString &column, const QString &value, const QString &param);

protected:
    virtual TfrmRootSet *CreateRootSetForm() { return nullptr; }
    virtual void ExecEditDialog(TfrmRootSet *dialog);

    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool openSelect(const SqlCondition &condition);
    bool locateRow(const QVariant &key);
    bool prepareEditDialog(TfrmRootSet *dialog, int editFlag);

    SqlCondition m_current;
    bool m_ready = false;
};
