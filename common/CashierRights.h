#pragma once
#include <QList>
#include <QString>

// The rights a cashier can hold at the till. A right is granted by a row
// (CashierNo, RightID) of QTCashierRight; the till tests the row of an
// action's RightID before the action, so a right keeps its number whatever
// the order of the boxes. The back office's cashier dialog builds its
// "Authorization" group from this table, one check box per row, in this
// order (which is also the order its rows are written in).
struct CashierRight {
    int RightID;
    QString checkBox; // object name of the dialog's check box
    QString caption;
};

// The eighteen rights in the order of their check boxes (10 comes before 8).
const QList<CashierRight> &CashierRights();

// The right of `rightId`; nullptr for a number that is no right.
const CashierRight *FindCashierRight(int rightId);
