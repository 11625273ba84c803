#pragma once
#include "core/framework/RootDialog.h"
#include "platform/db/DbError.h"

class DataBinding;
class DataSet;
class QCheckBox;
class QPushButton;

// The edit dialog of one master-data row: adds (EditFlag 1), changes (2) or
// shows (3) it. The opener sets TableName, TableKey, BaseSQL (the select text
// without the row condition), KeyValue, EditFlag and, for an add,
// TypeNoValue / TypeNameValue, then shows the dialog; every show opens the row
// again (IniForm). A concrete dialog puts its controls into pnlBody, binds
// them with dsBaseInfo, and for an add puts the empty data set into insert
// state with its defaults in its IniForm override (after this IniForm).
//
// Saving ("Save [F5]", F5, or Save()): ValidateData, then in one transaction
// SaveData: a new row takes the key NextTableCode(TableName, TableKey, 6); an
// empty code (CodeFieldName, when set) takes
// NextNumericCode(TableName, CodeFieldName, CodeWidth); the row is written;
// when the table has a DownLogNo column the row's DownLogNo is raised to the
// table's largest plus one (RaiseDownLogNo), for adds and changes alike.
// After the commit the owner receives WM_REFRESHDATA (synchronously), the
// operation log gets "Add " / "Modify " + ModuleCName, and
// SaveSucceededText is shown; then "Go on adding" prepares the
// next row (AddData), otherwise the dialog closes. A refused save is rolled
// back whole and keeps the row in edit state with what was typed; the next
// save takes a fresh key. A unique violation (a code taken) shows
// SaveFailedText, any other refusal SaveErrorText — never the
// database's own text, which goes to the program log; then SaveRefused().
class TfrmRootSet : public TfrmRootDialog
{
    Q_OBJECT
    Q_PROPERTY(QString TableName MEMBER TableName)
    Q_PROPERTY(QString TableKey MEMBER TableKey)
    Q_PROPERTY(QString BaseSQL MEMBER BaseSQL)
    Q_PROPERTY(QString KeyValue MEMBER KeyValue)
    Q_PROPERTY(int EditFlag READ EditFlag WRITE setEditFlag)
    Q_PROPERTY(QString TypeNoValue MEMBER TypeNoValue)
    Q_PROPERTY(QString TypeNameValue MEMBER TypeNameValue)

public:
    enum { efAdd = 1, efChange = 2, efShow = 3 };

    explicit TfrmRootSet(const QString &name, QWidget *parent = nullptr);
    ~TfrmRootSet() override;

    QString TableName;
    QString TableKey;
    QString BaseSQL;
    QString KeyValue;
    QString TypeNoValue;
    QString TypeNameValue;
    int EditFlag() const { return m_editFlag; }
    void setEditFlag(int flag) { m_editFlag = flag; }

    // The code column and the width of the numeric code an empty code takes
    // (goods 5, suppliers and clients 4, employees and warehouses 3); no code
    // is generated while either is unset.
    QString CodeFieldName;
    int CodeWidth = 0;
    // What a refused save shows: a code taken, and any other refusal.
    QString SaveFailedText = QStringLiteral("saving data has failed. The same code exists!");
    QString SaveErrorText = QStringLiteral("saving data has failed.");
    // What a save that went through shows.
    QString SaveSucceededText = QStringLiteral("Saving the data has succeeded!");

    DataSet *dtsBaseInfo; // the edited row
    DataSet *dts;         // scratch
    DataBinding *dsBaseInfo;
    QWidget *pnlBody;
    QPushButton *suibtSave, *suibtCancel;
    QCheckBox *suichkContinue;

    // Opens the row for EditFlag (empty for an add) and enables or disables
    // saving and the controls.
    void IniForm() override;
    // The whole save (see above); true when the row was written.
    bool Save();
    // Prepares the next new row as a copy of the row just saved; a concrete
    // dialog resets its own controls after this.
    virtual void AddData();
    // Checks the controls before a save; false stops it (having said why).
    virtual bool ValidateData();
    // Stores the row inside the caller's transaction; throws DbError. True
    // when something was written (the owner is then told to refresh).
    virtual bool SaveData();
    // What SaveData throws after it has shown the refusal itself: the save
    // is rolled back and no further message is shown.
    static DbError ReportedRefusal();

    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;

protected:
    // Called after a refused save has been reported (the row is back in edit
    // state); a concrete dialog focuses the control to correct.
    virtual void SaveRefused() {}
    // Called after a save has been reported: "Go on adding" prepares the
    // next row (AddData), otherwise the dialog closes.
    virtual void SaveSucceeded();
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyEditMode();
    int m_editFlag = efAdd;
};
