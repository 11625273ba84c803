#include "documents/trade/TradeSide.h"

QString TradeSide::memo(const QString &text, const QString &orderNo)
{
    return text + orderNo + QLatin1Char('\'');
}

namespace
{

TradeSide purchase()
{
    TradeSide s;
    s.OrderWindow = QStringLiteral("TfrmBuyOrder");
    s.OrderTable = QStringLiteral("JHOrder");
    s.OrderLinesTable = QStringLiteral("JHOrderDetail");
    s.AmountColumn = QStringLiteral("BuyAmount");
    s.MovedQtyColumn = QStringLiteral("InStoreQty");
    s.StockLinkColumn = QStringLiteral("CKJHCheckOrderNO");
    s.PayLinkColumn = QStringLiteral("JHPayOrderNO");

    s.StockTable = QStringLiteral("CKJHCheck");
    s.StockBillType = QStringLiteral("CKJHCheck");
    s.PayTable = QStringLiteral("JHPay");
    s.PayBillType = QStringLiteral("JHPay");
    s.InsertStockBill = &BillPosting::InsertCKJHCheck;
    s.InsertStockBillLines = &BillPosting::InsertCKJHCheckDetail;
    s.InsertPayBill = &BillPosting::InsertJHPay;
    s.InsertPayBillLine = &BillPosting::InsertJHPayDetail;
    s.AddStockPaid = &BillPosting::UpdateCKJHCheckPaid;

    s.PartnerColumn = QStringLiteral("SupplierNo");
    s.UpdatePay = &BillPosting::UpdateJHPay;
    s.UpdateBalance = &BillPosting::UpdateSupplierBalance;
    s.MoneyIn = false;
    s.StockInOutFlag = 0;
    s.ChangCPrice = 1;
    s.JXFlag = 0;
    s.RedStockWithCost = true;

    s.OrderRedCopy.NegatedHeader = {QStringLiteral("Amount"), QStringLiteral("PreAmount"),
                                    QStringLiteral("TaxAmount"), QStringLiteral("BuyAmount")};
    s.OrderRedCopy.ZeroedHeader = {QStringLiteral("FinishFlag")};
    s.OrderRedCopy.NegatedLines = {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
                                   QStringLiteral("BuyAmount")};
    s.OrderRedCopy.ZeroedLines = {QStringLiteral("InStoreQty"), QStringLiteral("ReturnQty")};
    s.OrderRedCopy.MemoPrefix = QStringLiteral("Invalided Bill [");

    s.EmptyAuditRefusal = QStringLiteral("The empty bill can not be audited!");
    s.AuditedRefusal = QStringLiteral("The bill  has  audited,it can not be audited again!");
    s.MovedLinesRefusal = QStringLiteral("The order has occurred the stock taking, unable to anti-audit!");
    s.NotAuditedRefusal = QStringLiteral("The order has not audit,unable to anti-audit!");
    s.ReversedRefusal = QStringLiteral("The bill has invalied,it can not be invalied again!");
    s.NotAuditedReversal = QStringLiteral("The bill has not been audited,it can not be invalied!");
    s.StockMemo = QStringLiteral("The bill is generated from the Stock-in  of Purchase Order '");
    s.AdvanceMemo = QStringLiteral("The bill is generated from the Advance Payment  of Purchase Order '");
    s.StockAndPayMemo = QStringLiteral("The bill is generated from the Stock-in  and Paid of Purchase Order '");
    s.RedStockMemo = QStringLiteral("The bill is generated from the Stock-in  of invalided Purchase Order '");
    s.RedAdvanceMemo = QStringLiteral("The bill is generated from the Advance payment  of invalided Purchase Order'");
    s.RedStockAndPayMemo =
        QStringLiteral("The bill is generated from the Stock-in  and Paid  of invalided Purchase Order'");
    return s;
}

TradeSide sales()
{
    TradeSide s;
    s.OrderWindow = QStringLiteral("TfrmSaleOrder");
    s.OrderTable = QStringLiteral("XSOrder");
    s.OrderLinesTable = QStringLiteral("XSOrderDetail");
    s.AmountColumn = QStringLiteral("SaleAmount");
    s.MovedQtyColumn = QStringLiteral("OutStoreQty");
    s.StockLinkColumn = QStringLiteral("CKXSCheckOrderNO");
    s.PayLinkColumn = QStringLiteral("XSReceiveOrderNO");

    s.StockTable = QStringLiteral("CKXSCheck");
    s.StockBillType = QStringLiteral("CKXSCheck");
    s.PayTable = QStringLiteral("XSReceive");
    s.PayBillType = QStringLiteral("XSReceive");
    s.InsertStockBill = &BillPosting::InsertCKXSCheck;
    s.InsertStockBillLines = &BillPosting::InsertCKXSCheckDetail;
    s.InsertPayBill = &BillPosting::InsertXSReceive;
    s.InsertPayBillLine = &BillPosting::InsertXSReceiveDetail;
    s.AddStockPaid = &BillPosting::UpdateCKXSCheckPaid;

    s.PartnerColumn = QStringLiteral("ClientNo");
    s.UpdatePay = &BillPosting::UpdateXSPay;
    s.UpdateBalance = &BillPosting::UpdateClientBalance;
    s.MoneyIn = true;
    s.StockInOutFlag = 1;
    s.ChangCPrice = 0;
    s.JXFlag = 2;
    s.RedStockWithCost = false;

    s.OrderRedCopy.NegatedHeader = {QStringLiteral("Amount"), QStringLiteral("PreAmount"),
                                    QStringLiteral("TaxAmount"), QStringLiteral("SaleAmount"),
                                    QStringLiteral("CKAmount")};
    s.OrderRedCopy.ZeroedHeader = {QStringLiteral("FinishFlag")};
    s.OrderRedCopy.NegatedLines = {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
                                   QStringLiteral("SaleAmount"), QStringLiteral("CKAmount")};
    s.OrderRedCopy.ZeroedLines = {QStringLiteral("OutStoreQty"), QStringLiteral("ReturnQty")};
    s.OrderRedCopy.MemoPrefix = QStringLiteral("Invalided bill [");

    s.EmptyAuditRefusal = QStringLiteral("The empty bill can not be audited!");
    s.AuditedRefusal = QStringLiteral("The bill  has  audited,it can not be audited again!");
    s.MovedLinesRefusal = QStringLiteral("The order has occurred the stock taking, unable to anti-audit");
    s.NotAuditedRefusal = QStringLiteral("The order has not audited, unable to anti-audit");
    s.ReversedRefusal = QStringLiteral("The bill has invalied,it can not be invalied again!");
    s.NotAuditedReversal = QStringLiteral("The bill has not been audited,it can not be invalied!");
    s.StockMemo = QStringLiteral("The bill is generated from the Stock-out of Sales  Order '");
    s.AdvanceMemo = QStringLiteral("The bill is generated from the Advance gathering  of Sales Order '");
    s.StockAndPayMemo = QStringLiteral("The bill is generated from the Stock-out  and Gathering of Sales Order '");
    // The sales reversal of settlement 1 says "Stock-in", as the window always has.
    s.RedStockMemo = QStringLiteral("The bill is generated from the Stock-in  of invalided Sales Order '");
    s.RedAdvanceMemo = QStringLiteral("The bill is generated from the Advance gathering  of invalided Sales Order'");
    s.RedStockAndPayMemo =
        QStringLiteral("The bill is generated from the Stock-out and Gathering  of invalided Sales Order'");
    return s;
}

} // namespace

const TradeSide &PurchaseSide()
{
    static const TradeSide side = purchase();
    return side;
}

const TradeSide &SalesSide()
{
    static const TradeSide side = sales();
    return side;
}
