#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>

// What p_inoutcurrstock answered for one movement.
struct StockMove {
    int returnMsg = 0;    // 1: refused, the stock would go below zero
    double returnQty = 0; // stock in that warehouse afterwards (unchanged when refused)
    QString goodsName;
};

// The postings of audited bills: stock, moving cost price, partner and
// account balances, paid amounts and order progress. Every routine works on
// bills as they are stored (the document has saved them, or the reversal
// copy has been inserted) through the account database's posting functions,
// one server call per routine, never a loop over lines on the client.
//
// The routines run only inside the transaction the document's audit,
// anti-audit or reversal has opened on the connection (DbError otherwise)
// and never commit; an error they raise rolls the whole operation back.
// Table and column names come from the program, never from input; every
// value is bound.
//
// Add flags: in the routines `add` true adds the amount or quantity as it
// stands (reversal copies carry negated values, so a reversal takes an
// effect back with add true); the database functions take the older AddFlag
// convention, 0 adds and 1 takes back. functionAddFlag translates.
class BillPosting {
public:
    // minusStorage: the account option "negative stock allowed".
    BillPosting(const QSqlDatabase &db, const QString &operatorName, bool minusStorage);
    // On the program's connection with the logged-in operator and options.
    static BillPosting forLogin();

    const QSqlDatabase &db() const { return m_db; }
    const QString &operatorName() const { return m_operator; }
    bool minusStorage() const { return m_minusStorage; }
    // 0 when negative stock is allowed, 1 when it is not.
    int negInFlag() const { return m_minusStorage ? 0 : 1; }
    // The database functions' AddFlag for a routine's add flag.
    static int functionAddFlag(bool add) { return add ? 0 : 1; }

    // ---- Stock and cost ------------------------------------------------

    // Moves `quantity` (signed, base unit) of a goods into (inOutFlag 0) or
    // out of (1) a warehouse. Raises nothing for a refusal: see refusal().
    StockMove InOutCurrStock(const QString &goodsNo, const QString &storeNo, double quantity, int negInFlag,
                             int inOutFlag) const;
    // Names the bill (header table and number) whose posting the following
    // stock changes of this transaction belong to, for the stock value
    // ledger (CKStockMoves). UpdateCKStock and PostLinesStock name their
    // bill themselves; line-by-line postings (InOutCurrStock,
    // UpdateCostPrice, cost adjustments) call this first.
    void SetStockBill(const QString &headerTable, const QString &orderNo) const;
    // Recomputes the goods' moving cost price for `quantity` at `price`
    // entering (0) or leaving (1); call it before posting the same quantity.
    // Returns the new cost price.
    double UpdateCostPrice(const QString &goodsNo, int inOutFlag, double quantity, double price) const;
    // The error text for a refused line movement; empty when the move stands
    // (not refused, or negative stock allowed).
    QString refusal(const StockMove &move) const;

    // Posts every stored line of bill `orderNo` of header table `tableName`
    // (lines in tableName + "Detail") through p_updateckstock, with the
    // flags of the documents' posting table. Raises the whole-bill refusal
    // (billRefusalText) when a goods would go below zero and negative stock
    // is not allowed.
    void UpdateCKStock(const QString &orderNo, const QString &tableName, int inOutFlag, int changCPrice,
                       int jxFlag, int isUnCheck, const QString &checkMan) const;
    // Posts the stored lines of bill `orderNo` one by one in SerialNo order,
    // in one server call: each line's Quantity into (0) or out of (1) the
    // warehouse named by the header column `storeColumn`; with cost, the
    // cost price first moves at the line column `priceColumn` ("Price", or
    // "CKPrice" for the beginning stock). Raises the line refusal
    // (lineRefusalText) of the first refused line.
    void PostLinesStock(const QString &headerTable, const QString &orderNo, int inOutFlag, bool withCost,
                        const QString &priceColumn = QStringLiteral("Price"),
                        const QString &storeColumn = QStringLiteral("StoreNo")) const;
    // Every goods of the stored lines of bill `orderNo` in `linesTable`
    // gets LastBuyDate := date and LastBuyPrice := the line's Price, unless
    // its LastBuyDate is later than that date (a later purchase stays).
    void UpdateLastBuyPrice(const QString &linesTable, const QString &orderNo, const QDate &date) const;

    // Order progress: for every stored line of bill `orderNo` in
    // `linesTable`, p_updatejxorderfinishi on the source order line
    // (mode 1: RelatedOrderNo + OrderSerialNo) or on the line itself
    // (mode 2: OrderNo + SerialNo) with the line's Quantity; jxFlag names
    // the kind of order (0 purchase, 1 purchase return, 2 sales, 3 sales
    // return).
    void UpdateOrderFinished(const QString &linesTable, const QString &orderNo, bool add, int jxFlag,
                             int mode) const;
    // Manufacturing progress: every stored line with a RelatedOrderNo moves
    // the taken quantity of its manufacturing-order line (take 1 adds,
    // anything else takes back).
    void UpdateManuFinished(const QString &linesTable, const QString &orderNo, int take) const;

    // ---- Payables, receivables, balances -------------------------------

    // p_updatejhpay / p_updatexspay on the generated bill `orderNo`.
    void UpdateJHPay(const QString &orderNo, int intType, int isQingKuan, int isUnCheck, int blnAddFlag,
                     int blnGetJHPay, const QString &checkMan) const;
    void UpdateXSPay(const QString &orderNo, int intType, int isQingKuan, int isUnCheck, int blnAddFlag,
                     int blnGetJHPay, const QString &checkMan) const;
    // field 0 NeedPay (NeedRecive), any other AdvanceAmount. Raises when
    // the partner or account has no row.
    void UpdateSupplierBalance(const QString &supplierNo, int field, double amount, bool add) const;
    void UpdateClientBalance(const QString &clientNo, int field, double amount, bool add) const;
    void UpdateAccountAmount(const QString &accSubjectNo, bool add, double amount) const;
    // Adds to PayAmount and AdjustAmount of a stock bill.
    void UpdateCKJHCheckPaid(const QString &orderNo, double payAmount, double adjustAmount) const;
    void UpdateCKXSCheckPaid(const QString &orderNo, double payAmount, double adjustAmount) const;
    // PayAmount := the signed amount, AdjustAmount := 0.
    void SetPayAmount(const QString &table, const QString &orderNo, double amount, bool add) const;
    // The stored lines of payment (receipt) bill `orderNo` settle the bills
    // they name: NowCollated into PayAmount, Adjust into AdjustAmount of
    // CKJHCheck (TableType 1) or JHExpense (TableType 2); sales: CKXSCheck
    // and XSExpense.
    void CollateJHLines(const QString &orderNo, bool add) const;
    void CollateXSLines(const QString &orderNo, bool add) const;
    // kind 1 purchase, 2 sales: the stored lines of return order `orderNo`
    // add their Quantity to ReturnQty of the order lines they come from.
    void UpdateOrderReturnQty(int kind, const QString &orderNo, bool add) const;
    // The same reached from a stock bill's stored lines (in `linesTable`)
    // through the return-order lines they come from.
    void UpdateReturnQtyByReOrder(int kind, const QString &linesTable, const QString &orderNo, bool add) const;
    // kind 0 open debt (NeedRecive − AdvanceAmount), 1 SDayMax, 2
    // SAmountMax, two decimals; 0 for other kinds and unknown clients.
    double GetClientCredit(const QString &clientNo, int kind) const;

    // ---- Texts ----------------------------------------------------------

    // The refusal of a line movement, naming the goods and its stock.
    static QString lineRefusalText(const QString &goodsName, double stockQty);
    // The refusal of a whole-bill posting, naming the goods.
    static QString billRefusalText(const QString &goodsName);

    // ==== Related bills and generated bills (BillPostingLinks.cpp) =======
    //
    // Tables and columns are names written in the program (sqlName checks
    // and quotes them); bill numbers and values are bound. The reading
    // routines may run outside a transaction; the writing ones only inside
    // the document's. None of them shows a message; database errors and
    // refusals are thrown (DbError).

    // The audit flag of a bill and the completion and stop flags of the
    // order its BillOrderNo names; 0 for each value that is NULL or absent.
    struct SourceOrderState {
        int CheckFlag = 0;
        int FinishFlag = 0;
        int StopFlag = 0;
    };

    // Sets `column` of bill `orderNo` to the value, bound as text (an empty
    // value stores empty text).
    void SetBillField(const QString &table, const QString &orderNo, const QString &column,
                      const QString &value) const;
    // The column's value as text; empty when it is NULL or the bill has no row.
    QString GetBillField(const QString &table, const QString &column, const QString &orderNo) const;
    // True when the column of the bill equals 1; false otherwise and for a
    // bill that has no row.
    bool IsBillFlagSet(const QString &table, const QString &column, const QString &orderNo) const;
    // The same on the first bill (by OrderNo) whose BillOrderNo is `sourceNo`.
    bool IsBillFlagSetByBillOrderNo(const QString &table, const QString &column, const QString &sourceNo) const;
    // True when the bill was generated (BillOrderNo not empty) and an audited
    // bill of `otherTable` with SettleTypeFlag 1 or 3 names it in
    // `linkColumn`. A bill entered by hand is answered without a query of
    // the other table.
    bool HasCheckedLinkedBill(const QString &table, const QString &otherTable, const QString &orderNo,
                              const QString &linkColumn) const;
    // The same with CollateType 1 in place of the SettleTypeFlag condition.
    bool HasCollatedLinkedBill(const QString &table, const QString &otherTable, const QString &orderNo,
                               const QString &linkColumn) const;
    // One query over the bill (a) and the order its BillOrderNo names (b).
    SourceOrderState GetSourceOrderState(const QString &table, const QString &orderTable,
                                         const QString &orderNo) const;
    // True when the bill was generated (BillOrderNo not empty) and an audited
    // bill of a catalogued window names it in a link column (the column named
    // after the table: JHPayOrderNo for JHPay, CKJHCheckOrderNo for CKJHCheck).
    bool IsGeneratedByAuditedBill(const QString &table, const QString &orderNo) const;

    // A definitive number of bill type `billType` (NextBillNumber, commit 1)
    // taken on this connection inside the open transaction, so a rollback
    // gives it back. Throws the fetch failure when there is none.
    QString NextGeneratedNumber(const QString &billType) const;

    // Generated stock bills, from the stored bill `sourceNo` of the window
    // `sourceWindow` (class or form name of a BillCatalogue row; its tables
    // are the source): one insert … select each. The header is audited by
    // the operator on the server's date, carries BillOrderNo = the source
    // and the source's reversal marks; InOutTypeNo 2 when the source window
    // is a return order (catalogue trait ReturnOrder), else 1; CollateType 1
    // when the source's SettleTypeFlag is 3. A source without a partner or
    // warehouse column gives NULL there. The lines take CKPrice from the
    // line's Price (purchase receiving) or the goods' cost price (purchase
    // returns and every sales line); the header's Amount and CKAmount are
    // then summed from the new lines.
    void InsertCKJHCheck(const QString &sourceWindow, const QString &sourceNo, const QString &newNo,
                         const QString &memo) const;
    void InsertCKJHCheckDetail(const QString &sourceWindow, const QString &sourceNo, const QString &newNo) const;
    void InsertCKXSCheck(const QString &sourceWindow, const QString &sourceNo, const QString &newNo,
                         const QString &memo) const;
    void InsertCKXSCheckDetail(const QString &sourceWindow, const QString &sourceNo, const QString &newNo) const;
    // Generated payment (receipt) bills, through the database's one writer of
    // them (p_insertgeneratedpay), which also writes the settling payment of
    // a stock bill paid at audit. payType 2: an advance of the source's
    // PreAmount; 1: payment of the source's Amount; negated when `positive`
    // is false.
    void InsertJHPay(const QString &sourceWindow, const QString &sourceNo, const QString &payNo,
                     const QString &memo, int payType, bool positive) const;
    void InsertXSReceive(const QString &sourceWindow, const QString &sourceNo, const QString &payNo,
                         const QString &memo, int payType, bool positive) const;
    // The single line of payment `payNo` settling bill `settledNo` with the
    // source's Amount (negated when `positive` is false).
    void InsertJHPayDetail(const QString &sourceWindow, const QString &sourceNo, const QString &payNo,
                           const QString &settledNo, const QString &memo, bool positive) const;
    void InsertXSReceiveDetail(const QString &sourceWindow, const QString &sourceNo, const QString &payNo,
                               const QString &settledNo, const QString &memo, bool positive) const;

    // Removes bill `orderNo` of header table `table` (lines first), which the
    // audit of bill `sourceNo` generated: an order's anti-audit. Refuses a
    // bill whose BillOrderNo is not `sourceNo`, one that has been reversed
    // (HasRed 1) and one that has been collated since: paid or adjusted
    // beyond what the source's own generated payments settled, or named by a
    // payment line of any other payment. A bill that no longer exists is
    // nothing to remove.
    void RemoveGeneratedBill(const QString &table, const QString &orderNo, const QString &sourceNo) const;

private:
    void requireTransaction() const;
    QSqlDatabase m_db;
    QString m_operator;
    bool m_minusStorage;
};
