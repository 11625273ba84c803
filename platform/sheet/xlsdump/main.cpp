// velto-xls-dump <file> <rows> <columns> <cells> [<characters of a cell>]
//
// Reads the first worksheet of the .xls workbook <file> with FreeXL, within
// the given limits, and writes it to standard output as records (see
// workbook_detail::XlsDumpRecord): the sheet's name, its non-empty cells,
// then the end record; a refusal writes one error record with its reason.
// Exit status 0 after the end or error record.
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 5 && argc != 6)
        return 64;
    WorkbookLimits limits;
    limits.maxRows = std::atoi(argv[2]);
    limits.maxColumns = std::atoi(argv[3]);
    limits.maxCells = std::atoll(argv[4]);
    if (argc == 6)
        limits.maxCellChars = std::atoi(argv[5]);
    QByteArray out;
    try {
        const Worksheet sheet = workbook_detail::readXlsInProcess(QString::fromLocal8Bit(argv[1]), limits);
        out = workbook_detail::writeXlsDump(sheet);
    } catch (const SheetError &e) {
        out = workbook_detail::xlsDumpRecord(workbook_detail::XlsDumpError, e.message().toUtf8());
    }
    if (std::fwrite(out.constData(), 1, size_t(out.size()), stdout) != size_t(out.size()) || std::fflush(stdout) != 0)
        return 74;
    return 0;
}
