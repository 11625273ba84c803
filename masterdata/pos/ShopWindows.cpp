/*
 * Provides the lists and edit dialogs of shops, shelves and cashiers, and registers them together
 * with two pickers. A list names its table, key and dictionary SQL in its constructor and creates
 * its dialog on request; the dialog binds its controls to the row in dtsBaseInfo and checks that
 * row in ValidateData(). A cashier's password and rights lie outside the bound fields, so they are
 * loaded, cleared and saved by separate steps that must follow the row's own. The "New" buttons
 * open a further dialog through AddRowThroughDialog(), which hands back the saved key for the list
 * beside the button.
 */
#include "masterdata/pos/ShopWindows.h"
#include "masterdata/pos/PosWindows.h"

#include "common/CashierRights.h"
#include "common/Messages.h"
#include "common/Password.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/SqlDictionary.h"
#include "core/windows/WindowMessages.h"
#include "masterdata/lookup/SelectPickers.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

using namespace RecordForm;

namespace
{
const QString CodeEmpty = QStringLiteral("The code can not be empty!");
const QString NameEmpty = QStringLiteral("The name can not be empty!");
const QString ShopStoreEmpty = QStringLiteral("The Shop warehouse can not be empty!");
const QString ShopCodeTooLong = QStringLiteral("The length of code can not be more than 7!");
const QString ShopEmpty = QStringLiteral("The shop can not be empty!");
const QString CashierCodeEmpty = QStringLiteral("The code can not be empty!!");
const QString CashierNameEmpty = QStringLiteral("The name can not empty!");
const QString PasswordEmpty = QStringLiteral("The password can not be empty!");
const QString CashierShopEmpty = QStringLiteral("The shop can not be empty!!");
const QString SameCodeAndName = QStringLiteral("Saving the data has failed , The same code and bar code and name exists .");
const QString SystemDataNotDeleted = QStringLiteral("System administrator's data can not be deleted!");
const QString DeleteQuestion = QStringLiteral("Are you sure to delete the data?");
const QString InUse = QStringLiteral("The data has set up the business relation, it can not be deleted.");

// The longest shop code: the till puts it into every bill number.
constexpr int ShopCodeMax = 7;

// The key comes first and the shown name second. The key also settles the order of rows with equal
// codes.
const QString ShopsSql = QStringLiteral("select ShopNo, ShopName from QTShop order by ShopCode, ShopNo");
const QString StoresSql = QStringLiteral("select StoreNo, StoreName from JBStore order by StoreCode, StoreNo");

QComboBox *comboBox(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton *newButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(QStringLiteral("New"), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so without this Enter in a field could press
    // "New".
    b->setAutoDefault(false);
    return b;
}

// A list with its "New" button beside it.
QWidget *withButton(QWidget *parent, QWidget *control, QWidget *button)
{
    auto *box = new QWidget(parent);
    auto *h = new QHBoxLayout(box);
    // Without margins the list lines up with the plain controls in the other rows of the form.
    h->setContentsMargins(0, 0, 0, 0);
    // Both were made as children of the panel; from here on they belong to the box and are shown,
    // hidden and deleted with it.
    control->setParent(box);
    button->setParent(box);
    h->addWidget(control, 1);
    h->addWidget(button);
    return box;
}

// The first check that fails is said and its control focused; false then.
struct Check {
    bool failed;
    // Only a reference is kept, so the text must outlive the check; the callers pass the constants
    // above.
    const QString &text;
    QWidget *focus;
};
// The order of the list decides what the user is told: with code and name both empty, only the
// code's text appears. All conditions are worked out before the loop starts, so a later check can
// not count on an earlier one having passed.
bool passes(std::initializer_list<Check> checks)
{
    for (const Check &c : checks) {
        if (c.failed) {
            ShowHint(c.text);
            c.focus->setFocus();
            return false;
        }
    }
    return true;
}

// No row chosen in a list bound to `field`.
bool unchosen(const DataSet &ds, const QString &field, const QComboBox *combo)
{
    // The field can hold a key while the list has no row selected (index -1), for instance when
    // that row is not among the items; this counts as unchosen too.
    return blank(ds, field) || combo->currentIndex() < 0;
}

// Keeps the key of each row an edit dialog saves: the dialog tells its owner
// (WM_REFRESHDATA) right after each commit, while its current row is the row
// saved.
class SavedRowWatcher : public QObject
{
public:
    SavedRowWatcher(QObject *owner, QString key) : m_owner(owner), m_key(std::move(key))
    {
        // The filter sits on the owner, not on the dialog, because the owner is the one that
        // receives the message.
        if (m_owner)
            m_owner->installEventFilter(this);
    }
    ~SavedRowWatcher() override
    {
        if (m_owner)
            m_owner->removeEventFilter(this);
    }
    // Set once the dialog exists; until then messages are ignored. The pointer turns null by
    // itself when the dialog is destroyed.
    QPointer<TfrmRootSet> dialog;
    // Stays null when nothing was saved. Each save overwrites it, so after several saves in one
    // dialog the last row counts.
    QVariant savedKey;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The same message can reach the owner without a usable dialog behind it, so the dialog
        // must be alive, its data open and a row current before the key is read.
        if (watched == m_owner && event->type() == WM_REFRESHDATA && dialog && dialog->dtsBaseInfo->isActive()
            && dialog->dtsBaseInfo->recNo() >= 0)
            savedKey = dialog->dtsBaseInfo->value(m_key);
        // The message is only observed; false lets the owner handle it as usual.
        return false;
    }

private:
    QPointer<QObject> m_owner;
    QString m_key;
};
} // namespace

// Opens an edit dialog in add mode and returns the key of the row saved in it, or a null value
// when nothing was saved. The key is read as soon as open() returns, so this works only with a
// dialog that open() runs until it is closed.
QVariant AddRowThroughDialog(QWidget *owner, const QString &dialogClass, const QString &table, const QString &key,
                             const QString &sqlKey)
{
    const QString templ = GetModuleSqlTemplate(sqlKey);
    if (templ.isEmpty())
        return {}; // the dictionary has said why
    // Must exist before the dialog is opened, or the first commit would go unnoticed.
    SavedRowWatcher watcher(owner, key);
    WindowRegistry::instance().open(dialogClass, owner, [&](QWidget *w) {
        auto *dialog = qobject_cast<TfrmRootSet *>(w);
        // With a window of another type the watcher gets no dialog, so the result stays null.
        if (!dialog)
            return;
        dialog->TableName = table;
        dialog->TableKey = key;
        dialog->KeyValue.clear();
        // The condition 1=2 matches no row: the dialog gets the columns of the table but no data,
        // ready for an appended row.
        dialog->BaseSQL = FormatModuleSql(templ, SqlCondition(QStringLiteral("1=2"))).Sql;
        // The IniForm() methods below test this flag to decide whether to append a row.
        dialog->setEditFlag(TfrmRootSet::efAdd);
        watcher.dialog = dialog;
    });
    return watcher.savedKey;
}

// ---------------------------------------------------------------- lists

TfrmShopInfo::TfrmShopInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmShopInfo"), parent)
{
    setWindowTitle(QStringLiteral("Shop info"));
    // A name in the SQL dictionary, not SQL text. NewShopClick() uses the same entry to open the
    // shop dialog.
    strMDataSQL = QStringLiteral("SQLShopInfo");
    // Always true, so the list itself adds no restriction.
    BWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("QTShop");
    BTableKey = QStringLiteral("ShopNo");
}

TfrmRootSet *TfrmShopInfo::CreateRootSetForm()
{
    return new TfrmShopInfoEdit(this);
}

WindowClass TfrmShopInfo::windowClass()
{
    return MakeWindowClass<TfrmShopInfo>(QStringLiteral("TfrmShopInfo"), QStringLiteral("Shop info"),
                                         WindowKind::MdiChild, WindowOpenMode::Once);
}

TfrmShopTemInfo::TfrmShopTemInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmShopTemInfo"), parent)
{
    setWindowTitle(QStringLiteral("Shelves  data"));
    strMDataSQL = QStringLiteral("SQLShopTemInfo");
    BWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("QTShopTem");
    BTableKey = QStringLiteral("ShopTemNo");
}

TfrmRootSet *TfrmShopTemInfo::CreateRootSetForm()
{
    return new TfrmShopTemEdit(this);
}

WindowClass TfrmShopTemInfo::windowClass()
{
    return MakeWindowClass<TfrmShopTemInfo>(QStringLiteral("TfrmShopTemInfo"), QStringLiteral("Shelves  data"),
                                            WindowKind::MdiChild, WindowOpenMode::Once);
}

TfrmCashierInfo::TfrmCashierInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmCashierInfo"), parent)
{
    setWindowTitle(QStringLiteral("Cashier data"));
    strMDataSQL = QStringLiteral("SQLCashier");
    BWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("QTCashier");
    BTableKey = QStringLiteral("CashierNo");
}

TfrmRootSet *TfrmCashierInfo::CreateRootSetForm()
{
    return new TfrmCashierEdit(this);
}

// Deletes the current cashier with its rows in QTCashierRight. Everything that can refuse comes
// before the question, and the log entry and the requery come only after the commit, so a failed
// delete is neither logged nor shown as done.
void TfrmCashierInfo::DeleteClick()
{
    // The button's state is tested here too, so a call that does not come from a click obeys the
    // same rule.
    if (!bDeleteOrder->isEnabled() || !dtsBaseData->isActive() || dtsBaseData->isEmpty())
        return;
    const QVariant key = dtsBaseData->value(BTableKey);
    if (key.isNull())
        return;
    // The columns come from the dictionary's SQL, so the field is looked for before it is read.
    // Only the value 1 protects the row; a null reads as 0.
    if (dtsBaseData->hasField(QStringLiteral("SysFlag")) && dtsBaseData->value(QStringLiteral("SysFlag")).toInt() == 1) {
        ShowError(SystemDataNotDeleted);
        return;
    }
    if (MessageService::current().show(QStringLiteral("Hint"), DeleteQuestion, MsgIcon::Information,
                                       MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    const SqlParams params{{QStringLiteral("key"), key}};
    try {
        // The rights go with their cashier, or stay with it.
        Transaction tx(db);
        // The rights refer to the cashier by its number, so they go before the row they point to.
        sqlCommand(db, QStringLiteral("delete from QTCashierRight where CashierNo = :key"), params);
        sqlCommand(db, QStringLiteral("delete from QTCashier where CashierNo = :key"), params);
        tx.commit();
    } catch (const DbError &e) {
        // A lost connection says nothing about the row being in use, so it is passed on to the
        // caller. Other database errors get the "in use" text, and the list is left as it was.
        if (e.connectionLost())
            throw;
        ShowHint(InUse);
        return;
    }
    // Logged once the cashier is gone, as the other lists do.
    if (strModuleCName.isEmpty())
        strModuleCName = windowTitle();
    // With the window title as the name and key 17 the entry reads "Delete Cashier data17".
    WriteUserLog(LoginContext.UserName, QStringLiteral("Delete ") + strModuleCName + DataSet::valueText(key));
    Requery();
}

WindowClass TfrmCashierInfo::windowClass()
{
    return MakeWindowClass<TfrmCashierInfo>(QStringLiteral("TfrmCashierInfo"), QStringLiteral("Cashier data"),
                                            WindowKind::MdiChild, WindowOpenMode::Once);
}

// ---------------------------------------------------------------- shop dialog

TfrmShopInfoEdit::TfrmShopInfoEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmShopInfoEdit"), parent)
{
    setWindowTitle(QStringLiteral("Shop Info edit"));
    QWidget *p = pnlBody;
    suidbShopCode = lineEdit(p, "suidbShopCode");
    suidbShopNAme = lineEdit(p, "suidbShopNAme");
    suidbStore = comboBox(p, "suidbStore");
    btnNewStore = newButton(p, "btnNewStore");
    suidbMemo = new QPlainTextEdit(p);
    suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
    // Tab moves on to the next control instead of putting a tab into the memo.
    suidbMemo->setTabChangesFocus(true);
    suidbMemo->setMaximumHeight(suidbMemo->fontMetrics().lineSpacing() * 4);
    suidbIsRegist = new QCheckBox(QStringLiteral("In use"), p);
    suidbIsRegist->setObjectName(QStringLiteral("suidbIsRegist"));

    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    addRow(grid, r++, 0, QStringLiteral("Code"), suidbShopCode);
    addRow(grid, r++, 0, QStringLiteral("Name"), suidbShopNAme);
    addRow(grid, r++, 0, QStringLiteral("Shop warehouse"), withButton(p, suidbStore, btnNewStore));
    addRow(grid, r++, 0, QStringLiteral("Memo"), suidbMemo);
    grid->addWidget(suidbIsRegist, r++, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(r, 1);
    setMinimumWidth(380);

    // The box takes more than ShopCodeMax allows, so a code of 8 to 32 characters can be typed and
    // is then refused by ValidateData() with its own message.
    suidbShopCode->setMaxLength(32);
    connect(btnNewStore, &QPushButton::clicked, this, [this] { NewStoreClick(); });
}

// Reloads the warehouses and then selects the one in the current row. The selection has to follow
// the fill, since it looks for the key among the new items.
void TfrmShopInfoEdit::OpenStores()
{
    fillCombo(suidbStore, StoresSql);
    showComboValue(suidbStore, *dtsBaseInfo, QStringLiteral("StoreNo"));
}

void TfrmShopInfoEdit::IniForm()
{
    TfrmRootSet::IniForm();
    // The list is filled before the box is bound, so a stored warehouse number has an item to be
    // shown by.
    OpenStores();
    const QList<QPair<QWidget *, const char *>> bindings{
        {suidbShopCode, "ShopCode"}, {suidbShopNAme, "ShopName"}, {suidbStore, "StoreNo"},
        {suidbMemo, "Memo"},         {suidbIsRegist, "IsRegist"},
    };
    for (const auto &[control, field] : bindings)
        dsBaseInfo->bind(control, QString::fromLatin1(field));
    // Appended last, so that the bound controls take up the new row.
    if (EditFlag() == efAdd)
        dtsBaseInfo->append();
}

bool TfrmShopInfoEdit::ValidateData()
{
    const DataSet &ds = *dtsBaseInfo;
    // The length is tested last, after the empty fields. "SHOP001" has 7 characters and passes;
    // "SHOP0012" has 8 and is refused.
    if (!passes({{blank(ds, QStringLiteral("ShopCode")), CodeEmpty, suidbShopCode},
                 {blank(ds, QStringLiteral("ShopName")), NameEmpty, suidbShopNAme},
                 {unchosen(ds, QStringLiteral("StoreNo"), suidbStore), ShopStoreEmpty, suidbStore},
                 {ds.text(QStringLiteral("ShopCode")).size() > ShopCodeMax, ShopCodeTooLong, suidbShopCode}}))
        return false;
    // A check box that was never touched leaves the field null; it is stored as 0, not in use.
    zeroWhenNull(*dtsBaseInfo, QStringLiteral("IsRegist"));
    return true;
}

void TfrmShopInfoEdit::AddData()
{
    TfrmRootSet::AddData();
    // The new row has no warehouse yet, so the list must be set again from the row, or it could go
    // on showing the previous shop's choice.
    OpenStores();
    suidbShopCode->setFocus();
}

void TfrmShopInfoEdit::NewStoreClick()
{
    // In view mode the row must not change, and without open data there is no row to put the key
    // into.
    if (EditFlag() == efShow || !dtsBaseInfo->isActive())
        return;
    // This dialog is passed as the owner, so the watcher sees the message the warehouse dialog
    // sends to it after a commit.
    const QVariant saved = AddRowThroughDialog(this, QStringLiteral("TfrmStoreEdit"), QStringLiteral("JBStore"),
                                               QStringLiteral("StoreNo"), QStringLiteral("SQLStore"));
    // Reloaded before the key is put into the row, so that the new warehouse is already among the
    // items. It also runs when nothing was saved.
    OpenStores();
    if (!saved.isNull())
        put(*dtsBaseInfo, QStringLiteral("StoreNo"), saved);
}

void TfrmShopInfoEdit::SaveRefused()
{
    suidbShopCode->setFocus();
}

WindowClass TfrmShopInfoEdit::windowClass()
{
    return MakeWindowClass<TfrmShopInfoEdit>(QStringLiteral("TfrmShopInfoEdit"), QStringLiteral("Shop Info edit"),
                                             WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------- shelf dialog

TfrmShopTemEdit::TfrmShopTemEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmShopTemEdit"), parent)
{
    setWindowTitle(QStringLiteral("Shelves  data edit"));
    SaveFailedText = SameCodeAndName;
    QWidget *p = pnlBody;
    suidbShopTemCode = lineEdit(p, "suidbShopTemCode");
    suidbShopTemNAme = lineEdit(p, "suidbShopTemNAme");
    suidbShop = comboBox(p, "suidbShop");

    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    addRow(grid, r++, 0, QStringLiteral("Code"), suidbShopTemCode);
    addRow(grid, r++, 0, QStringLiteral("Name"), suidbShopTemNAme);
    addRow(grid, r++, 0, QStringLiteral("Shop"), suidbShop);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(r, 1);
    setMinimumWidth(340);
}

// Works like OpenStores(): fill first, then select by the row's shop number.
void TfrmShopTemEdit::OpenShops()
{
    fillCombo(suidbShop, ShopsSql);
    showComboValue(suidbShop, *dtsBaseInfo, QStringLiteral("ShopNo"));
}

void TfrmShopTemEdit::IniForm()
{
    TfrmRootSet::IniForm();
    OpenShops();
    dsBaseInfo->bind(suidbShopTemCode, QStringLiteral("ShopTemCode"));
    dsBaseInfo->bind(suidbShopTemNAme, QStringLiteral("ShopTemName"));
    dsBaseInfo->bind(suidbShop, QStringLiteral("ShopNo"));
    if (EditFlag() == efAdd)
        dtsBaseInfo->append();
}

bool TfrmShopTemEdit::ValidateData()
{
    const DataSet &ds = *dtsBaseInfo;
    return passes({{blank(ds, QStringLiteral("ShopTemCode")), CodeEmpty, suidbShopTemCode},
                   {blank(ds, QStringLiteral("ShopTemName")), NameEmpty, suidbShopTemNAme},
                   {unchosen(ds, QStringLiteral("ShopNo"), suidbShop), ShopEmpty, suidbShop}});
}

void TfrmShopTemEdit::AddData()
{
    TfrmRootSet::AddData();
    suidbShopTemCode->setFocus();
}

void TfrmShopTemEdit::SaveRefused()
{
    suidbShopTemCode->setFocus();
}

WindowClass TfrmShopTemEdit::windowClass()
{
    return MakeWindowClass<TfrmShopTemEdit>(QStringLiteral("TfrmShopTemEdit"), QStringLiteral("Shelves  data edit"),
                                            WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------- cashier dialog

TfrmCashierEdit::TfrmCashierEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmCashierEdit"), parent)
{
    setWindowTitle(QStringLiteral("Cashier edit"));
    SaveFailedText = SameCodeAndName;
    QWidget *p = pnlBody;
    suidbCashierCode = lineEdit(p, "suidbCashierCode");
    suidbCashierNAme = lineEdit(p, "suidbCashierNAme");
    suidbShop = comboBox(p, "suidbShop");
    btnNewShop = newButton(p, "btnNewShop");
    suidbPassword = lineEdit(p, "suidbPassword");
    suidbPassword->setEchoMode(QLineEdit::Password);
    suidbPassword->setMaxLength(64);
    // Kept with the row, not shown.
    suiDBRadioGroup1 = comboBox(p, "suiDBRadioGroup1");
    // The captions mean gross sales (0) and net sales (1); the number is the item's data. The box
    // is hidden but still bound to PremiumType.
    suiDBRadioGroup1->addItem(QStringLiteral("毛销售额"), 0);
    suiDBRadioGroup1->addItem(QStringLiteral("净销售额"), 1);
    suiDBRadioGroup1->setVisible(false);
    suidbPremiumRate = lineEdit(p, "suidbPremiumRate");
    suidbPremiumRate->setVisible(false);

    suiGroupBox1 = new QGroupBox(QStringLiteral("Authorization"), p);
    suiGroupBox1->setObjectName(QStringLiteral("suiGroupBox1"));
    auto *rights = new QGridLayout(suiGroupBox1);
    // One box is made for each entry of CashierRights(), in the same order. LoadRights() and
    // SaveRights() rely on RightBoxes and this table sharing their index, so nothing else may be
    // added to RightBoxes.
    const QList<CashierRight> &table = CashierRights();
    for (int i = 0; i < table.size(); ++i) {
        auto *box = new QCheckBox(table.at(i).caption, suiGroupBox1);
        box->setObjectName(table.at(i).checkBox);
        RightBoxes << box;
        // Three boxes to a row: the fifth, with i = 4, lands in row 1, column 1.
        rights->addWidget(box, i / 3, i % 3);
    }
    btnChooseAll = new QToolButton(p);
    btnChooseAll->setObjectName(QStringLiteral("btnChooseAll"));
    btnChooseAll->setText(QStringLiteral("Choose all"));
    btnClearAll = new QToolButton(p);
    btnClearAll->setObjectName(QStringLiteral("btnClearAll"));
    btnClearAll->setText(QStringLiteral("Clear all"));

    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    // Two fields share a grid row here, so r moves on only with the second of them.
    addRow(grid, r, 0, QStringLiteral("Code"), suidbCashierCode);
    addRow(grid, r++, 1, QStringLiteral("Name"), suidbCashierNAme);
    addRow(grid, r, 0, QStringLiteral("Shop"), withButton(p, suidbShop, btnNewShop));
    addRow(grid, r++, 1, QStringLiteral("Password"), suidbPassword);
    grid->addWidget(suiGroupBox1, r++, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnChooseAll);
    buttons->addWidget(btnClearAll);
    grid->addLayout(buttons, r++, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(r, 1);

    connect(btnChooseAll, &QToolButton::clicked, this, [this] { ChooseAllClick(); });
    connect(btnClearAll, &QToolButton::clicked, this, [this] { ClearAllClick(); });
    connect(btnNewShop, &QPushButton::clicked, this, [this] { NewShopClick(); });
}

void TfrmCashierEdit::OpenShops()
{
    fillCombo(suidbShop, ShopsSql);
    showComboValue(suidbShop, *dtsBaseInfo, QStringLiteral("ShopNo"));
}

void TfrmCashierEdit::IniForm()
{
    TfrmRootSet::IniForm();
    OpenShops();
    const QList<QPair<QWidget *, const char *>> bindings{
        {suidbCashierCode, "CashierCode"}, {suidbCashierNAme, "CashierName"}, {suidbShop, "ShopNo"},
        {suiDBRadioGroup1, "PremiumType"}, {suidbPremiumRate, "PremiumRate"},
    };
    for (const auto &[control, field] : bindings)
        dsBaseInfo->bind(control, QString::fromLatin1(field));
    // The password is not bound to the row. The box starts empty, and for an existing cashier
    // empty means unchanged.
    suidbPassword->clear();
    if (EditFlag() == efAdd) {
        dtsBaseInfo->append();
        // The list for this field is hidden, so the user can not choose a value and a new row
        // needs one set here.
        dtsBaseInfo->setValue(QStringLiteral("PremiumType"), 0);
        CheckAllRights(false);
    } else {
        // The rights lie in a table of their own, so they are fetched by the cashier's key and not
        // with the row.
        LoadRights(KeyValue);
    }
}

void TfrmCashierEdit::LoadRights(const QString &cashierNo)
{
    // Cleared first, because the loop below only ever ticks boxes and would leave older ticks
    // standing.
    CheckAllRights(false);
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(), QStringLiteral("select RightID from QTCashierRight where CashierNo = :no"),
                          {{QStringLiteral("no"), cashierNo}});
    const QList<CashierRight> &table = CashierRights();
    while (q.next()) {
        const int id = q.value(0).toInt();
        // Stored rights are matched by RightID, not by position, so the rows may come in any
        // order. An id that has no entry in the table ticks no box.
        for (int i = 0; i < table.size(); ++i)
            if (table.at(i).RightID == id)
                RightBoxes.at(i)->setChecked(true);
    }
}

void TfrmCashierEdit::CheckAllRights(bool checked)
{
    // as_const keeps the loop from detaching, and so copying, the shared Qt list.
    for (QCheckBox *box : std::as_const(RightBoxes))
        box->setChecked(checked);
}

void TfrmCashierEdit::ChooseAllClick()
{
    // The check boxes are not bound to the row, so view mode has to be respected here.
    if (EditFlag() != efShow)
        CheckAllRights(true);
}

void TfrmCashierEdit::ClearAllClick()
{
    if (EditFlag() != efShow)
        CheckAllRights(false);
}

bool TfrmCashierEdit::ValidateData()
{
    // The password is judged by its box, since the row does not carry what was typed; the other
    // checks read the row.
    const DataSet &ds = *dtsBaseInfo;
    // An existing cashier keeps its stored password when the box is left empty.
    return passes({{blank(ds, QStringLiteral("CashierCode")), CashierCodeEmpty, suidbCashierCode},
                   {blank(ds, QStringLiteral("CashierName")), CashierNameEmpty, suidbCashierNAme},
                   {EditFlag() == efAdd && suidbPassword->text().isEmpty(), PasswordEmpty, suidbPassword},
                   {unchosen(ds, QStringLiteral("ShopNo"), suidbShop), CashierShopEmpty, suidbShop}});
}

// Saves in three steps: the row, the password if one was typed, then the rights. The row must come
// first, because the other two find the cashier by its number.
bool TfrmCashierEdit::SaveData()
{
    TfrmRootSet::SaveData();
    // Read after the row is saved, so that a new cashier's number is there as well.
    const QVariant key = dtsBaseInfo->value(QStringLiteral("CashierNo"));
    const QString typed = suidbPassword->text();
    if (!typed.isEmpty()) {
        // Only the hash reaches the table. A separate statement is needed because the password is
        // not among the bound fields.
        const int n = sqlCommand(DMFM.PADOConnetion1(),
                                 QStringLiteral("update QTCashier set Password = :pw where CashierNo = :no"),
                                 {{QStringLiteral("pw"), HashPassword(typed)}, {QStringLiteral("no"), key}});
        // Exactly one row must be changed. With 0 the typed password would be lost without a word,
        // so the save fails with an error instead.
        if (n != 1)
            throw DbError(QStringLiteral("the cashier's row was not found for its password"));
    }
    SaveRights(key);
    return true;
}

// Replaces the whole set instead of comparing old and new. With rights 1 and 2 stored and 2 and 3
// ticked, both old rows go and 2 and 3 are written, so unticked rights vanish and none is stored
// twice.
void TfrmCashierEdit::SaveRights(const QVariant &cashierNo)
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    sqlCommand(db, QStringLiteral("delete from QTCashierRight where CashierNo = :no"), {{QStringLiteral("no"), cashierNo}});
    const QList<CashierRight> &table = CashierRights();
    for (int i = 0; i < table.size(); ++i) {
        if (RightBoxes.at(i)->isChecked())
            sqlCommand(db, QStringLiteral("insert into QTCashierRight (CashierNo, RightID) values (:no, :id)"),
                       {{QStringLiteral("no"), cashierNo}, {QStringLiteral("id"), table.at(i).RightID}});
    }
}

void TfrmCashierEdit::AddData()
{
    TfrmRootSet::AddData();
    // The password and the ticks are not part of the row, so starting a new row does not reset
    // them; left alone, they would pass from the last cashier to the next.
    suidbPassword->clear();
    CheckAllRights(false);
    OpenShops();
    suidbCashierCode->setFocus();
}

void TfrmCashierEdit::NewShopClick()
{
    if (EditFlag() == efShow || !dtsBaseInfo->isActive())
        return;
    // The shop dialog can open the warehouse dialog in turn. Each watcher listens to its own owner
    // only, so the two saved keys do not get mixed up.
    const QVariant saved = AddRowThroughDialog(this, QStringLiteral("TfrmShopInfoEdit"), QStringLiteral("QTShop"),
                                               QStringLiteral("ShopNo"), QStringLiteral("SQLShopInfo"));
    // As with the warehouses, the list is reloaded first so that the new shop's number finds its
    // item.
    OpenShops();
    if (!saved.isNull())
        put(*dtsBaseInfo, QStringLiteral("ShopNo"), saved);
}

void TfrmCashierEdit::SaveRefused()
{
    suidbCashierCode->setFocus();
}

WindowClass TfrmCashierEdit::windowClass()
{
    return MakeWindowClass<TfrmCashierEdit>(QStringLiteral("TfrmCashierEdit"), QStringLiteral("Cashier edit"),
                                            WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------- registration

namespace
{
// Fills the settings of one picker by position. All nine arguments have the same type, so the
// compiler will not notice two that are swapped.
PickerSettings picker(const char *cls, const char *caption, const char *mData, const char *addEdit, const char *right,
                      const char *key, const char *code, const char *name, const char *edit)
{
    PickerSettings s;
    s.className = QString::fromLatin1(cls);
    // The caption may hold Chinese text and is read as UTF-8; the other strings are plain ASCII
    // names.
    s.caption = QString::fromUtf8(caption);
    s.mDataSql = QString::fromLatin1(mData);
    s.addEditSql = QString::fromLatin1(addEdit);
    s.rightModuleNo = QString::fromLatin1(right);
    s.tableKey = QString::fromLatin1(key);
    s.codeField = QString::fromLatin1(code);
    s.nameField = QString::fromLatin1(name);
    s.editDialog = QString::fromLatin1(edit);
    return s;
}

// Built by hand because both pickers share the class TfrmMasterDataSelect and differ only in their
// settings, which the factory has to pass to the constructor.
WindowClass pickerClass(const PickerSettings &s)
{
    WindowClass cls;
    cls.className = s.className;
    cls.caption = s.caption;
    cls.kind = WindowKind::Dialog;
    cls.mode = WindowOpenMode::Dialog;
    // The settings are captured by value: the factory is kept in the window class and called
    // later, when the caller's object may be gone.
    cls.factory = [s](QWidget *owner) -> QWidget * { return new TfrmMasterDataSelect(s, owner); };
    return cls;
}
} // namespace

QStringList RegisterShopWindows()
{
    // The last argument must equal the class name under which the edit dialog is registered below,
    // as the picker finds the dialog by that name.
    const PickerSettings shops = picker("TfrmSelectQTShop", "选择零售店", "SQLSelectQTShop", "SQLShopInfo",
                                        "frmShopInfo", "ShopNo", "ShopCode", "ShopName", "TfrmShopInfoEdit");
    const PickerSettings cashiers = picker("TfrmSelectCashier", "Choose cashier", "SQLSelectCashier", "SQLCashier",
                                           "frmCashierInfo", "CashierNo", "CashierCode", "CashierName",
                                           "TfrmCashierEdit");
    QStringList added;
    // The dialogs first: a picker looks its edit dialog up when it is made.
    for (WindowClass cls : {TfrmShopInfoEdit::windowClass(), TfrmShopTemEdit::windowClass(),
                            TfrmCashierEdit::windowClass(), TfrmShopInfo::windowClass(),
                            TfrmShopTemInfo::windowClass(), TfrmCashierInfo::windowClass(), pickerClass(shops),
                            pickerClass(cashiers)}) {
        // Copied before the move below, which may leave the class name empty. The loop variable is
        // a copy too, since the elements of an initializer list are const and can not be moved
        // from.
        const QString name = cls.className;
        // A class that add() turns down is left out, so the result names only what this call
        // registered.
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}
