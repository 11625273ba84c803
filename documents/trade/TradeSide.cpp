/*
 * Builds the two settings rows, purchase and sales, that let the same windows and posting code
 * serve both trade sides. A row is one TradeSide value holding table and column names, window
 * texts, flags and pointers to BillPosting functions for the order, return order, stock bill,
 * expense bill and payment bill. purchase() fills most of its row itself and leaves the expense
 * and payment columns to a helper, while sales() spreads its row over four helpers. The code here
 * only assigns fields and runs no database work. PurchaseSide() and SalesSide() hand out the
 * finished rows, each built once and constant from then on.
 */
#include "documents/trade/TradeSide.h"

// Appends the order number and the closing apostrophe, so the text passed in has to end with the
// opening one. With the purchase StockMemo and the number A7 the result ends in "of Purchase Order
// 'A7'". An empty number leaves a pair of apostrophes with nothing between them. Texts that open a
// square bracket, such as the MemoPrefix values, do not fit here, because the bracket would be
// closed by an apostrophe.
QString TradeSide::memo(const QString &text, const QString &orderNo)
{
    return text + orderNo + QLatin1Char('\'');
}

namespace
{

// The expense bill and payment (receipt) bill columns of the purchase side.
void expensePayPurchase(TradeSide &s)
{
    // The helper only writes into the row it is given and reads nothing from it. The expense
    // fields here have their counterparts in expenseSales, so a field added for one side needs a
    // value on the other as well.
    s.ExpenseWindow = QStringLiteral("TfrmJHExpense");
    s.ExpenseModule = QStringLiteral("frmJHExpense");
    s.ExpenseCaption = QStringLiteral("Purchase Expense Bill");
    s.ExpenseTable = QStringLiteral("JHExpense");
    // The same column name as PayLinkColumn in purchase(): a purchase order and a purchase expense
    // bill both record their payment bill under JHPayOrderNO.
    s.ExpenseLinkColumn = QStringLiteral("JHPayOrderNO");
    s.ExpensePartnerName = QStringLiteral("SupplierName");
    // The purchase row uses 1 for the partner tag of all its documents and the sales row uses 2.
    // The expense, payment, stock, order and return order tags are separate fields, so a change
    // has to be made in each of them.
    s.ExpensePartnerTag = 1;
    s.ExpensePartnerLabel = QStringLiteral("Supplier");
    s.ExpenseAccountLabel = QStringLiteral("Payment account");
    s.ExpensePaidBox = QStringLiteral("Paid");
    // PartnerPaysType and WePayType name the supplier here and the client on the sales side,
    // whereas SelfFeeType is the same text on both rows. Code that tells the types apart by text
    // therefore has to take it from the row of its own side.
    s.PartnerPaysType = QStringLiteral("supplier pay on behalf of us");
    s.WePayType = QStringLiteral("we pay on behalf of supplier");
    s.SelfFeeType = QStringLiteral("self-operation fee");
    // A supplier who pays a fee for us is owed more afterwards: with 200 payable and a fee of 50,
    // the debt becomes 250. The sales row holds false in this field and the next, because the same
    // event works the other way for a client.
    s.PartnerPaysRaisesDue = true;
    s.PartnerPaysPositiveBill = true;
    // Columns whose sign turns in the reversal copy, so an Amount of 120 becomes -120 and the two
    // bills cancel out. An amount column left out of the list would keep its sign in the copy and
    // be counted twice instead of cancelled. The lists hold plain column names, so the compiler
    // does not notice a misspelt one.
    s.ExpenseRedCopy.NegatedHeader = {QStringLiteral("Amount"), QStringLiteral("PayAmount"),
                                      QStringLiteral("AdjustAmount")};
    s.ExpenseRedCopy.NegatedLines = {QStringLiteral("Amount")};
    // The prefix ends with an open bracket, so whatever builds the reversal memo has to add both
    // the bill number and the closing bracket.
    s.ExpenseRedCopy.MemoPrefix = QStringLiteral("Invalided Bill [");
    s.ExpenseListDialog = QStringLiteral("TfrmSelectJHExpense");
    s.ExpenseListKey = QStringLiteral("SQLSelectJHExpense");
    s.ExpenseListLinesKey = QStringLiteral("SQLSelectJHExpenseDetail");
    // This text and the next end with the opening apostrophe that memo() closes after the bill
    // number. The second one is for the payment bill that a reversed expense bill creates.
    s.ExpenseMemo = QStringLiteral("The bill is generated from Paid  of Purchase Expense Bill  '");
    s.ExpenseRedMemo = QStringLiteral("The bill is generated from Paid  of Invalided Purchase Expense Bill  '");
    // The refusals are complete sentences and are not put together from the labels above. Changing
    // ExpensePartnerLabel or ExpenseAccountLabel leaves the wording here as it was, so both have
    // to be edited together.
    s.ExpenseDateEmpty = QStringLiteral("Billing date can not be empty!");
    s.ExpensePartnerEmpty = QStringLiteral("The supplier can not be empty! ");
    s.ExpenseTypeEmpty = QStringLiteral("The Expense Type can not be empty! ");
    s.ExpenseNoLines = QStringLiteral("Bill list can not be empty! ");
    s.ExpenseAccountEmpty = QStringLiteral("Please choose the Payment account when you pay for the money! ");
    s.ExpensePaidRefusal = QStringLiteral("The bill has paid, unable to anti-audit!");

    s.PayWindow = QStringLiteral("TfrmJHPay");
    s.PayModule = QStringLiteral("frmJHPay");
    s.PayCaption = QStringLiteral("Payment Bill");
    // Only the lines table is named here. The header table and bill type, PayTable and
    // PayBillType, are set in purchase(), so the payment columns are complete only when both
    // functions have filled the row. StockPayLinesTable repeats this table name for the stock
    // bill.
    s.PayLinesTable = QStringLiteral("JHPayDetail");
    s.PayOpenBillsView = QStringLiteral("V_JHPayOpenBills");
    // Stores the address of the function without calling it. The sales row puts CollateXSLines
    // into the same field, so both functions must keep a signature that fits the field's one type.
    s.CollateLines = &BillPosting::CollateJHLines;
    s.PayPartnerName = QStringLiteral("SupplierName");
    s.PayPartnerTag = 1;
    s.PayPartnerLabel = QStringLiteral("Supplier");
    s.PayAccountLabel = QStringLiteral("Payment account");
    s.PayAmountLabel = QStringLiteral("Payment amount");
    s.PayTypeLabel = QStringLiteral("Payment type");
    // The position carries the meaning, and both rows use the same order: index 0 is the open
    // account, 1 the advance, 2 the advance offset against the account, 3 the account turned into
    // an advance and 4 the direct payment. Inserting or swapping a caption on one side only would
    // make the same index mean different things on the two sides.
    s.PayTypeCaptions = {QStringLiteral("Account payable"), QStringLiteral("Advance payment"),
                         QStringLiteral("Advance payment offset account payable"),
                         QStringLiteral("Account payable turn advance payment"), QStringLiteral("Direct payment")};
    // The sides differ here: the sales row holds false, so code shared by both payment windows
    // must read the flag and not assume one behaviour.
    s.PayTypeChangeNeedsSave = true;
    // Amount appears both in the header list and in the lines list. Both have to turn together,
    // since a negative header over positive lines would no longer agree with its own total.
    s.PayRedCopy.NegatedHeader = {QStringLiteral("Amount"), QStringLiteral("TAdjustAmount")};
    s.PayRedCopy.NegatedLines = {QStringLiteral("NowCollated"), QStringLiteral("Adjust"), QStringLiteral("Amount")};
    s.PayRedCopy.MemoPrefix = QStringLiteral("Invalided bill [");
    s.PayListDialog = QStringLiteral("TfrmSelectJHPay");
    s.PayListKey = QStringLiteral("SQLSelectJHPay");
    s.PayListLinesKey = QStringLiteral("SQLSelectJHPayDetail");
    s.PayPickerClass = QStringLiteral("TfrmSelectPayDetail");
    s.PayPickerCaption = QStringLiteral("UnPaid Bill");
    s.PayPickerKey = QStringLiteral("SQLSelectPayDetail");
    s.PayPickerDateRefusal = QStringLiteral("Please choose the  date to query!");
    // Read by position: start of the date range, end of the range, bill number. The sales row
    // words the first two differently but keeps the order.
    s.PayPickerLabels = {QStringLiteral("Date"), QStringLiteral("To"), QStringLiteral("Bill No.")};
    s.PayPickerAdvanced = QStringLiteral("Advanced search");
    // Lets through audited bills that are neither a reversal nor reversed and still have something
    // open. With 100 needed, 60 paid and no adjustment, 100 > 60 keeps the bill; an adjustment of
    // 40 makes it 100 > 100 and drops it. The abs calls let negative bills work too: -100 needed
    // and -30 paid compares 100 with 30. Null amounts and null reversal flags count as 0, but a
    // null CheckFlag fails the comparison and drops the row.
    s.PayImportFilter = QStringLiteral(" CheckFlag=1 and coalesce(RedFlag,0)<>1 and coalesce(HasRed,0)<>1  And "
                                       "abs(coalesce(NeedPayAmount,0))>abs(coalesce(PayAmount,0)+coalesce(AdjustAmount,0)) ");
    s.PayImportNotEditing = QStringLiteral("The bill is not in editor state! You can't choose Purchase bill!");
    s.PayImportNoPartner = QStringLiteral("The supplier can not be empty!");
    // The %1 is a QString::arg placeholder for the bill number. It has to survive any rewording,
    // here and in PayOverSettled, or the number has no place to go.
    s.PayImportedHint = QStringLiteral("The bill《%1》has impoted!");
    s.PayAllotNoAmount = QStringLiteral("Please input payment amount!");
    s.PayDateEmpty = QStringLiteral("Billing date can not be empty!");
    s.PayPartnerEmpty = QStringLiteral("The supplier can not be empty! ");
    s.PayTypeEmpty = QStringLiteral("Payment type can not be empty ");
    s.PayAccountEmpty = QStringLiteral("Payment account can not be empty! ");
    s.PayAmountEmpty = QStringLiteral("The payment amount is not input! ");
    s.PayNoLines = QStringLiteral("Bill list can not be empty! ");
    s.PayTotalDiffers = QStringLiteral("The payment amount must equal to the total amount of the payment list! ");
    s.PayNotAuditedRefusal = QStringLiteral("The bill  has not  audited,unable to anti-audit!");
    // Payment bills that came from another document are refused with one of two texts: this one
    // when the source is a stock bill, the next one when it is an order or an expense bill.
    s.PayFromStockBill = QStringLiteral("The bill is generated from the Purchase Bill,unable to anti-audit!");
    s.PayFromLinkedBill =
        QStringLiteral("The bill is generated from the Purchase Order or Expense Bill,unable to anti-audit!");
    s.PayOverSettled = QStringLiteral("The bill《%1》has not so much to pay,unable to audit!");
}

// The expense bill columns of the sales side (its receipt bill columns come
// with the receipt window).
void expenseSales(TradeSide &s)
{
    // Fills the same expense fields as expensePayPurchase does for the other side. The payment
    // fields are not touched here; paySales supplies them.
    s.ExpenseWindow = QStringLiteral("TfrmXSExpense");
    s.ExpenseModule = QStringLiteral("frmXSExpense");
    s.ExpenseCaption = QStringLiteral("Sales Expense Bill");
    s.ExpenseTable = QStringLiteral("XSExpense");
    // Matches PayLinkColumn in sales(), so the sales order and the sales expense bill record their
    // gathering bill under the same column name.
    s.ExpenseLinkColumn = QStringLiteral("XSReceiveOrderNO");
    s.ExpensePartnerName = QStringLiteral("ClientNAme");
    s.ExpensePartnerTag = 2;
    s.ExpensePartnerLabel = QStringLiteral("Client");
    s.ExpenseAccountLabel = QStringLiteral("Gathering account");
    s.ExpensePaidBox = QStringLiteral("Gathering");
    s.PartnerPaysType = QStringLiteral("client pay on behalf of us");
    s.WePayType = QStringLiteral("we pay on behalf of client");
    s.SelfFeeType = QStringLiteral("self-operation fee");
    // A client who pays a fee for us owes less afterwards: 200 receivable and a fee of 50 leave
    // 150. That is why this flag and the next are the reverse of the purchase row; copying the
    // purchase values would move the client's debt in the wrong direction.
    s.PartnerPaysRaisesDue = false;
    s.PartnerPaysPositiveBill = false;
    // The same three header columns and one line column as on the purchase side, since both
    // expense tables use these names for their amounts.
    s.ExpenseRedCopy.NegatedHeader = {QStringLiteral("Amount"), QStringLiteral("PayAmount"),
                                      QStringLiteral("AdjustAmount")};
    s.ExpenseRedCopy.NegatedLines = {QStringLiteral("Amount")};
    s.ExpenseRedCopy.MemoPrefix = QStringLiteral("Invalided bill [");
    s.ExpenseListDialog = QStringLiteral("TfrmSelectXSExpense");
    s.ExpenseListKey = QStringLiteral("SQLSelectXSExpense");
    s.ExpenseListLinesKey = QStringLiteral("SQLSelectXSExpenseDetail");
    // Both memo texts stop at the opening apostrophe, ready for memo() to add the number and close
    // it.
    s.ExpenseMemo = QStringLiteral("The bill is generated from Gathering  of Sales Expense Bill  '");
    s.ExpenseRedMemo = QStringLiteral("The bill is generated from Gathering  of invalided Sales Expense Bill  '");
    s.ExpenseDateEmpty = QStringLiteral("Billing date can not be empty!");
    s.ExpensePartnerEmpty = QStringLiteral("The Client can not be empty! ");
    s.ExpenseTypeEmpty = QStringLiteral("The the Expense type can not be empty! ");
    s.ExpenseNoLines = QStringLiteral("Bill list can not be empty! ");
    s.ExpenseAccountEmpty = QStringLiteral("Please choose the Gathering account when you  receive the money! ");
    s.ExpensePaidRefusal = QStringLiteral("The bill has received  payment, unable to anti-audit!");
}

// The receipt bill columns of the sales side.
void paySales(TradeSide &s)
{
    s.PayWindow = QStringLiteral("TfrmXSPay");
    s.PayModule = QStringLiteral("frmXSPay");
    s.PayCaption = QStringLiteral("Gathering Bill");
    // The window is called TfrmXSPay, but the tables are XSReceive and XSReceiveDetail. Table
    // names therefore cannot be derived from the window or module name on this side and have to
    // come from the row.
    s.PayLinesTable = QStringLiteral("XSReceiveDetail");
    s.PayOpenBillsView = QStringLiteral("V_XSPayOpenBills");
    // The sales counterpart of CollateJHLines. It belongs with the tables and the open bills view
    // named above, and a function from the other side would settle against the wrong kind of bill.
    s.CollateLines = &BillPosting::CollateXSLines;
    s.PayPartnerName = QStringLiteral("ClientName");
    s.PayPartnerTag = 2;
    s.PayPartnerLabel = QStringLiteral("Client");
    s.PayAccountLabel = QStringLiteral("Gathering account");
    s.PayAmountLabel = QStringLiteral("Receive amount");
    s.PayTypeLabel = QStringLiteral("Gathering type");
    // Index for index the same kinds as the purchase captions, with receivable for payable and
    // gathering for payment. Index 1, for example, is the advance on both rows.
    s.PayTypeCaptions = {QStringLiteral("Account receivable"), QStringLiteral("Advance gathering"),
                         QStringLiteral("Advance gathering offset account receivable"),
                         QStringLiteral("Acccount receivable turn advance gathering"),
                         QStringLiteral("Direct gathering")};
    s.PayTypeChangeNeedsSave = false;
    s.PayRedCopy.NegatedHeader = {QStringLiteral("Amount"), QStringLiteral("TAdjustAmount")};
    s.PayRedCopy.NegatedLines = {QStringLiteral("NowCollated"), QStringLiteral("Adjust"), QStringLiteral("Amount")};
    s.PayRedCopy.MemoPrefix = QStringLiteral("Invalided bill [");
    s.PayListDialog = QStringLiteral("TfrmSelectXSPay");
    s.PayListKey = QStringLiteral("SQLSelectXSPay");
    s.PayListLinesKey = QStringLiteral("SQLSelectXSPayDetail");
    s.PayPickerClass = QStringLiteral("TfrmSelectReciveDetail");
    s.PayPickerCaption = QStringLiteral("Un-Gathering Bill");
    s.PayPickerKey = QStringLiteral("SQLSelectReciveDetail");
    s.PayPickerDateRefusal = QStringLiteral("Please choose the beginning date and ending date!");
    s.PayPickerLabels = {QStringLiteral("Beginning Date"), QStringLiteral("Ending Date"), QStringLiteral("Bill No.")};
    s.PayPickerAdvanced = QStringLiteral("Advanced Search");
    // The same condition as in the purchase row, written out a second time, so a change to the
    // rule has to be made in both places. The two literals are joined by the compiler, and the
    // blank after the last And keeps it apart from abs. The outer blanks let the text be set
    // between other parts of a query.
    s.PayImportFilter = QStringLiteral(" CheckFlag=1  And coalesce(RedFlag,0)<>1 and coalesce(HasRed,0)<>1 And "
                                       "abs(coalesce(NeedPayAmount,0))>abs(coalesce(PayAmount,0)+coalesce(AdjustAmount,0)) ");
    s.PayImportNotEditing = QStringLiteral("The bill is not in editor state! You can't choose Sales bill!");
    s.PayImportNoPartner = QStringLiteral("The client can not be empty!");
    s.PayImportedHint = QStringLiteral("The bill《%1》has impoted! ");
    s.PayAllotNoAmount = QStringLiteral("Please input receive amount!");
    s.PayDateEmpty = QStringLiteral("Billing date can not be empty!");
    s.PayPartnerEmpty = QStringLiteral("The client can not be empty!  ");
    s.PayTypeEmpty = QStringLiteral("The Gathering type can not be empty! ");
    s.PayAccountEmpty = QStringLiteral("The Gathering account can not be empty! ");
    s.PayAmountEmpty = QStringLiteral("The Receive amount is not input!  ");
    s.PayNoLines = QStringLiteral("Bill list can not be empty! ");
    s.PayTotalDiffers = QStringLiteral("The Receive  amount must equal to the total amount of the receive  list! ");
    s.PayNotAuditedRefusal = QStringLiteral("The bill  has not  audited,unable to anti-audit!");
    s.PayFromStockBill = QStringLiteral("The bill is generated from the Sales Bill,unable to anti-audit!");
    s.PayFromLinkedBill =
        QStringLiteral("The bill is generated from the Sales Order or Expense Bill,unable to anti-audit!");
    s.PayOverSettled = QStringLiteral("The bill《%1》has not so much to receive,unable to audit!");
}

// The sales stock bill columns.
void stockSales(TradeSide &s)
{
    // Goods leaving to a client and coming back from one share this one window; the two-element
    // lists below hold a value for each of the two kinds.
    s.StockWindow = QStringLiteral("TfrmCKXSOrder");
    s.StockModule = QStringLiteral("frmCKXSOrder");
    s.StockLinesTable = QStringLiteral("CKXSCheckDetail");
    s.StockPayLinesTable = QStringLiteral("XSReceiveDetail");
    // The sales return order's own table, the same name as ReTable in orderSales. The two must
    // stay equal, as both speak of the same documents.
    s.StockReturnOrderTable = QStringLiteral("XSReOrder");
    s.StockPartnerName = QStringLiteral("ClientName");
    s.StockPartnerTag = 2;
    // The JX flags of the two rows do not overlap: purchase uses 0 and its return 1, sales uses 2
    // and its return 3. The value here must equal ReJXFlag, so that a return carries the same flag
    // whether it comes from the stock bill or from the return order.
    s.StockReturnJXFlag = 3;
    // True on the purchase side only.
    s.StockLastBuyPrice = false;
    // Index 0 is the delivery and index 1 the return. StockRedPayMemos and the StockSource lists
    // below follow the same order, so the index of the chosen kind picks matching entries from all
    // of them.
    s.StockKindNames = {QStringLiteral("Sales deliver"), QStringLiteral("Sales return")};
    // CKAmount, the cost total, turns together with the sales amounts, in the header as well as in
    // the lines. Without it the reversal would cancel the revenue but add the cost a second time.
    s.StockRedCopy.NegatedHeader = {QStringLiteral("Amount"), QStringLiteral("CKAmount"), QStringLiteral("PayAmount"),
                                    QStringLiteral("AdjustAmount")};
    s.StockRedCopy.NegatedLines = {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
                                   QStringLiteral("SaleAmount"), QStringLiteral("CKAmount")};
    s.StockRedCopy.MemoPrefix = QStringLiteral("冲红单据[");
    // One memo for each kind, in the order of StockKindNames, both ending in the apostrophe that
    // memo() closes.
    s.StockRedPayMemos = {
        QStringLiteral("The bill is generated from the Gathering  of invalided Sales Bill(Sales deliver) '"),
        QStringLiteral("The bill is generated from the Gathering  of invalided Sales Bill(Sales return) '")};
    s.StockEmptyAudit = QStringLiteral("The empty bill can not be audited!");
    s.StockKindRefusal = QStringLiteral("Please choose the Sales Type!");
    s.StockSourceFinished = QStringLiteral("The sales order quoted in this bill is completed, and can't out stocks");
    s.StockSourceStopped = QStringLiteral("The sales order quoted in this bill is stopped, and can't out stocks");
    s.StockAudited = QStringLiteral("The bill  has  audited,it can not be audited again!");
    s.StockPaidRefusal = QStringLiteral("The Bill has received payment , unable to anti-audit!");
    s.StockNotAudited = QStringLiteral("The Bill has not audited,unable to anti-audit!");
    s.StockGeneratedRefusal = QStringLiteral("The bill is generated from the Sales Order,unable to anti-audit!");
    s.StockReversed = QStringLiteral("The bill has invalied,it can not be invalied again!");
    s.StockNotAuditedReversal = QStringLiteral("The bill has not been audited,it can not be invalied!");
    s.StockCaption = QStringLiteral("Sales Bill");
    s.StockPartnerLabel = QStringLiteral("Client");
    s.StockKindLabel = QStringLiteral("Sales Type");
    s.StockAccountLabel = QStringLiteral("Gathering account");
    s.StockPatchLabel = QStringLiteral("Pay ment");
    s.StockPaidLabel = QStringLiteral("Total payment");
    s.StockListClass = QStringLiteral("TfrmSelectCKXSOrder");
    s.StockListCaption = QStringLiteral("选择销售出库单");
    s.StockListKey = QStringLiteral("SQLSelectCKXS");
    s.StockListLinesKey = QStringLiteral("SQLSelectCKXSDetail");
    // For the delivery the source is a sales order and for the return a sales return order.
    // Dialog, header key, lines key, memo and cost price flag must agree at each index, or a bill
    // would be filled from one document and described as another.
    s.StockSourceLists = {QStringLiteral("TfrmSelectSOrder"), QStringLiteral("TfrmSelectReSOrder")};
    s.StockSourceKeys = {QStringLiteral("SQLXSOrder"), QStringLiteral("SQLXSReOrder")};
    s.StockSourceLinesKeys = {QStringLiteral("SQLXSOderDetail"), QStringLiteral("SQLXSReOrderDetail")};
    s.StockSourceMemos = {QStringLiteral("The bill is generated from the  Sales Order ["),
                          QStringLiteral("The bill is generated from the  Sales Return Order [")};
    // Holds the closing mark for the opening mark at the same index of StockSourceMemos. Both are
    // brackets here, so order A7 ends the memo with "[A7]"; the purchase row mixes a bracket and
    // an apostrophe, which is why the ends are stored per kind.
    s.StockSourceMemoEnds = {QStringLiteral("]"), QStringLiteral("]")};
    // Both kinds are true here, while the purchase row sets true for the return only.
    s.StockSourceCostPrice = {true, true};
    s.StockNotEditing = QStringLiteral("The bill is not in editor state! You can't choose order!");
    s.StockChooseKind = QStringLiteral("Please choose the Sales Type!");
    s.StockNoDate = QStringLiteral("Billing date can not be empty!");
    s.StockNoPartner = QStringLiteral("The client can not be empty! ");
    s.StockNoStore = QStringLiteral("The warehouse can not be empty! ");
    s.StockNoLines = QStringLiteral("Bill list can not be empty!  ");
    s.StockNoAccount = QStringLiteral("结Please choose the Gathering account when you  receive the money! ");
    s.StockPartnerEdit = QStringLiteral("suidbClient");
    s.StockPaidBox = QStringLiteral("Gathering");
    // This flag and CreditLabels are assigned for sales only. The purchase row keeps whatever
    // TradeSide's own declaration gives them.
    s.StockOwnStamp = true;
    s.CreditLabels = true;
}

// The sales order window and the sales return order columns.
void orderSales(TradeSide &s)
{
    s.OrderCaption = QStringLiteral("Sales Order");
    // The third entry is the side's AmountColumn, SaleAmount here and BuyAmount for purchase; the
    // other entries are the same on both rows.
    s.OrderFooter = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("SaleAmount"),
                     QStringLiteral("TaxAmount"), QStringLiteral("Amount")};
    // The purchase row sets true, so the shared order window treats the data differently before an
    // audit depending on the side.
    s.ReloadBeforeAudit = false;
    s.PartnerLabel = QStringLiteral("Client");
    s.PartnerTag = 2;
    s.PartnerNameColumn = QStringLiteral("ClientName");
    // The name of the partner edit, which the order window holds in its side-neutral suidbPartner
    // member. StockPartnerEdit repeats the name for the stock bill.
    s.PartnerEdit = QStringLiteral("suidbClient");
    s.PartnerButton = QStringLiteral("btClient");
    s.DeliveryLabel = QStringLiteral("Delivery Date");
    s.EmployeeLabel = QStringLiteral("Seller");
    s.StoreBoxCaption = QStringLiteral("Stock-out");
    s.PayBoxCaption = QStringLiteral("Advance gathering");
    s.PayNStoreBoxCaption = QStringLiteral("Stock-out and Gathering");
    s.PreAmountLabel = QStringLiteral("Advance gathering");
    s.AccountLabel = QStringLiteral("Gathering account");
    s.MovedQtyHint.clear(); // no rule on the delivered quantity
    s.NoDateText = QStringLiteral("Billing date can not be empty!");
    s.NoPartnerText = QStringLiteral("The Client can not be empty!");
    s.NoStoreText = QStringLiteral("Please choose the Warehouse when you receive payment or Stock-out!");
    s.NoLinesText = QStringLiteral("Bill list can not be empty!");
    s.NoAdvanceText = QStringLiteral("Please input the Advance gathering When you advance the gathering!");
    s.NoAccountText =
        QStringLiteral("Please choose the Gathering account when you advance the gathering or receive the money! ");
    s.OrderListClass = QStringLiteral("TfrmSelectSOrder");
    s.OrderListCaption = QStringLiteral("Bill List");
    s.OrderListKey = QStringLiteral("SQLSelectSOrder");
    s.OrderListLinesKey = QStringLiteral("SQLSelectSOrderDetail");
    // The prefix a is a table alias, so the list query has to give its header table that alias.
    // The coalesce makes a null StopFlag count as not stopped; a plain comparison with 0 would
    // drop those orders from the list.
    s.OrderListFilter = QStringLiteral("coalesce(a.StopFlag, 0) = 0");

    s.ReWindow = QStringLiteral("TfrmSaleReturnOrder");
    s.ReModule = QStringLiteral("frmSaleReturnOrder");
    s.ReTable = QStringLiteral("XSReOrder");
    s.ReLinesTable = QStringLiteral("XSReOrderDetail");
    // StockSourceKeys and StockSourceLinesKeys in stockSales repeat this key and the next at index
    // 1, so renaming one means changing both places.
    s.ReHeaderKey = QStringLiteral("SQLXSReOrder");
    s.ReLinesKey = QStringLiteral("SQLXSReOrderDetail");
    s.ReBillType = QStringLiteral("XSReOrder");
    s.ReJXFlag = 3;
    // A return moves goods and money against the order it belongs to. The order has StockInOutFlag
    // 1 and MoneyIn true, so the return has 0 here and ReRefundIn false. The purchase row mirrors
    // this with 0 and false for the order, 1 and true for the return.
    s.ReStockInOutFlag = 0;
    s.ReStockWithCost = false;
    s.ReRefundIn = false;
    // The two sides use different values, 2 here and 1 for purchase, so the number must not be
    // written into shared code.
    s.ReReturnQtyKind = 2;
    s.RePartnerTag = 2;
    s.ReRedCopy.NegatedHeader = {QStringLiteral("Amount"), QStringLiteral("PreAmount"), QStringLiteral("TaxAmount"),
                                 QStringLiteral("SaleAmount"), QStringLiteral("CKAmount")};
    // Zeroed columns describe progress and not amounts. The copy is a new document on which
    // nothing has been finished or moved, so taking over FinishFlag or OutStoreQty would give it a
    // history that belongs to the original.
    s.ReRedCopy.ZeroedHeader = {QStringLiteral("FinishFlag")};
    s.ReRedCopy.NegatedLines = {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
                                QStringLiteral("SaleAmount"), QStringLiteral("CKAmount")};
    s.ReRedCopy.ZeroedLines = {QStringLiteral("OutStoreQty")};
    s.ReRedCopy.MemoPrefix = QStringLiteral("Invalied bill [");
    // Three memos for the posting and three for the reversal, each set in the order stock,
    // advance, stock with payment. ReBoxes lists its captions in that same order.
    s.ReStockMemo = QStringLiteral("The bill is generated from the Stock-out  of Sales Return Order '");
    s.ReAdvanceMemo = QStringLiteral("The bill is generated from the Advance gathering  of Sales Return Order '");
    s.ReStockAndPayMemo = QStringLiteral("The bill is generated from the Stock-out  and Gathering of Sales Return Order '");
    s.ReRedStockMemo = QStringLiteral("The bill is generated from the Stock-out  of invalided Sales Return Order '");
    s.ReRedAdvanceMemo =
        QStringLiteral("The bill is generated from the Advance gathering  of invalided Sales Return Order '");
    s.ReRedStockAndPayMemo =
        QStringLiteral("The bill is generated from the Stock-out  and Gathering of invalided Sales Return Order '");
    s.ReEmptyAudit = QStringLiteral("The empty bill can not be audited!");
    s.ReAudited = QStringLiteral("The bill  has  audited,it can not be audited again!");
    s.ReMovedLines = QStringLiteral("The order has occurred the stock taking, unable to anti-audit");
    s.ReNotAudited = QStringLiteral("The order has not audit,unable to anti-audit!");
    s.ReReversed = QStringLiteral("The bill has invalied,it can not be invalied again");
    s.ReNotAuditedReversal = QStringLiteral("The bill has not been audited,it can not be invalied!");
    s.ReCaption = QStringLiteral("Sales Return Order");
    s.RePartnerLabel = QStringLiteral("Client");
    s.ReSourceLabel = QStringLiteral("Order Bill No.");
    s.RePreAmountLabel = QStringLiteral("Advance gathering");
    s.ReAccountLabel = QStringLiteral("Gathering account");
    s.ReBoxes = {QStringLiteral("Stock-out"), QStringLiteral("Advance gathering"),
                 QStringLiteral("Stock-out and Gathering")};
    s.ReListClass = QStringLiteral("TfrmSelectReSOrder");
    s.ReListCaption = QStringLiteral("Bill List");
    s.ReListKey = QStringLiteral("SQLSelectSReOrder");
    s.ReListLinesKey = QStringLiteral("SQLSelectSReOrderDetail");
    // The same dialog class as OrderListClass, because a sales return order is filled from a sales
    // order.
    s.ReSourceList = QStringLiteral("TfrmSelectSOrder");
    s.ReSourceMemo = QStringLiteral("The bill is generated from the Sales Order'");
    s.ReNotMoved = QStringLiteral("The goods under  this purchase order has not delivered in warehouse!");
    s.ReNotEditing = QStringLiteral("The bill is not in editor state! You can't choose order");
    // The pad rows and the cost amount flag are set for sales only; purchase() assigns neither of
    // them.
    s.ReFillPadRows = 20;
    s.ReFillCostAmount = true;
    s.ReNoDate = QStringLiteral("Billing date can not be empty!");
    s.ReNoPartner = QStringLiteral("The client can not be empty!");
    s.ReNoStore = QStringLiteral("Please choose the Warehouse when you receive payment or Stock-out!");
    s.ReNoLines = QStringLiteral("Bill list can not be empty! ");
    s.ReNoAdvance = QStringLiteral("Please input the Advance gathering When you advance the gathering! ");
    s.ReNoAccount =
        QStringLiteral("Please choose the Gathering account when you advance the gathering or receive the money!");
}

// Builds the purchase row in a local value and returns it by value. PurchaseSide() is the only
// caller here, so the long list of assignments runs once per program.
TradeSide purchase()
{
    TradeSide s;
    s.OrderWindow = QStringLiteral("TfrmBuyOrder");
    s.OrderTable = QStringLiteral("JHOrder");
    s.OrderLinesTable = QStringLiteral("JHOrderDetail");
    s.AmountColumn = QStringLiteral("BuyAmount");
    // The quantity already received on a line. The same column is in OrderRedCopy.ZeroedLines, and
    // the order window compares the entered quantity with it. If the column is renamed, both
    // entries and the database must change together.
    s.MovedQtyColumn = QStringLiteral("InStoreQty");
    // The stock and payment links are separate columns because an order can be settled with a
    // stock bill, with an advance or with both.
    s.StockLinkColumn = QStringLiteral("CKJHCheckOrderNO");
    s.PayLinkColumn = QStringLiteral("JHPayOrderNO");

    // Table name and bill type have the same text but are separate fields, so changing one does
    // not change the other.
    s.StockTable = QStringLiteral("CKJHCheck");
    s.StockBillType = QStringLiteral("CKJHCheck");
    s.PayTable = QStringLiteral("JHPay");
    s.PayBillType = QStringLiteral("JHPay");
    // These pointers decide which BillPosting functions the shared posting code runs. They have to
    // come from the same side as the tables named above and the partner column below; one taken
    // from the sales side would compile just as well, because the field types are the same.
    s.InsertStockBill = &BillPosting::InsertCKJHCheck;
    s.InsertStockBillLines = &BillPosting::InsertCKJHCheckDetail;
    s.InsertPayBill = &BillPosting::InsertJHPay;
    s.InsertPayBillLine = &BillPosting::InsertJHPayDetail;
    s.AddStockPaid = &BillPosting::UpdateCKJHCheckPaid;

    s.PartnerColumn = QStringLiteral("SupplierNo");
    s.UpdatePay = &BillPosting::UpdateJHPay;
    s.UpdateBalance = &BillPosting::UpdateSupplierBalance;
    // Money leaves the company on this side and goods come in, so MoneyIn is false and
    // StockInOutFlag is 0. The sales row has the opposite of both, and of ChangCPrice and
    // RedStockWithCost too.
    s.MoneyIn = false;
    s.StockInOutFlag = 0;
    s.ChangCPrice = 1;
    s.JXFlag = 0;
    s.RedStockWithCost = true;

    // CKAmount is absent from both lists, unlike in the sales order, where header and lines carry
    // a cost amount beside the selling amount.
    s.OrderRedCopy.NegatedHeader = {QStringLiteral("Amount"), QStringLiteral("PreAmount"),
                                    QStringLiteral("TaxAmount"), QStringLiteral("BuyAmount")};
    s.OrderRedCopy.ZeroedHeader = {QStringLiteral("FinishFlag")};
    s.OrderRedCopy.NegatedLines = {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
                                   QStringLiteral("BuyAmount")};
    // Received and returned quantities start again at 0 in the reversal. Copied over, they would
    // claim goods movements that the reversal itself never had.
    s.OrderRedCopy.ZeroedLines = {QStringLiteral("InStoreQty"), QStringLiteral("ReturnQty")};
    s.OrderRedCopy.MemoPrefix = QStringLiteral("Invalided Bill [");

    s.EmptyAuditRefusal = QStringLiteral("The empty bill can not be audited!");
    s.AuditedRefusal = QStringLiteral("The bill  has  audited,it can not be audited again!");
    s.MovedLinesRefusal = QStringLiteral("The order has occurred the stock taking, unable to anti-audit!");
    s.NotAuditedRefusal = QStringLiteral("The order has not audit,unable to anti-audit!");
    s.ReversedRefusal = QStringLiteral("The bill has invalied,it can not be invalied again!");
    s.NotAuditedReversal = QStringLiteral("The bill has not been audited,it can not be invalied!");
    // The order of the six memos is stock, advance, stock with payment, first for the audit and
    // then for the reversal. All of them end in the opening apostrophe for memo().
    s.StockMemo = QStringLiteral("The bill is generated from the Stock-in  of Purchase Order '");
    s.AdvanceMemo = QStringLiteral("The bill is generated from the Advance Payment  of Purchase Order '");
    s.StockAndPayMemo = QStringLiteral("The bill is generated from the Stock-in  and Paid of Purchase Order '");
    s.RedStockMemo = QStringLiteral("The bill is generated from the Stock-in  of invalided Purchase Order '");
    s.RedAdvanceMemo = QStringLiteral("The bill is generated from the Advance payment  of invalided Purchase Order'");
    s.RedStockAndPayMemo =
        QStringLiteral("The bill is generated from the Stock-in  and Paid  of invalided Purchase Order'");

    // ---- The purchase stock bill ----
    s.StockWindow = QStringLiteral("TfrmCKJHOrder");
    s.StockModule = QStringLiteral("frmCKJHOrder");
    s.StockLinesTable = QStringLiteral("CKJHCheckDetail");
    s.StockPayLinesTable = QStringLiteral("JHPayDetail");
    // Equal to ReTable further down, since the returns received by the stock bill are the purchase
    // return orders.
    s.StockReturnOrderTable = QStringLiteral("JHReOrder");
    s.StockPartnerName = QStringLiteral("SupplierName");
    s.StockPartnerTag = 1;
    // Equal to ReJXFlag below and different from JXFlag 0, which marks the plain purchase.
    s.StockReturnJXFlag = 1;
    s.StockLastBuyPrice = true;
    // Sets the index for the paired lists of the purchase stock bill: 0 is receiving and 1 is
    // return, as with delivery and return on the sales side.
    s.StockKindNames = {QStringLiteral("Purchase receiving"), QStringLiteral("Purchase return")};
    s.StockRedCopy.NegatedHeader = {QStringLiteral("Amount"), QStringLiteral("CKAmount"), QStringLiteral("PayAmount"),
                                    QStringLiteral("AdjustAmount")};
    s.StockRedCopy.NegatedLines = {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
                                   QStringLiteral("BuyAmount"), QStringLiteral("CKAmount")};
    s.StockRedCopy.MemoPrefix = QStringLiteral("Invalided bill [");
    s.StockRedPayMemos = {
        QStringLiteral("The bill is generated from the Paid  of invalided Purchase Bill(Purchase receiving) '"),
        QStringLiteral("The bill is generated from the Paid  of invalided Purchase Bill(Purchase return) '")};
    s.StockEmptyAudit = QStringLiteral("The empty bill can not be audited!");
    s.StockKindRefusal = QStringLiteral("Please choose the Purchase Type!");
    s.StockSourceFinished =
        QStringLiteral("The purchase order quoted in this bill is completed, and can't re-enter stocks");
    s.StockSourceStopped = QStringLiteral("The purchase order quoted in this bill is stopped, and can't re-enter stocks");
    s.StockAudited = QStringLiteral("The bill  has  audited,it can not be audited again!");
    s.StockPaidRefusal = QStringLiteral("The Bill has paid, unable to anti-audit!");
    s.StockNotAudited = QStringLiteral("The bill  has not  audited,, unable to anti-audit!");
    s.StockGeneratedRefusal = QStringLiteral("The bill is generated from the Purchase Order,unable to anti-audit!");
    s.StockReversed = QStringLiteral("The bill has invalied,it can not be invalied again!");
    s.StockNotAuditedReversal = QStringLiteral("The bill has not been audited,it can not be invalied!");
    s.StockCaption = QStringLiteral("Purchase Bill");
    s.StockPartnerLabel = QStringLiteral("Supplier");
    s.StockKindLabel = QStringLiteral("Purchase Type");
    s.StockAccountLabel = QStringLiteral("Payment account");
    s.StockPatchLabel = QStringLiteral("Payment amount");
    s.StockPaidLabel = QStringLiteral("Total payment");
    s.StockListClass = QStringLiteral("TfrmSelectCKJHOrder");
    s.StockListCaption = QStringLiteral("Select Purchase Bill");
    s.StockListKey = QStringLiteral("SQLSelectCKJH");
    s.StockListLinesKey = QStringLiteral("SQLSelectCKJHDetail");
    s.StockSourceLists = {QStringLiteral("TfrmSelectBOrder"), QStringLiteral("TfrmSelectReBOrder")};
    s.StockSourceKeys = {QStringLiteral("SQLJHOrder"), QStringLiteral("SQLJHReOrder")};
    s.StockSourceLinesKeys = {QStringLiteral("SQLJHOrderDetail"), QStringLiteral("SQLJHReOrderDetail")};
    s.StockSourceMemos = {QStringLiteral("The bill is generated from the  Purchase Order ["),
                          QStringLiteral("The bill is generated from Purchase Return Order '")};
    // The marks differ by kind: a purchase order gives "[A7]" and a return order gives "'A7'".
    // Each end has to fit the text at the same index of StockSourceMemos.
    s.StockSourceMemoEnds = {QStringLiteral("]"), QStringLiteral("'")};
    // Only the return takes true; on the sales side both kinds do.
    s.StockSourceCostPrice = {false, true};
    s.StockNotEditing = QStringLiteral("The bill is not in editor state! You can't choose order!");
    s.StockChooseKind = QStringLiteral("Please choose the Purchase Type!");
    s.StockNoDate = QStringLiteral("Billing date can not be empty!");
    s.StockNoPartner = QStringLiteral("The supplier can not be empty! ");
    s.StockNoStore = QStringLiteral("The warehouse can not be empty!");
    s.StockNoLines = QStringLiteral("Bill list can not be empty! ");
    s.StockNoAccount = QStringLiteral("Please choose the payment account when you pay for the money! ");
    s.StockPartnerEdit = QStringLiteral("suidbSupplier");
    s.StockPaidBox = QStringLiteral("Paid");
    // The order window.
    s.OrderCaption = QStringLiteral("Purchase Order");
    s.OrderFooter = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("BuyAmount"),
                     QStringLiteral("TaxAmount"), QStringLiteral("Amount")};
    s.ReloadBeforeAudit = true;
    s.PartnerLabel = QStringLiteral("Supplier");
    s.PartnerTag = 1;
    s.PartnerNameColumn = QStringLiteral("SupplierName");
    s.PartnerEdit = QStringLiteral("suidbSupplier");
    s.PartnerButton = QStringLiteral("btSupplier");
    s.DeliveryLabel = QStringLiteral("Delivery date");
    s.EmployeeLabel = QStringLiteral("Seller");
    s.StoreBoxCaption = QStringLiteral("Stock-in ");
    s.PayBoxCaption = QStringLiteral("Advance payment");
    s.PayNStoreBoxCaption = QStringLiteral("Stock-in  and Paid");
    s.PreAmountLabel = QStringLiteral("Advance payment");
    s.AccountLabel = QStringLiteral("Payment account");
    // Having a text here switches on the check in DetailFieldChanged for this side. With 6 already
    // received, entering 4 shows the hint and puts the quantity back to 6.
    s.MovedQtyHint = QStringLiteral("订货数量不能小于入库数量!");
    s.NoDateText = QStringLiteral("Billing date can not be empty!");
    s.NoPartnerText = QStringLiteral("The supplier can not be empty!");
    s.NoStoreText = QStringLiteral("Please choose the Warehouse when you pay for the money or Stock-in!");
    s.NoLinesText = QStringLiteral("Bill list can not be empty!");
    s.NoAdvanceText = QStringLiteral("Please input the advance payment When you advance the payment!");
    s.NoAccountText =
        QStringLiteral("Please choose the payment account when you advance the payment or pay for the money! ");
    s.OrderListClass = QStringLiteral("TfrmSelectBOrder");
    s.OrderListCaption = QStringLiteral("Order List");
    s.OrderListKey = QStringLiteral("SQLSelectBOrder");
    s.OrderListLinesKey = QStringLiteral("SQLSelectBOrderDetail");
    s.OrderListFilter = QStringLiteral("coalesce(a.StopFlag, 0) = 0");
    // The call may stand anywhere in this function, because the helper assigns only fields that
    // purchase() leaves alone and reads none.
    expensePayPurchase(s);

    // ---- The purchase return order ----
    s.ReWindow = QStringLiteral("TfrmBuyReturnOrder");
    s.ReModule = QStringLiteral("frmBuyReturnOrder");
    s.ReTable = QStringLiteral("JHReOrder");
    s.ReLinesTable = QStringLiteral("JHReOrderDetail");
    s.ReHeaderKey = QStringLiteral("SQLJHReOrder");
    s.ReLinesKey = QStringLiteral("SQLJHReORderDetail");
    s.ReBillType = QStringLiteral("JHReOrder");
    s.ReJXFlag = 1;
    // Returned goods go out and the refund comes in, so this is 1 and ReRefundIn is true, the
    // reverse of StockInOutFlag and MoneyIn above. ReStockWithCost matches the order's
    // RedStockWithCost, as both send purchased goods back out of stock.
    s.ReStockInOutFlag = 1;
    s.ReStockWithCost = true;
    s.ReRefundIn = true;
    s.ReReturnQtyKind = 1;
    s.RePartnerTag = 1;
    s.ReRedCopy.NegatedHeader = {QStringLiteral("Amount"), QStringLiteral("PreAmount"), QStringLiteral("TaxAmount"),
                                 QStringLiteral("BuyAmount")};
    s.ReRedCopy.ZeroedHeader = {QStringLiteral("FinishFlag")};
    s.ReRedCopy.NegatedLines = {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
                                QStringLiteral("BuyAmount")};
    // Only the moved quantity is reset. The order's own copy rule also clears ReturnQty, which is
    // not listed for a return order.
    s.ReRedCopy.ZeroedLines = {QStringLiteral("InStoreQty")};
    s.ReRedCopy.MemoPrefix = QStringLiteral("Invalided Bill [");
    s.ReStockMemo = QStringLiteral("The bill is generated from the Stock-in  of Purchase Return Order '");
    s.ReAdvanceMemo = QStringLiteral("The bill is generated from the Advance Payment  of Purchase Return Order '");
    s.ReStockAndPayMemo = QStringLiteral("The bill is generated from the Stock-in  and Paid of Purchase Return Order '");
    s.ReRedStockMemo = QStringLiteral("The bill is generated from the Stock-in  of invalided Purchase Return Order '");
    s.ReRedAdvanceMemo =
        QStringLiteral("The bill is generated from the Advance payment  of invalided Purchase Return Order'");
    s.ReRedStockAndPayMemo =
        QStringLiteral("The bill is generated from the Stock-in  and Paid  of invalided Purchase Return Order'");
    s.ReEmptyAudit = QStringLiteral("The empty bill can not be audited!");
    s.ReAudited = QStringLiteral("The bill  has  audited,it can not be audited again!");
    s.ReMovedLines = QStringLiteral("The order has occurred the stock taking, unable to anti-audit!");
    s.ReNotAudited = QStringLiteral("The order has not audit,unable to anti-audit!");
    s.ReReversed = QStringLiteral("The bill has invalied,it can not be invalied again");
    s.ReNotAuditedReversal = QStringLiteral("The bill has not been audited,it can not be invalied!");
    s.ReCaption = QStringLiteral("Purchase Return Order");
    s.RePartnerLabel = QStringLiteral("Supplier");
    s.ReSourceLabel = QStringLiteral("Order Bill No.");
    s.RePreAmountLabel = QStringLiteral("Advance payment");
    s.ReAccountLabel = QStringLiteral("Payment account");
    // Three captions by position: stock, advance payment, both at once. The sales row keeps the
    // same order, so a box index means the same settlement on both sides.
    s.ReBoxes = {QStringLiteral("Stock-in"), QStringLiteral("Advance payment"), QStringLiteral("Stock-in and Paid")};
    s.ReListClass = QStringLiteral("TfrmSelectReBOrder");
    s.ReListCaption = QStringLiteral("Order List");
    s.ReListKey = QStringLiteral("SQLSelectBReOrder");
    s.ReListLinesKey = QStringLiteral("SQLSelectBReOrderDetail");
    s.ReSourceList = QStringLiteral("TfrmSelectBOrder");
    s.ReSourceMemo = QStringLiteral("The bill is generated from the Purchase Order'");
    s.ReNotMoved = QStringLiteral("The goods under  this purchase order has not receipted in warehouse!");
    s.ReNotEditing = QStringLiteral("The bill is not in editor state! You can't choose order");
    s.ReNoDate = QStringLiteral("Billing date can not be empty!");
    s.ReNoPartner = QStringLiteral("The supplier can not be empty!");
    s.ReNoStore = QStringLiteral("Please choose the Warehouse when you pay for the money or Stock-in!");
    s.ReNoLines = QStringLiteral("Bill list can not be empty! ");
    s.ReNoAdvance = QStringLiteral("Please input the advance payment When you advance the payment!");
    s.ReNoAccount =
        QStringLiteral("Please choose the payment account when you advance the payment or pay for the money!");
    return s;
}

// Sets the order's posting columns, then has the helpers add the expense bill, gathering bill,
// stock bill and order windows. Leaving out a helper would still compile, but its fields would
// stay as the type declares them and the windows would run without names or texts.
TradeSide sales()
{
    TradeSide s;
    s.OrderWindow = QStringLiteral("TfrmSaleOrder");
    s.OrderTable = QStringLiteral("XSOrder");
    s.OrderLinesTable = QStringLiteral("XSOrderDetail");
    s.AmountColumn = QStringLiteral("SaleAmount");
    // The delivered quantity, the counterpart of InStoreQty. The order's reversal rule below sets
    // it to 0.
    s.MovedQtyColumn = QStringLiteral("OutStoreQty");
    s.StockLinkColumn = QStringLiteral("CKXSCheckOrderNO");
    s.PayLinkColumn = QStringLiteral("XSReceiveOrderNO");

    s.StockTable = QStringLiteral("CKXSCheck");
    s.StockBillType = QStringLiteral("CKXSCheck");
    s.PayTable = QStringLiteral("XSReceive");
    s.PayBillType = QStringLiteral("XSReceive");
    // The sales versions of the five posting functions, in the same fields as on the purchase
    // side, so the posting code needs no branch for the side.
    s.InsertStockBill = &BillPosting::InsertCKXSCheck;
    s.InsertStockBillLines = &BillPosting::InsertCKXSCheckDetail;
    s.InsertPayBill = &BillPosting::InsertXSReceive;
    s.InsertPayBillLine = &BillPosting::InsertXSReceiveDetail;
    s.AddStockPaid = &BillPosting::UpdateCKXSCheckPaid;

    s.PartnerColumn = QStringLiteral("ClientNo");
    s.UpdatePay = &BillPosting::UpdateXSPay;
    s.UpdateBalance = &BillPosting::UpdateClientBalance;
    // Money comes in and goods go out. JXFlag is 2, leaving 3 for the return and 0 and 1 for the
    // purchase documents.
    s.MoneyIn = true;
    s.StockInOutFlag = 1;
    s.ChangCPrice = 0;
    s.JXFlag = 2;
    s.RedStockWithCost = false;

    // The sales order header carries a cost total, which SaveBill fills from the lines, so
    // CKAmount has to turn here and in the lines list for the reversal to cancel it.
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
    // The four helpers write separate groups of fields and read nothing from the row, so their
    // order does not matter and none overwrites what was set above.
    expenseSales(s);
    paySales(s);
    stockSales(s);
    orderSales(s);
    return s;
}

} // namespace

// Returns the one purchase row by reference. TfrmTradeOrder keeps such a reference as a member and
// does not copy the row, so the object has to outlive every window; being static, it lasts until
// the program ends.
const TradeSide &PurchaseSide()
{
    // Built on the first call and not at program start. If several threads arrive at once, the
    // language lets one build the row while the others wait. As the row is const, no window can
    // change a text or flag for the others.
    static const TradeSide side = purchase();
    return side;
}

// The sales counterpart of PurchaseSide(), with the same lifetime. Choosing one of the two
// functions is what fixes the side of a window.
const TradeSide &SalesSide()
{
    // A separate object from the purchase row, so asking for one side does not build the other,
    // and repeated calls return the same address.
    static const TradeSide side = sales();
    return side;
}
