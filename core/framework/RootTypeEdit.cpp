/*
 * Edits one category row through a data set bound to two line edits. Opening the data clears the
 * out values; saving runs the checks, the numbering and the write inside one transaction and
 * closes the dialog after the commit. No mode flag says whether the row is new: the data set's row
 * status decides, an empty result leading to an insert and a found row to an update.
 */
#include "core/framework/RootTypeEdit.h"

#include "core/framework/DataBinding.h"
#include "core/routines/Numbering.h"
#include "core/framework/TypeTree.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
void showMessage(const QString &text)
{
    MessageService::current().show(QString(), text, MsgIcon::None, MsgButtons::Ok);
}
} // namespace

TfrmTypeEdit::TfrmTypeEdit(const QString &name, QWidget *parent) : TfrmRootDialog(name, parent)
{
    // The data set must exist before the binding that refers to it. Both are children of the
    // dialog and are released with it.
    dtsDialog = new DataSet(this);
    dtsDialog->setObjectName(QStringLiteral("dtsDialog"));
    dsDialog = new DataBinding(dtsDialog, this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(LabelledEdit(lblCode, suidbCode, QStringLiteral("Code"), QStringLiteral("suidbCode"),
                                   QStringLiteral("lblCode")));
    layout->addLayout(LabelledEdit(lblName, suidnName, QStringLiteral("Name"), QStringLiteral("suidnName"),
                                   QStringLiteral("lblName")));
    layout->addLayout(ButtonRow(btnSave, btnExit, QStringLiteral("btnSave"), QStringLiteral("btnExit"),
                                QStringLiteral("Save"), QStringLiteral("Exit")));
    // The result is dropped because SaveClick closes the dialog itself on success and leaves it
    // open on failure.
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
}

TfrmTypeEdit::~TfrmTypeEdit() = default;

void TfrmTypeEdit::BindEdits(const QString &codeField, const QString &nameField)
{
    // The save needs the column name for the proposed code and for the search for duplicates.
    CodeFieldName = codeField;
    dsDialog->bind(suidbCode, codeField);
    dsDialog->bind(suidnName, nameField);
}

void TfrmTypeEdit::FormShow()
{
    TfrmRootDialog::FormShow();
    // When the data set is not opened, SaveClick stops at its isActive() test.
    if (OpNoViewRight != 1)
        OpenData();
}

void TfrmTypeEdit::OpenData()
{
    // One dialog object serves many shows, so the previous node's data is closed first.
    dtsDialog->close();
    const QString sql = SSql.isEmpty() ? QStringLiteral("select * from %1").arg(sqlName(TreeTableName)) : SSql;
    // SParams goes only with SSql, as the fallback select has no placeholders to bind.
    dtsDialog->open(DMFM.PADOConnetion1(), sql, SSql.isEmpty() ? SqlParams() : SParams);
    NameVaule.clear();
    SavedKey.clear();
    SavedAutoCode.clear();
}

bool TfrmTypeEdit::SaveClick()
{
    if (!dtsDialog->isActive())
        return false;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    const QString nameField = dsDialog->fieldOf(suidnName);
    try {
        Transaction tx(db);
        // The proposed code is put into the edit, so the checks below read it just like a typed
        // one. Without a code column nothing is proposed and the message about the empty code
        // follows.
        if (suidbCode->text().trimmed().isEmpty() && !CodeFieldName.isEmpty())
            suidbCode->setText(NextNumericCode(TreeTableName, CodeFieldName, 3, db));
        if (suidbCode->text().trimmed().isEmpty()) {
            showMessage(QStringLiteral("The code can not be empty!"));
            suidbCode->setFocus();
            return false;
        }
        if (suidnName->text().trimmed().isEmpty()) {
            showMessage(QStringLiteral("The name can not be empty!"));
            suidnName->setFocus();
            return false;
        }
        if (dtsDialog->state() == DataSet::State::Browse)
            dtsDialog->edit(); // an empty data set gets its new row here
        // The status is read after edit(), because on an empty data set that call creates the new
        // row.
        const bool inserting = dtsDialog->rowStatus() == DataSet::RowStatus::Inserted;
        if (inserting) {
            // With \" A01 \" typed, the search uses \"A01\" and finds a stored \"a01\", since both
            // sides are lowered.
            const QString code = suidbCode->text().trimmed();
            const QVariant taken = sqlScalar(
                db,
                QStringLiteral("select 1 from %1 where lower(trim(cast(%2 as text))) = lower(:code) limit 1")
                    .arg(sqlName(TreeTableName), sqlName(CodeFieldName)),
                {{QStringLiteral("code"), code}});
            if (taken.isValid()) {
                showMessage(QStringLiteral("Saving the data has failed , The same code  exists ."));
                return false;
            }
            // The key is requested after the code has been accepted, so a duplicate returns
            // without asking for one.
            const QString key = NextTableCode(TreeTableName, KeyNo, 4, db);
            if (key.isEmpty())
                return false; // NextTableCode has said why
            dtsDialog->setValue(ParentFieldName, QString::number(ParentId));
            dtsDialog->setValue(KeyNo, key);
            // With TPAutoValue 10010001 and key 10010005 the new path is 1001000110010005; with an
            // empty TPAutoValue it is 10010005.
            dtsDialog->setValue(QStringLiteral("AutoCode"), ChildAutoCode(TPAutoValue, key));
        }
        dtsDialog->post();
        dtsDialog->applyUpdates(db, TreeTableName, {KeyNo});
        tx.commit();
        // Stands after tx.commit(), so a failed write or commit reaches the handler before the
        // data set is told that its changes went through.
        dtsDialog->commitUpdates();
    } catch (const DbError &e) {
        // The failure may come after post() has ended the editing, so the row is reopened for
        // another try. The recNo() test keeps edit() from starting a new row where there is no
        // current one.
        if (dtsDialog->state() == DataSet::State::Browse && dtsDialog->recNo() >= 0)
            dtsDialog->edit();
        if (e.connectionLost())
            throw;
        showMessage(QStringLiteral("Saving the data has failed!"));
        return false;
    }
    // Read back from the data set, so a changed row reports its existing key and path. The out
    // values are set before accept(), as the owner reads them once the dialog has closed.
    SavedKey = dtsDialog->text(KeyNo);
    SavedAutoCode = dtsDialog->text(QStringLiteral("AutoCode"));
    NameVaule = nameField.isEmpty() ? suidnName->text().trimmed() : dtsDialog->text(nameField).trimmed();
    accept();
    return true;
}

void TfrmTypeEdit::FormClose()
{
    TfrmRootDialog::FormClose();
    // A row still being edited at this point was not posted, and its changes are dropped.
    if (dtsDialog->state() == DataSet::State::Edit || dtsDialog->state() == DataSet::State::Insert)
        dtsDialog->cancel();
}
