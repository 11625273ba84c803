#include "documents/engine/LineImport.h"

#include "platform/db/Sql.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

#include <QLocale>
#include <QSqlQuery>

#include <cmath>

namespace LineImport
{
namespace
{
const QStringList &knownCaptions()
{
    static const QStringList captions{Code,     Name,     BasicUnit, Model,   Quantity, Price,
                                      SellingPrice, PurchasePrice, Discount, TaxRate, Memo, CheckQuantity};
    return captions;
}

const QStringList &numberCaptions()
{
    static const QStringList captions{Quantity, Price, SellingPrice, PurchasePrice, Discount, TaxRate, CheckQuantity};
    return captions;
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A caption of the first row as the program spells it (a caption it does
// not know stays as it stands).
QString knownCaption(const QString &cell)
{
    const QString trimmed = cell.trimmed();
    for (const QString &c : knownCaptions())
        if (c.compare(trimmed, Qt::CaseInsensitive) == 0)
            return c;
    return trimmed;
}
} // namespace

ImportRows ReadImportRows(const Worksheet &sheet, bool stocktaking)
{
    ImportRows out;
    if (sheet.rows.isEmpty())
        throw SheetError(QStringLiteral("The worksheet is empty."));
    for (const QString &cell : sheet.rows.first())
        out.captions << knownCaption(cell);
    QStringList needed{Code};
    if (stocktaking)
        needed << CheckQuantity << Memo;
    for (const QString &caption : needed)
        if (!out.captions.contains(caption))
            throw SheetError(QStringLiteral("The worksheet has no column \"%1\".").arg(caption));

    for (int r = 1; r < sheet.rows.size(); ++r) {
        const QStringList &cells = sheet.rows.at(r);
        QVariantMap row;
        for (int c = 0; c < out.captions.size(); ++c) {
            const QString &caption = out.captions.at(c);
            // A caption given twice: its first column counts.
            if (caption.isEmpty() || row.contains(caption))
                continue;
            row.insert(caption, c < cells.size() ? cells.at(c) : QString());
        }
        const QString code = row.value(Code).toString().trimmed();
        if (code.isEmpty() || code.compare(QStringLiteral("Total"), Qt::CaseInsensitive) == 0)
            continue;
        row.insert(Code, code);
        for (const QString &caption : numberCaptions()) {
            const QString text = row.value(caption).toString();
            if (!text.trimmed().isEmpty() && !number(text))
                throw SheetError(QStringLiteral("Row %1: \"%2\" in the column \"%3\" is not a number.")
                                     .arg(r + 1)
                                     .arg(text, caption));
        }
        out.rows << row;
    }
    return out;
}

QList<QPair<QString, QVariant>> ImportColumnWrites(const QVariantMap &row, bool stocktaking)
{
    using Pair = QPair<QString, QString>;
    static const QList<Pair> ordinary{{Quantity, LineCalculator::Quantity},    {Price, LineCalculator::Price},
                                      {SellingPrice, LineCalculator::Price},   {PurchasePrice, LineCalculator::Price},
                                      {Discount, LineCalculator::Discount},    {TaxRate, LineCalculator::TaxRate},
                                      {Memo, QStringLiteral("Memo")}};
    static const QList<Pair> counted{{CheckQuantity, LineCalculator::RealQuantity}, {Memo, QStringLiteral("Memo")}};
    QList<QPair<QString, QVariant>> writes;
    for (const auto &[caption, column] : stocktaking ? counted : ordinary) {
        const QString text = row.value(caption).toString();
        if (text.trimmed().isEmpty())
            continue;
        if (caption == Memo)
            writes << qMakePair(column, QVariant(text));
        else if (const std::optional<double> value = number(text))
            writes << qMakePair(column, QVariant(*value));
    }
    return writes;
}

std::optional<ScanMatch> FindScanGoods(const QSqlDatabase &db, const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    const SqlParams params{{QStringLiteral("code"), code}};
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
    if (!(rate > 0) || !std::isfinite(rate))
        return {line, {{LineMessage::Hint, NoUnitSizeText}}, true};
    const double basic = q / rate;

    LineValues v = line;
    if (newLine && unit != ScanUnit::Base && v.has(Unit)) {
        // The new line counts in the scanned unit.
        v.set(Unit, ScanUnitName(unit, goods));
        v.set(UnitRate, rate);
        if (v.has(UnitPrice))
            v.set(UnitPrice, v.number(Price) / rate);
    }
    if (traits.countedQuantity) {
        v.set(RealQuantity, v.number(RealQuantity) + basic);
        v.set(Quantity, v.number(RealQuantity) - v.number(QStringLiteral("AccountQuantity")));
    } else {
        v.set(Quantity, (newLine ? 0 : v.number(Quantity)) + basic);
    }
    LineResult result = DetailFieldChanged(v, Quantity, &goods, traits);
    if (result.stopped || !traits.countedQuantity || !result.line.has(UnitQuantity))
        return result;
    // In stocktaking the working quantity is the counted one.
    const double lineRate = result.line.number(UnitRate) == 0 ? 1 : result.line.number(UnitRate);
    const double counted = result.line.number(RealQuantity) * lineRate;
    result.line.set(UnitQuantity, counted);
    result.line.set(MixUnit, NumberText(counted) + result.line.text(Unit));
    return result;
}
} // namespace LineImport
