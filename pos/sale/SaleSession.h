#pragma once
#include <QString>

namespace till
{

// The sale state shared by the sale screen, the card and payment dialogs,
// saving and the receipt: one for the process, reset for every new bill.
struct SaleSessionData {
    QString CardCode;
    int CardKind = 0; // 0 no card, 1 common card, 2 saving card
    QString ConcessionMethod;
    double CardDiscount = 100;
    QString HolderName;
    double CardTotalSale = 0;
    double CardPoints = 0;
    double CardBalance = 0;
    double PointsExcludedAmount = 0;
    int BillDiscountMode = 0; // 0 none, 1 one discount for the bill, 2 member-price card
    QString GuideNo, GuideCode, GuideName;
    double TotalQty = 0, TotalAmount = 0, ReceivedAmount = 0, ChangeAmount = 0;
};

extern SaleSessionData SaleSession;
// Every field back to its start value (a new bill).
void ResetSaleSession();

} // namespace till
