/*
 * Plain functions over their arguments that keep nothing between calls: one nets dated movements
 * against stock, one cuts the time after a start date into periods, and one carries stock through
 * rows whose figures the caller has filled in.
 */
#include "documents/production/MrpPlanning.h"

QList<TMrpMove> BuildMrpBalance(double opening, double safety, const QDateTime &now, const QList<TMrpMove> &moves)
{
    QList<TMrpMove> rows;
    rows.append({now, MrpOpeningName, QString(), 0, opening});
    double balance = opening - safety;
    for (const TMrpMove &m : moves) {
        balance += m.InOutFlag != 0 ? -m.Quantity : m.Quantity;
        // Opening 10, safety 4 and an issue of 9 give 6 - 9 = -3: a suggestion of 3 goes in front
        // and the balance becomes 0.
        if (balance < 0) {
            rows.append({m.WorkDate.addDays(-1), MrpSuggestionName, QString(), 0, -balance});
            balance = 0;
        }
        rows.append(m);
    }
    return rows;
}

namespace
{
QDateTime firstOfMonth(const QDateTime &d, int monthsAhead)
{
    // Going to day 1 before adding months avoids short-month clipping: 31 January plus one gives 1
    // February.
    const QDate first = QDate(d.date().year(), d.date().month(), 1).addMonths(monthsAhead);
    return QDateTime(first, d.time());
}

// The Sunday that begins the week after d's (weeks run Sunday to Saturday).
QDateTime nextWeekStart(const QDateTime &d)
{
    const int dayOfWeek = d.date().dayOfWeek() % 7; // Sunday 0 .. Saturday 6
    // A Sunday moves on 7 days and not 0, so the week loop always advances; a Wednesday moves on
    // 4.
    return d.addDays(7 - dayOfWeek);
}

QString label(const QDateTime &d)
{
    return d.date().toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

QList<TProjectionPeriod> ProjectionPeriods(const QDateTime &start, const QString &period)
{
    QList<TProjectionPeriod> rows;
    QDateTime d = start;
    const QDateTime limit = QDateTime(firstOfMonth(d, 3).date(), QTime(0, 0));
    rows.append({QStringLiteral("已经超期"), QDateTime(QDate(1888, 10, 10), QTime(0, 0)), d.addDays(-1)});
    rows.append({label(d), d, d});
    if (period == QStringLiteral("周") || period == QStringLiteral("月")) {
        const bool weeks = period == QStringLiteral("周");
        while (d < limit) {
            // Each row begins the day after the last one ended, so periods neither overlap nor
            // leave gaps.
            const QDateTime b = d.addDays(1);
            d = weeks ? nextWeekStart(d) : firstOfMonth(d, 1);
            rows.append({label(d), b, d});
        }
    } else {
        // Any period text other than the two above gets daily rows.
        for (QDateTime e = d.addDays(1); e.date() < limit.date(); e = e.addDays(1))
            rows.append({label(e), e, e});
    }
    return rows;
}

void RunProjection(double opening, QList<TProjectionRow> &rows)
{
    double balance = opening;
    for (TProjectionRow &r : rows) {
        // Unlike in BuildMrpBalance, a negative balance is not reset: it is carried into the next
        // row.
        balance = balance - r.OrderNeedQty - r.OtherNeedQty + r.PlanReciveQty + r.SCQty;
        r.TuiSuanQty = balance;
    }
}
