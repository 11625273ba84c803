#include "pos/sale/GoodsLookup.h"

#include "pos/core/PosStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <iterator>

namespace till
{

namespace
{

// The candidate columns of a result, found by name.
struct CandidateColumns {
    int returnType, goodsNo, barCode, goodsCode, goodsName, area, model, unit, minPrice, price, cost,
        discount, rate;
    explicit CandidateColumns(const QSqlRecord &r)
        : returnType(r.indexOf(QStringLiteral("ReturnType"))), goodsNo(r.indexOf(QStringLiteral("GoodsNo"))),
          barCode(r.indexOf(QStringLiteral("BarCode"))), goodsCode(r.indexOf(QStringLiteral("GoodsCode"))),
          goodsName(r.indexOf(QStringLiteral("GoodsName"))), area(r.indexOf(QStringLiteral("ProduceArea"))),
          model(r.indexOf(QStringLiteral("Model"))), unit(r.indexOf(QStringLiteral("BaseUnit"))),
          minPrice(r.indexOf(QStringLiteral("MinSPrice"))), price(r.indexOf(QStringLiteral("SRefPrice"))),
          cost(r.indexOf(QStringLiteral("CostPrice"))), discount(r.indexOf(QStringLiteral("DiscountFlag"))),
          rate(r.indexOf(QStringLiteral("UnitRate")))
    {
    }
    GoodsCandidate read(const QSqlQuery &q) const
    {
        GoodsCandidate g;
        g.ReturnType = q.value(returnType).toString();
        g.GoodsNo = q.value(goodsNo).toString();
        g.BarCode = q.value(barCode).toString();
        g.GoodsCode = q.value(goodsCode).toString();
        g.GoodsName = q.value(goodsName).toString();
        g.ProduceArea = q.value(area).toString();
        g.Model = q.value(model).toString();
        g.BaseUnit = q.value(unit).toString();
        g.MinSPrice = q.value(minPrice).toDouble();
        g.SRefPrice = q.value(price).toDouble();
        g.CostPrice = q.value(cost).toDouble();
        g.DiscountFlag = q.value(discount).toInt();
        g.UnitRate = q.value(rate).isNull() ? 1 : q.value(rate).toDouble();
        return g;
    }
};

// The pricing columns, read by readPrices in this order.
const char *const PricesColumns = "GoodsNo, SRefPrice, SUSRefPrice, BUSRefPrice, MemberPrice, SUMemberPrice,"
                                  " BMemberPrice, SalesType, SBeginDate, SEndDate, SalesQty, FinishSaleQty,"
                                  " SalesPrice";

// The pricing columns of the current row, from column `first` on.
GoodsPrices readPrices(const QSqlQuery &q, int first)
{
    GoodsPrices g;
    g.GoodsNo = q.value(first).toString();
    g.SRefPrice = q.value(first + 1).toDouble();
    g.SUSRefPrice = q.value(first + 2).toDouble();
    g.BUSRefPrice = q.value(first + 3).toDouble();
    g.MemberPrice = q.value(first + 4).toDouble();
    g.SUMemberPrice = q.value(first + 5).toDouble();
    g.BMemberPrice = q.value(first + 6).toDouble();
    g.SalesType = q.value(first + 7).toInt();
    const auto dateTime = [](const QVariant &v) -> std::optional<QDateTime> {
        if (v.isNull())
            return std::nullopt;
        QDateTime t = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
        if (!t.isValid())
            t = QDateTime::fromString(v.toString().replace(QLatin1Char(' '), QLatin1Char('T')),
                                      Qt::ISODateWithMs);
        if (!t.isValid())
            t = QDateTime::fromString(v.toString().replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        if (!t.isValid())
            return std::nullopt;
        return t;
    };
    g.SBeginDate = dateTime(q.value(first + 8));
    g.SEndDate = dateTime(q.value(first + 9));
    g.SalesQty = q.value(first + 10).toDouble();
    g.FinishSaleQty = q.value(first + 11).toDouble();
    g.SalesPrice = q.value(first + 12).toDouble();
    return g;
}

std::vector<GoodsCandidate> readCandidates(QSqlQuery &q)
{
    std::vector<GoodsCandidate> rows;
    const CandidateColumns columns(q.record());
    while (q.next())
        rows.push_back(columns.read(q));
    return rows;
}

// The candidate columns of goods `g`, after the step's name.
QString candidateColumns(const char *step)
{
    return QStringLiteral("select '%1' as ReturnType, g.GoodsNo, g.BarCode, g.GoodsCode, g.GoodsName,"
                          " g.ProduceArea, g.ProduceName, g.Model, g.BaseUnit, g.MinSPrice, g.SRefPrice,"
                          " g.CostPrice, g.MemberPrice, g.StoreFlag, g.DiscountFlag")
        .arg(QLatin1String(step));
}

// No goods is found by an empty text, nor by one holding a NUL: the
// server's text cannot hold one (its driver would cut the statement there),
// and the local copy holds the server's goods.
bool searchable(const QString &text)
{
    return !text.isEmpty() && !text.contains(QChar(0));
}

} // namespace

std::vector<GoodsCandidate> QueryLocalGoods(const PosStore &local, const QString &text)
{
    if (!searchable(text))
        return {};
    const QString active = QStringLiteral(" and coalesce(g.StopFlag, 0) = 0 order by g.GoodsCode");
    const QString steps[] = {
        candidateColumns("Main bar code") +
            QStringLiteral(", 1 as UnitRate from JBGoods g where g.BarCode = :t and g.BarCode <> ''") +
            active,
        QStringLiteral(
            "select 'Affiliated Bar Code' as ReturnType, g.GoodsNo, b.BarCode, g.GoodsCode,"
            " g.GoodsName, g.ProduceArea, g.ProduceName, g.Model, g.BaseUnit, g.MinSPrice,"
            " g.SRefPrice, g.CostPrice, g.MemberPrice, g.StoreFlag, g.DiscountFlag,"
            " case coalesce(b.UnitType, 0)"
            "  when 1 then case when coalesce(g.SmallUnitQty, 0) = 0 then 1 else 1.0 / g.SmallUnitQty end"
            "  when 2 then case when coalesce(g.BigUnitQty, 0) = 0 then 1 else g.BigUnitQty end"
            "  else 1 end as UnitRate"
            " from JBGoodsBarCode b join JBGoods g on g.GoodsNo = b.GoodsNo where b.BarCode = :t") +
            active,
        candidateColumns("Code") + QStringLiteral(", 1 as UnitRate from JBGoods g where g.GoodsCode = :t") +
            active,
        candidateColumns("Name") + QStringLiteral(", 1 as UnitRate from JBGoods g where g.GoodsName = :t") +
            active,
        candidateColumns("Proximity ") +
            QStringLiteral(
                ", 1 as UnitRate from JBGoods g where (instr(lower(coalesce(g.BarCode, '')), lower(:t)) > 0"
                " or instr(lower(g.GoodsCode), lower(:t)) > 0 or instr(lower(g.GoodsName), lower(:t)) > 0)") +
            active,
    };
    // A price-labelled code no exact step finds is a label, not a search
    // text: its goods code is looked up next, so the contains-search (over
    // every goods) is left out.
    const bool label = ParseLabelCode(text).has_value();
    for (const QString &sql : steps) {
        if (label && &sql == &steps[std::size(steps) - 1])
            break;
        QSqlQuery q = local.exec(sql, {{"t", text}});
        std::vector<GoodsCandidate> rows = readCandidates(q);
        if (!rows.empty())
            return rows;
    }
    return {};
}

std::vector<GoodsCandidate> LookUpGoods(const PosStore &store, const QString &text)
{
    if (!store.onServer())
        return QueryLocalGoods(store, text);
    if (!searchable(text))
        return {};
    QSqlQuery q = store.exec(QStringLiteral("select * from p_qtselectgoods(:t, 0)"), {{"t", text}});
    return readCandidates(q);
}

GoodsPrices ReadGoodsPrices(const PosStore &store, const QString &GoodsNo)
{
    QSqlQuery q = store.exec(
        QStringLiteral("select %1 from JBGoods where GoodsNo = :no").arg(QLatin1String(PricesColumns)),
        {{"no", GoodsNo}});
    if (!q.next())
        return {};
    return readPrices(q, 0);
}

ScannedGoods ScanGoods(const PosStore &store, const QString &text)
{
    ScannedGoods out;
    const std::optional<LabelCode> label = ParseLabelCode(text);
    if (label)
        out.label = *label;
    if (!store.onServer()) {
        out.now = store.GetServerTime();
        out.found = LookUpGoods(store, text);
        if (out.found.empty() && label) {
            out.found = LookUpGoods(store, label->goodsCode);
            out.labelled = !out.found.empty();
        }
        return out;
    }
    // The server's time comes back also when nothing is found; the label's
    // goods code is looked up only when the text finds nothing (the
    // function is then not called at all), and an empty code finds nothing.
    // The prices are read by goods key for each candidate (a lateral
    // subquery with a limit, which the planner keeps as it is): it expects
    // a thousand rows of a function and would otherwise hash the whole goods
    // table to join them.
    static const QString sql =
        QStringLiteral("with f as (select * from p_qtselectgoods(:t, 0) with ordinality),"
                       " l as (select * from p_qtselectgoods(:code, 0) with ordinality"
                       "  where not exists (select 1 from f)),"
                       " c as (select 0 as Labelled, * from f union all select 1, * from l)"
                       " select localtimestamp as ServerTime, c.Labelled, c.ReturnType, c.GoodsNo, c.BarCode,"
                       " c.GoodsCode, c.GoodsName, c.ProduceArea, c.Model, c.BaseUnit, c.MinSPrice,"
                       " c.SRefPrice, c.CostPrice, c.DiscountFlag, c.UnitRate, %1"
                       " from (select 1) s left join (c left join lateral (select %2 from JBGoods g"
                       "  where g.GoodsNo = c.GoodsNo limit 1) p on true) on true"
                       " order by c.Labelled, c.ordinality")
            .arg(QStringLiteral("p.") +
                     QString::fromLatin1(PricesColumns).replace(QStringLiteral(", "), QStringLiteral(", p.")),
                 QString::fromLatin1(PricesColumns));
    const QString searched = text.contains(QChar(0)) ? QString() : text;
    QSqlQuery q = store.exec(sql, {{"t", searched}, {"code", label ? label->goodsCode : QString()}});
    const CandidateColumns columns(q.record());
    while (q.next()) {
        if (!out.now.isValid())
            out.now = q.value(0).toDateTime();
        if (q.value(1).isNull())
            break; // nothing found: the one row holds the time
        out.labelled = q.value(1).toInt() == 1;
        out.found.push_back(columns.read(q));
        out.prices.push_back(readPrices(q, 15));
    }
    return out;
}

} // namespace till
