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
    // gets LastBuyDate := date and LastBuyPrice := the line's Price.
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

private:
    void requireTransaction() const;
    QSqlDatabase m_db;
    QString m_operator;
    bool m_minusStorage;
};
