#pragma once
#include "core/framework/RootSelect.h"

#include <QList>
#include <QStringList>

// How a picker fills its category tree when shown.
enum class PickerTreeFill {
    None,       // no tree
    ByAutoCode, // the whole table in AutoCode order (LoadTypeTree)
    ByParent,   // recursively by parent key from the top level (AddChildTypeNodes)
};

// The settings of one master-data pick dialog. Every picker is the pick
// dialog base with one of these rows applied; the rows are program
// definitions (all names in them are written here, never typed).
struct PickerSettings {
    QString className;     // "TfrmSelectEmployee"; the form name is this without the "T"
    QString caption;       // "Choose employee"
    QString mDataSql;      // dictionary key of the list
    QString addEditSql;    // dictionary key the edit dialog opens; empty: the list's own text
    QString rightModuleNo; // module whose "bAdd" / "bEdit" rights guard adding and changing
    QString tableKey, codeField, nameField;
    // The category tree beside the list.
    QString typeTable, typeKey, typeCode, typeName;
    QString typeRootText;
    PickerTreeFill treeFill = PickerTreeFill::None;
    // The edit dialog's window class; the add and modify buttons stay off
    // while no such class is registered.
    QString editDialog;
    // The list holds only the clients the operator may see.
    bool clientVisibility = false;
    // Opens on the income or the payout branch of the expense-type tree
    // (LoginContext.ExpenseSelectMode).
    bool expenseBranch = false;
};

// The seven pickers of the lookup routines.
const QList<PickerSettings> &LookupPickerSettings();
// The settings row of `className`; nullptr when there is none.
const PickerSettings *FindPickerSettings(const QString &className);

// A pick dialog configured from its settings row.
class TfrmMasterDataSelect : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmMasterDataSelect(const PickerSettings &settings, QWidget *parent = nullptr);

    const PickerSettings &Settings() const { return m_settings; }
    // True when the edit dialog's class is registered.
    bool CanEdit() const { return m_canEdit; }

    void IniForm() override;
    void LoadTypes() override;

protected:
    TfrmRootSet *CreateRootSetForm() override;

private:
    PickerSettings m_settings;
    bool m_canEdit = false;
    bool m_visibilityApplied = false;
};

// Registers the seven pickers in the window registry (each a modal dialog);
// returns the class names added.
QStringList RegisterLookupPickers();
