// The bill line import from a workbook: the reader with the import's limits,
// then the rows checked and turned into line writes (LineImport). It either
// refuses with a reason or gives rows whose number columns hold finite
// numbers, read once, and whose memo is text; no cell is longer than the
// reader's bound. A stall (a long text parsed again for every cell) shows
// as a time-out.
//
// Input: see WorkbookSeed.h (a file, or a seed that builds a large one).
#include "FuzzSupport.h"
#include "WorkbookSeed.h"

#include "documents/engine/LineImport.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

#include <cmath>

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const bool stocktaking = size > 1 && (data[size - 1] & 1);
    const QString path = fuzz::workbookOfInput(data, size, QStringLiteral("line_import/book.xlsx"));
    Worksheet sheet;
    try {
        sheet = ReadWorkbook(path);
    } catch (const SheetError &e) {
        FUZZ_CHECK(!e.message().isEmpty(), QStringLiteral("a refusal without a reason"));
        return 0;
    }
    for (const QStringList &row : sheet.rows)
        for (const QString &cell : row)
            FUZZ_CHECK(cell.size() <= WorkbookLimits::DefaultMaxCellChars, QString::number(cell.size()));
    LineImport::ImportRows rows;
    try {
        rows = LineImport::ReadImportRows(sheet, stocktaking);
    } catch (const SheetError &e) {
        FUZZ_CHECK(!e.message().isEmpty(), QStringLiteral("a refusal without a reason"));
        FUZZ_CHECK(e.message().size() < 400, e.message().left(400));
        return 0;
    }
    for (const QVariantMap &row : rows.rows) {
        FUZZ_CHECK(!row.value(LineImport::Code).toString().trimmed().isEmpty(), QStringLiteral("a row without code"));
        for (const auto &[column, value] : LineImport::ImportColumnWrites(row, stocktaking)) {
            if (column == QLatin1String("Memo")) {
                FUZZ_CHECK(value.typeId() == QMetaType::QString, column);
                continue;
            }
            FUZZ_CHECK(value.typeId() == QMetaType::Double, column);
            FUZZ_CHECK(std::isfinite(value.toDouble()), column);
        }
    }
    return 0;
}
