#pragma once
#include "documents/engine/BillPosting.h"
#include "documents/engine/RedCopy.h"

#include <QString>
#include <QStringList>

// One side of the trade documents: purchase (suppliers, payables, payments,
// stock in) or sales (clients, receivables, receipts, stock out). The twin
// documents of both sides are one class each over this table; everything in
// which the twins differ is a column of the side's row: table and column
// names, bill types, the posting routines and their flags, and every text,
// exactly as the window shows or stores it (double and trailing blanks,
// missing stops and odd spellings included). A behaviour that differs
// between the sides is a column too, never a test of which side it is.
//
// Names are written here only and reach SQL through sqlName; nothing of a
// row comes from input.
struct TradeSide {
    // A posting routine of BillPosting that differs by side.
    using PayRoutine = void (BillPosting::*)(const QString &orderNo, int intType, int isQingKuan, int isUnCheck,
                                             int blnAddFlag, int blnGetJHPay, const QString &checkMan) const;
    using BalanceRoutine = void (BillPosting::*)(const QString &partnerNo, int field, double amount,
                                                 bool add) const;
    using InsertStock = void (BillPosting::*)(const QString &sourceWindow, const QString &sourceNo,
                                              const QString &newNo, const QString &memo) const;
    using InsertStockLines = void (BillPosting::*)(const QString &sourceWindow, const QString &sourceNo,
                                                   const QString &newNo) const;
    using InsertPay = void (BillPosting::*)(const QString &sourceWindow, const QString &sourceNo,
                                            const QString &payNo, const QString &memo, int payType,
                                            bool positive) const;
    using InsertPayLine = void (BillPosting::*)(const QString &sourceWindow, const QString &sourceNo,
                                                const QString &payNo, const QString &settledNo,
                                                const QString &memo, bool positive) const;
    using StockPaid = void (BillPosting::*)(const QString &orderNo, double payAmount, double adjustAmount) const;

    // ---- The order (purchase order / sales order) ----------------------
    QString OrderWindow;     // BillCatalogue class: "TfrmBuyOrder"
    QString OrderTable;      // "JHOrder"
    QString OrderLinesTable; // "JHOrderDetail"
    QString AmountColumn;    // the amount before tax: "BuyAmount" / "SaleAmount"
    QString MovedQtyColumn;  // the quantity received or delivered: "InStoreQty" / "OutStoreQty"
    QString StockLinkColumn; // the generated stock bill: "CKJHCheckOrderNO"
    QString PayLinkColumn;   // the generated payment or receipt: "JHPayOrderNO"

    // ---- Generated bills -----------------------------------------------
    QString StockTable;      // "CKJHCheck"
    QString StockBillType;   // JBBill type of the generated stock bill
    QString PayTable;        // "JHPay" / "XSReceive"
    QString PayBillType;     // JBBill type of the generated payment or receipt
    InsertStock InsertStockBill = nullptr;           // InsertCKJHCheck / InsertCKXSCheck
    InsertStockLines InsertStockBillLines = nullptr; // …Detail
    InsertPay InsertPayBill = nullptr;               // InsertJHPay / InsertXSReceive
    InsertPayLine InsertPayBillLine = nullptr;       // …Detail
    StockPaid AddStockPaid = nullptr;                // UpdateCKJHCheckPaid / UpdateCKXSCheckPaid

    // ---- Partner, money and stock ---------------------------------------
    QString PartnerColumn;                   // "SupplierNo" / "ClientNo"
    PayRoutine UpdatePay = nullptr;          // UpdateJHPay / UpdateXSPay
    BalanceRoutine UpdateBalance = nullptr;  // UpdateSupplierBalance / UpdateClientBalance
    bool MoneyIn = false;   // the side's money enters the account (sales) or leaves it (purchase)
    int StockInOutFlag = 0; // direction of the order's stock bill: 0 into stock, 1 out of it
    int ChangCPrice = 0;    // 1: the stock bill moves the cost price (purchase receiving)
    int JXFlag = 0;         // stock movement kind: 0 purchase stock-in, 2 sales stock-out
    bool RedStockWithCost = false; // the reversal's stock posting moves the cost price

    // What the order's reversal copy stores negated and as 0.
    TRedCopyColumns OrderRedCopy;

    // ---- Texts of the order ---------------------------------------------
    QString EmptyAuditRefusal;   // "The empty bill can not be audited!"
    QString AuditedRefusal;      // "The bill  has  audited,it can not be audited again!"
    QString MovedLinesRefusal;   // anti-audit of settlement 0 with received (delivered) lines
    QString NotAuditedRefusal;   // anti-audit of a bill that is not audited
    QString ReversedRefusal;     // "The bill has invalied,it can not be invalied again!"
    QString NotAuditedReversal;  // reversal of a bill that is not audited
    // Memos of the generated bills: the text, then the order's number and "'".
    QString StockMemo;           // settlement 1
    QString AdvanceMemo;         // settlement 2
    QString StockAndPayMemo;     // settlement 3, the stock bill and the payment (receipt)
    QString RedStockMemo;        // reversal, settlement 1
    QString RedAdvanceMemo;      // reversal, settlement 2
    QString RedStockAndPayMemo;  // reversal, settlement 3

    // ---- The stock bill (purchase stock bill / sales stock bill) ---------
    // Kind 1 (receiving / delivery) moves stock in StockInOutFlag's
    // direction and raises the due amount; kind 2 (return) the other way.
    QString StockWindow;           // BillCatalogue class: "TfrmCKJHOrder"
    QString StockModule;           // module (form) name: "frmCKJHOrder"
    QString StockLinesTable;       // "CKJHCheckDetail"
    QString StockPayLinesTable;    // lines of the settling payment: "JHPayDetail"
    QString StockReturnOrderTable; // source of a return: "JHReOrder"
    QString StockPartnerName;      // header name column of the partner: "SupplierName"
    int StockPartnerTag = 1;       // picker Tag of the partner
    int StockReturnJXFlag = 1;     // JXFlag of the return kind's movement: 1 / 3
    bool StockLastBuyPrice = false; // the reversal writes the goods' last purchase price
    // The kind box's items, InOutTypeNo 1 and 2.
    QStringList StockKindNames;    // "Purchase receiving", "Purchase return"
    // The reversal copy: negated columns and memo.
    TRedCopyColumns StockRedCopy;
    // Memo of the reversal's payment (receipt), per kind: the text, the
    // reversed number and "'".
    QStringList StockRedPayMemos;
    // Refusals of the audit, anti-audit and reversal, in the window's order.
    QString StockEmptyAudit;       // "The empty bill can not be audited!"
    QString StockKindRefusal;      // a kind that is neither 1 nor 2
    QString StockSourceFinished;   // the source order is completed
    QString StockSourceStopped;    // the source order is stopped
    QString StockAudited;          // "The bill  has  audited,it can not be audited again!"
    QString StockPaidRefusal;      // anti-audit of a bill paid or adjusted
    QString StockNotAudited;       // anti-audit of a bill not audited
    QString StockGeneratedRefusal; // anti-audit of a bill an order generated
    QString StockReversed;         // "The bill has invalied,it can not be invalied again!"
    QString StockNotAuditedReversal; // reversal of a bill not audited
    // The window.
    QString StockCaption;          // "Purchase Bill"
    QString StockPartnerLabel;     // "Supplier"
    QString StockKindLabel;        // "Purchase Type"
    QString StockAccountLabel;     // "Payment account"
    QString StockPatchLabel;       // "Payment amount"
    QString StockPaidLabel;        // "Total payment"
    QString StockListClass;        // "TfrmSelectCKJHOrder"
    QString StockListCaption;      // "Select Purchase Bill"
    QString StockListKey;          // "SQLSelectCKJH"
    QString StockListLinesKey;     // "SQLSelectCKJHDetail"
    // Filling from a source: per kind the list dialog, the header and lines
    // keys, the memo (text, number, closing) and whether CKPrice is the
    // goods' cost price (else the source line's Price).
    QStringList StockSourceLists;      // "TfrmSelectBOrder", "TfrmSelectReBOrder"
    QStringList StockSourceKeys;       // "SQLJHOrder", "SQLJHReOrder"
    QStringList StockSourceLinesKeys;  // "SQLJHOrderDetail", "SQLJHReOrderDetail"
    QStringList StockSourceMemos;      // "The bill is generated from the  Purchase Order [", …
    QStringList StockSourceMemoEnds;   // "]", "'"
    QList<bool> StockSourceCostPrice;  // false, true
    QString StockNotEditing;       // source chosen while not adding
    QString StockChooseKind;       // "Please choose the Purchase Type!"
    // ValidateBill, in its order.
    QString StockNoDate;           // "Billing date can not be empty!"
    QString StockNoPartner;        // "The supplier can not be empty! "
    QString StockNoStore;          // "The warehouse can not be empty!"
    QString StockNoLines;          // "Bill list can not be empty! "
    QString StockNoAccount;        // "Please choose the payment account when you pay for the money! "
    QString StockPartnerEdit;      // the partner edit: "suidbSupplier" / "suidbClient"
    QString StockPaidBox;          // the collation box: "Paid" / "Gathering"
    // The audit writes and the anti-audit clears the bill's stamp itself
    // (CheckMan, CheckDate), besides what the pay routine writes.
    bool StockOwnStamp = false;
    // The header shows the client's credit labels (lblNeedRecive, lblMaxDay,
    // lblMaxAmount), refreshed after a source fill and (debt) the audit.
    bool CreditLabels = false;
    // ==== Expense bills and payment (receipt) bills ======================
    using CollateRoutine = void (BillPosting::*)(const QString &orderNo, bool add) const;

    // ---- The expense bill (purchase / sales expense bill) ----------------
    QString ExpenseWindow;          // BillCatalogue class: "TfrmJHExpense"
    QString ExpenseModule;          // module and form name: "frmJHExpense"
    QString ExpenseCaption;         // "Purchase Expense Bill"
    QString ExpenseTable;           // "JHExpense"
    QString ExpenseLinkColumn;      // the generated payment (receipt): "JHPayOrderNO"
    QString ExpensePartnerName;     // the header's partner name column: "SupplierName" / "ClientNAme"
    int ExpensePartnerTag = 1;      // the partner picker's Tag: 1 supplier, 2 client
    QString ExpensePartnerLabel;    // "Supplier" / "Client"
    QString ExpenseAccountLabel;    // "Payment account" / "Gathering account"
    QString ExpensePaidBox;         // the settled-at-once box: "Paid" / "Gathering"
    // The three expense types, in the box's order.
    QString PartnerPaysType;        // "supplier pay on behalf of us"
    QString WePayType;              // "we pay on behalf of supplier"
    QString SelfFeeType;            // "self-operation fee"
    // Not settled: the partner's due amount moves up (true) or down by the
    // amount of a bill the partner paid for us; the we-pay type moves it the
    // other way.
    bool PartnerPaysRaisesDue = true;
    // Settled at once: the generated payment (receipt) of a partner-pays bill
    // carries +Amount (true) or -Amount; the we-pay type the opposite sign.
    bool PartnerPaysPositiveBill = true;
    TRedCopyColumns ExpenseRedCopy;  // the reversal copy: amounts negated, "Invalided Bill ["
    QString ExpenseListDialog;       // "TfrmSelectJHExpense"
    QString ExpenseListKey;          // "SQLSelectJHExpense"
    QString ExpenseListLinesKey;     // "SQLSelectJHExpenseDetail"
    QString ExpenseMemo;             // generated bill: "The bill is generated from Paid  of Purchase Expense Bill  '"
    QString ExpenseRedMemo;          // its reversal's generated bill
    QString ExpenseDateEmpty;        // "Billing date can not be empty!"
    QString ExpensePartnerEmpty;     // "The supplier can not be empty! "
    QString ExpenseTypeEmpty;        // "The Expense Type can not be empty! "
    QString ExpenseNoLines;          // "Bill list can not be empty! "
    QString ExpenseAccountEmpty;     // "Please choose the Payment account when you pay for the money! "
    QString ExpensePaidRefusal;      // anti-audit of a bill settled since: "The bill has paid, unable to anti-audit!"

    // ---- The payment (receipt) bill ---------------------------------------
    QString PayWindow;               // BillCatalogue class: "TfrmJHPay"
    QString PayModule;               // "frmJHPay"
    QString PayCaption;              // "Payment Bill"
    QString PayLinesTable;           // "JHPayDetail"
    // The view of the bills the payment settles (PDOrderNo, TableType,
    // NeedPayAmount, PayAmount, AdjustAmount, audit and reversal marks):
    // the picker lists it and the audit checks against it.
    QString PayOpenBillsView;        // "V_JHPayOpenBills"
    CollateRoutine CollateLines = nullptr; // CollateJHLines / CollateXSLines
    QString PayPartnerName;          // "SupplierName"
    int PayPartnerTag = 1;
    QString PayPartnerLabel;         // "Supplier"
    QString PayAccountLabel;         // "Payment account"
    QString PayAmountLabel;          // "Payment amount"
    QString PayTypeLabel;            // "Payment type"
    QStringList PayTypeCaptions;     // the five pay types, PayType 1 to 5
    // The pay-type box is handled only while Save is enabled (true), or on
    // every change.
    bool PayTypeChangeNeedsSave = true;
    TRedCopyColumns PayRedCopy;      // "Invalided bill [", amounts negated
    QString PayListDialog;           // "TfrmSelectJHPay"
    QString PayListKey;              // "SQLSelectJHPay"
    QString PayListLinesKey;         // "SQLSelectJHPayDetail"
    QString PayPickerClass;          // "TfrmSelectPayDetail"
    QString PayPickerCaption;        // "UnPaid Bill"
    QString PayPickerKey;            // "SQLSelectPayDetail"
    QString PayPickerDateRefusal;    // "Please choose the  date to query!"
    QStringList PayPickerLabels;     // the two dates and the number: "Date", "To", "Bill No."
    QString PayPickerAdvanced;       // "Advanced search"
    QString PayImportFilter;         // the picker's condition: audited, not reversed, still open
    QString PayImportNotEditing;     // "The bill is not in editor state! You can't choose Purchase bill!"
    QString PayImportNoPartner;      // "The supplier can not be empty!"
    QString PayImportedHint;         // "The bill《%1》has impoted!"
    QString PayAllotNoAmount;        // "Please input payment amount!"
    QString PayDateEmpty;            // validation, in the order checked
    QString PayPartnerEmpty;
    QString PayTypeEmpty;
    QString PayAccountEmpty;
    QString PayAmountEmpty;
    QString PayNoLines;
    QString PayTotalDiffers;
    QString PayNotAuditedRefusal;    // "The bill  has not  audited,unable to anti-audit!"
    QString PayFromStockBill;        // anti-audit of a stock bill's settling payment
    QString PayFromLinkedBill;       // anti-audit of a payment an audited order or expense bill generated
    QString PayOverSettled;          // audit of a line settling more than is open: "%1" the bill

    // ---- The return order (purchase / sales return order) ----------------
    // Goods sent back against an audited order; its settlement boxes
    // generate a stock bill of the return kind, a refund of the advance or
    // both, the refund settling the stock bill.
    QString ReWindow;              // BillCatalogue class: "TfrmBuyReturnOrder"
    QString ReModule;              // module (form) name: "frmBuyReturnOrder"
    QString ReTable;               // "JHReOrder"
    QString ReLinesTable;          // "JHReOrderDetail"
    QString ReHeaderKey;           // "SQLJHReOrder"
    QString ReLinesKey;            // "SQLJHReORderDetail"
    QString ReBillType;            // numbering type: "JHReOrder"
    int ReJXFlag = 1;              // order progress kind of its own lines: 1 / 3
    int ReStockInOutFlag = 1;      // its goods leave (1, purchase) or enter (0, sales) the stock
    bool ReStockWithCost = true;   // the stock posting moves the cost price
    bool ReRefundIn = true;        // the refund enters (purchase) or leaves (sales) the account
    int ReReturnQtyKind = 1;       // UpdateOrderReturnQty's kind: 1 purchase, 2 sales
    int RePartnerTag = 1;          // picker Tag of the partner
    TRedCopyColumns ReRedCopy;     // the reversal copy
    // Memos of the generated bills: the text, the return order's number and "'".
    QString ReStockMemo, ReAdvanceMemo, ReStockAndPayMemo;
    QString ReRedStockMemo, ReRedAdvanceMemo, ReRedStockAndPayMemo;
    // Refusals of the audit, anti-audit and reversal.
    QString ReEmptyAudit, ReAudited, ReMovedLines, ReNotAudited, ReReversed, ReNotAuditedReversal;
    // The window.
    QString ReCaption;             // "Purchase Return Order"
    QString RePartnerLabel;        // "Supplier"
    QString ReSourceLabel;         // "Order Bill No."
    QString RePreAmountLabel;      // "Advance payment"
    QString ReAccountLabel;        // "Payment account"
    QStringList ReBoxes;           // "Stock-in", "Advance payment", "Stock-in and Paid"
    QString ReListClass;           // "TfrmSelectReBOrder"
    QString ReListCaption;         // "Order List"
    QString ReListKey;             // "SQLSelectBReOrder"
    QString ReListLinesKey;        // "SQLSelectBReOrderDetail"
    // Filling from the source order.
    QString ReSourceList;          // "TfrmSelectBOrder"
    QString ReSourceMemo;          // "The bill is generated from the Purchase Order'"
    QString ReNotMoved;            // hint: the order has no received (delivered) line
    QString ReNotEditing;          // the source chosen while not adding
    int ReFillPadRows = 0;         // filled lines padded to this many rows (0: not padded)
    bool ReFillCostAmount = false; // filled lines carry CKAmount at the goods' current cost
    // ValidateBill, in its order.
    QString ReNoDate, ReNoPartner, ReNoStore, ReNoLines, ReNoAdvance, ReNoAccount;

    // The memo of a generated bill: `text`, the number and "'".
    static QString memo(const QString &text, const QString &orderNo);

    // ---- The order window (TfrmTradeOrder) ------------------------------
    QString OrderCaption;         // window caption, title and log lines: "Purchase Order"
    QStringList OrderFooter;      // footer columns; the first shows "Total"
    bool ReloadBeforeAudit = false; // the audit shows the stored bill before posting
    // Header controls: the partner picker (label, Tag, name column, edit, button).
    QString PartnerLabel;         // "Supplier"
    int PartnerTag = 0;           // 1 supplier, 2 client
    QString PartnerNameColumn;    // "SupplierName"
    QString PartnerEdit;          // "suidbSupplier"
    QString PartnerButton;        // "btSupplier"
    QString DeliveryLabel;        // "Delivery date"
    QString EmployeeLabel;        // "Seller"
    QString StoreBoxCaption;      // chkSelectStore: "Stock-in "
    QString PayBoxCaption;        // chkSelectPay: "Advance payment"
    QString PayNStoreBoxCaption;  // chkSelectPayNStore: "Stock-in  and Paid"
    QString PreAmountLabel;       // "Advance payment"
    QString AccountLabel;         // "Payment account"
    // A line's quantity may not fall below its moved quantity; empty: no rule.
    QString MovedQtyHint;         // "订货数量不能小于入库数量!"
    // Saving: the checks in their order.
    QString NoDateText;           // "Billing date can not be empty!"
    QString NoPartnerText;        // "The supplier can not be empty!"
    QString NoStoreText;          // settlement 1 or 3 without a warehouse
    QString NoLinesText;          // "Bill list can not be empty!"
    QString NoAdvanceText;        // settlement 2 without an advance
    QString NoAccountText;        // settlement 2 or 3 without an account (trailing blank)
    // The search: list dialog (class, caption, keys) and its fixed condition.
    QString OrderListClass;       // "TfrmSelectBOrder"
    QString OrderListCaption;     // "Order List"
    QString OrderListKey;         // "SQLSelectBOrder"
    QString OrderListLinesKey;    // "SQLSelectBOrderDetail"
    QString OrderListFilter;      // stopped orders left out
};

// The two rows.
const TradeSide &PurchaseSide();
const TradeSide &SalesSide();
