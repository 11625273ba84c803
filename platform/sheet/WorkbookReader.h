#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Bounds on what a workbook may hold before it is read. Workbooks come from
// outside (mailed, downloaded, made by other programs), so a file that would
// take unbounded memory or time is refused with a reason instead.
struct WorkbookLimits {
    static constexpr qint64 DefaultMaxFileBytes = 64 * 1024 * 1024;
    // All parts of an .xlsx package that are read, uncompressed, together.
    static constexpr qint64 DefaultMaxUncompressedBytes = 128 * 1024 * 1024;
    // The rows of the sheet, from the first up to the last one used.
    static constexpr int DefaultMaxRows = 65536;
    static constexpr int DefaultMaxColumns = 256;
    // Cells of the sheet (and strings of an .xlsx string table).
    static constexpr qint64 DefaultMaxCells = 2000000;
    // Characters of one cell's text. A spreadsheet cell holds at most 32,767;
    // a text far longer only costs every reader of it time (an .xlsx may
    // name one shared text from any number of cells).
    static constexpr int DefaultMaxCellChars = 100000;

    qint64 maxFileBytes = DefaultMaxFileBytes;
    qint64 maxUncompressedBytes = DefaultMaxUncompressedBytes;
    int maxRows = DefaultMaxRows;
    int maxColumns = DefaultMaxColumns;
    qint64 maxCells = DefaultMaxCells;
    int maxCellChars = DefaultMaxCellChars;
    // An .xls is read by a child process (velto-xls-dump), stopped after this long.
    static constexpr int DefaultXlsTimeoutMs = 60000;
    int xlsTimeoutMs = DefaultXlsTimeoutMs;
    // Told now and then how far the reading is: `done` of `total` (total 0:
    // not known, as while the .xls child reads); false stops the reading
    // with WorkbookReadCancelled.
    std::function<bool(qint64 done, qint64 total)> progress;
};

// The reason of a reading stopped by its progress function.
inline const QString WorkbookReadCancelled = QStringLiteral("The reading of the workbook was cancelled.");

// The first worksheet of a workbook: its name and its rows from the sheet's
// first row on, each row its cells from column A up to the last one used
// (an empty row is an empty list, an empty cell an empty text).
struct Worksheet {
    QString name;
    QList<QStringList> rows;
};

// The trimmed text of worksheet cells, each long text trimmed once. An .xlsx
// may name one shared text from every cell of a sheet, and the cells that
// name it share its characters: a long text (blanks around a number, a
// blank text of 100,000 characters) is trimmed once, not once for every
// cell that names it. The views point into the cells, so they are valid
// while the cells live.
class TrimmedCells
{
public:
    QStringView operator()(const QString &cell);

private:
    struct Key {
        const QChar *data;
        qsizetype size;
        bool operator==(const Key &o) const { return data == o.data && size == o.size; }
    };
    friend size_t qHash(const Key &k, size_t seed) noexcept { return qHashMulti(seed, k.data, k.size); }
    QHash<Key, QStringView> m_long;
};

// Reads the first worksheet, in the workbook's own order of sheets, of an
// .xlsx or .xls workbook. The format is told by the file's content, never by
// its name (an .xlsx named ".xls" is read as .xlsx): a zip package is read as
// .xlsx (minizip and QXmlStreamReader), an OLE2 compound file as .xls
// (FreeXL, in a child process: the program velto-xls-dump beside the running
// program, else the one of the build; a crash, a timeout or output that is
// not well formed becomes a reason).
//
// Every cell is text: text cells as they stand ("00123" stays "00123"),
// numbers in their shortest form (whole numbers without ".0", others with up
// to 15 significant digits, as a spreadsheet shows them), formulas by the
// value last saved with them (a formula is never evaluated), booleans "1" or
// "0". A number shown as a date (a date or date-time format of the cell) is
// "yyyy-mm-dd", followed by " hh:mm:ss" when its time is not midnight; one
// shown as a time only is "hh:mm:ss" (WorkbookDateText); both formats give
// the same text. FreeXL hands an .xls date cell over as text already: a
// time that the cell's format hides (a date-only format) is lost there.
//
// Throws SheetError, with a reason meant for the user, when the file cannot
// be read, is no workbook, is damaged or protected by a password, declares a
// document type (DTD), has no worksheet, or exceeds a limit (a cell's text
// longer than maxCellChars included).
Worksheet ReadWorkbook(const QString &path, const WorkbookLimits &limits = {});

// A number of a cell as ReadWorkbook gives it.
QString WorkbookNumberText(double value);

// A serial date number (days since 1899-12-30, or since 1904-01-01 in a
// workbook of the 1904 date system) as ReadWorkbook gives a date cell:
// "yyyy-mm-dd", with " hh:mm:ss" when the time is not midnight; `timeOnly`
// (the cell shows a time only) gives "hh:mm:ss". Seconds are rounded. Empty
// for a number outside 0001-01-01 … 9999-12-31.
QString WorkbookDateText(double serial, bool date1904 = false, bool timeOnly = false);
// An .xls date text as FreeXL gives it ("yyyy-mm-dd 00:00:00" included) in
// the form of WorkbookDateText.
QString WorkbookXlsDateText(const QString &text);

namespace workbook_detail
{
// The two formats; `path` has been checked to exist, to be within the file
// size limit and to start with the format's signature.
Worksheet readXlsx(const QString &path, const WorkbookLimits &limits);
// Runs velto-xls-dump on the file and reads what it prints.
Worksheet readXls(const QString &path, const WorkbookLimits &limits);
// FreeXL in this process: only velto-xls-dump calls it (FreeXL 1.0.6 reads
// past a buffer on some damaged files).
Worksheet readXlsInProcess(const QString &path, const WorkbookLimits &limits);

// What velto-xls-dump prints: records of a kind byte, a 4-byte big-endian
// payload length and the payload. Name: the sheet's name (UTF-8); Cell: the
// row and column (4 bytes each, big-endian, from 0) and the text (UTF-8);
// Error: the reason (UTF-8), the last record; End: no payload, the last
// record of a sheet read whole.
enum XlsDumpRecord : char { XlsDumpName = 'N', XlsDumpCell = 'C', XlsDumpError = 'E', XlsDumpEnd = 'Z' };
QByteArray xlsDumpRecord(XlsDumpRecord kind, const QByteArray &payload);
QByteArray writeXlsDump(const Worksheet &sheet);
// Reads the records back into a sheet, within `limits`. Throws SheetError
// with the child's reason, or because the output is cut short or malformed.
Worksheet parseXlsDump(const QByteArray &bytes, const WorkbookLimits &limits);
// The program to run: velto-xls-dump beside the running program, else the
// build's; empty when neither exists. A program set here (tests: one that
// crashes, hangs or prints nonsense) is used instead; empty: the usual one.
QString xlsDumpProgram();
void setXlsDumpProgram(const QString &program);

// Collects cells into rows, refusing what exceeds the limits. Rows and
// columns count from 0.
class SheetBuilder
{
public:
    explicit SheetBuilder(const WorkbookLimits &limits) : m_limits(limits) {}
    void setCell(qint64 row, qint64 column, const QString &text);
    QList<QStringList> takeRows() { return std::move(m_rows); }

private:
    const WorkbookLimits &m_limits;
    QList<QStringList> m_rows;
    qint64 m_cells = 0;
};
} // namespace workbook_detail
