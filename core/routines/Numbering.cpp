/*
 * Produces document numbers from counters in JBBill and new table keys from the largest key
 * already stored. LoginContext steers the result: GetBillType picks running or daily numbers, and
 * OrgDptNo prefixes running numbers and table codes, so EnsureOrganCode has to fill it before
 * those are made. Document numbers are taken by one UPDATE that also returns the new counter,
 * while the key functions call LockTableMaximum and then read the maximum. Failures surface
 * differently: some functions show a message and return an empty string, others let DbError reach
 * the caller.
 */
#include "core/routines/Numbering.h"

#include "common/Messages.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The line of a daily number: 4 digits, or longer lines that take the place of
// the end of the prefix so that the number has at most 17 characters.
QString dailyNumber(const QString &preNo, const QDate &day, qint64 line)
{
    const QString head = preNo + day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-');
    const QString digits = QString::number(line);
    if (digits.size() <= 4)
        return head + digits.rightJustified(4, QLatin1Char('0'));
    return head.left(qMax(0, 17 - int(digits.size()))) + digits;
}

// Organisation code "1111", prefix "XS", counter 42 and a length of 6 give "1111XS000042". Padding
// never shortens, so a counter with more digits than OrderNoLength is written in full.
QString runningNumber(const QString &preNo, qint64 counter)
{
    return LoginContext.OrgDptNo + preNo
           + QString::number(counter).rightJustified(qMax(0, LoginContext.OrderNoLength), QLatin1Char('0'));
}

} // namespace

// A non-zero Commit stores the advanced counter; zero only computes the number that would come
// next, so a previewed number is not reserved and another caller may take it. An invalid `today`
// means the server's date is used. The result is empty on a database error, without a message, and
// for an unknown bill name, with one.
QString NextBillNumber(const QString &BillName, int Commit, const QSqlDatabase &db, const QDate &today)
{
    const bool running = LoginContext.GetBillType != 0;
    const SqlParams byName{{"name", BillName}};
    QString number;
    bool found = false;
    try {
        if (running) {
            // Incrementing and reading back in one statement lets the row lock keep two
            // workstations from receiving the same number.
            const QString sql = Commit
                ? QStringLiteral("update JBBill set OrderNo = coalesce(OrderNo, 0) + 1 where BillName = :name"
                                 " returning PreNo, OrderNo as Counter")
                : QStringLiteral("select PreNo, coalesce(OrderNo, 0) + 1 as Counter from JBBill where BillName = :name");
            QSqlQuery q = sqlExec(db, sql, byName);
            if (q.next()) {
                found = true;
                number = runningNumber(q.value(0).toString(), q.value(1).toLongLong());
            }
        } else {
            // The day of the number: the stored day unless it lies before today
            // (or there is none), in which case the line restarts on today.
            const QString todayExpr = today.isValid() ? QStringLiteral("cast(:today as date)")
                                                      : QStringLiteral("cast(localtimestamp as date)");
            const QString restart = QStringLiteral("(b.BillDate is null or cast(b.BillDate as date) < d.Today)");
            const QString newLine = QStringLiteral("case when %1 then 1 else coalesce(b.BillLine, 0) + 1 end").arg(restart);
            const QString newDay = QStringLiteral("case when %1 then d.Today else cast(b.BillDate as date) end").arg(restart);
            const QString dayTable = QStringLiteral("(select %1 as Today) d").arg(todayExpr);
            // Both SET expressions see the row as it was before the update, so line and day decide
            // on the same old BillDate. Either form yields prefix, line, day in that order, which
            // the reading below relies on.
            const QString sql = Commit
                ? QStringLiteral("update JBBill b set BillLine = %1, BillDate = %2 from %3 where b.BillName = :name"
                                 " returning b.PreNo, b.BillLine, cast(b.BillDate as date)")
                      .arg(newLine, newDay, dayTable)
                : QStringLiteral("select b.PreNo, %1, %2 from JBBill b, %3 where b.BillName = :name")
                      .arg(newLine, newDay, dayTable);
            SqlParams params = byName;
            // The :today placeholder is in the statement only when a valid date was passed.
            if (today.isValid())
                params.append({QStringLiteral("today"), today});
            QSqlQuery q = sqlExec(db, sql, params);
            if (q.next()) {
                found = true;
                number = dailyNumber(q.value(0).toString(), q.value(2).toDate(), q.value(1).toLongLong());
            }
        }
    } catch (const DbError &) {
        return {};
    }
    if (!found) {
        ShowError(QStringLiteral("Can not find the bill type!"));
        return {};
    }
    return number;
}

// Reserves Count numbers in one update and rebuilds them from the last one taken. Unlike
// NextBillNumber it always stores the counter, uses the server's date, and throws DbError for an
// unknown bill name. A Count of zero or less gives an empty list and leaves the counter alone.
QStringList NextBillNumbers(const QString &BillName, int Count, const QSqlDatabase &db)
{
    QStringList numbers;
    if (Count <= 0)
        return numbers;
    const bool running = LoginContext.GetBillType != 0;
    // Both forms return the prefix, the last counter or line taken and the day.
    const QString sql = running
        ? QStringLiteral("update JBBill set OrderNo = coalesce(OrderNo, 0) + :count"
                         " where BillName = :name returning PreNo, OrderNo, null::date")
        : QStringLiteral("update JBBill b set BillLine = case when b.BillDate is null or cast(b.BillDate as date) < d.Today"
                         " then :count else coalesce(b.BillLine, 0) + :count end,"
                         " BillDate = case when b.BillDate is null or cast(b.BillDate as date) < d.Today"
                         " then d.Today else cast(b.BillDate as date) end"
                         " from (select cast(localtimestamp as date) as Today) d where b.BillName = :name"
                         " returning b.PreNo, b.BillLine, cast(b.BillDate as date)");
    QSqlQuery q = sqlExec(db, sql, {{"name", BillName}, {"count", Count}});
    if (!q.next())
        throw DbError(QStringLiteral("Can not find the bill type!") + QLatin1Char(' ') + BillName);
    const QString preNo = q.value(0).toString();
    const qint64 last = q.value(1).toLongLong();
    // With OrderNo at 10 and Count 3 the update returns 13, so the block is 11, 12, 13. After a
    // daily restart it returns Count, and the block begins at 1.
    for (qint64 c = last - Count + 1; c <= last; ++c)
        numbers << (running ? runningNumber(preNo, c) : dailyNumber(preNo, q.value(2).toDate(), c));
    return numbers;
}

// Finds the highest serial among keys of the current organisation and adds one. With code "1111"
// and Width 3, a highest key "1111027" gives "1111028"; with no matching key the result is
// "1111001". Width must be 1 to 6.
QString NextTableCode(const QString &TableName, const QString &FieldName, int Width, const QSqlDatabase &db)
{
    if (Width >= 7 || Width < 1) {
        ShowError(QStringLiteral("表序号超过6位"));
        return {};
    }
    // Identifiers cannot be bound as parameters, so the names pass through sqlName before they are
    // put into the statement text.
    const QString table = sqlName(TableName);
    const QString field = sqlName(FieldName);
    const QString org = LoginContext.OrgDptNo;
    // Must stay ahead of the query: a maximum read earlier could be out of date by the time the
    // new key is built.
    LockTableMaximum(db, TableName);
    // Keys of the current organisation code: the code, then exactly Width digits.
    const QVariant serial = sqlScalar(
        db,
        QStringLiteral("select max(cast(substr(cast(%1 as text), :from) as bigint)) from %2"
                       " where length(cast(%1 as text)) = :len and left(cast(%1 as text), :orglen) = :org"
                       " and substr(cast(%1 as text), :from2) ~ '^[0-9]+$'")
            .arg(field, table),
        {{"from", int(org.size()) + 1},
         {"len", int(org.size()) + Width},
         {"orglen", int(org.size())},
         {"org", org},
         {"from2", int(org.size()) + 1}});
    const qint64 next = serial.isNull() ? 1 : serial.toLongLong() + 1;
    const QString digits = QString::number(next);
    // After serial 999 with Width 3 the next value, 1000, no longer fits, so the result is empty.
    if (digits.size() > Width) {
        ShowError(QStringLiteral("No free key is left in this table!"));
        return {};
    }
    return org + digits.rightJustified(Width, QLatin1Char('0'));
}

// Like NextTableCode but without an organisation prefix: only all-digit values of exactly Length
// characters count. For Length 4, "0099" leads to "0100", and a table without such values starts
// at "0001". The sum is done in numeric and returned as text, so long codes are not bound to 64
// bits.
QString NextNumericCode(const QString &TableName, const QString &FieldName, int Length, const QSqlDatabase &db)
{
    const QString table = sqlName(TableName);
    const QString field = sqlName(FieldName);
    LockTableMaximum(db, TableName);
    const QVariant next = sqlScalar(
        db,
        QStringLiteral("select cast(max(cast(cast(%1 as text) as numeric)) + 1 as text) from %2"
                       " where length(cast(%1 as text)) = :len and cast(%1 as text) ~ '^[0-9]+$'")
            .arg(field, table),
        {{"len", Length}});
    const QString digits = next.isNull() ? QStringLiteral("1") : next.toString();
    return digits.rightJustified(qMax(0, Length), QLatin1Char('0'));
}

// Returns the largest value in use, not the next free one; 0 stands for an empty table or a column
// holding only nulls.
qint64 MaxFieldValue(const QString &TableName, const QString &FieldName, const QSqlDatabase &db)
{
    const QString table = sqlName(TableName);
    const QString field = sqlName(FieldName);
    LockTableMaximum(db, TableName);
    const QVariant m = sqlScalar(db, QStringLiteral("select max(%1) as MField from %2").arg(field, table));
    return m.isNull() ? 0 : m.toLongLong();
}

// Settles the organisation code once per process: a code already in LoginContext ends the call at
// once. Otherwise it comes from the JBOrgan row with the lowest OrganNO, with a default where none
// is stored, and is copied to the account's row in the register.
void EnsureOrganCode(const QSqlDatabase &registerDb, const QSqlDatabase &accountDb)
{
    if (!LoginContext.OrgDptNo.isEmpty())
        return;
    QString code;
    QSqlQuery first = sqlExec(accountDb, QStringLiteral("select OrganNO, OrganCode from JBOrgan order by OrganNO limit 1"));
    if (first.next()) {
        code = first.value(1).toString().trimmed();
        if (code.isEmpty()) {
            // The company record exists without a code: it gets the default one.
            code = QStringLiteral("1111");
            // The extra condition leaves a code alone that was stored after the row was read.
            sqlCommand(accountDb,
                       QStringLiteral("update JBOrgan set OrganCode = :code where OrganNO = :no"
                                      " and coalesce(trim(OrganCode), '') = ''"),
                       {{"code", code}, {"no", first.value(0)}});
        }
    } else {
        code = QStringLiteral("1111");
        // Another workstation may add the same row at the same moment.
        sqlCommand(accountDb,
                   QStringLiteral("insert into JBOrgan (OrganNO, OrganCode, OrganName)"
                                  " values ('001', :code, 'Velto') on conflict (OrganNO) do nothing"),
                   {{"code", code}});
    }
    // Set only after the account database work, so an exception there leaves the code empty and
    // the next call tries again.
    LoginContext.OrgDptNo = code;
    sqlCommand(registerDb, QStringLiteral("update AccountInfo set OrgDptNo = :code where AccountNo = :no"),
               {{"code", code}, {"no", LoginContext.AccountNo}});
}
