// What the .xls reader child (velto-xls-dump) prints, read back by the
// program: it either fails with SheetError and a reason or gives a sheet
// within the limits, whose rows end in a used cell. The child itself runs
// FreeXL and is kept out of process, so its answer is what the program
// trusts least.
//
// Input: the child's output (seed: the answer for a small sheet).
#include "FuzzSupport.h"

#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    WorkbookLimits limits;
    limits.maxRows = 200;
    limits.maxColumns = 50;
    limits.maxCells = 2000;
    try {
        const Worksheet sheet = workbook_detail::parseXlsDump(bytes, limits);
        FUZZ_CHECK(sheet.rows.size() <= limits.maxRows, QString::number(sheet.rows.size()));
        qint64 cells = 0;
        for (const QStringList &row : sheet.rows) {
            FUZZ_CHECK(row.size() <= limits.maxColumns, QString::number(row.size()));
            FUZZ_CHECK(row.isEmpty() || !row.last().isEmpty(), QStringLiteral("a row ends in an empty cell"));
            cells += row.size();
        }
        FUZZ_CHECK(cells <= limits.maxCells, QString::number(cells));
        // What is read is written back the same way.
        FUZZ_CHECK(workbook_detail::parseXlsDump(workbook_detail::writeXlsDump(sheet), limits).rows == sheet.rows,
                   QStringLiteral("a sheet does not survive writing and reading"));
    } catch (const SheetError &e) {
        FUZZ_CHECK(!e.message().isEmpty(), QStringLiteral("a refusal without a reason"));
    }
    return 0;
}
