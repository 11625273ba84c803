// Up-sending of closed shifts: only OverFlag 1 goes, exactly once, and a
// number the server holds for another shift is a conflict kept locally.
#include "../core/StoreFixture.h"
#include "MessageRecorder.h"

#include "platform/db/Sql.h"
#include "pos/core/PosContext.h"
#include "pos/sync/Upload.h"

#include <QSqlQuery>

using namespace till;

namespace {

// Seeds shifts into a local store, runs an Uploader between it and the test database, then
// compares what is left locally with what the server holds. SetUp opens both stores anew for each
// test, and the server store works on the connection that db() names, so rows written through
// sqlExec and rows sent by the Uploader land in the same place. Each run uses a fresh temporary
// Uploader, so a repeated run can rely only on what the two stores hold.
class Upload : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        ResetPosContext();
        m_server = std::make_unique<ServerStore>(db().connectionName());
        m_local = openLocalCopy(m_copy, QStringLiteral("conClient_upload"));
    }
    void TearDown() override
    {
        // Both stores go before the base teardown, so neither outlives the database connection set
        // up there.
        m_local.reset();
        m_server.reset();
        PgTest::TearDown();
    }
    void addShift(const QString &no, int overFlag, const QString &cashier = "C07")
    {
        // Shop and take-over time are fixed, so two shifts of one number can differ only by
        // cashier. The case has no else: flag 0 leaves OverTime null, flag 1 sets 16:00.
        m_local->command("insert into QTOnOverOrder (OrderNo, ShopNo, CashierNo, OnTime, OnBoxAmount, SaleAmount,"
                         " OverFlag, OverAmount, OverTime, CashAmount)"
                         " values (:no, 'S01', :cashier, '2026-12-17 08:00:00', 100, 45.5, :flag, 145.5,"
                         " case when :flag2 = 1 then '2026-12-17 16:00:00' end, 45.5)",
                         {{"no", no}, {"cashier", cashier}, {"flag", overFlag}, {"flag2", overFlag}});
    }
    QStringList localShifts()
    {
        QStringList out;
        QSqlQuery q = m_local->exec("select OrderNo from QTOnOverOrder order by OrderNo");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QStringList serverShifts()
    {
        QStringList out;
        QSqlQuery q = sqlExec(db(), "select OrderNo, CashierNo, OnTime, SaleAmount, OverFlag, OverTime"
                                    " from QTOnOverOrder order by OrderNo");
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(q.value(0).toString(), q.value(1).toString(),
                            q.value(2).toDateTime().toString("yyyy-MM-dd HH:mm:ss"), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toDateTime().toString("HH:mm"));
        return out;
    }

    LocalStoreCopy m_copy;
    std::unique_ptr<ServerStore> m_server;
    std::unique_ptr<LocalStore> m_local;
    // GoogleTest builds a new fixture for each test, so the recorder starts without messages from
    // another one.
    MessageRecorder m_messages;
};

} // namespace

TEST_F(Upload, NothingWaitingSendsNothing)
{
    addShift("BC1", 0);
    const UploadCounts counts = Uploader(*m_server, *m_local).UploadShifts();
    EXPECT_EQ(counts.Shifts, 0);
    EXPECT_EQ(counts.ShiftsSent, 0);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(localShifts(), QStringList{"BC1"});
}

TEST_F(Upload, ClosedShiftsGoOnceAndTheOpenOneStays)
{
    addShift("BC1", 1);
    addShift("BC2", 1);
    addShift("BC3", 0);
    const UploadCounts counts = Uploader(*m_server, *m_local).UploadShifts();
    EXPECT_EQ(counts.Shifts, 2);
    EXPECT_EQ(counts.ShiftsSent, 2);
    EXPECT_EQ(localShifts(), QStringList{"BC3"});
    EXPECT_EQ(serverShifts(), (QStringList{"BC1 C07 2026-12-17 08:00:00 45.5 1 16:00",
                                           "BC2 C07 2026-12-17 08:00:00 45.5 1 16:00"}));

    // Sent before but still local (its local delete failed): deleted only.
    addShift("BC1", 1);
    // The seeded row equals the one already on the server, so it counts as sent although the
    // server still has two rows.
    EXPECT_EQ(Uploader(*m_server, *m_local).UploadShifts().ShiftsSent, 1);
    EXPECT_EQ(serverShifts().size(), 2);
    EXPECT_EQ(localShifts(), QStringList{"BC3"});
    EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();
}

TEST_F(Upload, AnotherShiftUnderTheNumberIsAConflict)
{
    // Shop and take-over time match what addShift writes; only cashier C99 against C07 makes the
    // conflict.
    sqlExec(db(), "insert into QTOnOverOrder (OrderNo, ShopNo, CashierNo, OnTime, OverFlag)"
                  " values ('BC1', 'S01', 'C99', '2026-12-17 08:00:00', 1)");
    addShift("BC1", 1);
    addShift("BC2", 1);
    const UploadCounts counts = Uploader(*m_server, *m_local).UploadShifts();
    // The refused BC1 does not keep BC2 from going.
    EXPECT_EQ(counts.ShiftsSent, 1);
    EXPECT_EQ(localShifts(), QStringList{"BC1"});
    // An assertion that ends the test, because last() below needs a message.
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_EQ(m_messages.last().text, "Uploading shift msg[BC1]has failed !Reason: The server holds shift BC1 of "
                                      "another shop, cashier or take-over time.");
    EXPECT_EQ(m_messages.last().icon, MsgIcon::Error);
    // Rows are ordered by number, so index 0 is BC1, still with the server's own cashier.
    EXPECT_TRUE(serverShifts()[0].startsWith("BC1 C99"));
}
