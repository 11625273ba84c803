/*
 * Resolves a scanned code to a goods row and unit, then turns a scanned quantity into changes of
 * one line. FindScanGoods is the part that queries the database; the rest works on the values it
 * is given. ScanUnitRate and ScanUnitName translate the unit found, and PlaceScan uses them to
 * convert the quantity to basic units before handing the line to DetailFieldChanged. PlaceScan
 * works on a copy, so the caller must store the returned line.
 */
#include "documents/engine/LineImport.h"

#include "platform/db/Sql.h"

#include <QSqlQuery>

#include <cmath>

namespace LineImport
{
std::optional<ScanMatch> FindScanGoods(const QSqlDatabase &db, const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    const SqlParams params{{QStringLiteral("code"), code}};
    // The order matters: a code that is one item's bar code and another's goods code gives the
    // first item. Column names cannot be bound, so they come from this fixed list.
    for (const char *column : {"BarCode", "GoodsCode"}) {
        QSqlQuery q = sqlExec(db,
                              QStringLiteral("select * from JBGoods where %1 = :code and coalesce(StopFlag, 0) = 0"
                                             " order by GoodsNo limit 1")
                                  .arg(sqlName(QLatin1String(column))),
                              params);
        if (q.next())
            return ScanMatch{q.record(), ScanUnit::Base, false};
    }
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("select g.*, b.UnitType as velto_scan_unit from JBGoodsBarCode b"
                                         " join JBGoods g on g.GoodsNo = b.GoodsNo"
                                         " where b.BarCode = :code and coalesce(g.StopFlag, 0) = 0"
                                         " order by g.GoodsNo limit 1"),
                          params);
    if (!q.next())
        return std::nullopt;
    QSqlRecord goods = q.record();
    const QVariant unitType = goods.value(QStringLiteral("velto_scan_unit"));
    // The helper column goes, so the record holds only JBGoods columns, as in the branch above.
    goods.remove(goods.indexOf(QStringLiteral("velto_scan_unit")));
    const int type = unitType.isNull() ? 0 : unitType.toInt();
    return ScanMatch{goods, type == 0 ? ScanUnit::Base : type == 1 ? ScanUnit::Small : ScanUnit::Packing, true};
}

double ScanUnitRate(ScanUnit unit, const LineGoods &goods)
{
    switch (unit) {
    case ScanUnit::Base:
        return 1;
    case ScanUnit::Small:
        return goods.SmallUnitQty;
    case ScanUnit::Packing:
        return goods.BigUnitQty == 0 ? 0 : 1 / goods.BigUnitQty;
    }
    return 0;
}

QString ScanUnitName(ScanUnit unit, const LineGoods &goods)
{
    switch (unit) {
    case ScanUnit::Base:
        return goods.BaseUnit;
    case ScanUnit::Small:
        return goods.SmallUnit;
    case ScanUnit::Packing:
        return goods.BigUnit;
    }
    return {};
}

LineResult PlaceScan(const LineValues &line, bool newLine, double q, ScanUnit unit, const LineGoods &goods,
                     const LineTraits &traits)
{
    using namespace LineCalculator;
    const double rate = ScanUnitRate(unit, goods);
    // The negated test also catches NaN, which a plain rate <= 0 would let through to the
    // division.
    if (!(rate > 0) || !std::isfinite(rate))
        return {line, {{LineMessage::Hint, NoUnitSizeText}}, true};
    // Two boxes of 12 have rate 1/12, so 2 / (1/12) gives 24 basic units.
    const double basic = q / rate;

    LineValues v = line;
    if (newLine && unit != ScanUnit::Base && v.has(Unit)) {
        // The new line counts in the scanned unit.
        v.set(Unit, ScanUnitName(unit, goods));
        v.set(UnitRate, rate);
        // The price follows the unit: 3 per piece becomes 3 / (1/12) = 36 per box.
        if (v.has(UnitPrice))
            v.set(UnitPrice, v.number(Price) / rate);
    }
    if (traits.countedQuantity) {
        v.set(RealQuantity, v.number(RealQuantity) + basic);
        // Reads the RealQuantity just set, so it must come second: 24 counted against 30 on
        // account gives -6.
        v.set(Quantity, v.number(RealQuantity) - v.number(QStringLiteral("AccountQuantity")));
    } else {
        v.set(Quantity, (newLine ? 0 : v.number(Quantity)) + basic);
    }
    LineResult result = DetailFieldChanged(v, Quantity, &goods, traits);
    if (result.stopped || !traits.countedQuantity || !result.line.has(UnitQuantity))
        return result;
    // In stocktaking the working quantity is the counted one.
    const double lineRate = result.line.number(UnitRate) == 0 ? 1 : result.line.number(UnitRate);
    // With 24 basic units counted and a line rate of 1/12, the line shows 2, not the difference.
    const double counted = result.line.number(RealQuantity) * lineRate;
    result.line.set(UnitQuantity, counted);
    result.line.set(MixUnit, NumberText(counted) + result.line.text(Unit));
    return result;
}
} // namespace LineImport
