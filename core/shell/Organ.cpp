/*
 * Implements two modal settings dialogs. The company dialog loads the first JBOrgan row into its
 * edits, validates the entries on OK and writes them to the account database, copying the
 * organisation code to the account register over a second connection. The other dialog offers the
 * active warehouses, clients and suppliers and stores the chosen keys in the settings file. Both
 * load in IniForm, and both update LoginContext and close only after their store has succeeded, so
 * the running session follows what was saved.
 */
#include "core/shell/Organ.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/DesignMenu.h"
#include "core/shell/Main.h"
#include "core/routines/Rights.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <optional>

namespace
{
const char *const SaveFailed = "Saving has failed";

QLineEdit *makeEdit(QWidget *parent, QFormLayout *form, const QString &caption, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(caption, edit);
    return edit;
}

QComboBox *makeList(QWidget *parent, QFormLayout *form, const QString &caption, const char *name)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    // Not editable, so the current entry is one of those added with a key, and SelectedKey never
    // meets free text.
    list->setEditable(false);
    form->addRow(caption, list);
    return list;
}

QPushButton *makeButton(QWidget *parent, QHBoxLayout *row, const QString &caption, const char *name)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Qt makes buttons in a dialog auto-default, and Enter in an edit would then press one of
    // them.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// A value for a text column: empty edits store NULL, as an untouched field would.
QVariant textValue(const QLineEdit *edit)
{
    const QString text = edit->text();
    // The null carries the string type, so it is bound as a text NULL. Nothing is trimmed: an edit
    // holding one blank stores that blank.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

void showBox(const QString &text)
{
    MessageService::current().show(QString(), text, MsgIcon::Information, MsgButtons::Ok);
}

} // namespace

// ---------------------------------------------------------------------------
// TfrmOrgan

TfrmOrgan::TfrmOrgan(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmOrgan"), parent)
{
    setWindowTitle(QStringLiteral("Company Info"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    suidbOrganNO = makeEdit(this, form, QStringLiteral("Code"), "suidbOrganNO");
    suidbOrganCode = makeEdit(this, form, QStringLiteral("Organ ID"), "suidbOrganCode");
    suidbOrganName = makeEdit(this, form, QStringLiteral("Name"), "suidbOrganName");
    suidbTelephone = makeEdit(this, form, QStringLiteral("Tel"), "suidbTelephone");
    suidbFax = makeEdit(this, form, QStringLiteral("Fax"), "suidbFax");
    suidbLegMan = makeEdit(this, form, QStringLiteral("Legal "), "suidbLegMan");
    suidbAddress = makeEdit(this, form, QStringLiteral("Address"), "suidbAddress");
    suidbEmail = makeEdit(this, form, QStringLiteral("Email"), "suidbEmail");
    suidbUrl = makeEdit(this, form, QStringLiteral("URL"), "suidbUrl");
    suidbMemo = makeEdit(this, form, QStringLiteral("Memo"), "suidbMemo");

    // The organisation code takes digits only, at most four.
    suidbOrganCode->setMaxLength(4);
    // An empty or short code passes while typing, and setText is not held back by a validator, so
    // CheckOrgan still tests the whole value on OK.
    suidbOrganCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), suidbOrganCode));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = makeButton(this, buttons, QStringLiteral("OK"), "btnOK");
    btnCancel = makeButton(this, buttons, QStringLiteral("Cancel"), "btnCancel");
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { SaveOrgan(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(380, 360);
}

WindowClass TfrmOrgan::windowClass()
{
    return MakeWindowClass<TfrmOrgan>(QStringLiteral("TfrmOrgan"), QStringLiteral("Company Info"), WindowKind::Dialog, WindowOpenMode::Dialog);
}

// The order is that of the column list in OpenOrgan, which fills the edits by position; a change
// in one needs the same change in the other.
QList<QLineEdit *> TfrmOrgan::edits() const
{
    return {suidbOrganNO, suidbOrganCode, suidbOrganName, suidbTelephone, suidbFax,
            suidbLegMan,  suidbAddress,   suidbEmail,     suidbUrl,       suidbMemo};
}

void TfrmOrgan::IniForm()
{
    TfrmRootDialog::IniForm();
    OpenOrgan();
}

void TfrmOrgan::OpenOrgan()
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    QSqlQuery q = sqlExec(db, QStringLiteral("select OrganNO, OrganCode, OrganName, Telephone, Fax, LegMan, Address,"
                                             " Email, Url, Memo from JBOrgan order by OrganNO limit 1"));
    m_hasRow = q.next();
    const QList<QLineEdit *> list = edits();
    for (int i = 0; i < list.size(); ++i)
        list[i]->setText(m_hasRow ? q.value(i).toString() : QString());
    // Kept apart from the edit because the user may change the key: with "A" loaded and "B" typed,
    // the update must still look for "A".
    m_loadedNo = m_hasRow ? q.value(0).toString() : QString();

    bool used = false;
    if (ObjectExists(db, QString(), QStringLiteral("V_CheckUsedFlag")))
        used = sqlExec(db, QStringLiteral("select 1 from V_CheckUsedFlag limit 1")).next();
    // Set in both directions, so a reload can also release the edit. A locked code is still
    // checked and written by SaveOrgan.
    suidbOrganCode->setReadOnly(used);
}

bool TfrmOrgan::OrganCodeLocked() const
{
    return suidbOrganCode->isReadOnly();
}

// Returns the first rule broken, so the order decides which message appears. For a code of digits
// the accepted range is 1000 to 1999: "123" gives NotFourDigits, "0123" LeadingZero, "2000"
// TooLarge. Entries of blanks only count as empty.
TfrmOrgan::TOrganCheck TfrmOrgan::CheckOrgan(const QString &code, const QString &organId, const QString &name)
{
    if (code.trimmed().isEmpty())
        return TOrganCheck::NoCode;
    if (organId.trimmed().isEmpty())
        return TOrganCheck::NoOrganId;
    if (name.trimmed().isEmpty())
        return TOrganCheck::NoName;
    if (organId.size() != 4)
        return TOrganCheck::NotFourDigits;
    if (organId.startsWith(QLatin1Char('0')))
        return TOrganCheck::LeadingZero;
    bool isInteger = false;
    const int value = organId.toInt(&isInteger);
    // toInt returns 0 when it fails, so the flag is tested along with the value; "12a4" passes the
    // size test and ends as NotInteger.
    if (isInteger && value >= 2000)
        return TOrganCheck::TooLarge;
    if (!isInteger)
        return TOrganCheck::NotInteger;
    return TOrganCheck::Ok;
}

// Writes to two databases that share no transaction. The order makes up for that: account row,
// register, then the commit, with a manual write-back of the register should a later step fail.
// Returns false with the dialog still open on a broken rule or a DbError.
bool TfrmOrgan::SaveOrgan()
{
    const QString organId = suidbOrganCode->text();
    // Each failing case puts the focus on the edit at fault; for a malformed code the text is also
    // selected, so typing replaces it.
    switch (CheckOrgan(suidbOrganNO->text(), organId, suidbOrganName->text())) {
    case TOrganCheck::Ok:
        break;
    case TOrganCheck::NoCode:
        ShowHint(QStringLiteral("The Code of the company can not be empty!"));
        suidbOrganNO->setFocus();
        return false;
    case TOrganCheck::NoOrganId:
        ShowHint(QStringLiteral("The COrgan ID can not be empty!"));
        suidbOrganCode->setFocus();
        return false;
    case TOrganCheck::NoName:
        ShowHint(QStringLiteral("The Name of the company can not be empty!"));
        suidbOrganName->setFocus();
        return false;
    case TOrganCheck::NotFourDigits:
        showBox(QStringLiteral("机构标志应为4位数！"));
        suidbOrganCode->selectAll();
        suidbOrganCode->setFocus();
        return false;
    case TOrganCheck::LeadingZero:
        showBox(QStringLiteral("机构标志第一位数不能为0 ！"));
        suidbOrganCode->selectAll();
        suidbOrganCode->setFocus();
        return false;
    case TOrganCheck::TooLarge:
        showBox(QStringLiteral("The Organ Id can not be greater than 1999!"));
        suidbOrganCode->selectAll();
        suidbOrganCode->setFocus();
        return false;
    case TOrganCheck::NotInteger:
        suidbOrganCode->selectAll();
        suidbOrganCode->setFocus();
        return false;
    }

    const QSqlDatabase db = DMFM.PADOConnetion1();
    const QSqlDatabase reg = DMFM.Register();
    const SqlParams row{{"OrganNO", suidbOrganNO->text()},   {"OrganCode", organId},
                        {"OrganName", textValue(suidbOrganName)}, {"Telephone", textValue(suidbTelephone)},
                        {"Fax", textValue(suidbFax)},         {"LegMan", textValue(suidbLegMan)},
                        {"Address", textValue(suidbAddress)}, {"Email", textValue(suidbEmail)},
                        {"Url", textValue(suidbUrl)},         {"Memo", textValue(suidbMemo)}};
    const SqlParams account{{"no", LoginContext.AccountNo}};
    // Without a value the register was not read yet, so there is nothing to restore. Holding an
    // invalid QVariant is a different state: the register was read but gave no code, and that too
    // has to be put back.
    std::optional<QVariant> previousCode; // the register's code, once it was changed
    try {
        Transaction transaction(db);
        int written = 0;
        if (m_hasRow) {
            SqlParams update = row;
            update.append({"LoadedNo", m_loadedNo});
            written = sqlCommand(db,
                                 QStringLiteral("update JBOrgan set OrganNO = :OrganNO, OrganCode = :OrganCode,"
                                                " OrganName = :OrganName, Telephone = :Telephone, Fax = :Fax,"
                                                " LegMan = :LegMan, Address = :Address, Email = :Email, Url = :Url,"
                                                " Memo = :Memo where OrganNO = :LoadedNo"),
                                 update);
        }
        if (written == 0) // no row yet, or the one read has gone meanwhile
            sqlCommand(db,
                       QStringLiteral("insert into JBOrgan (OrganNO, OrganCode, OrganName, Telephone, Fax, LegMan,"
                                      " Address, Email, Url, Memo) values (:OrganNO, :OrganCode, :OrganName,"
                                      " :Telephone, :Fax, :LegMan, :Address, :Email, :Url, :Memo)"),
                       row);

        // The register is written while the account set's transaction is
        // still open, so a refused register write leaves both unchanged.
        previousCode = sqlScalar(reg, QStringLiteral("select OrgDptNo from AccountInfo where AccountNo = :no"), account);
        // The transaction above covers only db, so this change is not undone with it; that is why
        // the old code was read first.
        sqlCommand(reg, QStringLiteral("update AccountInfo set OrgDptNo = :code where AccountNo = :no"),
                   {{"code", organId}, {"no", LoginContext.AccountNo}});
        transaction.commit();
    } catch (const DbError &e) {
        // Reached after the transaction object has been destroyed, as leaving the try block
        // unwinds it. The old code is also written back when the register update itself was what
        // failed; that just stores the value already there.
        if (previousCode) {
            // The account set kept its old code: so does the register.
            try {
                // An invalid QVariant has no type to bind, so it is turned into a string NULL.
                sqlCommand(reg, QStringLiteral("update AccountInfo set OrgDptNo = :code where AccountNo = :no"),
                           {{"code", previousCode->isValid() ? *previousCode : QVariant(QMetaType(QMetaType::QString))},
                            {"no", LoginContext.AccountNo}});
            } catch (const DbError &) {
                qWarning().noquote() << "The account register could not get its organisation code back:"
                                     << e.message();
            }
        }
        ShowError(QString::fromLatin1(SaveFailed));
        return false;
    }
    // The session takes the new code only now, after the commit; an earlier assignment would
    // outlive a failed save.
    LoginContext.OrgDptNo = organId;
    // Keeps the object in step with the table: a second save finds the row under its new key and
    // updates it instead of inserting another.
    m_hasRow = true;
    m_loadedNo = suidbOrganNO->text();
    accept();
    return true;
}

bool TfrmOrgan::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        ToggleDesignMenuForAdministrator();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(control, event);
}

// ---------------------------------------------------------------------------
// TfrmSelectSET

TfrmSelectSET::TfrmSelectSET(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmSelectSET"), parent)
{
    setWindowTitle(QStringLiteral("Default selection"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    dbcmbStore = makeList(this, form, QStringLiteral("Warehouse"), "dbcmbStore");
    dbcmbClient = makeList(this, form, QStringLiteral("Client"), "dbcmbClient");
    dbcmbSupplier = makeList(this, form, QStringLiteral("Supplier"), "dbcmbSupplier");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = makeButton(this, buttons, QStringLiteral("OK"), "btnOK");
    btnClose = makeButton(this, buttons, QStringLiteral("close"), "btnClose");
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { SaveDefaults(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    resize(320, 160);
}

WindowClass TfrmSelectSET::windowClass()
{
    return MakeWindowClass<TfrmSelectSET>(QStringLiteral("TfrmSelectSET"), QStringLiteral("Default selection"), WindowKind::Dialog, WindowOpenMode::Dialog);
}

void TfrmSelectSET::IniForm()
{
    TfrmRootDialog::IniForm();
    ReadDefaults();
}

void TfrmSelectSET::ReadDefaults()
{
    const IniFile ini(ConfigServerFile());
    const QSqlDatabase db = DMFM.PADOConnetion1();
    // Program text only: the tables and columns are fixed here.
    struct List {
        QComboBox *box;
        const char *table, *name, *key, *setting;
    };
    // One row for each box: its table, label column, key column and settings key. Another default
    // needs a row here and matching lines in SaveDefaults.
    const List lists[] = {
        {dbcmbStore, "JBStore", "StoreName", "StoreNo", "StoreNo"},
        {dbcmbClient, "JBClient", "ClientName", "ClientNo", "ClientNo"},
        {dbcmbSupplier, "JBSupplier", "SupplierName", "SupplierNo", "SupplierNo"},
    };
    for (const List &l : lists) {
        l.box->clear();
        // Index 0 is the entry with the empty key, so every box has at least one entry and the
        // fallback below is always valid.
        l.box->addItem(QString(), QString());
        // Table and column names cannot be bound as parameters, hence the text replacement. The
        // first pass selects StoreName and StoreNo from JBStore, ordered by StoreNo. A NULL
        // StopFlag counts as 0, so such rows are offered.
        QSqlQuery q = sqlExec(db, QStringLiteral("select %1, %2 from %3 where coalesce(StopFlag, 0) = 0 order by %2")
                                      .arg(QLatin1String(l.name), QLatin1String(l.key), QLatin1String(l.table)));
        while (q.next())
            l.box->addItem(q.value(0).toString(), q.value(1).toString());
        const QString stored = ini.value(QStringLiteral("Select"), QString::fromLatin1(l.setting));
        // The first entry of the stored key; the empty entry when it is not offered.
        const int found = stored.isEmpty() ? -1 : l.box->findData(stored);
        // findData gives -1 for a key that is no longer offered, and the box falls back to the
        // empty entry. Pressing OK in that state stores an empty key and so drops the old default.
        l.box->setCurrentIndex(found > 0 ? found : 0);
    }
}

// A box without entries has index -1 and yields the empty string, the same as the empty entry, so
// callers need no special case.
QString TfrmSelectSET::SelectedKey(const QComboBox *list)
{
    return list->currentIndex() < 0 ? QString() : list->currentData().toString();
}

bool TfrmSelectSET::SaveDefaults()
{
    const QString store = SelectedKey(dbcmbStore);
    const QString client = SelectedKey(dbcmbClient);
    const QString supplier = SelectedKey(dbcmbSupplier);
    // All three keys are written in one save, so the file never holds a mix.
    IniFile ini(ConfigServerFile());
    ini.setValue(QStringLiteral("Select"), QStringLiteral("StoreNo"), store);
    ini.setValue(QStringLiteral("Select"), QStringLiteral("ClientNo"), client);
    ini.setValue(QStringLiteral("Select"), QStringLiteral("SupplierNo"), supplier);
    // Returns before LoginContext is touched: the dialog stays open and the session keeps its old
    // defaults.
    if (!ini.save()) {
        ShowError(QStringLiteral("The settings file \"%1\" could not be written: %2")
                      .arg(ini.fileName(), ini.errorString()));
        return false;
    }
    LoginContext.DefaultStoreNo = store;
    LoginContext.DefaultClientNo = client;
    LoginContext.DefaultSupplierNo = supplier;
    accept();
    return true;
}
