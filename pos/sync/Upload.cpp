/*
 * Moves finished bills and shifts from the local store to the server and deletes each local copy
 * only after the server has it. UploadLocalData runs UploadBills and then UploadShifts;
 * UploadBills and RetrySetAsideBill both pass order numbers to sendBills, which does the sending.
 * A process-wide flag keeps two runs from overlapping. The results gather in UploadCounts, which
 * UploadSummary turns into the text for the cashier.
 */
#include "pos/sync/Upload.h"

#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"
#include "common/Messages.h"
#include "platform/db/DataSet.h"
#include "pos/core/PosStore.h"
#include "pos/sync/Download.h"
#include "pos/sale/SaveBill.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace till {

namespace {

// Shared by all Uploader objects. It is a plain bool without a lock, so up-sending has to stay on
// one thread.
bool g_running = false;

// Takes the one up-sending turn of the process for its lifetime.
struct OneAtATime {
    // `taken` is set from the old value before the body raises the flag. A second object made
    // during a run gets false, and its destructor then leaves the flag to the first.
    OneAtATime() : taken(!g_running) { g_running = true; }
    ~OneAtATime()
    {
        if (taken)
            g_running = false;
    }
    OneAtATime(const OneAtATime &) = delete;
    OneAtATime &operator=(const OneAtATime &) = delete;
    const bool taken;
};

// A local date-time text or a server timestamp, to the second.
QDateTime moment(const QVariant &value)
{
    if (value.isNull())
        return {};
    // Qt's ISO format expects a T between date and time, so the text "2024-05-01 08:30:15" is read
    // as "2024-05-01T08:30:15".
    QDateTime t = value.metaType().id() == QMetaType::QDateTime
                      ? value.toDateTime()
                      : QDateTime::fromString(value.toString().trimmed().replace(QLatin1Char(' '), QLatin1Char('T')),
                                              Qt::ISODate);
    // Sets both kinds of value to local time without moving the clock reading, so a local text and
    // a server timestamp compare by what the clock showed.
    t.setTimeSpec(Qt::LocalTime);
    // Cuts the fraction: 08:30:15.640 becomes 08:30:15.000 and equals a text that was stored
    // without milliseconds.
    return t.addMSecs(-t.time().msec());
}

void reportShift(const QString &orderNo, const QString &reason)
{
    MessageService::current().show(QString(),
                                   QStringLiteral("Uploading shift msg[%1]has failed !Reason: %2").arg(orderNo, reason),
                                   MsgIcon::Error, MsgButtons::Ok);
}

} // namespace

QString UploadWaitText(int bills, int shifts)
{
    return QStringLiteral("Up-sending local data to server, Please wait... \n Total: (%1)Pos Bill,(%2)Shift msg")
        .arg(bills)
        .arg(shifts);
}

Uploader::Uploader(const PosStore &server, const PosStore &local) : m_server(server), m_local(local) {}

bool Uploader::Running()
{
    return g_running;
}

UploadCounts Uploader::UploadLocalData()
{
    // Only tests the flag and does not take the turn. UploadBills and UploadShifts each take their
    // own, and a turn held here would make both return empty counts.
    if (g_running)
        return {};
    if (WaitText) {
        try {
            // Leaves out set-aside bills just as UploadBills does, so the total shown matches what
            // will be tried. A local store that cannot be read ends the run before anything is
            // sent.
            WaitText(UploadWaitText(m_local.scalar(QStringLiteral("select count(*) from QTSaleOrder where OrderNo"
                                                                  " not in (select OrderNo from QTSetAsideBill)"))
                                        .toInt(),
                                    m_local.scalar(QStringLiteral("select count(*) from QTOnOverOrder"
                                                                  " where OverFlag = 1"))
                                        .toInt()));
        } catch (const DbError &e) {
            ShowError(e.message());
            UploadCounts stopped;
            stopped.Stopped = true;
            return stopped;
        }
    }
    UploadCounts bills = UploadBills();
    // After a stop the shifts are not tried; they stay in the local store for the next run.
    if (bills.Stopped)
        return bills;
    const UploadCounts shifts = UploadShifts();
    bills.Shifts = shifts.Shifts;
    bills.ShiftsSent = shifts.ShiftsSent;
    bills.Failed += shifts.Failed;
    return bills;
}

UploadCounts Uploader::UploadBills()
{
    const OneAtATime turn;
    if (!turn.taken)
        return {};
    QStringList orders;
    try {
        // Oldest bill first, by rowid. The numbers are collected into a list before sending
        // starts, because sendBills deletes from the tables this query reads.
        QSqlQuery q = m_local.exec(QStringLiteral("select OrderNo from QTSaleOrder where OrderNo not in"
                                                  " (select OrderNo from QTSetAsideBill) order by rowid"));
        while (q.next())
            orders << q.value(0).toString();
    } catch (const DbError &e) {
        ShowError(e.message());
        UploadCounts stopped;
        stopped.Stopped = true;
        return stopped;
    }
    return sendBills(orders);
}

UploadCounts Uploader::RetrySetAsideBill(const QString &orderNo)
{
    const OneAtATime turn;
    if (!turn.taken)
        return {};
    // The set-aside mark is not checked here. If the bill goes through, sendBills removes the mark
    // with the bill; if it is refused again, the new reason and time are stored.
    return sendBills({orderNo});
}

// The caller must hold the turn, as this method does not take one itself.
UploadCounts Uploader::sendBills(const QStringList &orders)
{
    UploadCounts counts;
    // Set before the loop, so bills that a stop leaves untried still count in the total. A bill
    // that is gone by its turn counts too: with three orders, one of them gone, the summary says 2
    // of 3 and lists no failure.
    counts.Bills = int(orders.size());
    for (const QString &orderNo : orders) {
        DataSet header, lines;
        try {
            header.open(m_local.db(), QStringLiteral("select * from QTSaleOrder where OrderNo = :no"),
                        {{"no", orderNo}});
            lines.open(m_local.db(), QStringLiteral("select * from QTSaleOrderDetail where OrderNo = :no order by rowid"),
                       {{"no", orderNo}});
        } catch (const DbError &e) {
            // The local store cannot be read: the rest stays for the next run.
            counts.Failed.append({orderNo, e.message()});
            counts.Stopped = true;
            break;
        }
        if (header.recordCount() == 0)
            continue; // gone meanwhile (sent by another window's run)
        const SaveOutcome outcome = SaveBillOn(m_server, m_local, header, lines, false);
        // A bill not sent is told once, with its reason, in the summary of
        // the run (UploadSummary), not in boxes of its own.
        if (!outcome.saved) {
            // The connection is tested before the refusal is looked at, so a bill that failed
            // because the line dropped is not set aside. Three ways lead on from here: no server
            // ends the run, a refusal sets the bill aside, and any other failure leaves it in
            // place for the next run.
            if (!ServerReachable(m_server)) {
                counts.Failed.append({orderNo, QStringLiteral("The connection to the server is lost: the "
                                                              "up-sending has stopped. Reason: %1")
                                                   .arg(outcome.refusal)});
                counts.Stopped = true;
                break;
            }
            counts.Failed.append({orderNo, outcome.refusal});
            if (outcome.refused) {
                // The server's data refuses it until someone settles the
                // cause: it waits aside with the reason, never lost.
                try {
                    m_local.command(QStringLiteral("insert or replace into QTSetAsideBill (OrderNo, Reason, SetAsideAt)"
                                                   " values (:no, :reason, :at)"),
                                    {{"no", orderNo},
                                     {"reason", outcome.refusal},
                                     {"at", m_local.GetServerTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
                } catch (const DbError &) {
                    // Not set aside: it is tried again with the next run.
                }
            }
            continue;
        }
        // On the server now: the local copy goes (lines, then header, and
        // its set-aside mark). A failure here leaves it for the next run,
        // which only deletes it.
        try {
            // One transaction for the three deletes, so a failure cannot leave a header without
            // its lines or a mark without its bill.
            PosStore::Transaction transaction(m_local);
            m_local.command(QStringLiteral("delete from QTSaleOrderDetail where OrderNo = :no"), {{"no", orderNo}});
            m_local.command(QStringLiteral("delete from QTSaleOrder where OrderNo = :no"), {{"no", orderNo}});
            m_local.command(QStringLiteral("delete from QTSetAsideBill where OrderNo = :no"), {{"no", orderNo}});
            transaction.commit();
            // Counted after the commit. A bill that reached the server but could not be deleted
            // here is listed in Failed instead, and BillSent is not called for it.
            ++counts.BillsSent;
        } catch (const DbError &e) {
            counts.Failed.append({orderNo, e.message()});
            continue;
        }
        if (BillSent)
            BillSent(orderNo);
    }
    try {
        // Read after the loop so that bills set aside in this run are included, and also after a
        // stop. If the reading fails the list stays empty, and UploadSummary then names the
        // refused bills as not sent.
        counts.SetAside = SetAsideBills(m_local);
    } catch (const DbError &) {
    }
    return counts;
}

QString UploadSummary(const UploadCounts &c)
{
    // A stopped run is never reported as nothing to send, even when all its counts are 0.
    if (c.Bills == 0 && c.Shifts == 0 && c.SetAside.isEmpty() && !c.Stopped)
        return QStringLiteral("There is nothing to up-send: no pos bill and no shift msg waits on this till.");
    QStringList lines;
    // With three bills of which one was refused, and no shifts, this line reads "Up-sending has
    // finished: 2 of 3 pos bill(s) and 0 of 0 shift msg(s) sent to the server."
    lines << QStringLiteral("%1 %2 of %3 pos bill(s) and %4 of %5 shift msg(s) sent to the server.")
                 .arg(c.Stopped ? QStringLiteral("Up-sending has stopped:") : QStringLiteral("Up-sending has finished:"))
                 .arg(c.BillsSent)
                 .arg(c.Bills)
                 .arg(c.ShiftsSent)
                 .arg(c.Shifts);
    const auto setAside = [&](const QString &orderNo) {
        for (const BillReason &f : c.SetAside)
            if (f.OrderNo.compare(orderNo, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // A bill refused in this run is in both Failed and SetAside; it is skipped here and appears
    // once, in the list below. Shifts are not matched, because a shift may have the same number as
    // a bill. The three texts go into one arg call, so a "%1" inside a reason is not taken for a
    // marker.
    for (const UploadFailure &f : c.Failed)
        if (f.Shift || !setAside(f.OrderNo))
            lines << QStringLiteral("Not sent, %1[%2]: %3")
                         .arg(f.Shift ? QStringLiteral("shift msg") : QStringLiteral("pos bill"), f.OrderNo, f.Reason);
    if (!c.SetAside.isEmpty()) {
        lines << QStringLiteral("Set aside, kept on this till (the server refused them; once the cause is settled, "
                                "a cashier with right %1 sends them again from the bill list):")
                     .arg(RetrySetAsideRight);
        for (const BillReason &f : c.SetAside)
            lines << QStringLiteral("pos bill[%1]: %2").arg(f.OrderNo, f.Reason);
    }
    return lines.join(QLatin1Char('\n'));
}

UploadCounts Uploader::UploadShifts()
{
    UploadCounts counts;
    const OneAtATime turn;
    if (!turn.taken)
        return counts;

    QSqlQuery shifts = m_local.exec(QStringLiteral("select * from QTOnOverOrder where OverFlag = 1 order by rowid"));
    const QSqlRecord record = shifts.record();
    // All rows are read into memory first, since the loop below deletes from the same table.
    QList<QSqlRecord> rows;
    while (shifts.next())
        rows << shifts.record();
    counts.Shifts = int(rows.size());

    // The server's columns that the local rows have.
    QStringList columns;
    // Only columns found on both sides are sent. A column the server alone has is left to its
    // default there, and one the till alone has is dropped.
    for (const QString &column : m_server.columns(QStringLiteral("QTOnOverOrder")))
        if (record.indexOf(column) >= 0 && isSqlName(column))
            columns << column;
    QStringList names, marks;
    for (const QString &column : columns) {
        names << m_server.name(column);
        marks << QLatin1Char(':') + column;
    }
    const QString insertSql = QStringLiteral("insert into QTOnOverOrder (%1) values (%2)")
                                  .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));

    for (const QSqlRecord &row : rows) {
        const QString orderNo = row.value(QStringLiteral("OrderNo")).toString();
        try {
            // Looks for the number on the server first, because an earlier run may have sent the
            // shift and then failed to delete it here.
            QSqlQuery held = m_server.exec(
                QStringLiteral("select ShopNo, CashierNo, OnTime from QTOnOverOrder where OrderNo = :no"),
                {{"no", orderNo}});
            if (held.next()) {
                // The same shift sent before (its local delete failed): only
                // the local copy goes. Another shift under this number stays.
                const bool same = held.value(0).toString().compare(row.value(QStringLiteral("ShopNo")).toString(),
                                                                    Qt::CaseInsensitive) == 0
                                  && held.value(1).toString().compare(row.value(QStringLiteral("CashierNo")).toString(),
                                                                      Qt::CaseInsensitive) == 0
                                  && moment(held.value(2)) == moment(row.value(QStringLiteral("OnTime")));
                if (!same) {
                    const QString reason = QStringLiteral("The server holds shift %1 of another shop, cashier or "
                                                          "take-over time.")
                                               .arg(orderNo);
                    reportShift(orderNo, reason);
                    counts.Failed.append({orderNo, reason, true});
                    continue;
                }
            } else {
                SqlParams params;
                for (const QString &column : columns)
                    params.append({column, row.value(column)});
                // The server commits before the local delete begins. If the delete fails, the next
                // run finds the same shift on the server and removes only the local copy; in the
                // reverse order a failure between the two would lose the shift.
                PosStore::Transaction transaction(m_server);
                m_server.command(insertSql, params);
                transaction.commit();
            }
            PosStore::Transaction transaction(m_local);
            m_local.command(QStringLiteral("delete from QTOnOverOrder where OrderNo = :no"), {{"no", orderNo}});
            transaction.commit();
            ++counts.ShiftsSent;
        } catch (const DbError &e) {
            // A failed shift does not stop the others. Its reason is shown at once and is also
            // kept for the summary, where the `true` marks it as a shift.
            reportShift(orderNo, e.message());
            counts.Failed.append({orderNo, e.message(), true});
        }
    }
    return counts;
}

} // namespace till
