// The worksheet half of the line import: a sheet's rows checked and read
// into lines' column writes. No database and no window, so it is fuzzed alone.
#include "documents/engine/LineImport.h"

#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

#include <QLocale>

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

// The longest text read as a number: a number a workbook gives is far
// shorter; a longer text is refused without being parsed.
constexpr int MaxNumberChars = 64;

std::optional<double> number(QStringView trimmed)
{
    if (trimmed.size() > MaxNumberChars)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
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

ImportRows ReadImportRows(const Worksheet &sheet, bool stocktaking,
                          const std::function<bool(qint64 done, qint64 total)> &progress)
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

    // A text that many cells name is trimmed once.
    TrimmedCells trimmed;
    for (int r = 1; r < sheet.rows.size(); ++r) {
        if (progress && r % 256 == 0 && !progress(r, sheet.rows.size()))
            throw SheetError(WorkbookReadCancelled);
        const QStringList &cells = sheet.rows.at(r);
        QVariantMap row;
        for (int c = 0; c < out.captions.size(); ++c) {
            const QString &caption = out.captions.at(c);
            // A caption given twice: its first column counts. A blank cell
            // is an empty one, so that nobody trims it again.
            if (caption.isEmpty() || row.contains(caption))
                continue;
            const QString cell = c < cells.size() ? cells.at(c) : QString();
            row.insert(caption, trimmed(cell).isEmpty() ? QString() : cell);
        }
        const QString code = trimmed(row.value(Code).toString()).toString();
        if (code.isEmpty() || code.compare(QStringLiteral("Total"), Qt::CaseInsensitive) == 0)
            continue;
        row.insert(Code, code);
        // Each number is parsed here, once, and handed on as a number.
        for (const QString &caption : numberCaptions()) {
            const auto at = row.find(caption);
            if (at == row.end())
                continue;
            const QString text = at->toString();
            const QStringView bare = trimmed(text);
            if (bare.isEmpty())
                continue;
            const std::optional<double> value = number(bare);
            if (!value) {
                const QString shown = text.size() > 40 ? text.left(40) + QStringLiteral("…") : text;
                throw SheetError(QStringLiteral("Row %1: \"%2\" in the column \"%3\" is not a number.")
                                     .arg(r + 1)
                                     .arg(shown, caption));
            }
            *at = *value;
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
        const QVariant cell = row.value(caption);
        if (cell.typeId() == QMetaType::Double) { // read by ReadImportRows
            writes << qMakePair(column, cell);
            continue;
        }
        const QString text = cell.toString();
        const QStringView bare = QStringView(text).trimmed();
        if (bare.isEmpty())
            continue;
        if (caption == Memo)
            writes << qMakePair(column, QVariant(text));
        else if (const std::optional<double> value = number(bare))
            writes << qMakePair(column, QVariant(*value));
    }
    return writes;
}

} // namespace LineImport
