#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/home/Bulletins.h"
#include "tests/masterdata/records/RecordListTest.h"
#include "core/home/MainDock.h"
#include "core/home/OASend.h"
#include "core/windows/WindowRegistry.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QLineSeries>
#include <QTreeWidget>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

#include <functional>

namespace
{
using BulletinList = ScriptedList<TfrmAfficheInfo, TfrmAfficheEdit>;
using MemoList = ScriptedList<TfrmFZMemory, TfrmFZMemoryEdit>;

// Goes to the row whose `field` is `value`.
bool go(DataSet &ds, const QString &field, const QString &value)
{
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, field).toString() == value) {
            ds.moveTo(r);
            return true;
        }
    return false;
}
} // namespace

// The demo set: bulletins of "Administrator" (a system user) and one of "Demo User".
class HomeData : public PgTest
{
protected:
    QString templateName() override { return server().demoTemplate(); }
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginContext = TLoginContext();
        LoginContext.OrgDptNo = QStringLiteral("1111");
        login("002", "demo", "Demo User");
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    void login(const QString &no, const QString &code, const QString &name)
    {
        LoginContext.UserNo = no;
        LoginContext.UserCode = code;
        LoginContext.UserName = name;
    }
    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(HomeData, OnlyThePosterOrASystemUserChangesABulletin)
{
    BulletinList list;
    list.show();
    ASSERT_EQ(list.dtsBaseData->recordCount(), sqlScalar(db(), "select count(*) from FZAffiche").toInt()) << messages.texts().join("|").toStdString();
    int opened = 0;
    list.inDialog = [&](TfrmAfficheEdit &) { ++opened; };

    // Another operator's bulletin: refused at the buttons.
    ASSERT_TRUE(go(*list.dtsBaseData, "AfficheMan", "Administrator"));
    list.ModifyClick();
    EXPECT_EQ(messages.texts(), QStringList{"only the person who proclaimed can modify it!"});
    messages.clear();
    list.DeleteClick();
    EXPECT_EQ(messages.texts(), QStringList{"only the person who proclaimed can delete it!"});
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(sqlScalar(db(), "select count(*) from FZAffiche").toInt(), list.dtsBaseData->recordCount());

    // His own bulletin opens; the save checks the stored row again, so a
    // bulletin taken over meanwhile is not changed.
    messages.clear();
    ASSERT_TRUE(go(*list.dtsBaseData, "AfficheMan", "Demo User"));
    list.inDialog = [&](TfrmAfficheEdit &d) {
        ++opened;
        sqlExec(db(), "update FZAffiche set AfficheMan = 'Administrator' where AfficheNo = '1111000002'");
        d.suidbAfficheSubject->setText("Changed");
        EXPECT_FALSE(d.Save());
        messages.answer(MsgAnswer::Yes); // leave without saving
    };
    list.ModifyClick();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(messages.texts().contains("only the person who proclaimed can modify it!"));
    EXPECT_EQ(sqlScalar(db(), "select AfficheSubject from FZAffiche where AfficheNo = '1111000002'").toString(),
              "New price list");

    // A system user may change any bulletin.
    messages.clear();
    login("001", "system", "Administrator");
    sqlExec(db(), "update FZAffiche set AfficheMan = 'Demo User' where AfficheNo = '1111000002'");
    list.Requery();
    ASSERT_TRUE(go(*list.dtsBaseData, "AfficheNo", "1111000002"));
    list.inDialog = [&](TfrmAfficheEdit &d) {
        d.suidbAfficheSubject->setText("Changed");
        EXPECT_TRUE(d.Save());
    };
    list.ModifyClick();
    EXPECT_EQ(sqlScalar(db(), "select AfficheSubject from FZAffiche where AfficheNo = '1111000002'").toString(),
              "Changed");
}

TEST_F(HomeData, ANewBulletinNeedsSubjectAndTextAndBearsItsPoster)
{
    BulletinList list;
    list.show();
    const struct {
        const char *subject, *text, *message;
    } refusals[] = {
        {"", "Something", "The them can not be empty!"},
        {"Subject", "", "The contents can not be empty!"},
    };
    for (const auto &r : refusals) {
        messages.clear();
        list.inDialog = [&](TfrmAfficheEdit &d) {
            d.suidbAfficheSubject->setText(r.subject);
            d.suidbAfficheContent->setPlainText(r.text);
            EXPECT_FALSE(d.Save());
            messages.answer(MsgAnswer::Yes);
        };
        list.AddClick();
        EXPECT_TRUE(messages.texts().contains(r.message)) << r.message;
    }
    list.inDialog = [&](TfrmAfficheEdit &d) {
        d.suidbAfficheSubject->setText("Holiday");
        d.suidbAfficheContent->setPlainText("Closed on the 1st.");
        EXPECT_TRUE(d.Save());
    };
    list.AddClick();
    EXPECT_EQ(sqlScalar(db(), "select AfficheMan || '|' || (AfficheDate is not null)::text from FZAffiche "
                              "where AfficheSubject = 'Holiday'")
                  .toString(),
              "Demo User|true");
}

TEST_F(HomeData, MemosBelongToTheirOperatorAndNeedAnExecutionDate)
{
    sqlExec(db(), "insert into FZMemory (FZMemoryNo, MemoryDate, ExcutDate, MemoryContent, ExcuteFlag, Operator) "
                  "values ('1111000009', now(), now(), 'Demo''s memo', 0, 'Demo User')");
    MemoList mine;
    mine.show();
    EXPECT_EQ(shown(*mine.dtsBaseData, "MemoryContent"), QStringList{"Demo's memo"});

    // No execution date: nothing is saved.
    mine.inDialog = [&](TfrmFZMemoryEdit &d) {
        d.suidbMemoryContent->setPlainText("Order paper");
        EXPECT_FALSE(d.Save());
        messages.answer(MsgAnswer::Yes);
    };
    mine.AddClick();
    EXPECT_TRUE(messages.texts().contains("Please input the execution time!"));
    EXPECT_EQ(sqlScalar(db(), "select count(*) from FZMemory where Operator = 'Demo User'").toInt(), 1);

    mine.inDialog = [&](TfrmFZMemoryEdit &d) {
        d.suidbMemoryContent->setPlainText("Order paper");
        d.dtExcutDate->setDate(QDate(2027, 1, 4));
        EXPECT_TRUE(d.Save());
    };
    mine.AddClick();
    EXPECT_EQ(sqlScalar(db(), "select Operator || '|' || ExcutDate::date::text from FZMemory "
                              "where MemoryContent = 'Order paper'")
                  .toString(),
              "Demo User|2027-01-04");

    // The administrator sees his own two demo memos only; a name that looks
    // like a condition is just a name.
    login("001", "system", "Administrator");
    MemoList admin;
    admin.show();
    EXPECT_EQ(admin.dtsBaseData->recordCount(), 2);
    login("003", "x", "x' or '1'='1");
    MemoList odd;
    odd.show();
    EXPECT_EQ(odd.dtsBaseData->recordCount(), 0);
}

// ---------------------------------------------------------------------------
// Desktop

TEST(Birthday, ComesRoundAcrossTheYearEnd)
{
    const struct {
        QDate birth, today;
        int alarm;
        bool due;
    } cases[] = {
        {{1980, 5, 10}, {2026, 5, 10}, 0, true},    // today
        {{1980, 5, 9}, {2026, 5, 10}, 5, false},    // yesterday
        {{1980, 5, 11}, {2026, 5, 10}, 0, false},   // tomorrow, no days ahead
        {{1980, 5, 15}, {2026, 5, 10}, 5, true},    // the last day ahead
        {{1980, 5, 16}, {2026, 5, 10}, 5, false},
        {{1990, 1, 2}, {2026, 12, 30}, 5, true},    // next year
        {{1992, 2, 29}, {2027, 2, 27}, 1, true},    // 28 February in a common year
        {{1992, 2, 29}, {2028, 2, 28}, 0, false},   // a leap year has the day
    };
    for (const auto &c : cases)
        EXPECT_EQ(BirthdayDue(c.birth, c.today, c.alarm), c.due)
            << c.birth.toString(Qt::ISODate).toStdString() << " on " << c.today.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(NextBirthday(QDate(1990, 1, 2), QDate(2026, 12, 30)), QDate(2027, 1, 2));
}

TEST_F(HomeData, DesktopListsChartAndHandOvers)
{
    // Sales on days of their own, far from the demo's bills.
    const QDate day = sqlScalar(db(), "select current_date + 300").toDate();
    sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, InOutTypeNo, Amount) values "
                  "('T1', current_date + 298 + time '10:00', 1, 10), ('T2', current_date + 298 + time '18:00', 1, 5), "
                  "('T3', current_date + 300 + time '09:00', 1, 7), ('T4', current_date + 260, 1, 99)");
    const QList<TDaySales> sales = DailySales(day.addDays(-15), day);
    ASSERT_EQ(sales.size(), 2); // one point per day with sales
    EXPECT_DOUBLE_EQ(sales.at(0).Amount, 15);
    EXPECT_EQ(sales.at(1).Day, day.toString(Qt::ISODate));

    sqlExec(db(), "update FZAffiche set AfficheDate = localtimestamp where AfficheMan = 'Demo User'");
    sqlExec(db(), "insert into FZMemory (FZMemoryNo, MemoryDate, ExcutDate, MemoryContent, ExcuteFlag, Operator) values "
                  "('M1', localtimestamp, localtimestamp, 'open', 0, 'Demo User'), "
                  "('M2', localtimestamp, localtimestamp, 'done', 1, 'Demo User'), "
                  "('M3', localtimestamp, localtimestamp, 'not mine', 0, 'Administrator')");
    struct Unregister {
        QStringList names = RegisterBulletinWindows();
        ~Unregister()
        {
            for (const QString &n : names)
                WindowRegistry::instance().remove(n);
        }
    } registered;
    // The demo operator lacks "SeeMonthMoney": no chart.
    TfrmMainDock desk;
    desk.show();
    EXPECT_TRUE(desk.grpChart->isHidden());
    ASSERT_EQ(desk.cxListView3->topLevelItemCount(), 1);
    EXPECT_EQ(desk.cxListView3->topLevelItem(0)->text(1), "open");
    QTreeWidgetItem *notice = nullptr;
    for (int i = 0; i < desk.cxListView2->topLevelItemCount(); ++i)
        if (desk.cxListView2->topLevelItem(i)->text(0) == "Demo User")
            notice = desk.cxListView2->topLevelItem(i);
    ASSERT_NE(notice, nullptr);

    // A bad range leaves the lists as they were.
    desk.dtBeginDate->setDate(desk.dtBeginDate->minimumDate());
    EXPECT_FALSE(desk.SearchMessages());
    EXPECT_TRUE(messages.texts().contains("Please select the start and end dates！"));
    EXPECT_EQ(desk.cxListView3->topLevelItemCount(), 1);

    // Clicks open the bulletin and memo lists on their entry only.
    desk.NoticeClicked(notice);
    auto *bulletins = qobject_cast<TfrmAfficheInfo *>(WindowRegistry::openWindow("frmAfficheInfo"));
    ASSERT_NE(bulletins, nullptr);
    EXPECT_EQ(shown(*bulletins->dtsBaseData, "AfficheMan"), QStringList{"Demo User"});
    desk.MemoClicked(desk.cxListView3->topLevelItem(0));
    auto *memos = qobject_cast<TfrmFZMemory *>(WindowRegistry::openWindow("frmFZMemory"));
    ASSERT_NE(memos, nullptr);
    EXPECT_EQ(shown(*memos->dtsBaseData, "FZMemoryNo"), QStringList{"M1"});
    // From the menu afterwards: every bulletin.
    bulletins->closeForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmAfficheInfo all;
    all.show();
    EXPECT_EQ(all.dtsBaseData->recordCount(), sqlScalar(db(), "select count(*) from FZAffiche").toInt());
    memos->closeForm();

    // The administrator sees the chart.
    login("001", "system", "Administrator");
    TfrmMainDock adminDesk;
    adminDesk.show();
    EXPECT_FALSE(adminDesk.grpChart->isHidden());
    adminDesk.dtSBeginDate->setDate(day.addDays(-15));
    adminDesk.dtSEndDate->setDate(day);
    ASSERT_TRUE(adminDesk.SearchChart());
    EXPECT_EQ(adminDesk.LineSeries1->count(), 2);

    // The amount axis ticks at whole numbers, with sales and without.
    const auto ticks = [&] {
        QStringList labels;
        const QList<QAbstractAxis *> axes = adminDesk.dbChartLine->chart()->axes(Qt::Vertical);
        auto *y = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
        if (!y)
            return labels;
        const double step = (y->max() - y->min()) / (y->tickCount() - 1);
        for (int i = 0; i < y->tickCount(); ++i)
            labels << QString::number(y->min() + i * step);
        return labels;
    };
    EXPECT_EQ(ticks(), QStringList({"0", "5", "10", "15", "20"}));
    adminDesk.dtSBeginDate->setDate(day.addDays(20));
    adminDesk.dtSEndDate->setDate(day.addDays(30));
    ASSERT_TRUE(adminDesk.SearchChart());
    EXPECT_EQ(adminDesk.LineSeries1->count(), 0);
    EXPECT_EQ(ticks(), QStringList({"0", "1", "2", "3", "4"}));
}

TEST_F(HomeData, PendingBillsCountPerTypeMostFirstAndHandTheirTypeOn)
{
    // A day of its own, far from the demo's bills.
    const QDate day = sqlScalar(db(), "select current_date + 300").toDate();
    sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, InOutTypeNo, Amount, CheckFlag) values "
                  "('P1', current_date + 300, 1, 1, 0), ('P2', current_date + 300, 1, 1, null), "
                  "('P3', current_date + 300, 1, 1, 1), ('P4', current_date + 301, 1, 1, 0)");
    sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, InOutTypeNo, Amount, CheckFlag) values "
                  "('Q1', current_date + 300, 1, 1, 0)");
    const auto rows = PendingBills(day, day);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).second, 2); // the audited bill and the next day's stay out
    EXPECT_EQ(rows.at(1), qMakePair(QString("Purchase receiving in-warehouse"), 1));

    QStringList opened;
    TfrmMainDock::SetPendingOpener([&opened](const QString &type) { opened << type; });
    TfrmMainDock desk;
    desk.show();
    desk.dtBeginDate->setDate(day);
    desk.dtEndDate->setDate(day);
    ASSERT_TRUE(desk.SearchMessages());
    ASSERT_EQ(desk.cxListView9->topLevelItemCount(), 2);
    EXPECT_EQ(desk.cxListView9->topLevelItem(0)->text(1), "(2)");
    desk.PendingClicked(desk.cxListView9->topLevelItem(1));
    TfrmMainDock::SetPendingOpener({});
    EXPECT_EQ(opened, QStringList{"Purchase receiving in-warehouse"});
}

namespace
{
// A desktop whose main window shows the POS menu.
class PosDesk : public TfrmMainDock
{
protected:
    bool PosMenuVisible() const override { return true; }
};

QStringList linesOf(const QTreeWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        lines << list->topLevelItem(i)->text(0) + QLatin1Char(' ') + list->topLevelItem(i)->text(1);
    return lines;
}
} // namespace

TEST_F(HomeData, OperationTotalsOfTheFrontDeskAndTheBackOffice)
{
    // Bills on days of their own, far from the demo's: two till bills (one a
    // return) and three back-office sales stock bills in range, one of each
    // the next day, and one stock bill the daily balance generated. The till
    // bills keep their cash net of the change: B1 took 20 and gave 5 back,
    // B2 paid 6 out.
    const QDate day = sqlScalar(db(), "select current_date + 300").toDate();
    sqlExec(db(), "insert into QTSaleOrder (OrderNo, OrderDate, Amount, CashAmount, BackAmount, CardAmount,"
                  " BankCardAmount, Card1Amount) values"
                  " ('B1', current_date + 300 + time '10:00', 30, 15, 5, 8, 4, 3),"
                  " ('B2', current_date + 300 + time '23:59', -6, -6, 0, 0, 0, 0),"
                  " ('B3', current_date + 301, 70, 70, 0, 0, 0, 0)");
    sqlExec(db(), "insert into QTSaleOrderDetail (OrderNo, SerialNo, Quantity, Amount) values"
                  " ('B1', 1, 2, 20), ('B1', 2, 1, 10), ('B2', 1, -1, -6), ('B3', 1, 7, 70)");
    sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, InOutTypeNo, Amount, PayAmount, RePayType,"
                  " PosBalanceFlag) values"
                  " ('D1', current_date + 300, 1, 100, 60, '001', 0), ('D2', current_date + 300, 1, 50, 50, '002', null),"
                  " ('R1', current_date + 300, 2, 20, 20, '001', 0), ('D3', current_date + 301, 1, 9, 9, '001', 0),"
                  " ('G1', current_date + 300, 1, 999, 999, '003', 1)");
    sqlExec(db(), "insert into CKXSCheckDetail (OrderNo, SerialNo, Quantity) values"
                  " ('D1', 1, 4), ('D2', 1, 1), ('R1', 1, 2), ('D3', 1, 9), ('G1', 1, 50)");

    const TOperations ops = Operations(day, day);
    const double expected[][2] = {
        {ops.ShopQty, 2},     {ops.QSaleQty, 3},        {ops.QSaleAmount, 24},    {ops.QSaleOutQty, 1},
        {ops.QCashAmount, 9}, {ops.QCardAmount, 8},     {ops.QBankCardAmount, 4}, {ops.QOrtherAmount, 3},
        {ops.HSaleQty, 5},    {ops.HSaleOutQty, 2},     {ops.HSaleAmount, 130},   {ops.HCashAmount, 40},
        {ops.HBankCardAmount, 50}};
    for (int i = 0; i < int(std::size(expected)); ++i)
        EXPECT_DOUBLE_EQ(expected[i][0], expected[i][1]) << "column " << i;

    // The demo operator lacks "SeeShopMoney": the list stays empty.
    TfrmMainDock desk;
    desk.show();
    desk.dtBeginDate->setDate(day);
    desk.dtEndDate->setDate(day);
    ASSERT_TRUE(desk.SearchMessages());
    EXPECT_EQ(desk.cxListView5->topLevelItemCount(), 0);

    // The administrator: without the POS menu only the back-office lines.
    login("001", "system", "Administrator");
    const QStringList office = {"Sales background Total Qty 5", "Sales background Total Back Qty 2",
                                "Sales background Total Amount 130.00", "Sales background Cash Amount: 40.00",
                                "Sales background Bank Amount: 50.00"};
    TfrmMainDock adminDesk;
    adminDesk.show();
    adminDesk.dtBeginDate->setDate(day);
    adminDesk.dtEndDate->setDate(day);
    ASSERT_TRUE(adminDesk.SearchMessages());
    EXPECT_EQ(linesOf(adminDesk.cxListView5), office);
    PosDesk posDesk;
    posDesk.show();
    posDesk.dtBeginDate->setDate(day);
    posDesk.dtEndDate->setDate(day);
    ASSERT_TRUE(posDesk.SearchMessages());
    EXPECT_EQ(linesOf(posDesk.cxListView5),
              QStringList({"Retail Bill Count: 2", "A total retail: 3", "Retail Total Amount: 24.00",
                           "Retail Total Back Qty: 1", "Retail Cash Amount: 9.00", "Retail cards Amount: 8.00",
                           "Retail bank amount: 4.00", "Retail Other amount: 3.00"}) +
                  office);
}

// ---------------------------------------------------------------------------
// Internal messages

TEST_F(HomeData, SendingWritesOneUnreadRowPerReceiverOrNone)
{
    sqlExec(db(), "delete from FZOAInfo"); // the demo's messages
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, Password, SystemFlag, StopFlag, DepartmentNo) "
                  "values ('003', 'clerk', 'Clerk', null, 0, 0, null)");
    const QString users = "select string_agg(UserNo || UserCode || UserName, ',' order by UserNo) from JBUser";
    const QString before = sqlScalar(db(), users).toString();
    TfrmOASend send;
    ASSERT_EQ(send.DBGSource->topLevelItemCount(), 3);
    EXPECT_EQ(send.DBGSource->columnCount(), 2);

    // Moving every operator to the right and back changes only the lists.
    send.MoveAll(true);
    EXPECT_EQ(send.DBGSource->topLevelItemCount(), 0);
    send.MoveAll(true); // nothing left to move
    send.MoveAll(false);
    send.DBGSource->setCurrentItem(send.DBGSource->topLevelItem(0));
    send.MoveOne(true);
    send.DBGDst->setCurrentItem(send.DBGDst->topLevelItem(0));
    send.MoveOne(false);
    EXPECT_EQ(send.DBGDst->topLevelItemCount(), 0);
    EXPECT_EQ(sqlScalar(db(), users).toString(), before);

    // An empty text is not sent; no receiver neither.
    send.MoveAll(true);
    EXPECT_FALSE(send.Send());
    EXPECT_EQ(messages.texts(), QStringList{"Plese input contents!!"});
    send.MoveAll(false);
    send.EdtMsg->setPlainText("<b>Meeting</b> at ten");
    messages.clear();
    EXPECT_FALSE(send.Send());
    EXPECT_EQ(messages.texts(), QStringList{"Please chosoe the receive operator!"});

    // A failure at the third receiver writes none.
    sqlExec(db(), "alter table FZOAInfo add constraint refuse_clerk check (ReceiveOperaterID <> '003')");
    send.MoveAll(true);
    messages.clear();
    EXPECT_FALSE(send.Send());
    EXPECT_EQ(sqlScalar(db(), "select count(*) from FZOAInfo").toInt(), 0);
    EXPECT_EQ(send.DBGDst->topLevelItemCount(), 3); // the choice stays for another try
    sqlExec(db(), "alter table FZOAInfo drop constraint refuse_clerk");

    // Three receivers, the sender among them: three unread rows, plain text, server time.
    messages.clear();
    EXPECT_TRUE(send.Send());
    EXPECT_EQ(messages.texts(), QStringList{"Sending the OA msg has succeeded!!"});
    EXPECT_EQ(sqlScalar(db(), "select string_agg(SendOperaterID || '>' || ReceiveOperaterID || ':' || Flag || ':' || SendMsg"
                              " || ':' || (abs(extract(epoch from SendTime - localtimestamp)) < 60)::text, ','"
                              " order by ReceiveOperaterID) from FZOAInfo")
                  .toString(),
              "002>001:0:<b>Meeting</b> at ten:true,002>002:0:<b>Meeting</b> at ten:true,"
              "002>003:0:<b>Meeting</b> at ten:true");
    EXPECT_EQ(send.DBGSource->topLevelItemCount(), 3);
    EXPECT_EQ(send.DBGDst->topLevelItemCount(), 0);
    EXPECT_TRUE(send.EdtMsg->toPlainText().isEmpty());
}
