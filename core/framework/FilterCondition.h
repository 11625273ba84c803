#pragma once
#include "core/framework/RootDialog.h"
#include "platform/db/SqlCondition.h"

#include <QList>
#include <QString>

class DataGrid;
class DataSet;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlDatabase;
class QStackedWidget;

// Opens `rows` as an empty data set of the condition-row layout
// (XTFilterTemp, which holds no rows); the rows added later stay in memory.
// Throws DbError.
void OpenFilterRows(DataSet &rows, const QSqlDatabase &db);

// The advanced search dialog: the operator builds a list of conditions on the
// fields a window offers (its XTFCondition rows), each a comparison, a value
// and "And" or "Or".
//
// In: dtsFields, the field rows (FieldsName, CFieldName, DataType,
// TypeValue, DemandFlag); dtsQuery, the window's condition rows, which the
// dialog adds to and deletes from, so they outlive it (an inactive data set
// is opened with the empty layout first). The inherited dtsQuery is replaced
// by the window's.
//
// Choosing a field offers the comparisons of its DataType and prepares the
// value entry of its TypeValue: free text (1 and any value not named here),
// two dates preset to today less 15 days and today (2), a read-only edit with
// the pick button for the pickers (10-19) and type trees (20-26; 23 and 24
// have no picker), a list (31-36). The pickers go through
// masterDataPickers(); while none is installed the pick button says so.
//
// "Add" checks in this order and on the first failure says why (caption
// "Hint") and focuses the control: a field, a comparison; with the edit: a
// value, a joint mark, a number for number fields and number codes; with the
// list: a value; with the dates: two valid dates ("Hint!"). "OK" needs a
// condition on every field with DemandFlag 1, then builds the condition
// (BuildFilterWhere) and closes with blnIsOK true.
class TfrmFilterCondition : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmFilterCondition(QWidget *parent = nullptr);
    ~TfrmFilterCondition() override;

    // How the value of the chosen field is entered.
    enum class ValueEntry { None, Edit, List, Dates };

    // ---- In.
    DataSet *dtsFields = nullptr;
    // ---- Out.
    QString strRealValue;         // the key picked with the button
    QString strFilterString;      // the where text (placeholders; values in FilterCondition)
    QString strFilterExplain;     // its explanation
    SqlCondition FilterCondition; // text, bound values and explanation
    bool blnIsOK = false;         // "OK" closed the dialog

    // ---- Components.
    QLabel *lblFieldName, *lblJoint, *lblOperator, *lblValue, *lblStart, *lblEnd;
    QComboBox *cmbFieldName; // CFieldName of each field
    QComboBox *suiComboBox1; // "And", "Or"
    QComboBox *cmbOperator;  // comparisons of the field's DataType
    QLineEdit *edtValue;
    QPushButton *btSelectType; // the pick button
    QComboBox *cmbValue;       // value list
    QWidget *pnlValue;         // the two dates
    QDateEdit *dteStart, *dteEnd;
    DataGrid *grdCondition;
    QPushButton *btAdd, *btOK, *btCancel, *btDelete, *btClear;

    // Fills the field combo from dtsFields and shows dtsQuery in the grid
    // (the show handler does this); no field is chosen afterwards.
    void LoadFields();
    // Prepares comparisons and value entry for the field chosen in cmbFieldName.
    void FieldChanged();
    ValueEntry CurrentEntry() const { return m_entry; }
    // The pick button.
    void SelectTypeClick();
    // Appends the condition row; false when a check failed.
    bool AddClick();
    // Deletes the current condition row (also a double click on the grid).
    void DeleteClick();
    // Deletes every condition row.
    void ClearClick();
    // Builds the condition and closes; false when the dialog stays open.
    bool OKClick();
    void CancelClick();

protected:
    void IniForm() override;

private:
    struct FieldDef {
        QString FieldsName, CFieldName;
        int DataType = 0, TypeValue = 0, DemandFlag = 0;
    };
    const FieldDef *chosenField() const;
    void setEntry(ValueEntry entry, bool withButton);
    void fillValueList(int typeValue);
    DataSet &rows();

    QList<FieldDef> m_fields;
    QStackedWidget *m_valuePages;
    ValueEntry m_entry = ValueEntry::None;
};
