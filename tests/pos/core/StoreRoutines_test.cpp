// The dual-store routines, run over both stores: the account set on the
// server (PostgreSQL) and the till's local store (SQLite).
#include "MessageRecorder.h"
#include "StoreFixture.h"

#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "pos/core/PosContext.h"

#include <QSqlQuery>

using till::PosStore;

namespace {

// This tag and the next one choose the store at compile time. The fixture reads the flag in SetUp,
// and the suite uses it to name its runs.
struct OnServer {
    static constexpr bool server = true;
};
struct OnLocal {
    static constexpr bool server = false;
};

// Runs each test once per store against the common PosStore interface. Where the stores differ, a
// test asks onServer() instead of the tag. A PostgreSQL test database is set up for the local runs
// too, since the base class is the same.
template <class Where>
class StoreRoutines : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        till::ResetPosContext();
        till::PosContext.ShopCode = QStringLiteral("07");
        if constexpr (Where::server) {
            // The numbering rows live in the local store; the server form is
            // exercised on a table of the same shape.
            sqlExec(db(), QStringLiteral("create table QTBill (BillName citext primary key, PreNo citext,"
                                         " BillDate date, BillLine integer default 1)"));
            sqlExec(db(), QStringLiteral("insert into QTBill values ('SaleOrder', 'QT', null, 1),"
                                         " ('OnOverOrder', 'BC', null, 1)"));
            m_store = std::make_unique<till::ServerStore>(db().connectionName());
        } else {
            m_store = openLocalCopy(m_copy, QStringLiteral("conClient_test"));
        }
        // The previous clock is kept so that TearDown can put it back; the clock is shared by the
        // whole process.
        m_previousClock = Clock::install(&m_clock);
    }
    void TearDown() override
    {
        // The order matters. The clock goes back while m_clock still exists, and the store is
        // released before the base class takes down the database whose connection it uses.
        Clock::install(m_previousClock);
        m_store.reset();
        PgTest::TearDown();
    }
    PosStore &store() { return *m_store; }
    // The card code is the number with a C in front, so card 0002 has the code C0002. The balance
    // is not set, which the balance test builds on.
    void addCard(const QString &cardNo, int downLogNo)
    {
        store().command(QStringLiteral("insert into QTCards (CardNo, CardsCode, CardType, SalesType, DownLogNo)"
                                       " values (:no, :code, 'Common card', 'Consume at member price', :dl)"),
                        {{"no", cardNo}, {"code", QStringLiteral("C") + cardNo}, {"dl", downLogNo}});
    }

    // Stands at 5 January 2024, which is where the 20240105 in the expected bill numbers comes
    // from.
    FixedClock m_clock{QDateTime(QDate(2024, 1, 5), QTime(9, 30))};
    const Clock *m_previousClock = nullptr;
    LocalStoreCopy m_copy;
    std::unique_ptr<PosStore> m_store;
};

using Stores = ::testing::Types<OnServer, OnLocal>;
// Makes the test names end in Server or Local instead of a bare index, so a failure tells which
// store it happened on.
class StoreNames {
public:
    template <class T>
    static std::string GetName(int) { return T::server ? "Server" : "Local"; }
};
TYPED_TEST_SUITE(StoreRoutines, Stores, StoreNames);

TYPED_TEST(StoreRoutines, BillNumbersFollowTheDayAndNeverRepeat)
{
    PosStore &s = this->store();
    // The number is the row's prefix, the shop code, the day and a serial of at least five digits:
    // QT + 07 + 20240105 + 00001. The row then holds the next serial, so the following call gives
    // 00002.
    EXPECT_EQ(s.NextPosBillNumber("SaleOrder"), "QT072024010500001");
    EXPECT_EQ(s.NextPosBillNumber("SaleOrder"), "QT072024010500002");
    EXPECT_EQ(s.NextPosBillNumber("OnOverOrder"), "BC072024010500001") << "each row counts on its own";

    this->m_clock.set(QDateTime(QDate(2024, 1, 6), QTime(0, 1)));
    EXPECT_EQ(s.NextPosBillNumber("SaleOrder"), "QT072024010600001") << "a new day starts at 1";
    EXPECT_EQ(s.NextPosBillNumber("saleorder"), "QT072024010600002") << "the name ignores case";

    // A clock set back keeps the row's later day and goes on counting.
    this->m_clock.set(QDateTime(QDate(2024, 1, 4), QTime(12, 0)));
    // The clock says 4 January, but the row already stands at the 6th. Going back to the earlier
    // day would start its serials again and could repeat numbers already given out.
    EXPECT_EQ(s.NextPosBillNumber("SaleOrder"), "QT072024010600003");

    // A long serial is written in full.
    s.command("update QTBill set BillLine = 123456 where BillName = 'SaleOrder'");
    // Five digits are a minimum width, not a limit: 123456 is used as it is, and the row moves on
    // to 123457.
    EXPECT_EQ(s.NextPosBillNumber("SaleOrder"), "QT0720240106123456");

    EXPECT_EQ(s.NextPosBillNumber("NoSuchRow"), "");
    EXPECT_EQ(s.NextPosBillNumber("x' or '1'='1"), "") << "the name is a bound value";
    // The two calls with unknown names returned an empty text and left this row alone, so it still
    // stands where the last good number put it.
    EXPECT_EQ(s.scalar("select BillLine from QTBill where BillName = 'SaleOrder'").toInt(), 123457);
}

TYPED_TEST(StoreRoutines, ServerTimeIsTheServersClockOnlineAndTheTillsOffNet)
{
    // The 925 milliseconds show that the time is cut and not rounded: the local store must give
    // second 5, not 6.
    this->m_clock.set(QDateTime(QDate(2024, 1, 4), QTime(12, 0, 5, 925)));
    const QDateTime t = this->store().GetServerTime();
    // The fixed clock lies in January 2024, far outside the one-day limit, so a store that used it
    // would fail. The limit is wide enough to absorb a time zone difference between server and
    // test machine.
    if (this->store().onServer())
        EXPECT_LT(qAbs(t.secsTo(QDateTime::currentDateTime())), 24 * 3600) << "not the injected clock";
    else
        EXPECT_EQ(t, QDateTime(QDate(2024, 1, 4), QTime(12, 0, 5)));
    EXPECT_EQ(t.time().msec(), 0) << "bills and receipts carry whole seconds";
}

TYPED_TEST(StoreRoutines, AnEmptyBillDateStartsTodayAtOne)
{
    PosStore &s = this->store();
    // Serial 41 would be used next if the row's day still counted. With no day in the row the
    // serial is ignored and counting starts at 1.
    s.command("update QTBill set BillDate = null, BillLine = 41");
    EXPECT_EQ(s.NextPosBillNumber("SaleOrder"), "QT072024010500001");
    // An empty text as the date can occur in the local store alone, as a PostgreSQL date column
    // does not accept one.
    if (!s.onServer()) {
        s.command("update QTBill set BillDate = '', BillLine = 41 where BillName = 'OnOverOrder'");
        EXPECT_EQ(s.NextPosBillNumber("OnOverOrder"), "BC072024010500001");
    }
    // The first call has stored the day as well as the serial, so this one counts on instead of
    // starting at 1 again.
    EXPECT_EQ(s.NextPosBillNumber("SaleOrder"), "QT072024010500002");
}

TYPED_TEST(StoreRoutines, NumberingJoinsTheCallersTransactionAndRollsBackWithIt)
{
    PosStore &s = this->store();
    {
        // Never committed, so leaving the block rolls it back. A second transaction on the same
        // store is refused with an error and does not quietly join the first; numbering, in
        // contrast, runs inside the open one.
        PosStore::Transaction t(s);
        EXPECT_EQ(s.NextPosBillNumber("SaleOrder"), "QT072024010500001");
        EXPECT_THROW(PosStore::Transaction nested(s), DbError);
    }
    EXPECT_EQ(s.NextPosBillNumber("SaleOrder"), "QT072024010500001") << "a rolled-back save gives its number back";
}

TYPED_TEST(StoreRoutines, NextTableCodeCountsAllDigitKeysIn64Bits)
{
    PosStore &s = this->store();
    MessageRecorder messages;
    // An empty table gives the padded start value 0001. Once there are rows the result is the
    // largest key plus one without padding, so 0001 is followed by 2.
    EXPECT_EQ(s.NextTableCode("CardNo", "QTCards", 6), "0001");
    this->addCard("0001", 1);
    EXPECT_EQ(s.NextTableCode("CardNo", "QTCards", 6), "2");
    this->addCard("A900", 2);
    this->addCard("12x", 3);
    EXPECT_EQ(s.NextTableCode("CardNo", "QTCards", 6), "2") << "keys that are not all digits are skipped";
    // 9999999999 does not fit into 32 bits. The result has eleven digits, so the width of 6 passed
    // here does not limit how long a code may grow.
    this->addCard("9999999999", 4);
    EXPECT_EQ(s.NextTableCode("CardNo", "QTCards", 6), "10000000000") << "10-digit keys do not overflow";
    EXPECT_TRUE(messages.texts().isEmpty());

    // A width above 6 is refused before any code is given: the caller gets an empty text and the
    // user a message. Callers have to check for the empty result.
    EXPECT_EQ(s.NextTableCode("CardNo", "QTCards", 7), "");
    EXPECT_EQ(messages.texts(), QStringList{"表序号超过6位"});

    EXPECT_EQ(s.MaxFieldValue("DownLogNo", "QTCards"), 4);
    EXPECT_EQ(s.MaxFieldValue("DownLogNo", "QTVoucher"), 0) << "an empty table";
    // A table name cannot be a bound value, so a name that is more than a plain identifier is
    // refused with an error.
    EXPECT_THROW(s.MaxFieldValue("DownLogNo", "QTCards; drop table QTCards"), DbError);
}

TYPED_TEST(StoreRoutines, LookupExistsAndDeleteBindTheirValues)
{
    PosStore &s = this->store();
    this->addCard("0001", 1);
    this->addCard("0002", 2);
    EXPECT_EQ(s.LookupValue("QTCards", "CardNo", "0002", "CardsCode"), "C0002");
    // A lookup without a match gives an empty text and no error. Here the card code is searched
    // for in the number column, where it does not occur.
    EXPECT_EQ(s.LookupValue("QTCards", "CardNo", "c0002", "CardNo"), "");
    EXPECT_EQ(s.LookupValue("QTCards", "CardsCode", "c0002", "CardNo"), "0002") << "text compares without case";
    EXPECT_TRUE(s.RecordExists("CardNo", "QTCards", "0001"));
    EXPECT_FALSE(s.RecordExists("CardNo", "QTCards", "' or ''='"));
    // DeleteRows returns the number of rows removed. The whole text is compared as one value, so
    // its quotes cannot widen the condition, and the row deleted next is still there.
    EXPECT_EQ(s.DeleteRows("CardNo", "QTCards", "' or ''='"), 0);
    EXPECT_EQ(s.DeleteRows("CardNo", "QTCards", "0001"), 1);
    EXPECT_FALSE(s.RecordExists("CardNo", "QTCards", "0001"));
    EXPECT_DOUBLE_EQ(s.ReadCardBalance("C0002"), 0.0) << "a NULL balance reads as 0";
    s.command("update QTCards set Amount = 12.5 where CardNo = '0002'");
    EXPECT_DOUBLE_EQ(s.ReadCardBalance("C0002"), 12.5);
    // An unknown card reads as 0 as well, so the balance alone does not tell a missing card from
    // an empty one.
    EXPECT_DOUBLE_EQ(s.ReadCardBalance("nobody"), 0.0);
}

TYPED_TEST(StoreRoutines, InsertTemplateTakesTheColumnsBothSidesHave)
{
    PosStore &s = this->store();
    DataSet source;
    // The source differs from the table on purpose: one field the table does not have, a name in
    // other capitals, and the code before the number.
    source.addField("Extra", QMetaType(QMetaType::QString));
    source.addField("VOUCHERCODE", QMetaType(QMetaType::QString));
    source.addField("VoucherNo", QMetaType(QMetaType::QString));
    source.addField("Amount", QMetaType(QMetaType::Double));
    source.addField("BeginDate", QMetaType(QMetaType::QDate));
    source.addField("EndDate", QMetaType(QMetaType::QDate));
    source.createDataSet();
    for (int i = 1; i <= 2; ++i) {
        source.append();
        source.setValue("Extra", "not in the table");
        source.setValue("VoucherCode", QStringLiteral("V%1").arg(i));
        source.setValue("VoucherNo", QStringLiteral("000%1").arg(i));
        // Gives 12.34567 and 24.69134, which both have more decimals than the money column keeps.
        // They must come back as 12.3457, rounded up, and 24.6913, rounded down.
        source.setValue("Amount", 12.34567 * i);
        source.setValue("BeginDate", QDate(2024, 1, i));
        source.setValue("EndDate", QDate(2024, 12, 31));
        source.post();
    }

    // Columns are matched by name without regard to case. The names are lowered for the comparison
    // below because the two stores may spell them differently.
    const PosStore::InsertTemplate t = s.BuildInsertTemplate("QTVoucher", source);
    QStringList lower;
    for (const QString &c : t.columns)
        lower << c.toLower();
    EXPECT_EQ(lower, (QStringList{"voucherno", "vouchercode", "amount", "begindate", "enddate"}))
        << "the table's order, without the extra field";
    PosStore::Transaction tx(s);
    s.ExecRowsAsInserts(t, source);
    tx.commit();

    QSqlQuery q = s.exec("select VoucherNo, Amount, BeginDate, IsWXTake, IsBack from QTVoucher order by VoucherNo");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "0001");
    EXPECT_EQ(q.value(1).toString().toDouble(), 12.3457) << "money keeps 4 decimals";
    EXPECT_EQ(q.value(2).toDate(), QDate(2024, 1, 1)) << q.value(2).toString().toStdString();
    EXPECT_TRUE(q.value(3).isNull()) << "a column the source lacks stays NULL";
    EXPECT_EQ(q.value(4).toInt(), 0) << "or takes its default";
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString().toDouble(), 24.6913);

    DataSet unrelated;
    unrelated.addField("Nothing", QMetaType(QMetaType::QString));
    unrelated.createDataSet();
    // With no column in common the template is empty, and running it does nothing. A caller can
    // therefore pass it on without testing for this case.
    EXPECT_TRUE(s.BuildInsertTemplate("QTVoucher", unrelated).isEmpty());
    EXPECT_NO_THROW(s.ExecRowsAsInserts(s.BuildInsertTemplate("QTVoucher", unrelated), unrelated));
}

TYPED_TEST(StoreRoutines, AFailedInsertRollsTheWholeCopyBack)
{
    PosStore &s = this->store();
    this->addCard("0001", 1);
    DataSet source;
    source.addField("CardNo", QMetaType(QMetaType::QString));
    source.addField("CardsCode", QMetaType(QMetaType::QString));
    source.addField("CardType", QMetaType(QMetaType::QString));
    source.addField("SalesType", QMetaType(QMetaType::QString));
    source.createDataSet();
    // The order is essential: 0002 goes in first and 0001 then fails. If the clash came first, the
    // missing 0002 below would prove nothing about the rollback.
    for (const char *no : {"0002", "0001"}) { // the second clashes with the key
        source.append();
        source.setValue("CardNo", QString::fromLatin1(no));
        source.setValue("CardsCode", QStringLiteral("N") + QString::fromLatin1(no));
        source.setValue("CardType", "Common card");
        source.setValue("SalesType", "Consume at member price");
        source.post();
    }
    {
        // The block must end before the store is queried again. After a failed statement
        // PostgreSQL refuses further commands until the transaction is rolled back.
        PosStore::Transaction tx(s);
        EXPECT_THROW(s.ExecRowsAsInserts(s.BuildInsertTemplate("QTCards", source), source), DbError);
    }
    EXPECT_FALSE(s.RecordExists("CardNo", "QTCards", "0002"));
    // Opening another transaction succeeds only if the failed one is really over, as a nested one
    // would throw.
    EXPECT_NO_THROW(PosStore::Transaction again(s)) << "the store is usable after the rollback";
}

} // namespace
