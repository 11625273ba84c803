#pragma once
#include "core/framework/RootDialog.h"
#include "platform/db/Sql.h"

class DataBinding;
class DataSet;
class QLabel;
class QLineEdit;
class QPushButton;

// The node dialog of a category tree: adds or changes one row of the
// category table. The tree window fills the properties before each show;
// the concrete dialog sets CodeFieldName and binds the code and name edits
// (BindEdits) in its constructor.
//
// On show the dialog opens SSql (with SParams bound) on the shared connection
// (the whole table when SSql is empty) and clears NameVaule. Save:
//   1. an empty code becomes NextNumericCode(table, code column, 3);
//   2. "The code can not be empty!" / "The name can not be empty!" stop it;
//   3. a new row (the data set was empty) must have a code no other row has
//      (compared trimmed, letter case ignored): otherwise
//      "Saving the data has failed , The same code  exists ." and nothing is
//      written; it takes the parent key ParentId, the key
//      NextTableCode(table, KeyNo, 4) and the AutoCode TPAutoValue + key;
//      a changed row keeps its key, parent and AutoCode;
//   4. the row is written in one transaction; NameVaule becomes the trimmed
//      name, SavedKey / SavedAutoCode the row's key and AutoCode, and the
//      dialog closes. A refused write shows
//      "Saving the data has failed!" and leaves the row being edited.
class TfrmTypeEdit : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmTypeEdit(const QString &name = QStringLiteral("frmTypeEdit"), QWidget *parent = nullptr);
    ~TfrmTypeEdit() override;

    QString TreeTableName;
    qint32 ParentId = 0;     // parent key stored in a new row
    QString ParentFieldName; // the parent-key column
    QString CodeFieldName;   // the code column
    QString NameVaule;       // out: the name saved; empty when nothing was saved
    QString TPAutoValue;     // the parent's AutoCode; empty at the top level
    QString SSql;            // the select text opened on show
    SqlParams SParams;       // values bound to SSql's placeholders
    QString KeyNo;           // the key column

    // Out: the key and AutoCode of the row the last save wrote.
    QString SavedKey;
    QString SavedAutoCode;

    DataSet *dtsDialog;
    DataBinding *dsDialog;
    QLabel *lblCode, *lblName;
    QLineEdit *suidbCode;
    QLineEdit *suidnName;
    QPushButton *btnSave, *btnExit;

    // Binds the code and name edits to their columns and sets CodeFieldName.
    void BindEdits(const QString &codeField, const QString &nameField);
    // Opens the row (what the show handler does).
    void OpenData();
    // The "Save" button; true when the row was written.
    bool SaveClick();

protected:
    void FormShow() override;
    void FormClose() override;
};
