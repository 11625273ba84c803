/*
 * Edits one table row in a data set of its own and writes it back in one transaction. IniForm
 * opens the row from the opener's text and key, and m_editFlag decides whether it is new, changed
 * or read-only. Save runs ValidateData, SaveData, the commit and SaveSucceeded in that order; a
 * failure undoes the transaction and puts the row back into edit state for another try. When the
 * operator goes on adding, AddData turns the saved row into the draft of the next one.
 */
#include "core/framework/RootSet.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DownLog.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "core/windows/WindowMessages.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString DownLogField = QStringLiteral("DownLogNo");
// The message of a refusal already reported to the operator.
const QString ReportedRefusalText = QStringLiteral("no key");

bool editing(const DataSet &ds)
{
    return ds.state() == DataSet::State::Edit || ds.state() == DataSet::State::Insert;
}
} // namespace

TfrmRootSet::TfrmRootSet(const QString &name, QWidget *parent) : TfrmRootDialog(name, parent)
{
    dtsBaseInfo = new DataSet(this);
    dtsBaseInfo->setObjectName(QStringLiteral("dtsBaseInfo"));
    dts = new DataSet(this);
    dts->setObjectName(QStringLiteral("dts"));
    dsBaseInfo = new DataBinding(dtsBaseInfo, this);

    pnlBody = new QWidget(this);
    pnlBody->setObjectName(QStringLiteral("pnlBody"));
    suichkContinue = new QCheckBox(QStringLiteral("Go on adding"), this);
    suichkContinue->setObjectName(QStringLiteral("suichkContinue"));
    suibtSave = new QPushButton(QStringLiteral("Save [F5]"), this);
    suibtSave->setObjectName(QStringLiteral("suibtSave"));
    suibtCancel = new QPushButton(QStringLiteral("Cancel [Esc]"), this);
    suibtCancel->setObjectName(QStringLiteral("suibtCancel"));
    connect(suibtSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(suibtCancel, &QPushButton::clicked, this, [this] { reject(); });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(suichkContinue);
    bottom->addStretch(1);
    bottom->addWidget(suibtSave);
    bottom->addWidget(suibtCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlBody, 1);
    layout->addLayout(bottom);
}

TfrmRootSet::~TfrmRootSet() = default;

void TfrmRootSet::IniForm()
{
    TfrmRootDialog::IniForm();
    // The row condition is added to a copy: BaseSQL stays as the opener set it,
    // so that showing the dialog again does not pile up conditions.
    QString sql = BaseSQL;
    SqlParams params;
    // BaseSQL must already have a where clause, as the row condition follows with "and". A change
    // or show opens the row whose key is KeyValue; an add opens no row but still gets the fields.
    if (m_editFlag == efChange || m_editFlag == efShow) {
        sql += QStringLiteral(" and %1 = :KeyValue").arg(sqlName(TableKey));
        params.append({QStringLiteral("KeyValue"), KeyValue});
    } else {
        sql += QStringLiteral(" and 1=2");
    }
    dtsBaseInfo->close();
    dtsBaseInfo->open(DMFM.PADOConnetion1(), sql, params);

    applyEditMode();
}

void TfrmRootSet::applyEditMode()
{
    const bool canEdit = m_editFlag != efShow;
    suibtSave->setEnabled(canEdit);
    dsBaseInfo->setControlsEnabled(canEdit);
    // Also reaches check boxes that are not bound to the data set, such as suichkContinue, so "Go
    // on adding" is disabled in a show.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        box->setEnabled(canEdit);
}

void TfrmRootSet::FormShow()
{
    TfrmRootDialog::FormShow();
    // Again once the concrete dialog has bound its controls.
    applyEditMode();
}

bool TfrmRootSet::ValidateData()
{
    return true;
}

bool TfrmRootSet::SaveData()
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    // The key is drawn when saving, not when the dialog opens, so an add cancelled before any save
    // takes none.
    if (m_editFlag == efAdd) {
        const QString key = NextTableCode(TableName, TableKey, 6, db);
        if (key.isEmpty())
            throw ReportedRefusal(); // NextTableCode has said why
        if (!editing(*dtsBaseInfo))
            dtsBaseInfo->edit();
        dtsBaseInfo->setValue(TableKey, key);
    }
    // A code of blanks counts as empty and is replaced; a typed one stays.
    if (!CodeFieldName.isEmpty() && CodeWidth > 0 && dtsBaseInfo->hasField(CodeFieldName)
        && dtsBaseInfo->text(CodeFieldName).trimmed().isEmpty()) {
        if (!editing(*dtsBaseInfo))
            dtsBaseInfo->edit();
        dtsBaseInfo->setValue(CodeFieldName, NextNumericCode(TableName, CodeFieldName, CodeWidth, db));
    }
    bool written = false;
    if (editing(*dtsBaseInfo))
        dtsBaseInfo->post();
    if (dtsBaseInfo->hasUpdates()) {
        const DataSet::ApplyCounts n = dtsBaseInfo->applyUpdates(db, TableName, {TableKey});
        written = n.inserted + n.updated + n.deleted > 0;
    }
    if (dtsBaseInfo->hasField(DownLogField) && dtsBaseInfo->recNo() >= 0) {
        // Every save makes the row travel to the tills again, also when
        // nothing else changed.
        const qint64 n = RaiseDownLogNo(db, TableName, TableKey, dtsBaseInfo->value(TableKey));
        if (n > 0) {
            // The number was raised in the table by key, which is why applyUpdates had to write a
            // new row first. It is now copied into the local row so that both agree.
            dtsBaseInfo->edit();
            dtsBaseInfo->setValue(DownLogField, n);
            dtsBaseInfo->post();
            written = true;
        }
    }
    return written;
}

// Save recognises this error by its message, so ReportedRefusalText must differ from the texts of
// other errors.
DbError TfrmRootSet::ReportedRefusal()
{
    return DbError(ReportedRefusalText);
}

bool TfrmRootSet::Save()
{
    if (m_editFlag == efShow || !dtsBaseInfo->isActive())
        return false;
    // An add starts from an empty result, so the test for a vanished row leaves it out.
    if (m_editFlag != efAdd && dtsBaseInfo->isEmpty()) {
        ShowError(QStringLiteral("The data does not exist any more!"));
        return false;
    }
    if (!ValidateData())
        return false;

    const QSqlDatabase db = DMFM.PADOConnetion1();
    bool written = false;
    {
        // What the row held before the save, to put it back when the save fails.
        const QVariant keyBefore = dtsBaseInfo->recNo() >= 0 ? dtsBaseInfo->value(TableKey) : QVariant();
        // An exception destroys tx before the handler runs, so the rollback comes before the row
        // is repaired and a message is shown.
        try {
            Transaction tx(db);
            written = SaveData();
            tx.commit();
        } catch (const std::exception &e) {
            // The transaction is rolled back; the row stays as typed, in edit
            // state, and keeps its pending changes for the next try.
            if (dtsBaseInfo->isActive() && dtsBaseInfo->recNo() >= 0) {
                if (!editing(*dtsBaseInfo))
                    dtsBaseInfo->edit();
                // The key drawn by the failed add is taken back, since the next save draws
                // another.
                if (m_editFlag == efAdd)
                    dtsBaseInfo->setValue(TableKey, keyBefore);
            }
            // A lost connection goes on to the caller without a message from here, and SaveRefused
            // is not called.
            const auto *dbError = dynamic_cast<const DbError *>(&e);
            if (dbError && dbError->connectionLost())
                throw;
            if (dbError && dbError->sqlState() == QLatin1String("23505")) {
                ShowError(SaveFailedText);
            } else if (!(dbError && dbError->message() == ReportedRefusalText)) {
                // Not a taken code: the operator gets the plain refusal, the
                // server's reason goes to the program log.
                qWarning("Saving a row of %s failed: %s", qPrintable(TableName),
                         dbError ? qPrintable(dbError->message()) : e.what());
                ShowError(SaveErrorText);
            }
            SaveRefused();
            return false;
        }
    }
    // Has to follow the commit: a rolled-back save still needs its pending changes for the next
    // try.
    dtsBaseInfo->commitUpdates();
    if (written)
        SendRefreshData(parent());
    if (strModuleCName.isEmpty())
        strModuleCName = windowTitle();
    // Logged before SaveSucceeded, because AddData can switch m_editFlag to efAdd: a changed row
    // saved with "Go on adding" ticked must still be logged as Modify.
    WriteUserLog(LoginContext.UserName,
                 (m_editFlag == efAdd ? QStringLiteral("Add ") : QStringLiteral("Modify ")) + strModuleCName);
    ShowHint(SaveSucceededText);
    SaveSucceeded();
    return true;
}

void TfrmRootSet::SaveSucceeded()
{
    if (suichkContinue->isChecked())
        AddData();
    else
        accept();
}

void TfrmRootSet::AddData()
{
    if (LoginContext.OrgDptNo.isEmpty()) {
        ShowHint(QStringLiteral("请先设置机构标志号！"));
        return;
    }
    KeyValue.clear();
    if (!dtsBaseInfo->isActive()) {
        IniForm();
    }
    // The values of the last row, the one just saved.
    QVariantList values;
    // With 3 rows the one at index 2 is copied; with none, last is -1 and the values are null.
    // They are read before append makes the new row current.
    const int last = dtsBaseInfo->recordCount() - 1;
    for (int f = 0; f < dtsBaseInfo->fieldCount(); ++f)
        values << (last >= 0 ? dtsBaseInfo->valueAt(last, f) : QVariant());
    if (dtsBaseInfo->state() != DataSet::State::Insert) {
        dtsBaseInfo->append();
        m_editFlag = efAdd;
    }
    for (int f = 0; f < dtsBaseInfo->fieldCount(); ++f) {
        const DataField &field = dtsBaseInfo->field(f);
        // Null values are skipped, which leaves the new row's own value in place. A copied key is
        // replaced by SaveData, but a copied code is not blank and stays unless the concrete
        // dialog clears it.
        if (field.readOnly || field.calculated || values.at(f).isNull())
            continue;
        dtsBaseInfo->setValue(f, values.at(f));
    }
}

bool TfrmRootSet::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    if (TfrmRootDialog::FormKeyDown(control, event))
        return true;
    // F5 counts as handled even while saving is disabled; with a modifier key it is reported as
    // not handled.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        if (suibtSave->isEnabled() && m_editFlag != efShow)
            suibtSave->click();
        return true;
    }
    return false;
}

void TfrmRootSet::closeEvent(QCloseEvent *event)
{
    // SaveData posts the row, which ends its edit state, so closing after a successful save asks
    // nothing.
    if (m_editFlag != efShow && editing(*dtsBaseInfo) && dtsBaseInfo->recNo() >= 0) {
        if (MessageService::current().show(QStringLiteral("Hint"),
                                           QStringLiteral("The data haven't been saved .,are you sure to exit?"),
                                           MsgIcon::Question, MsgButtons::YesNo)
            != MsgAnswer::Yes) {
            event->ignore();
            return;
        }
        // Moving the focus first lets a control that writes its text on leaving do so before the
        // row is cancelled and closed.
        focusNextChild();
        dtsBaseInfo->cancel();
        dtsBaseInfo->close(); // every pending change is discarded
    }
    TfrmRootDialog::closeEvent(event);
}
