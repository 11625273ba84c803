#pragma once
#include <QSqlDatabase>
#include <QString>

// What p_inoutcurrstock answered for one movement.
struct StockMove {
    int returnMsg = 0;     // 1: refused, the stock would go below zero
    double returnQty = 0;  // stock in that warehouse afterwards (unchanged when refused)
    QString goodsName;
};

// The stock and cost postings of the goods documents: thin calls of the
// account database's posting functions on the caller's connection. They run
// only inside the transaction the document's audit, anti-audit or reversal
// has opened (DbError otherwise) and never commit.
class StockPosting {
public:
    // minusStorage: the account option "negative stock allowed".
    StockPosting(const QSqlDatabase &db, bool minusStorage);

    // 0 when negative stock is allowed, 1 when it is not.
    int negInFlag() const { return m_minusStorage ? 0 : 1; }

    // Moves `quantity` (signed, base unit) of a goods into (inOutFlag 0) or
    // out of (1) a warehouse. Raises nothing for a refusal: see refusal().
    StockMove inOutCurrStock(const QString &goodsNo, const QString &storeNo, double quantity, int negInFlag,
                             int inOutFlag) const;
    // Recomputes the goods' moving cost price for `quantity` at `price`
    // entering (0) or leaving (1); call it before posting the same quantity.
    // Returns the new cost price.
    double updateCostPrice(const QString &goodsNo, int inOutFlag, double quantity, double price) const;

    // The error text for a refused line movement; empty when the move stands
    // (not refused, or negative stock allowed).
    QString refusal(const StockMove &move) const;

    // The refusal of a line movement, naming the goods and its stock.
    static QString lineRefusalText(const QString &goodsName, double stockQty);
    // The refusal of a whole-bill posting, naming the goods.
    static QString billRefusalText(const QString &goodsName);

private:
    void requireTransaction() const;
    QSqlDatabase m_db;
    bool m_minusStorage;
};
