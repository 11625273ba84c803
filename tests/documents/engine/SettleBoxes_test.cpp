/*
 * Checks how the settlement boxes and the "Paid" box of a bill behave, first as plain rules and
 * then on a real window over a test database. In the rule tests Click and Collate return an
 * Outcome, and Shown plays it onto a map of header columns and control states that the expected
 * texts are compared with. In the window tests the fixture seeds users, rights, clients and the
 * data source rows, BoxBill builds the controls under fixed object names, and real clicks are
 * judged by check marks, header values and recorded messages. The seeding, the login and the order
 * number must be in place before a window opens, while a later login counts from the next click
 * on.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/RootOrderBill.h"
#include "documents/engine/SettleBoxes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace SettleBoxes;

namespace
{
// The header columns the boxes write and the two control groups they
// enable, as a window would hold them.
struct Shown {
    // Keyed by column name. A column that was never put in reads the same as one set to null.
    QVariantMap header;
    // Holds just the controls an outcome has named, so "left alone" stays distinct from "switched
    // off".
    QMap<QString, bool> enabled;

    // Plays an outcome in a fixed order: control states, then emptied edits, then column writes.
    void apply(const Outcome &o)
    {
        for (const auto &[control, on] : o.enabled)
            enabled[control] = on;
        // Emptying the advance edit stands for nulling its bound column, PreAmount. Other emptied
        // edits have no column in this model and are passed over.
        for (const QString &edit : o.emptied)
            if (edit == PreAmountEdit)
                header["PreAmount"] = QVariant();
        // Writes come last, so a value written to PreAmount by the same outcome would win over the
        // emptying above.
        for (const auto &[column, value] : o.writes)
            header[column] = value;
    }
    QString column(const char *name) const
    {
        // A missing key yields an invalid QVariant, which counts as null, so both cases give
        // "<null>". A zero is a value and gives "0".
        const QVariant v = header.value(QLatin1String(name));
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    // "on", "off", or "-" when the effects left the controls alone; every
    // control of a group must agree.
    QString group(const QStringList &controls) const
    {
        // One state is gathered per control and duplicates are then dropped. Two enabled controls
        // give "on"; one enabled and one disabled give "on/off", which matches no expected text
        // and so fails the comparison.
        QStringList states;
        for (const QString &c : controls)
            states << (enabled.contains(c) ? (enabled[c] ? "on" : "off") : "-");
        states.removeDuplicates();
        return states.join('/');
    }
};

QString checksText(const Checks &c)
{
    // Three digits in the order store, pay, pay-and-store: only "Advance payment" checked gives
    // "010".
    return QStringLiteral("%1%2%3").arg(c[Store]).arg(c[Pay]).arg(c[PayNStore]);
}

} // namespace

// One click on a settlement box from a header that shows "Advance payment"
// with an account and an advance chosen.
TEST(SettleBoxesRules, AClickOnASettlementBox)
{
    struct Case {
        const char *label;
        const char *before; // boxes before the click: store, pay, pay-and-store
        Box box;
        // The right guards unchecking as well as checking: in the second row the advance box is
        // already on, and without the right the click leaves "010" as it was.
        bool hasRight;
        // When false, the outcome may write no columns. In the last row the boxes still move from
        // "010" to "100", the controls go off and the advance is emptied, but the flag stays at
        // its seeded 2 and the account at A01.
        bool hasFlagColumn;
        const char *after;   // boxes afterwards
        const char *flag;    // SettleTypeFlag afterwards
        const char *account; // RePayType afterwards
        const char *advance; // PreAmount afterwards
        // A "-" says the outcome did not mention the group at all, which differs from "off".
        // Unchecking "Stock-in" gives "-" for both groups, unchecking the advance gives "off" for
        // both.
        const char *accountControls, *advanceControls;
        bool refused;
    } cases[] = {
        {"no bGoods: Stock-in refused", "000", Store, false, true, "000", "2", "A01", "10", "-", "-", true},
        {"no right, unchecking refused", "010", Pay, false, true, "010", "2", "A01", "10", "-", "-", true},
        {"advance, then Stock-in", "010", Store, true, true, "100", "1", "<null>", "<null>", "off", "off", false},
        {"both, then Stock-in", "001", Store, true, true, "100", "1", "<null>", "<null>", "off", "off", false},
        {"advance, then both: account on but emptied", "010", PayNStore, true, true, "001", "3", "<null>", "<null>",
         "on", "off", false},
        {"Stock-in, then advance", "100", Pay, true, true, "010", "2", "A01", "<null>", "on", "on", false},
        {"unchecking the only Stock-in", "100", Store, true, true, "000", "0", "A01", "10", "-", "-", false},
        {"unchecking the advance", "010", Pay, true, true, "000", "0", "<null>", "<null>", "off", "off", false},
        {"unchecking both", "001", PayNStore, true, true, "000", "0", "<null>", "10", "off", "-", false},
        {"no SettleTypeFlag: controls only", "010", Store, true, false, "100", "2", "A01", "<null>", "off", "off",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Checks before{};
        // The text is read by position, so its digits must follow the order of the Box values.
        for (int b = 0; b < BoxCount; ++b)
            before[b] = c.before[b] == '1';
        Checks now = before;
        // Click is given the boxes as they stand after the toggle, as a check box has already
        // changed by the time its click is reported. From "010" a click on Store passes in "110",
        // and the rules bring that down to "100"; a refused click on Store from "000" passes in
        // "100" and gets "000" back.
        now[c.box] = !now[c.box];
        Shown shown;
        // Every case starts from the same header, whatever its boxes say, so an untouched column
        // shows its seed. Unchecking "Stock-in" writes flag 0, yet A01 and 10 are still there
        // afterwards.
        shown.header = {{"SettleTypeFlag", 2}, {"RePayType", "A01"}, {"RePayName", "Cash box"}, {"PreAmount", 10}};
        const Outcome o = Click(now, c.box, c.hasRight, c.hasFlagColumn);
        shown.apply(o);
        EXPECT_EQ(o.refused, c.refused);
        // An accepted click must carry an empty hint, not just a false refused mark.
        EXPECT_EQ(o.hint, c.refused ? "You are not authorized to use this function!" : "");
        EXPECT_EQ(checksText(o.checked), c.after);
        EXPECT_EQ(shown.column("SettleTypeFlag"), c.flag);
        EXPECT_EQ(shown.column("RePayType"), c.account);
        // The account's name has to go or stay together with its number, so the expected name is
        // derived from the expected number.
        EXPECT_EQ(shown.column("RePayName"), QString(c.account) == "<null>" ? "<null>" : "Cash box");
        EXPECT_EQ(shown.column("PreAmount"), c.advance);
        EXPECT_EQ(shown.group(AccountControls), c.accountControls);
        EXPECT_EQ(shown.group(PreAmountControls), c.advanceControls);
    }
}

TEST(SettleBoxesRules, AStoredFlagChecksItsBoxOnly)
{
    const struct {
        // A QVariant lets the table hold a null, an unknown number such as 7 and a text that is no
        // number. None of these checks a box.
        QVariant flag;
        const char *checks;
    } cases[] = {{3, "001"}, {2, "010"}, {1, "100"}, {0, "000"}, {QVariant(), "000"}, {7, "000"}, {"x", "000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag.toString().toStdString());
        EXPECT_EQ(checksText(BoxesOfFlag(c.flag)), c.checks);
    }
    // BoxBill gives its check boxes these same names, so the window tests depend on them too.
    EXPECT_EQ(boxName(PayNStore), "chkSelectPayNStore");
    EXPECT_EQ(boxRight(PayNStore), "bGoodsNMoney");
    // Flag 0 stands for no box checked, so the flags of the boxes begin at 1.
    EXPECT_EQ(boxFlag(Store), 1);
}

TEST(SettleBoxesRules, AClickOnTheCollationBox)
{
    struct Case {
        const char *label;
        // Filled by position: checked, being edited, right held, PatchAmount present, CollateType
        // present, and the amount of the lines. The row labels show which value each case turns
        // off.
        CollateClick click;
        bool refused;
        // A patch of "7" is the seed left alone. While browsing, the click sets CollateType to 1
        // and switches the controls on without needing the right, but PatchAmount is not written.
        const char *patch, *collateType, *account, *controls;
    } cases[] = {
        {"checked while editing", {true, true, true, true, true, 150}, false, "150", "1", "A01", "on"},
        {"unchecked while editing", {false, true, true, true, true, 150}, false, "0", "0", "<null>", "off"},
        {"no bCollate while editing", {true, true, false, true, true, 150}, true, "7", "0", "A01", "-"},
        {"no bCollate while browsing: no test", {true, false, false, true, true, 150}, false, "7", "1", "A01", "on"},
        {"expense bill without PatchAmount", {true, true, true, false, true, 150}, false, "7", "1", "A01", "on"},
        {"without CollateType", {false, true, true, true, false, 0}, false, "0", "0", "A01", "off"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Shown shown;
        shown.header = {{"PatchAmount", 7}, {"CollateType", 0}, {"RePayType", "A01"}};
        const Outcome o = Collate(c.click);
        shown.apply(o);
        EXPECT_EQ(o.refused, c.refused);
        EXPECT_EQ(o.hint, c.refused ? "对不起，你没有权限使用改功能!" : "");
        EXPECT_EQ(shown.column("PatchAmount"), c.patch);
        EXPECT_EQ(shown.column("CollateType"), c.collateType);
        EXPECT_EQ(shown.column("RePayType"), c.account);
        // The two lists are joined, so the account controls and the payment amount controls must
        // all agree to give a single word.
        EXPECT_EQ(shown.group(AccountControls + PayAmountControls), c.controls);
    }
}

namespace
{
// A goods document on a real bill table with the settlement group, the
// collation box, the advance and account controls and the credit labels,
// laid out as the documents place them.
class BoxBill : public TfrmRootOrderBill
{
public:
    BoxBill(const QString &form, const QString &table, bool settleGroup, bool collateBox) : TfrmRootOrderBill(form)
    {
        // These names must match the XTSqlData rows the fixture inserts: JHOrder leads to
        // SQLBoxJHOrder here and to SQLBoxJHOrderDetail for the lines.
        strMDataSQL = QStringLiteral("SQLBox") + table;
        strDDataSQL = QStringLiteral("SQLBox") + table + QStringLiteral("Detail");
        strMTableName = table;
        strDTableName = table + QStringLiteral("Detail");
        // Quantity stands before Amount on purpose for the "Paid" test, which has to show that the
        // box takes Amount and not simply the first summed column.
        slstFieldNames = {QStringLiteral("GoodsName"), QStringLiteral("Quantity"), QStringLiteral("Amount")};
        auto *layout = qobject_cast<QGridLayout *>(pnlMain->layout());
        int place = 0;
        // Names the control, places it four to a row from grid row 2 on, and hands it back. The
        // sixth control has place 5 and lands in row 3, column 1. The name matters most, as
        // label() and control() find the widgets by it.
        auto add = [&](QWidget *w, const char *name) {
            w->setObjectName(QLatin1String(name));
            // The cast gives null if the panel has another kind of layout. The control is then
            // left unplaced but can still be found, being a child of the panel.
            if (layout)
                layout->addWidget(w, 2 + place / 4, place % 4);
            ++place;
            return w;
        };
        if (settleGroup) {
            group = new QGroupBox(QStringLiteral("Settlement"), pnlMain);
            add(group, "grbSelectType");
            auto *inner = new QHBoxLayout(group);
            const char *captions[] = {"Stock-in ", "Advance payment", "Stock-in  and Paid"};
            for (int b = 0; b < BoxCount; ++b) {
                boxes[b] = new QCheckBox(QString::fromUtf8(captions[b]), group);
                boxes[b]->setObjectName(boxName(Box(b)));
                inner->addWidget(boxes[b]);
            }
            add(new QLabel(QStringLiteral("Advance payment"), pnlMain), "lblPreAmount");
            // The static_cast is exact because add returns the very widget it was given.
            preAmount = static_cast<QLineEdit *>(add(new QLineEdit(pnlMain), "suidbPreAmount"));
            dsMain->bind(preAmount, QStringLiteral("PreAmount"));
        }
        if (collateBox) {
            collate = static_cast<QCheckBox *>(add(new QCheckBox(QStringLiteral("Paid"), pnlMain), "chkCollateMoney"));
            add(new QLabel(QStringLiteral("Payment amount"), pnlMain), "lblPayAmount");
            add(new QLineEdit(pnlMain), "suidbPayAmount");
        }
        add(new QLabel(QStringLiteral("Payment account"), pnlMain), "lblRePayType");
        account = static_cast<QLineEdit *>(add(new QLineEdit(pnlMain), "suidbRePayType"));
        account->setProperty("Tag", 4);
        // The edit shows the account's name, while RePayType holds its number. That is why the
        // tests look at both columns.
        dsMain->bind(account, QStringLiteral("RePayName"));
        auto *button = add(new QPushButton(QStringLiteral("..."), pnlMain), "btSelectRePay");
        button->setProperty("Tag", 4);
        // The starting text equals none of the expected credit texts, so a label that is never
        // filled cannot pass for one showing "0".
        for (const char *label : {"lblNeedRecive", "lblMaxDay", "lblMaxAmount"})
            add(new QLabel(QStringLiteral("00.00"), pnlMain), label);
    }
    QLabel *label(const char *name) const { return findChild<QLabel *>(QLatin1String(name)); }
    // Gives null for a control this window was not built with: lblPreAmount, for one, needs
    // settleGroup, and suidbPayAmount needs collateBox.
    QWidget *control(const char *name) const { return findChild<QWidget *>(QLatin1String(name)); }
    // Call it only on a window built with settleGroup, as the box pointers are null otherwise.
    QString checks() const
    {
        Checks c{};
        for (int b = 0; b < BoxCount; ++b)
            c[b] = boxes[b]->isChecked();
        return checksText(c);
    }

    // Qt parents own all these widgets, so the pointers are valid only while the window lives.
    // Those of a group that was not asked for stay null.
    QGroupBox *group = nullptr;
    QCheckBox *boxes[BoxCount] = {};
    QCheckBox *collate = nullptr;
    QLineEdit *preAmount = nullptr;
    QLineEdit *account = nullptr;
};
} // namespace

// Operators: 001 the administrator; 101 a buyer who may view, add and edit
// the purchase order and the purchase bill and holds bMoney there, but
// neither bGoods nor bCollate.
class SettleBoxWindow : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the database is used.
        if (HasFatalFailure())
            return;
        // Kept in a member so that the connection handle lasts for the whole test.
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        // The login context is global. Resetting it keeps values from an earlier test out of this
        // one.
        LoginContext = TLoginContext();
        LoginContext.GetBillType = 1;
        LoginContext.OrderNoLength = 4;
        LoginContext.OrgDptNo = QStringLiteral("1111");
        login("001", "Administrator");

        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values ('101', 'buyer', 'Buyer', 0)");
        // The windows' own module rows, under numbers the rights below name.
        sqlExec(db(), "delete from XTModule where ModuleNo in ('frmBuyOrder', 'frmCKJHOrder')");
        sqlExec(db(), "insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values"
                      " (1, 'frmBuyOrder', 'Purchase Order', 1), (2, 'frmCKJHOrder', 'Purchase Bill', 1)");
        // The two lists are crossed: two modules by four right types give user 101 eight rows.
        sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) select '101', m, r"
                      " from unnest(array[1, 2]) m, unnest(array[1, 2, 3, 11]) r");
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, StopFlag)"
                      " values ('1111000001', 'S01', 'Acme', 0)");
        // The first client's debt less advance is 120.5 - 20 = 100.5. The second has nulls
        // throughout, to show what the labels make of missing figures.
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, NeedRecive, AdvanceAmount, SDayMax,"
                      " SAmountMax) values ('1111000001', 'C01', 'Corner shop', 120.5, 20, 30, 1000),"
                      " ('1111000002', 'C02', 'New shop', null, null, null, null)");
        // Leaves "Cash box" as the only account.
        sqlExec(db(), "delete from JBAccountDetail");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName) values"
                      " ('1111000001', 'A01', 'Cash box')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, StopFlag) values"
                      " ('1111000001', 'G01', 'Bread', 'pc', 0), ('1111000002', 'G02', 'Milk', 'btl', 0)");
        for (const char *table : {"JHOrder", "CKJHCheck", "XSOrder"}) {
            const QString t = QString::fromLatin1(table);
            // Each table gets one source for its header and one for its lines. The left joins keep
            // a bill without an account, or a line without goods, in the result with a null name;
            // an inner join would drop it.
            sqlExec(db(),
                    "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                    " ('SQLBox' || :t, :t, 'Bill', 'select a.*, r.AccSubjectName as RePayName from ' || :t ||"
                    "  ' a left join JBAccountDetail r on r.AccSubjectNo = a.RePayType where %s'),"
                    " ('SQLBox' || :t || 'Detail', :t, 'Bill', 'select b.*, g.GoodsCode, g.GoodsName from ' || :t ||"
                    "  'Detail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s')",
                    {{"t", t}});
            sqlExec(db(),
                    "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, ClientVisibleFlag,"
                    " CClientName, ClientWidth) values"
                    " ('SQLBox' || :t, 1, 'OrderNo', true, true, 'Bill No.', 90),"
                    " ('SQLBox' || :t || 'Detail', 1, 'OrderNo', true, false, 'Bill No.', 90),"
                    " ('SQLBox' || :t || 'Detail', 2, 'GoodsName', false, true, 'Name', 120),"
                    " ('SQLBox' || :t || 'Detail', 3, 'Quantity', false, true, 'Qty', 60),"
                    " ('SQLBox' || :t || 'Detail', 4, 'Amount', false, true, 'Amount', 70)",
                    {{"t", t}});
        }
    }
    void TearDown() override
    {
        // Lets pending events run while the login context and the connection are still there.
        pump();
        LoginContext = TLoginContext();
        // Drops this handle before the base class cleans up, since Qt regards a connection as in
        // use while a copy of it exists.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    // Changes the global context only. A window that is already open judges its next click by the
    // new user.
    static void login(const char *userNo, const char *userName)
    {
        LoginContext.UserNo = QLatin1String(userNo);
        LoginContext.UserName = QLatin1String(userName);
        LoginContext.UserCode = QLatin1String(userNo);
    }
    std::unique_ptr<BoxBill> open(const char *form, const char *table, bool settleGroup, bool collateBox,
                                  const QString &orderNo = QString())
    {
        // The window learns which bill to show from this global, so it must be set before the
        // window is built. An empty number opens it without a stored bill.
        LoginContext.OpenOrderNo = orderNo;
        auto w = std::make_unique<BoxBill>(QLatin1String(form), QLatin1String(table), settleGroup, collateBox);
        w->show();
        // Runs the queued events, so callers get a window that has finished opening. As they hold
        // it in a local variable, it is gone before TearDown runs.
        pump();
        return w;
    }
    // A stored purchase order (settlement `flag`, the account chosen) with
    // one line.
    void storeOrder(const char *no, int flag)
    {
        // The account and the advance of 10 are stored whatever the flag, so a test can tell
        // whether an action cleared them or left them.
        sqlExec(db(), "insert into JHOrder (OrderNo, OrderDate, SupplierNo, SettleTypeFlag, RePayType, PreAmount)"
                      " values (:no, '2024-03-01', '1111000001', :flag, '1111000001', 10)",
                {{"no", no}, {"flag", flag}});
        sqlExec(db(), "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount)"
                      " values (:no, 1, '1111000001', 1, 10, 10)",
                {{"no", no}});
    }

    QSqlDatabase shared;
    // Texts pile up until clear(), so a step that expects none or exactly one has to start from an
    // emptied recorder.
    MessageRecorder messages;
};

// The first edge case on a real window: without bGoods, "Stock-in " is
// refused once and set back, whatever was checked; with bMoney, "Advance
// payment" works; the administrator then moves to "Stock-in " and the
// account goes.
TEST_F(SettleBoxWindow, ARefusedClickShowsTheHintOnceAndSetsTheBoxBack)
{
    storeOrder("1111JH0001", 0);
    login("101", "Buyer");
    auto w = open("frmBuyOrder", "JHOrder", true, false, "1111JH0001");
    ASSERT_EQ(w->ShownOrderNo(), "1111JH0001");
    ASSERT_FALSE(w->group->isEnabled()) << "disabled while the bill is browsed";
    w->bEditExecute();
    ASSERT_TRUE(w->group->isEnabled());

    w->boxes[Store]->click();
    // Exactly one text is expected: setting the box back must not count as a second click and
    // bring the hint up again.
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this function!"});
    EXPECT_EQ(w->checks(), "000");
    EXPECT_EQ(w->dtsMain->value("SettleTypeFlag").toInt(), 0);

    messages.clear();
    w->boxes[Pay]->click(); // bMoney is held
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(w->checks(), "010");
    EXPECT_EQ(w->dtsMain->value("SettleTypeFlag").toInt(), 2);
    EXPECT_TRUE(w->control("suidbPreAmount")->isEnabled());
    EXPECT_TRUE(w->control("btSelectRePay")->isEnabled());
    // The stored advance was 10, so the empty text comes from the click.
    EXPECT_EQ(w->preAmount->text(), "") << "the advance is emptied";

    // A refused click on "Stock-in " while "Advance payment" is checked
    // leaves the advance and its account alone.
    w->dtsMain->setValue("RePayType", "1111000001");
    // The boxes pass through "110" for a moment; the refusal has to restore "010", not clear
    // everything.
    w->boxes[Store]->click();
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this function!"});
    EXPECT_EQ(w->checks(), "010");
    EXPECT_EQ(w->dtsMain->value("SettleTypeFlag").toInt(), 2);
    EXPECT_EQ(w->dtsMain->text("RePayType"), "1111000001");

    messages.clear();
    // Changes the user under the open window. The same box is accepted below, which shows that the
    // right is looked up at the click and not when the window opens.
    login("001", "Administrator");
    {
        // The block ends this object before the next click, so it covers the one write of the name
        // and nothing else.
        const DetachedHandlers picker(*w->dtsMain, {"RePayName"});
        w->dtsMain->setValue("RePayName", "Cash box");
    }
    w->boxes[Store]->click();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(w->checks(), "100");
    EXPECT_EQ(w->dtsMain->value("SettleTypeFlag").toInt(), 1);
    EXPECT_TRUE(w->dtsMain->isNull("RePayType"));
    EXPECT_TRUE(w->dtsMain->isNull("RePayName"));
    EXPECT_EQ(w->account->text(), "");
    EXPECT_FALSE(w->control("suidbRePayType")->isEnabled());
    EXPECT_FALSE(w->control("lblPreAmount")->isEnabled());

    w->bSaveExecute();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(w->group->isEnabled()) << "disabled after a successful save";
    // Reads the table itself rather than the window's data set, so it proves that the flag and the
    // cleared account were really saved.
    EXPECT_EQ(sqlScalar(db(), "select SettleTypeFlag from JHOrder where OrderNo = '1111JH0001'").toInt(), 1);
    EXPECT_TRUE(sqlScalar(db(), "select RePayType from JHOrder where OrderNo = '1111JH0001'").isNull());
}

// Opening a stored order shows its flag and changes nothing; a flag written
// by code shows too.
TEST_F(SettleBoxWindow, AStoredOrderShowsItsFlag)
{
    storeOrder("1111JH0003", 3);
    auto w = open("frmBuyOrder", "JHOrder", true, false, "1111JH0003");
    ASSERT_EQ(w->ShownOrderNo(), "1111JH0003");
    EXPECT_EQ(w->checks(), "001");
    // Checking the box for a stored flag must not act as a click. A click would write to the
    // header and empty the account and the advance, which the next two checks rule out.
    EXPECT_EQ(w->dtsMain->state(), DataSet::State::Browse);
    EXPECT_EQ(w->dtsMain->text("RePayType"), "1111000001");
    EXPECT_EQ(w->dtsMain->value("PreAmount").toDouble(), 10);
    w->bEditExecute();
    w->dtsMain->setValue("SettleTypeFlag", 1);
    // The box follows the column when code writes it. A user's click on "Stock-in" would also have
    // cleared the account.
    EXPECT_EQ(w->checks(), "100");
    EXPECT_EQ(w->dtsMain->text("RePayType"), "1111000001") << "showing a flag runs no effect";
    w->bCancelExecute();
    // Cancelling brings back the stored flag 3, and the box has to follow it back.
    EXPECT_EQ(w->checks(), "001");
    EXPECT_FALSE(w->group->isEnabled());

    // A new bill starts with no box checked.
    w->bAddExecute();
    EXPECT_EQ(w->checks(), "000");
    EXPECT_TRUE(w->group->isEnabled());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// "Paid" on a stock-in bill with lines of 100 and 50 (the second still being
// typed): PatchAmount is their Amount, even though the footer sums Quantity
// first; unchecking takes it back and clears the account. Without bCollate
// the box is set back with the hint, once.
TEST_F(SettleBoxWindow, PaidTakesTheLinesAmount)
{
    sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, InOutTypeNo, CollateType, RePayType)"
                  " values ('1111CK0001', '2024-03-01', '1111000001', 1, 0, '1111000001')");
    // The second line is stored with 40 and later typed to 50, which keeps the possible sums
    // apart: 150 with the typed value, 140 with the stored one, 15 for Quantity.
    sqlExec(db(), "insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) values"
                  " ('1111CK0001', 1, '1111000001', 10, 10, 100), ('1111CK0001', 2, '1111000002', 5, 8, 40)");
    auto w = open("frmCKJHOrder", "CKJHCheck", false, true, "1111CK0001");
    ASSERT_EQ(w->ShownOrderNo(), "1111CK0001");
    EXPECT_FALSE(w->collate->isChecked());
    EXPECT_FALSE(w->collate->isEnabled());
    w->bEditExecute();
    ASSERT_TRUE(w->collate->isEnabled());
    int line = 0;
    // The line is looked up by SerialNo because the data source's SQL sets no order for the rows.
    while (line < w->dtsDetail->recordCount() && w->dtsDetail->valueAt(line, "SerialNo").toInt() != 2)
        ++line;
    ASSERT_LT(line, w->dtsDetail->recordCount());
    w->dtsDetail->moveTo(line);
    w->dtsDetail->edit();
    // The row is left in edit without being posted, so the sum has to take in a value that is
    // still pending.
    w->dtsDetail->setValue("Amount", 50);

    w->collate->click();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(w->dtsMain->value("PatchAmount").toDouble(), 150);
    EXPECT_EQ(w->dtsMain->value("CollateType").toInt(), 1);
    EXPECT_TRUE(w->control("suidbPayAmount")->isEnabled());
    // Checking "Paid" keeps the chosen account; only unchecking clears it.
    EXPECT_EQ(w->dtsMain->text("RePayType"), "1111000001");

    w->collate->click();
    EXPECT_FALSE(w->collate->isChecked());
    EXPECT_EQ(w->dtsMain->value("PatchAmount").toDouble(), 0);
    EXPECT_EQ(w->dtsMain->value("CollateType").toInt(), 0);
    EXPECT_TRUE(w->dtsMain->isNull("RePayType"));
    EXPECT_TRUE(w->dtsMain->isNull("RePayName"));
    EXPECT_FALSE(w->control("btSelectRePay")->isEnabled());
    // Drops the changes to the bill, so the buyer's part below starts again from CollateType 0 and
    // no PatchAmount.
    w->bCancelExecute();

    // The buyer lacks bCollate.
    login("101", "Buyer");
    w->bEditExecute();
    ASSERT_TRUE(w->collate->isEnabled());
    w->collate->click();
    EXPECT_EQ(messages.texts(), QStringList{"对不起，你没有权限使用改功能!"});
    EXPECT_FALSE(w->collate->isChecked());
    EXPECT_EQ(w->dtsMain->value("CollateType").toInt(), 0);
    // Still null and not 0: a refused click writes nothing, whereas unchecking would have written
    // a zero.
    EXPECT_TRUE(w->dtsMain->isNull("PatchAmount"));
}

// A stored bill marked paid opens with "Paid" checked.
TEST_F(SettleBoxWindow, APaidBillOpensChecked)
{
    sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, InOutTypeNo, CollateType)"
                  " values ('1111CK0002', '2024-03-01', '1111000001', 1, 1)");
    auto w = open("frmCKJHOrder", "CKJHCheck", false, true, "1111CK0002");
    EXPECT_TRUE(w->collate->isChecked());
    EXPECT_EQ(w->dtsMain->state(), DataSet::State::Browse);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// The credit labels follow the header's client: debt less advance and the
// credit amount rounded to two decimals, the days as they stand, each as
// plain decimal text; a client without figures, and no client, show "0".
TEST_F(SettleBoxWindow, CreditLabelsFollowTheClient)
{
    sqlExec(db(), "insert into XSOrder (OrderNo, OrderDate, ClientNo) values"
                  " ('1111XS0001', '2024-03-01', '1111000001'), ('1111XS0002', '2024-03-01', '1111000002')");
    const struct {
        const char *orderNo;
        const char *debt, *days, *amount;
    } cases[] = {
        {"1111XS0001", "100.5", "30", "1000"},
        {"1111XS0002", "0", "0", "0"},
        {"", "0", "0", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.orderNo);
        // Each case gets a window of its own, so no label text can carry over from the client
        // before.
        auto w = open("frmSaleOrder", "XSOrder", true, false, QLatin1String(c.orderNo));
        EXPECT_EQ(w->label("lblNeedRecive")->text(), c.debt);
        EXPECT_EQ(w->label("lblMaxDay")->text(), c.days);
        EXPECT_EQ(w->label("lblMaxAmount")->text(), c.amount);
    }
    // The debt alone after the audit's balance moved.
    auto w = open("frmSaleOrder", "XSOrder", true, false, QStringLiteral("1111XS0001"));
    // Moves both figures behind the open window's back. With the argument true only the debt is
    // shown anew, 200 - 20 = 180, while the credit amount stays at 1000 although the table now
    // says 5.
    sqlExec(db(), "update JBClient set NeedRecive = 200, SAmountMax = 5 where ClientNo = '1111000001'");
    w->ShowClientCredit(true);
    EXPECT_EQ(w->label("lblNeedRecive")->text(), "180");
    EXPECT_EQ(w->label("lblMaxAmount")->text(), "1000");
    // Plain decimal text, two decimals at most, never an exponent.
    for (const auto &[value, text] : {std::pair{1234567.891, "1234567.89"}, std::pair{0.0, "0"},
                                      std::pair{-0.001, "0"}, std::pair{1e9, "1000000000"},
                                      std::pair{100.5, "100.5"}, std::pair{-20.25, "-20.25"}})
        EXPECT_EQ(TfrmRootOrderBill::CreditText(value, 2), text) << value;
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}
