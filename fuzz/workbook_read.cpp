// A workbook from outside read by ReadWorkbook, written to a file first: it
// either fails with SheetError and a reason or gives a sheet within the
// limits, whose rows end in a used cell.
//
// Input: the file's bytes (seed: a small .xlsx package). Only the .xlsx half
// is fuzzed here: .xls is read by FreeXL in a child process (velto-xls-dump;
// FreeXL 1.0.6 reads past a stack buffer on some damaged files, found by this
// harness), which is not fuzzed in-process; the xls_dump harness covers the
// program's reading of the child's answer.
#include "FuzzSupport.h"

#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

#include <QFile>

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray CompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))
            .startsWith(CompoundFileSignature))
        return 0;
    const QString path = fuzz::scratchPath(QStringLiteral("workbook/book.xlsx"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            fuzz::fail("cannot write the workbook");
    }
    // Small limits keep each run quick; the checks are the same at any size.
    WorkbookLimits limits;
    limits.maxUncompressedBytes = 4 * 1024 * 1024;
    limits.maxRows = 200;
    limits.maxColumns = 50;
    limits.maxCells = 2000;
    try {
        const Worksheet sheet = ReadWorkbook(path, limits);
        FUZZ_CHECK(sheet.rows.size() <= limits.maxRows, QString::number(sheet.rows.size()));
        qint64 cells = 0;
        for (const QStringList &row : sheet.rows) {
            FUZZ_CHECK(row.size() <= limits.maxColumns, QString::number(row.size()));
            FUZZ_CHECK(row.isEmpty() || !row.last().isEmpty(), QStringLiteral("a row ends in an empty cell"));
            cells += row.size();
        }
        FUZZ_CHECK(cells <= limits.maxCells, QString::number(cells));
    } catch (const SheetError &e) {
        FUZZ_CHECK(!e.message().isEmpty(), QStringLiteral("a refusal without a reason"));
    }
    return 0;
}
