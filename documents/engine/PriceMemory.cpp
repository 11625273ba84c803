#include "documents/engine/PriceMemory.h"

#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

namespace
{
// One side of the price memory. Every name is a program constant; the
// partner and goods keys are bound.
struct PriceSide {
    const char *standardColumn; // JBGoods column of the standard price
    const char *levelPrefix;    // JBGoods level price columns: prefix + level
    const char *partnerTable;   // partner master table with PriceLevel
    const char *partnerKey;     // its key, also the stock bill header's column
    const char *billHeader;     // stock bill header and lines with Price
    const char *billLines;
};

const PriceSide BuySide{"BRefPrice", "BPriceLevel", "JBSupplier", "SupplierNo", "CKJHCheck", "CKJHCheckDetail"};
const PriceSide SaleSide{"SRefPrice", "SPriceLevel", "JBClient", "ClientNo", "CKXSCheck", "CKXSCheckDetail"};

// A numeric column of a goods row; missing columns and NULL give 0.
double goodsValue(const QSqlRecord &goods, const QString &column)
{
    return goods.indexOf(column) < 0 ? 0.0 : goods.value(column).toDouble();
}

double standardPrice(const QSqlRecord &goods, const PriceSide &side)
{
    return goodsValue(goods, QString::fromLatin1(side.standardColumn));
}

// The price of the latest stock bill line of the partner and goods: the
// latest OrderDate, then the larger OrderNo, then the later line of that
// bill. Audited or not. An empty partner or goods, or no line, gives 0.
double lastPrice(const QSqlDatabase &db, const PriceSide &side, const QString &partnerNo, const QString &goodsNo)
{
    if (partnerNo.isEmpty() || goodsNo.isEmpty())
        return 0;
    const QString sql = QStringLiteral("select d.Price from %1 d join %2 h on h.OrderNo = d.OrderNo"
                                       " where h.%3 = :partner and d.GoodsNo = :goods"
                                       " order by h.OrderDate desc nulls last, h.OrderNo desc, d.SerialNo desc"
                                       " limit 1")
                            .arg(sqlName(QString::fromLatin1(side.billLines)),
                                 sqlName(QString::fromLatin1(side.billHeader)),
                                 sqlName(QString::fromLatin1(side.partnerKey)));
    return sqlScalar(db, sql, {{QStringLiteral("partner"), partnerNo}, {QStringLiteral("goods"), goodsNo}})
        .toDouble();
}

// The partner's level price of the goods: the level price column of the
// partner's PriceLevel. Level 0 or NULL, an unknown partner, or a level
// without its column in the goods row gives 0; the column name is only ever
// one the goods row has.
double levelPrice(const QSqlDatabase &db, const PriceSide &side, const QSqlRecord &goods, const QString &partnerNo)
{
    if (partnerNo.isEmpty())
        return 0;
    const QString sql = QStringLiteral("select PriceLevel from %1 where %2 = :partner")
                            .arg(sqlName(QString::fromLatin1(side.partnerTable)),
                                 sqlName(QString::fromLatin1(side.partnerKey)));
    const int level = sqlScalar(db, sql, {{QStringLiteral("partner"), partnerNo}}).toInt();
    if (level == 0)
        return 0;
    return goodsValue(goods, QString::fromLatin1(side.levelPrefix) + QString::number(level));
}

// The cost price times the account's coefficient.
double costMultiple(const QSqlRecord &goods, double coefficient)
{
    return goodsValue(goods, QStringLiteral("CostPrice")) * coefficient;
}

double priceByRule(const QSqlDatabase &db, const PriceSide &side, int rule, double coefficient,
                   const QSqlRecord &goods, const QString &partnerNo, const QString &goodsNo)
{
    switch (rule) {
    case 0:
        return standardPrice(goods, side);
    case 1:
        return lastPrice(db, side, partnerNo, goodsNo);
    case 2: {
        if (const double p = levelPrice(db, side, goods, partnerNo); p != 0)
            return p;
        if (const double p = standardPrice(goods, side); p != 0)
            return p;
        return lastPrice(db, side, partnerNo, goodsNo);
    }
    default:
        return costMultiple(goods, coefficient);
    }
}

std::optional<QSqlRecord> firstRecord(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    return q.record();
}
} // namespace

std::optional<GoodsMatch> FindGoodsByText(const QSqlDatabase &db, const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const SqlParams params{{QStringLiteral("text"), text}};
    // A name may be shared by several goods: the one with the first code.
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("select * from JBGoods"
                                         " where coalesce(StopFlag, 0) = 0"
                                         " and (GoodsCode = :text or GoodsName = :text or BarCode = :text)"
                                         " order by GoodsCode limit 1"),
                          params);
    if (std::optional<QSqlRecord> goods = firstRecord(q))
        return GoodsMatch{*goods, goods->value(QStringLiteral("BarCode")).toString()};

    // An extra bar code belongs to one goods only (the bar-code triggers).
    QSqlQuery extra = sqlExec(db,
                              QStringLiteral("select g.* from JBGoodsBarCode b"
                                             " join JBGoods g on g.GoodsNo = b.GoodsNo"
                                             " where b.BarCode = :text and coalesce(g.StopFlag, 0) = 0"
                                             " order by g.GoodsCode limit 1"),
                              params);
    if (std::optional<QSqlRecord> goods = firstRecord(extra))
        return GoodsMatch{*goods, text};
    return std::nullopt;
}

std::optional<QSqlRecord> ReadGoodsRow(const QSqlDatabase &db, const QString &goodsNo)
{
    if (goodsNo.isEmpty())
        return std::nullopt;
    QSqlQuery q = sqlExec(db, QStringLiteral("select * from JBGoods where GoodsNo = :goods"),
                          {{QStringLiteral("goods"), goodsNo}});
    return firstRecord(q);
}

PriceMemory::PriceMemory(const QSqlDatabase &db, int buyPriceType, int sGetPriceType, double cPriceX,
                         double cPriceY)
    : m_db(db), m_buyPriceType(buyPriceType), m_sGetPriceType(sGetPriceType), m_cPriceX(cPriceX),
      m_cPriceY(cPriceY)
{
}

PriceMemory PriceMemory::forLogin()
{
    // The coefficients are options of the account set, kept in its register
    // row; a NULL coefficient, like a missing row, counts as 1.
    // Only the cost rule (any value but 0, 1 and 2) needs them, so the
    // register is read only then.
    double cPriceX = 1;
    double cPriceY = 1;
    const auto costRule = [](int rule) { return rule < 0 || rule > 2; };
    if (!costRule(LoginContext.BuyPriceType) && !costRule(LoginContext.SGetPriceType))
        return PriceMemory(DMFM.PADOConnetion1(), LoginContext.BuyPriceType, LoginContext.SGetPriceType, cPriceX,
                           cPriceY);
    QSqlQuery q = sqlExec(DMFM.Register(),
                          QStringLiteral("select coalesce(CPriceX, 1), coalesce(CPriceY, 1)"
                                         " from AccountInfo where AccountNo = :account"),
                          {{QStringLiteral("account"), LoginContext.AccountNo}});
    if (q.next()) {
        cPriceX = q.value(0).toDouble();
        cPriceY = q.value(1).toDouble();
    }
    return PriceMemory(DMFM.PADOConnetion1(), LoginContext.BuyPriceType, LoginContext.SGetPriceType, cPriceX,
                       cPriceY);
}

double PriceMemory::GetBuyPrice(const QSqlRecord &goods, const QString &supplierNo, const QString &goodsNo) const
{
    return priceByRule(m_db, BuySide, m_buyPriceType, m_cPriceX, goods, supplierNo, goodsNo);
}

double PriceMemory::GetSalePrice(const QSqlRecord &goods, const QString &clientNo, const QString &goodsNo) const
{
    return priceByRule(m_db, SaleSide, m_sGetPriceType, m_cPriceY, goods, clientNo, goodsNo);
}

double PriceMemory::GetBuyRefPrice(const QSqlRecord &goods) const
{
    return standardPrice(goods, BuySide);
}

double PriceMemory::GetLastBuyPrice(const QString &supplierNo, const QString &goodsNo) const
{
    return lastPrice(m_db, BuySide, supplierNo, goodsNo);
}

double PriceMemory::GetSupplierLevelPrice(const QSqlRecord &goods, const QString &supplierNo) const
{
    return levelPrice(m_db, BuySide, goods, supplierNo);
}

double PriceMemory::GetCostMultipleBuyPrice(const QSqlRecord &goods) const
{
    return costMultiple(goods, m_cPriceX);
}

double PriceMemory::GetSaleRefPrice(const QSqlRecord &goods) const
{
    return standardPrice(goods, SaleSide);
}

double PriceMemory::GetLastSalePrice(const QString &clientNo, const QString &goodsNo) const
{
    return lastPrice(m_db, SaleSide, clientNo, goodsNo);
}

double PriceMemory::GetClientLevelPrice(const QSqlRecord &goods, const QString &clientNo) const
{
    return levelPrice(m_db, SaleSide, goods, clientNo);
}

double PriceMemory::GetCostMultipleSalePrice(const QSqlRecord &goods) const
{
    return costMultiple(goods, m_cPriceY);
}
