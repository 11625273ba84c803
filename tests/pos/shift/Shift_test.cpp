// Shifts on the local store: take-over, the amounts of a shift, hand-over
// and its summary.
#include "../startup/TillFixture.h"
#include "ReadabilityCheck.h"

#include "platform/db/DbError.h"
#include "pos/core/Cashier.h"
#include "pos/core/HaltBills.h"
#include "pos/core/ShiftRecords.h"
#include "pos/shift/ShiftCommands.h"
#include "pos/shift/ShowOverMsg.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace till;

namespace {

// The shift windows with scripted answers; the summary closes the shift
// as its window does.
struct ScriptedShift : ShiftDialogs {
    // What GetBoxMoney hands back as typed; a test may change it between two take-overs, or empty
    // it.
    QString amount = QStringLiteral("100");
    bool confirm = true;
    bool nextLogin = true;
    // The amounts proposed to the cashier, oldest first, so that last() is the proposal of the
    // latest take-over.
    QStringList proposals;
    // The names of the windows in the order they were asked for, over take-over and hand-over
    // together; an empty list proves that a command stopped before its first window.
    QStringList opened;
    ShiftSummary summary;

    // The proposal is only recorded and never used as the answer, so a test sees what was proposed
    // independently of what is typed. The amount is filled in even when confirm is false; the
    // return value alone tells the caller whether it counts.
    bool GetBoxMoney(const QString &proposal, QString *typed) override
    {
        opened << QStringLiteral("GetBoxMoney");
        proposals << proposal;
        *typed = amount;
        return confirm;
    }
    void ShowOverMsg() override
    {
        opened << QStringLiteral("ShowOverMsg");
        CloseShiftRecord(&summary);
    }
    // The answer decides the result of a finished hand-over: true gives HandOver::NextCashier,
    // false gives HandOver::NobodyLoggedIn. The shift is closed in both cases.
    bool NextCashierLogin() override
    {
        opened << QStringLiteral("NextCashierLogin");
        return nextLogin;
    }
};

// Starts each test on a local store with one shop and three cashiers, with C1 logged in, no shift
// open and the clock standing at 08:00. C1 and C2 hold the rights 1 and 2, C5 holds none. The
// till's state lives in the global PosContext, so SetUp sets the fields the shift commands depend
// on, and a test changes them directly to play another cashier or another state.
class Shifts : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function; without this check the
        // lines below would run on a store that was not set up.
        if (HasFatalFailure())
            return;
        addShop(localDb(), "0001", "Main shop", 1);
        addCashier(localDb(), "C1", "001", "Ann", "0001", QString(), {1, 2});
        addCashier(localDb(), "C2", "002", "Bob", "0001", QString(), {1, 2});
        addCashier(localDb(), "C5", "005", "Nobody", "0001", QString());
        // The rows are written first and the fixture's own connection is closed before the till's
        // store is opened; from here on the tests read and write through local().
        closeLocalDb();
        Stores::instance().local().open(storeFile());
        PosContext.ShopNo = "0001";
        PosContext.ShopCode = "01";
        // 1 means that no shift is open. A take-over sets it to 0 and closing the shift sets it
        // back to 1.
        PosContext.OverFlag = 1;
        loginAs("C1", "Ann");
        // The date goes into the shift number: BC, 01, 20240301 and the counter 00001 make
        // BC012024030100001. Tests that expect a number or a sales time rely on this fixed start.
        m_clock.set(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    }
    void loginAs(const QString &no, const QString &name)
    {
        PosContext.CashierNo = no;
        PosContext.CashierName = name;
    }
    // Reads the shift PosContext names at the moment of the call, so after a second take-over it
    // reads the new row. A column name cannot be bound as a parameter and is put into the SQL
    // text; pass literal column names only.
    QVariant shiftValue(const QString &column)
    {
        return local().scalar(QStringLiteral("select %1 from QTOnOverOrder where OrderNo = :no").arg(column),
                              {{"no", PosContext.OnOverOrderNo}});
    }
    int shiftRows() { return local().scalar("select count(*) from QTOnOverOrder").toInt(); }
    // The bill number is fixed, so call it only while no bill is held. The header comes with one
    // detail line, which lets a test see that cancelling removes both.
    void holdABill()
    {
        local().command("insert into QTHalSaleOrder (OrderNo, CashierNo) values ('QT0001', 'C1')");
        local().command("insert into QTHalSaleOrderDetail (OrderNo, SerialNo, GoodsNo) values ('QT0001', 1, 'G1')");
    }
};

} // namespace

// Take-over 100, a cash sale of 10, 30 taken out: 100, 10, 30, 80, cash 10;
// the payment columns never touched read 0; the next take-over proposes 80.
TEST_F(Shifts, TheFiguresOfAShift)
{
    REQUIRE_PG();
    ScriptedShift dialogs;
    ASSERT_TRUE(TakeOverShift(dialogs));
    EXPECT_EQ(messages.texts(), QStringList{"Taking over the shift has finished,you can begin to sell"});
    EXPECT_EQ(PosContext.OnOverOrderNo, "BC012024030100001");
    EXPECT_EQ(PosContext.OverFlag, 0);
    EXPECT_EQ(PosContext.OnOperatorNo, "C1");
    EXPECT_EQ(ini("SysSet", "OnOverOrderNo"), "BC012024030100001");
    EXPECT_EQ(ini("SysSet", "OverFlag"), "0");
    EXPECT_EQ(ini("SysSet", "OnOperatorNo"), "C1");
    EXPECT_FALSE(ini("SysSet", "OnDate").isEmpty());
    EXPECT_TRUE(shiftValue("CashAmount").isNull()) << "payments start NULL";

    AddShiftAmounts(PosContext.OnOverOrderNo, ShiftColumn::CashAmount, true, 10);
    AddShiftAmounts(PosContext.OnOverOrderNo, ShiftColumn::GetAmount, false, 30);

    m_clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 59, 54))); // 1 hour 59.9 minutes later
    messages.clear();
    // The answer has to be queued before the call, because HandOverShift asks its question while
    // it runs.
    messages.answer(MsgAnswer::Yes);
    EXPECT_EQ(HandOverShift(dialogs), HandOver::NextCashier);
    // The order is fixed: taken over, sold, taken out, left in the drawer, sales time, then the
    // payment kinds with cash first. The three kinds still NULL in the row come out as 0.00.
    EXPECT_EQ(dialogs.summary.Lines,
              (QStringList{"100.00", "10.00", "30.00", "80.00", "1Hour 59Minute", "10.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(PosContext.OverFlag, 1);
    EXPECT_EQ(ini("SysSet", "OverFlag"), "1");
    // This setting carries the drawer amount over to the next shift; the take-over below proposes
    // it.
    EXPECT_EQ(ini("SysSet", "OnverBoxAmount"), "80.00");
    EXPECT_EQ(shiftValue("OverFlag").toInt(), 1);
    EXPECT_EQ(shiftValue("OverTime").toString(), "2024-03-01 09:59:54");
    // The first entry is from the take-over. The summary comes before the login, so the old shift
    // is closed before the next cashier is let in.
    EXPECT_EQ(dialogs.opened, (QStringList{"GetBoxMoney", "ShowOverMsg", "NextCashierLogin"}));
    EXPECT_EQ(seams.uploads, 0) << "off-net nothing is sent";

    loginAs("C2", "Bob");
    dialogs.amount = "80";
    ASSERT_TRUE(TakeOverShift(dialogs));
    EXPECT_EQ(dialogs.proposals.last(), "80.00") << "the next take-over proposes what was left";
    // The counter goes on within the day, from 00001 to 00002.
    EXPECT_EQ(PosContext.OnOverOrderNo, "BC012024030100002");
}

TEST_F(Shifts, AmountsAddUpFromNullAndOverAmountFollowsCashAndTakeOuts)
{
    REQUIRE_PG();
    ASSERT_TRUE(OpenShiftRecord(50));
    const QString shift = PosContext.OnOverOrderNo;
    // The sales add up over the payment kinds: 20 + 5.5 + 3 + 12.25 - 2.25 = 38.5. The drawer
    // follows cash alone: 50 + 12.25 - 2.25 = 60.
    AddShiftAmounts(shift, ShiftColumn::CardAmount, true, 20);
    AddShiftAmounts(shift, ShiftColumn::BankCardAmount, true, 5.5);
    AddShiftAmounts(shift, ShiftColumn::Card1Amount, true, 3);
    AddShiftAmounts(shift, ShiftColumn::CashAmount, true, 12.25);
    AddShiftAmounts(shift, ShiftColumn::CashAmount, true, -2.25); // a return
    EXPECT_DOUBLE_EQ(shiftValue("SaleAmount").toDouble(), 38.5);
    EXPECT_DOUBLE_EQ(shiftValue("CashAmount").toDouble(), 10);
    EXPECT_DOUBLE_EQ(shiftValue("OverAmount").toDouble(), 60) << "only cash reaches the drawer";

    // A shift that does not exist changes nothing and says so.
    EXPECT_THROW(AddShiftAmounts("BC-none", ShiftColumn::CashAmount, true, 10), DbError);
    EXPECT_DOUBLE_EQ(shiftValue("SaleAmount").toDouble(), 38.5);

    // Inside the caller's transaction the amounts go with it.
    {
        // The block ends without a commit, so the transaction is rolled back when it goes out of
        // scope. The 100 would stay if AddShiftAmounts committed on its own.
        PosStore::Transaction work(local());
        AddShiftAmounts(shift, ShiftColumn::CashAmount, true, 100);
    }
    EXPECT_DOUBLE_EQ(shiftValue("CashAmount").toDouble(), 10) << "rolled back with the caller's work";
}

TEST_F(Shifts, AnEmptyTakeOverAmountOpensWithNothingInTheDrawer)
{
    REQUIRE_PG();
    ScriptedShift dialogs;
    dialogs.amount = "";
    ASSERT_TRUE(TakeOverShift(dialogs));
    // No shift was handed over before, so there is no amount to propose and the proposal is empty,
    // not 0.00.
    EXPECT_EQ(dialogs.proposals, QStringList{""});
    EXPECT_DOUBLE_EQ(shiftValue("OnBoxAmount").toDouble(), 0);
    EXPECT_DOUBLE_EQ(shiftValue("OverAmount").toDouble(), 0);
}

TEST_F(Shifts, ASecondTakeOverIsRefusedNamingTheCashierOnDuty)
{
    REQUIRE_PG();
    ScriptedShift dialogs;
    ASSERT_TRUE(TakeOverShift(dialogs));
    messages.clear();
    for (const char *who : {"C2", "C1"}) { // another cashier, and the same one again
        // The empty name shows that the refusal takes "Ann" from the open shift and not from
        // whoever is logged in.
        loginAs(who, "");
        EXPECT_FALSE(TakeOverShift(dialogs));
    }
    const QString refusal = "Someone haven't handed over the shift,you can not take over the shift!\n"
                            " The cashier who is on duty,is: Ann !";
    EXPECT_EQ(messages.texts(), QStringList(2, refusal));
    EXPECT_EQ(shiftRows(), 1);
    // The one entry is from the first take-over; the refused ones stop before asking for an
    // amount.
    EXPECT_EQ(dialogs.opened, QStringList{"GetBoxMoney"});
}

TEST_F(Shifts, WithoutTheRightsTheCommandsAreRefused)
{
    REQUIRE_PG();
    loginAs("C5", "Nobody");
    ScriptedShift dialogs;
    EXPECT_FALSE(TakeOverShift(dialogs));
    // Plays an open shift, so that the hand-over cannot be refused for want of one and the missing
    // right is what stops it.
    PosContext.OverFlag = 0;
    EXPECT_EQ(HandOverShift(dialogs), HandOver::NotDone);
    EXPECT_EQ(messages.texts(), QStringList(2, "You are not authorized to use this operation!"));
    EXPECT_TRUE(dialogs.opened.isEmpty());
}

TEST_F(Shifts, HandingOverWithoutAShiftOrDecliningDoesNothing)
{
    REQUIRE_PG();
    ScriptedShift dialogs;
    EXPECT_EQ(HandOverShift(dialogs), HandOver::NotDone);
    EXPECT_EQ(messages.texts(), QStringList{"You didn't take over the shift,unable to  hand over the shift!"});

    ASSERT_TRUE(TakeOverShift(dialogs));
    messages.clear();
    messages.answer(MsgAnswer::No);
    EXPECT_EQ(HandOverShift(dialogs), HandOver::NotDone);
    EXPECT_EQ(messages.texts(), QStringList{" Do you want to hand over the shift?"});
    EXPECT_EQ(PosContext.OverFlag, 0) << "still open";
}

// Held bills at hand-over: No keeps them for the next cashier, Yes cancels
// them; either way the shift is handed over.
TEST_F(Shifts, HeldBillsAtHandOver)
{
    REQUIRE_PG();
    // The order matters: No leaves the bill held, so the second round starts with it and holdABill
    // is skipped; Yes then cancels that same bill.
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        ScriptedShift dialogs;
        dialogs.nextLogin = answer == MsgAnswer::Yes;
        ASSERT_TRUE(TakeOverShift(dialogs));
        if (!HasHaltBills())
            holdABill();
        messages.clear();
        // Answers are taken in the order queued: first to the hand-over itself, then to the
        // question about the held bills.
        messages.answer(MsgAnswer::Yes);
        messages.answer(answer);
        EXPECT_EQ(HandOverShift(dialogs), answer == MsgAnswer::Yes ? HandOver::NextCashier : HandOver::NobodyLoggedIn);
        EXPECT_EQ(messages.texts(),
                  (QStringList{" Do you want to hand over the shift?", "Halt bill exists, do you want to cancel it?"}));
        EXPECT_EQ(HasHaltBills(), answer == MsgAnswer::No);
        EXPECT_EQ(local().scalar("select count(*) from QTHalSaleOrderDetail").toInt(), answer == MsgAnswer::No ? 1 : 0);
        EXPECT_EQ(PosContext.OverFlag, 1);
    }
}

TEST_F(Shifts, OnlineTheHandOverSendsTheWaitingData)
{
    REQUIRE_PG();
    ScriptedShift dialogs;
    ASSERT_TRUE(TakeOverShift(dialogs));
    // Switched on only after the take-over, which therefore ran off-net on the local rights.
    PosContext.Online = true; // the rights are then read on the server
    Stores::instance().server().open(server().serverName(), dbName(), server().appUser(), server().appPassword());
    addShop(db(), "0001", "Main shop", 1);
    // On the server C1 has right 2 alone, and that is enough to hand over.
    addCashier(db(), "C1", "001", "Ann", "0001", QString(), {2});
    messages.answer(MsgAnswer::Yes);
    EXPECT_EQ(HandOverShift(dialogs), HandOver::NextCashier);
    EXPECT_EQ(seams.uploads, 1);
}

TEST_F(Shifts, WithoutTheNumberingRowNoShiftOpens)
{
    REQUIRE_PG();
    // Without this row no shift number can be drawn. The take-over must then leave no trace: no
    // shift row, the flag still 1 and nothing in the settings.
    local().command("delete from QTBill where BillName = 'OnOverOrder'");
    ScriptedShift dialogs;
    EXPECT_FALSE(TakeOverShift(dialogs));
    EXPECT_EQ(messages.texts(), QStringList{"Getting bill number has failed!"});
    EXPECT_EQ(shiftRows(), 0);
    EXPECT_EQ(PosContext.OverFlag, 1);
    EXPECT_TRUE(ini("SysSet", "OverFlag").isEmpty());
}

// When the settings cannot be written, the row is not kept either (and the
// number is given back).
TEST_F(Shifts, TheShiftRowAndTheSettingsAreWrittenTogether)
{
    REQUIRE_PG();
    // The folder does not exist, so writing the settings fails after the till's store itself is in
    // order.
    PosContext.IniFileName = folder() + "/missing-folder/QTSet.ini";
    EXPECT_FALSE(OpenShiftRecord(100));
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(shiftRows(), 0);
    EXPECT_EQ(PosContext.OverFlag, 1);
    PosContext.IniFileName = iniFile();
    ASSERT_TRUE(OpenShiftRecord(100));
    EXPECT_EQ(PosContext.OnOverOrderNo, "BC012024030100001") << "the failed take-over took no number";
}

TEST_F(Shifts, AShiftWhoseRowIsGoneIsReportedNotHandedOver)
{
    REQUIRE_PG();
    ASSERT_TRUE(OpenShiftRecord(100));
    // The context still names the shift while its row is gone, so closing finds nothing to close.
    local().command("delete from QTOnOverOrder");
    ShiftSummary summary;
    EXPECT_FALSE(CloseShiftRecord(&summary));
    EXPECT_TRUE(summary.Lines.isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(PosContext.OnOverOrderNo));
    EXPECT_EQ(PosContext.OverFlag, 1) << "the till is not kept from taking over again";
    EXPECT_EQ(ini("SysSet", "OnverBoxAmount"), "") << "no figure from a shift that was not closed";
}

TEST(ShiftTexts, SalesTimeIsTruncatedToWholeMinutes)
{
    // Starting at 23:30 takes the longer cases past midnight, and the last one past a whole day:
    // 26 hours stay 26 and do not wrap to 2. 7194 seconds are 119 minutes 54 seconds, and the 54
    // are dropped.
    const QDateTime on(QDate(2024, 3, 1), QTime(23, 30));
    const struct {
        qint64 seconds;
        const char *text;
    } cases[] = {{0, "0Hour 0Minute"}, {59, "0Hour 0Minute"}, {7194, "1Hour 59Minute"}, {7200, "2Hour 0Minute"},
                 {26 * 3600 + 61, "26Hour 1Minute"}};
    for (const auto &c : cases)
        EXPECT_EQ(SalesTimeText(on, on.addSecs(c.seconds)), c.text) << c.seconds;
    // Money with two decimals, as the receipts write it.
    const struct {
        double value;
        const char *text;
    } amounts[] = {{80, "80.00"},       {121.9, "121.90"}, {1234567.891, "1234567.89"},
                   {1.005, "1.01"},     {-2.345, "-2.35"}, {-0.00001, "0.00"}};
    // Halves round away from zero: 1.005 gives 1.01 although the nearest double lies just below
    // it, and -2.345 gives -2.35. An amount that rounds to nothing loses its minus sign, and
    // thousands are not separated.
    for (const auto &a : amounts)
        EXPECT_EQ(AmountText(a.value), a.text) << a.value;
}

TEST(ShiftTexts, TheTextSummaryMatchesItsGoldenText)
{
    ShiftSummary summary;
    summary.Lines = QStringList{"100.00", "10.00", "30.00", "80.00", "1Hour 59Minute", "10.00", "0.00", "0.00", "0.00"};
    const QStringList lines =
        PrintOverTextLines("Ann", summary, QDateTime(QDate(2024, 3, 1), QTime(9, 59, 54)));
    QFile golden(QStringLiteral(VELTO_SOURCE_DIR) + "/tests/pos/shift/golden/PrintOverText.txt");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The file is read without text translation, so its line ends count: plain newlines, with one
    // after the last line.
    EXPECT_EQ(lines.join('\n') + '\n', QString::fromUtf8(golden.readAll()));
}

// The summary window closes the shift when it shows, prints the text
// summary on a till with a printer, and leaving it does not reopen the shift.
TEST_F(Shifts, TheSummaryWindowClosesAndPrints)
{
    REQUIRE_PG();
    ASSERT_TRUE(OpenShiftRecord(100));
    AddShiftAmounts(PosContext.OnOverOrderNo, ShiftColumn::CashAmount, true, 10);
    setIni("HardWareSet", "HavePrinter", "Y");
    setIni("HardWareSet", "HaveCashBox", "Y");
    TfrmShowOverMsg dialog;
    dialog.show();
    EXPECT_TRUE(dialog.closed());
    EXPECT_EQ(seams.drawerOpened, 1);
    EXPECT_EQ(dialog.lblCashier->text(), "Ann");
    EXPECT_EQ(dialog.lblValues[0]->text(), "100.00");
    // 100 taken over and 10 in cash, with nothing taken out.
    EXPECT_EQ(dialog.lblValues[3]->text(), "110.00");
    EXPECT_EQ(dialog.lblValues[5]->text(), "10.00");
    EXPECT_EQ(PosContext.OverFlag, 1);
    dialog.Print();
    // The expected lines are built after printing; they can match because the test clock stands
    // still.
    EXPECT_EQ(seams.printed, PrintOverTextLines("Ann", dialog.summary(), m_clock.now()));
    EXPECT_TRUE(seams.templatePrinted.isEmpty());

    // With this setting the same button prints through the template, which is given the shift
    // number instead of finished text lines.
    setIni("HardWareSet", "PrintModel", "1");
    // The first window has closed its shift, so the second needs a new one to close.
    ASSERT_TRUE(OpenShiftRecord(5));
    TfrmShowOverMsg second;
    second.show();
    second.btnPrint->click();
    EXPECT_EQ(seams.templatePrinted, PosContext.OnOverOrderNo);
    EXPECT_EQ(shiftValue("OverFlag").toInt(), 1);
}

// The summary at the default font and at 1.25 times it; VELTO_SCREENSHOTS
// names a folder for its pictures.
TEST_F(Shifts, TheSummaryIsReadableAtBothFontSizes)
{
    REQUIRE_PG();
    // Without the variable the check runs just the same and no picture is written.
    const QString shots = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    for (const double scale : {1.0, 1.25}) {
        FontScale font(scale);
        // Each round opens its own shift, since showing the window closes it.
        ASSERT_TRUE(OpenShiftRecord(100));
        AddShiftAmounts(PosContext.OnOverOrderNo, ShiftColumn::CashAmount, true, 1234.5);
        // 3 hours, 2 minutes and 5 seconds on, so the window has a sales time to show that is not
        // zero.
        m_clock.set(m_clock.now().addSecs(3 * 3600 + 125));
        TfrmShowOverMsg dialog;
        dialog.show();
        settle();
        const QStringList faults = faultsOf(&dialog);
        EXPECT_TRUE(faults.isEmpty()) << scale << ":\n" << faults.join('\n').toStdString();
        // The scale goes into the name as a percentage: ShowOverMsg_100.png and
        // ShowOverMsg_125.png. The check above does not stop the test, so a window with faults
        // gets its picture too.
        if (!shots.isEmpty())
            dialog.grab().save(QStringLiteral("%1/ShowOverMsg_%2.png").arg(shots).arg(int(scale * 100)));
    }
}
