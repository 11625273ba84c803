#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// The arithmetic of material planning, apart from windows and database: the
// sales-order material balance of one goods and the periods and running stock
// of its projection.

// A dated requirement (InOutFlag 1) or receipt (0) of a goods, as
// P_MrpCalSCPlan gives it, and a row of the balance built from them.
struct TMrpMove {
    QDateTime WorkDate;
    QString OrderName;
    QString OrderNo;
    int InOutFlag = 0;
    double Quantity = 0;
};

inline const QString MrpOpeningName = QStringLiteral("期初库存");
inline const QString MrpSuggestionName = QStringLiteral("建议生产");

// The balance rows of one goods: the opening row (dated `now`, the opening
// stock), then every movement in the order given; wherever the running
// balance (opening − safety, issues subtracted, receipts added) falls below
// zero, a suggestion of the lacking quantity dated one day before that
// movement goes in front of it and the balance starts again from zero. A
// later receipt never shrinks an earlier suggestion.
QList<TMrpMove> BuildMrpBalance(double opening, double safety, const QDateTime &now, const QList<TMrpMove> &moves);

// One period of the projection: its label and the days it covers.
struct TProjectionPeriod {
    QString Label;
    QDateTime Begin;
    QDateTime End;
};

// The periods of a projection from plan date `d` by "日", "周" or "月":
// "已经超期" (everything before d), d itself, then days, weeks (ending on the
// Sunday that begins the next week) or months (ending on the first of the
// next month) until the first day of the third month after d's month.
QList<TProjectionPeriod> ProjectionPeriods(const QDateTime &d, const QString &period);

// The figures of a period and the projected stock after them.
struct TProjectionRow {
    QString WorkDate;
    double OrderNeedQty = 0, OtherNeedQty = 0, PlanReciveQty = 0, SCQty = 0;
    double TuiSuanQty = 0;
};

// The running stock: each row's TuiSuanQty is the balance after its figures
// (− order and other requirement, + planned receipts and suggestions).
void RunProjection(double opening, QList<TProjectionRow> &rows);
