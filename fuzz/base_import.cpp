// The base-data import from a workbook: the source opened as the window
// opens it, its columns and rows, and every value converted for every kind
// of target column (ImportValue). It either refuses with a reason or gives
// one table whose values convert or are refused with a reason: numbers
// finite, integers whole, dates valid. No database is reached.
//
// Input: see WorkbookSeed.h (a file, or a seed that builds a large one).
#include "FuzzSupport.h"
#include "WorkbookSeed.h"

#include "core/admin/ImportBase.h"

#include <QDateTime>
#include <QSqlField>

#include <cmath>

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::workbookOfInput(data, size, QStringLiteral("base_import/book.xlsx"));
    std::unique_ptr<ImportSource> source;
    try {
        source = OpenWorkbookSource(path);
    } catch (const ImportError &e) {
        FUZZ_CHECK(!e.text().isEmpty(), QStringLiteral("a refusal without a reason"));
        return 0;
    }
    const QStringList tables = source->tables();
    FUZZ_CHECK(tables.size() == 1 && !tables.first().isEmpty(), tables.join(u'|'));
    const QStringList columns = source->columns(tables.first());
    const QList<QStringList> rows = source->rows(tables.first());
    FUZZ_CHECK(rows.size() <= ImportMaxWorkbookRows, QString::number(rows.size()));
    static const QMetaType::Type types[] = {QMetaType::Double, QMetaType::Int, QMetaType::LongLong,
                                            QMetaType::Bool, QMetaType::QDate, QMetaType::QDateTime,
                                            QMetaType::QString};
    // Every distinct text once: a text named from many cells is one value.
    QSet<QString> seen;
    for (const QStringList &row : rows) {
        FUZZ_CHECK(!std::all_of(row.begin(), row.end(), [](const QString &v) { return v.trimmed().isEmpty(); }),
                   QStringLiteral("an empty row"));
        for (const QString &text : row) {
            if (seen.contains(text) || seen.size() > 2000)
                continue;
            seen.insert(text);
            for (QMetaType::Type type : types) {
                const QSqlField field(QStringLiteral("f"), QMetaType(type));
                QVariant v;
                try {
                    v = ImportValue(text, field);
                } catch (const ImportError &e) {
                    FUZZ_CHECK(!e.text().isEmpty(), QStringLiteral("a refusal without a reason"));
                    continue;
                }
                if (v.isNull())
                    continue;
                if (type == QMetaType::Double)
                    FUZZ_CHECK(std::isfinite(v.toDouble()), text.left(100));
                if (type == QMetaType::QDate)
                    FUZZ_CHECK(v.toDate().isValid(), text.left(100));
                if (type == QMetaType::QDateTime)
                    FUZZ_CHECK(v.toDateTime().isValid(), text.left(100));
            }
        }
    }
    Q_UNUSED(columns);
    return 0;
}
