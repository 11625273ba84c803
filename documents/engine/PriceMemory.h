#pragma once
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <optional>

// A goods item found for a text typed into a goods line: its JBGoods row
// and the bar code the line keeps (the main one, or the extra one typed).
struct GoodsMatch {
    QSqlRecord goods;
    QString barCode;
};

// The active goods item (StopFlag 0) whose GoodsName, GoodsCode or BarCode
// equals `text` (first by GoodsCode), else the active goods item owning the
// extra bar code `text`; none for an empty text or no match.
std::optional<GoodsMatch> FindGoodsByText(const QSqlDatabase &db, const QString &text);
// The JBGoods row of a goods key; none when it does not exist.
std::optional<QSqlRecord> ReadGoodsRow(const QSqlDatabase &db, const QString &goodsNo);

// The starting price of a new goods line by the account's price rules:
// 0 standard price, 1 latest price to the partner, 2 the partner's price
// level (then standard, then latest), any other value the cost price times
// the account's coefficient (NULL counts as 1). A rule that finds nothing
// gives 0. The goods row is a JBGoods row (ReadGoodsRow, FindGoodsByText).
class PriceMemory {
public:
    PriceMemory(const QSqlDatabase &db, int buyPriceType, int sGetPriceType, double cPriceX, double cPriceY);
    // The logged-in account's rules; the coefficients come from its row of
    // the account register.
    static PriceMemory forLogin();

    double GetBuyPrice(const QSqlRecord &goods, const QString &supplierNo, const QString &goodsNo) const;
    double GetSalePrice(const QSqlRecord &goods, const QString &clientNo, const QString &goodsNo) const;

    double GetBuyRefPrice(const QSqlRecord &goods) const;
    // Latest stock-in price of the goods from the supplier: latest
    // OrderDate, then the larger OrderNo; audited or not.
    double GetLastBuyPrice(const QString &supplierNo, const QString &goodsNo) const;
    double GetSupplierLevelPrice(const QSqlRecord &goods, const QString &supplierNo) const;
    double GetCostMultipleBuyPrice(const QSqlRecord &goods) const;
    double GetSaleRefPrice(const QSqlRecord &goods) const;
    double GetLastSalePrice(const QString &clientNo, const QString &goodsNo) const;
    double GetClientLevelPrice(const QSqlRecord &goods, const QString &clientNo) const;
    double GetCostMultipleSalePrice(const QSqlRecord &goods) const;

private:
    QSqlDatabase m_db;
    int m_buyPriceType;
    int m_sGetPriceType;
    double m_cPriceX;
    double m_cPriceY;
};
