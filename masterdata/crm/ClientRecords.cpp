#include "masterdata/crm/ClientRecords.h"

#include "core/framework/DataBinding.h"
#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace RecordForm;

// ---- TfrmRootClientSet

bool TfrmRootClientSet::SaveData()
{
    if (!editing(*dtsBaseInfo))
        dtsBaseInfo->edit();
    if (EditFlag() == efAdd)
        dtsBaseInfo->setValue(QStringLiteral("ClientNo"), strClientNo);
    else
        strClientNo = dtsBaseInfo->text(QStringLiteral("ClientNo"));
    return TfrmRootSet::SaveData();
}

// ---- the six dialogs

namespace {

using F = ClientRecordField;

F field(const char *name, const char *caption, F::Kind kind = F::Text, const char *codeSql = "")
{
    return F{QString::fromLatin1(name), QString::fromUtf8(caption), kind, QString::fromLatin1(codeSql)};
}

ClientRecordCheck check(const char *name, const char *message)
{
    return ClientRecordCheck{QString::fromLatin1(name), QString::fromLatin1(message)};
}

ClientRecordDialog dialog(const char *cls, const char *caption, const char *table, const char *key,
                          QList<ClientRecordField> fields, QList<ClientRecordCheck> checks, const char *focus)
{
    return ClientRecordDialog{QString::fromLatin1(cls), QString::fromLatin1(caption), QString::fromLatin1(table),
                              QString::fromLatin1(key), std::move(fields), std::move(checks),
                              QString::fromLatin1(focus), false};
}

} // namespace

const QList<ClientRecordDialog> &ClientRecordDialogs()
{
    static const QList<ClientRecordDialog> dialogs = [] {
        QList<ClientRecordDialog> d;
        d << dialog("TfrmContactEdit", "Connection records", "KHContact", "ContactNo",
                    {field("ContactDate", "Contact Date", F::Date),
                     field("CMeansNo", "Contact method", F::Code,
                           "select CMeansNo, CMeansName from KHContactMeans order by CMeansName"),
                     field("CKindNo", "Contack kind", F::Code,
                           "select CKindNo, CKindNAme from KHContactKind order by CKindNAme"),
                     field("LinkManNo", "Contact person", F::ContactMan),
                     field("NextDdate", "Contact date next time", F::Date), field("Content", "Contents", F::Memo),
                     field("BackMsg", "Feedback info", F::Memo)},
                    {check("CMeansNo", "The contact method can not be empty!"),
                     check("CKindNo", "The contact kind can not be empty!"),
                     check("Content", "The contents kind can not be empty!")},
                    "Content");
        d << dialog("TfrmContactManEdit", "Contact person", "KHContactMan", "LinkManNo",
                    {field("LinkManCode", "Code"), field("LinkManName", "Name"), field("Department", "Department"),
                     field("Sex", "Sex", F::Sex), field("Duty", "Duty"), field("BirthDate", "Birth of date", F::Date),
                     field("TelePhone", "Tel"), field("MobilPhone", "Mobile phone"), field("Email", "E_Mail"),
                     field("QQ", "QQ"), field("MSN", "MSN"), field("Address", "Address"),
                     field("MainFlag", "Main contact person", F::Flag), field("Memo", "Memo", F::Memo)},
                    {check("LinkManCode", "The code can not empty!"), check("LinkManName", "The name can not be empty!")},
                    "LinkManCode");
        d << dialog("TfrmKHServer", "Service records", "KHServer", "KHSeverNo",
                    {field("ServerDate", "Service Date", F::Date), field("ServerDays", "Service days", F::Number),
                     field("UserNo", "Service person", F::Operator), field("LinkManNo", "Conatact man", F::ContactMan),
                     field("ContactPhone", "Tel"), field("MobilePohne", "Mobile phone"),
                     field("ServerContent", "Service contens", F::Memo), field("Method", "Solution", F::Memo)},
                    {check("UserNo", "The service person can not be empty!"),
                     check("ServerContent", "The service contens can not be empty!")},
                    "ServerContent");
        d << dialog("TfrmKHInterview", "Visit in turn records", "KHInterview", "InteviewNo",
                    {field("InterviewDate", "Visit Date", F::Date), field("InterViewTime", "Time"),
                     field("InteviewTypeNo", "Visit type", F::Code,
                           "select InteviewTypeNo, InteviewTypeName from KHBInterviewType order by InteviewTypeName"),
                     field("UserNo", "Visitor", F::Operator), field("LinkManNo", "Conatact man", F::ContactMan),
                     field("InterviewContent", "Visit contens", F::Memo), field("BackMSG", "Feeback Info", F::Memo)},
                    {check("UserNo", "The visitor can not be empty!"),
                     check("InterviewContent", "The visit contens can not be empty!")},
                    "InterviewContent");
        d << dialog("TfrmKHCompact", "Related contracts", "KHCompact", "CompactNo",
                    {field("EndorseDate", "Signing Date ", F::Date), field("ExcueDate", "Effective Date", F::Date),
                     field("EndDate", "Invalid Date", F::Date), field("CompactName", "Contract theme "),
                     field("UserNo", "Contact Person of us", F::Operator),
                     field("LinkManNo", "Contact Person of client", F::ContactMan),
                     field("CompactContent", "Contract contents", F::Memo)},
                    {check("CompactName", "The contract them can not be empty!"),
                     check("CompactContent", "The contract contents can not be empty!")},
                    "CompactContent");
        ClientRecordDialog stop = dialog("TfrmKHStop", "Terminate the cooperation", "KHStop", "StopNo",
                                         {field("StopDate", "Terminate Date", F::Date),
                                          field("Reasons", "Terminate reason", F::Memo)},
                                         {check("Reasons", "The terminate reason can not be empty!")}, "Reasons");
        stop.stopsClient = true;
        d << stop;
        return d;
    }();
    return dialogs;
}

// ---- TfrmClientRecordEdit

TfrmClientRecordEdit::TfrmClientRecordEdit(const ClientRecordDialog &dialog, QWidget *parent)
    : TfrmRootClientSet(dialog.className.mid(1), parent), m_dialog(dialog)
{
    setWindowTitle(dialog.caption);
    // Its own table and row source, so that the dialog binds its fields (and
    // shows empty dates blank) even when it is opened without the window.
    TableName = dialog.table;
    TableKey = dialog.key;
    BaseSQL = QStringLiteral("select * from %1 where 1=1").arg(sqlName(dialog.table));
    // Every refusal of the database reads as the one fixed text.
    SaveErrorText = SaveFailedText;
    auto *grid = new QGridLayout(pnlBody);
    grid->setContentsMargins(0, 0, 0, 0);
    // Short fields two to a row, texts across the whole width.
    int row = 0, column = 0;
    for (const ClientRecordField &f : dialog.fields) {
        const QByteArray name = ("db" + f.field).toLatin1();
        QWidget *w = nullptr;
        switch (f.kind) {
        case F::Memo: {
            auto *memo = new QPlainTextEdit(pnlBody);
            memo->setObjectName(QString::fromLatin1(name));
            memo->setFixedHeight(64);
            w = memo;
            break;
        }
        case F::Date:
            w = dateEdit(pnlBody, name.constData());
            break;
        case F::Operator:
        case F::ContactMan:
        case F::Code:
        case F::Sex: {
            auto *combo = new QComboBox(pnlBody);
            combo->setObjectName(QString::fromLatin1(name));
            if (f.kind == F::Sex) {
                combo->addItem(QString(), QString());
                combo->addItem(QStringLiteral("男"), QStringLiteral("男"));
                combo->addItem(QStringLiteral("女"), QStringLiteral("女"));
            }
            w = combo;
            break;
        }
        case F::Flag: {
            auto *box = new QCheckBox(f.caption, pnlBody);
            box->setObjectName(QString::fromLatin1(name));
            w = box;
            break;
        }
        default:
            w = lineEdit(pnlBody, name.constData());
            break;
        }
        m_controls.insert(f.field, w);
        if (f.kind == F::Memo) {
            if (column != 0)
                ++row;
            column = 0;
            addRow(grid, row, 0, f.caption.trimmed(), w);
            grid->removeWidget(w);
            grid->addWidget(w, row++, 1, 1, 3);
            continue;
        }
        if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (f.kind == F::Flag)
            grid->addWidget(w, row, column * 2 + 1);
        else
            addRow(grid, row, column, f.caption.trimmed(), w);
        if (++column == 2) {
            column = 0;
            ++row;
        }
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row + 1, 1);
    if (dialog.stopsClient)
        suichkContinue->hide();
    setMinimumWidth(620);
}

QList<WindowClass> TfrmClientRecordEdit::windowClasses()
{
    QList<WindowClass> classes;
    for (const ClientRecordDialog &d : ClientRecordDialogs()) {
        WindowClass cls;
        cls.className = d.className;
        cls.caption = d.caption;
        cls.kind = WindowKind::Dialog;
        cls.mode = WindowOpenMode::Dialog;
        cls.factory = [d](QWidget *owner) -> QWidget * { return new TfrmClientRecordEdit(d, owner); };
        classes << cls;
    }
    return classes;
}

void TfrmClientRecordEdit::IniForm()
{
    TfrmRootSet::IniForm();
    try {
        // The look-up lists are filled before binding, so the row's value
        // finds its entry.
        for (const ClientRecordField &f : m_dialog.fields) {
            auto *combo = qobject_cast<QComboBox *>(m_controls.value(f.field));
            if (!combo || f.kind == F::Sex)
                continue;
            if (f.kind == F::Operator)
                // Operators by number and name only, never anything else of theirs.
                fillCombo(combo,
                          QStringLiteral("select UserNo, UserName from JBUser where coalesce(StopFlag, 0) = 0"
                                         " order by UserName"),
                          {}, true);
            else if (f.kind == F::ContactMan)
                fillCombo(combo,
                          QStringLiteral("select LinkManNo, LinkManName from KHContactMan where ClientNo = :ClientNo"
                                         " order by LinkManName"),
                          {{QStringLiteral("ClientNo"), strClientNo}}, true);
            else
                fillCombo(combo, f.codeSql, {}, true);
        }
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    for (const ClientRecordField &f : m_dialog.fields)
        dsBaseInfo->bind(m_controls.value(f.field), f.field);
    if (EditFlag() == efAdd) {
        dtsBaseInfo->append();
        // A new contact record is dated today.
        if (m_dialog.table == QLatin1String("KHContact"))
            put(*dtsBaseInfo, QStringLiteral("ContactDate"), QDate::currentDate());
    }
}

bool TfrmClientRecordEdit::ValidateData()
{
    for (const ClientRecordCheck &c : m_dialog.checks) {
        if (blank(*dtsBaseInfo, c.field)) {
            ShowHint(c.message);
            if (QWidget *w = m_controls.value(c.field))
                w->setFocus();
            return false;
        }
    }
    return true;
}

bool TfrmClientRecordEdit::SaveData()
{
    const bool written = TfrmRootClientSet::SaveData();
    if (m_dialog.stopsClient)
        // The end of the cooperation stops the client, in the same transaction.
        sqlCommand(DMFM.PADOConnetion1(), QStringLiteral("update JBClient set StopFlag = 1 where ClientNo = :ClientNo"),
                   {{QStringLiteral("ClientNo"), dtsBaseInfo->text(QStringLiteral("ClientNo"))}});
    return written;
}

void TfrmClientRecordEdit::AddData()
{
    TfrmRootSet::AddData();
    // A new row starts empty, for the same client.
    for (const ClientRecordField &f : m_dialog.fields)
        if (dtsBaseInfo->hasField(f.field))
            put(*dtsBaseInfo, f.field, QVariant());
    put(*dtsBaseInfo, QStringLiteral("ClientNo"), strClientNo);
    if (m_dialog.table == QLatin1String("KHContact"))
        put(*dtsBaseInfo, QStringLiteral("ContactDate"), QDate::currentDate());
    if (!m_dialog.fields.isEmpty())
        m_controls.value(m_dialog.fields.first().field)->setFocus();
}

void TfrmClientRecordEdit::SaveRefused()
{
    if (QWidget *w = m_controls.value(m_dialog.failureFocus))
        w->setFocus();
}

void TfrmClientRecordEdit::SaveSucceeded()
{
    if (!m_dialog.stopsClient) {
        TfrmRootClientSet::SaveSucceeded();
        return;
    }
    // The termination stays open on the saved row; a further save changes it.
    KeyValue = dtsBaseInfo->text(m_dialog.key);
    setEditFlag(efChange);
}
