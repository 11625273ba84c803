#include "pos/sale/GoodsLookup.h"

#include "pos/core/PosStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <iterator>

namespace till
{

namespace
{

std::vector<GoodsCandidate> readCandidates(QSqlQuery &q)
{
    std::vector<GoodsCandidate> rows;
    const QSqlRecord r = q.record();
    const int returnType = r.indexOf(QStringLiteral("ReturnType")),
              goodsNo = r.indexOf(QStringLiteral("GoodsNo")), barCode = r.indexOf(QStringLiteral("BarCode")),
              goodsCode = r.indexOf(QStringLiteral("GoodsCode")),
              goodsName = r.indexOf(QStringLiteral("GoodsName")),
              area = r.indexOf(QStringLiteral("ProduceArea")), model = r.indexOf(QStringLiteral("Model")),
              unit = r.indexOf(QStringLiteral("BaseUnit")), minPrice = r.indexOf(QStringLiteral("MinSPrice")),
              price = r.indexOf(QStringLiteral("SRefPrice")), cost = r.indexOf(QStringLiteral("CostPrice")),
              discount = r.indexOf(QStringLiteral("DiscountFlag")),
              rate = r.indexOf(QStringLiteral("UnitRate"));
    while (q.next()) {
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
        rows.push_back(g);
    }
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
    QSqlQuery q =
        store.exec(QStringLiteral("select GoodsNo, SRefPrice, SUSRefPrice, BUSRefPrice, MemberPrice,"
                                  " SUMemberPrice, BMemberPrice, SalesType, SBeginDate, SEndDate,"
                                  " SalesQty, FinishSaleQty, SalesPrice from JBGoods where GoodsNo = :no"),
                   {{"no", GoodsNo}});
    GoodsPrices g;
    if (!q.next())
        return g;
    g.GoodsNo = q.value(0).toString();
    g.SRefPrice = q.value(1).toDouble();
    g.SUSRefPrice = q.value(2).toDouble();
    g.BUSRefPrice = q.value(3).toDouble();
    g.MemberPrice = q.value(4).toDouble();
    g.SUMemberPrice = q.value(5).toDouble();
    g.BMemberPrice = q.value(6).toDouble();
    g.SalesType = q.value(7).toInt();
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
    g.SBeginDate = dateTime(q.value(8));
    g.SEndDate = dateTime(q.value(9));
    g.SalesQty = q.value(10).toDouble();
    g.FinishSaleQty = q.value(11).toDouble();
    g.SalesPrice = q.value(12).toDouble();
    return g;
}

} // namespace till
