/*
 * Keeps the fixed table of cashier rights and searches it by number. Both functions work on one
 * list that does not change once built, so the references and pointers they hand out stay good
 * while the program runs.
 */
#include "common/CashierRights.h"

// Built on the first call and shared by later ones; C++ makes that first construction happen once
// even if two threads arrive together.
const QList<CashierRight> &CashierRights()
{
    static const QList<CashierRight> rights = {
        {1, QStringLiteral("suichkCurrClass"), QStringLiteral("Take over the shift ")},
        {2, QStringLiteral("suichkChangeClass"), QStringLiteral("Hand over the shift")},
        {3, QStringLiteral("suichkSale"), QStringLiteral("Sales")},
        {4, QStringLiteral("siuchkQrySale"), QStringLiteral("Look Sales list")},
        {5, QStringLiteral("suiChkChangePWd"), QStringLiteral("Change password")},
        {6, QStringLiteral("suichkSysSet"), QStringLiteral("Parameter setting")},
        {7, QStringLiteral("suichkQryGoods"), QStringLiteral("Look Goods")},
        {10, QStringLiteral("suichkReturn"), QStringLiteral("Goods return")},
        {8, QStringLiteral("suichkDiscount"), QStringLiteral("Discount")},
        {9, QStringLiteral("suichkChangePrice"), QStringLiteral("Modify selling price")},
        {11, QStringLiteral("suichkGive"), QStringLiteral("Present")},
        {12, QStringLiteral("suichkAdd"), QStringLiteral("Offsetting mark")},
        {13, QStringLiteral("suichkOpenBox"), QStringLiteral("Open cash drawer")},
        {14, QStringLiteral("suichkQryVIPCards"), QStringLiteral("Look member data")},
        {15, QStringLiteral("suichkAdjustAmount"), QStringLiteral("Decimal deduction amount")},
        {16, QStringLiteral("suiChkADDAmount"), QStringLiteral("Add money to member card")},
        {17, QStringLiteral("suiChkChangeCardPsw"), QStringLiteral("Change member card password")},
        {18, QStringLiteral("siuchkQryStore"), QStringLiteral("Goods Qty")},
    };
    return rights;
}

const CashierRight *FindCashierRight(int rightId)
{
    // Scans instead of indexing, because place and number differ: right 10 is found at index 7.
    // Numbers 0 and 19 match nothing. The result points into the shared list, so the caller must
    // not delete it.
    for (const CashierRight &r : CashierRights())
        if (r.RightID == rightId)
            return &r;
    return nullptr;
}
