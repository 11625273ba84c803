/*
 * Turns the first sheet of an Excel file into rows of text. ReadWorkbook() checks the size and
 * leading bytes, then hands an .xlsx to readXlsx() and an .xls to readXls(), which runs a child
 * program and passes its output to parseXlsDump(). readXlsInProcess() does the FreeXL work, and
 * writeXlsDump() produces the record stream that parseXlsDump() accepts, so writer and parser must
 * change together. Both readXlsInProcess() and parseXlsDump() place cells through SheetBuilder,
 * which enforces the row, column, cell and text limits.
 */
#include "platform/sheet/WorkbookReader.h"

#include "platform/sheet/SheetError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QtEndian>

#include <cmath>
#include <freexl.h>

using workbook_detail::SheetBuilder;

namespace
{
const QByteArray ZipSignature("PK\x03\x04", 4);
const QByteArray CompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Closes a FreeXL handle when it goes out of scope.
struct XlsHandle {
    const void *h = nullptr;
    ~XlsHandle()
    {
        if (h)
            freexl_close(h);
    }
};

// Turns a FreeXL status into a message for the user. It always throws, so callers need no return
// after it; codes without a case of their own are reported by number as damage.
[[noreturn]] void xlsFailed(int rc)
{
    switch (rc) {
    case FREEXL_INSUFFICIENT_MEMORY:
        throw SheetError(QStringLiteral("There is not enough memory to read the workbook."));
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        throw SheetError(QStringLiteral("The file holds no workbook."));
    case FREEXL_UNSUPPORTED_CHARSET:
        throw SheetError(QStringLiteral("The workbook's code page is not supported."));
    default:
        throw SheetError(QStringLiteral("The workbook is damaged (.xls error %1).").arg(rc));
    }
}
} // namespace

// Looks long texts up by address and length, not by content, so a hit costs the same however long
// the text is. Cells that share one buffer share one entry; equal texts in separate buffers get
// one each. Entries are never removed, so the cells must stay alive and unchanged for as long as
// this object is used.
QStringView TrimmedCells::operator()(const QString &cell)
{
    // Short texts cost less to trim than to look up.
    constexpr qsizetype Short = 256;
    if (cell.size() <= Short)
        return QStringView(cell).trimmed();
    const Key key{cell.constData(), cell.size()};
    const auto found = m_long.constFind(key);
    if (found != m_long.cend())
        return *found;
    const QStringView trimmed = QStringView(cell).trimmed();
    m_long.insert(key, trimmed);
    return trimmed;
}

// Infinity and NaN give an empty text. 12.0 passes the whole-number test and becomes "12";
// 0.30000000000000004 is rounded to 15 digits and becomes "0.3"; 1e15 just misses the test and
// comes out as "1e+15".
QString WorkbookNumberText(double value)
{
    if (!std::isfinite(value))
        return {};
    // Whole numbers below 10^15 are exact and shown without a fraction.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    return text;
}

QString WorkbookDateText(double serial, bool date1904, bool timeOnly)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return {};
    qint64 day = qint64(std::floor(serial));
    qint64 seconds = std::llround((serial - double(day)) * 86400.0);
    // Rounding can reach a full day: 45413.999999 gives about 86399.91 seconds, which rounds to
    // 86400 and must become midnight of day 45414, not "24:00:00".
    if (seconds >= 86400) {
        ++day;
        seconds -= 86400;
    }
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (timeOnly)
        return time;
    QString date;
    // The 1900 system counts a day 60 that never existed, so the base shifts around it: day 59 is
    // 1899-12-31 plus 59, or 1900-02-28, and day 61 is 1899-12-30 plus 61, or 1900-03-01. The 1904
    // system has no such gap and counts its first day as 0.
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(day).toString(u"yyyy-MM-dd");
    } else if (day == 60) {
        date = QStringLiteral("1900-02-29"); // the day the 1900 date system counts but the calendar lacks
    } else {
        // Before that day the system counts from 1900-01-01 as day 1.
        date = QDate(1899, 12, day < 60 ? 31 : 30).addDays(day).toString(u"yyyy-MM-dd");
    }
    return seconds == 0 ? date : date + u' ' + time;
}

QString WorkbookXlsDateText(const QString &text)
{
    static const QLatin1StringView midnight(" 00:00:00");
    // The 19 characters are ten of the date plus nine of the midnight suffix; a text of another
    // length or with another time is returned unchanged.
    return text.size() == 19 && text.endsWith(midnight) ? text.left(10) : text;
}

// Grows the sheet just far enough to hold the cell, filling gaps with empty rows and empty texts.
// Positions are checked before the return for empty text, so even a blank cell outside the limits
// is refused. Setting a cell again replaces its text, except that an empty text changes nothing.
void SheetBuilder::setCell(qint64 row, qint64 column, const QString &text)
{
    if (row < 0 || column < 0)
        throw SheetError(QStringLiteral("The worksheet names a cell outside the sheet."));
    if (row >= m_limits.maxRows)
        throw SheetError(QStringLiteral("The worksheet has more than %1 rows.").arg(m_limits.maxRows));
    if (column >= m_limits.maxColumns)
        throw SheetError(QStringLiteral("The worksheet has more than %1 columns.").arg(m_limits.maxColumns));
    if (text.isEmpty())
        return;
    if (text.size() > m_limits.maxCellChars)
        throw SheetError(QStringLiteral("A cell of the worksheet holds more than %1 characters.")
                             .arg(m_limits.maxCellChars));
    if (m_rows.size() <= row)
        m_rows.resize(row + 1);
    QStringList &cells = m_rows[row];
    if (cells.size() <= column) {
        // Padding counts too: column 3 in an empty row adds 4, and column 1 in that row afterwards
        // adds 0. The total is checked before the row grows.
        m_cells += column + 1 - cells.size();
        if (m_cells > m_limits.maxCells)
            throw SheetError(QStringLiteral("The worksheet has more than %1 cells.").arg(m_limits.maxCells));
        cells.resize(column + 1);
    }
    cells[column] = text;
}

Worksheet workbook_detail::readXlsInProcess(const QString &path, const WorkbookLimits &limits)
{
    const QByteArray name = QFile::encodeName(path);
    // FreeXL sets aside room for every cell of every sheet's declared extent
    // when it opens a workbook; the extents are checked first, without cells.
    {
        XlsHandle info;
        const int rc = freexl_open_info(name.constData(), &info.h);
        if (rc != FREEXL_OK)
            xlsFailed(rc);
        unsigned int sheets = 0;
        if (freexl_get_info(info.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
            throw SheetError(QStringLiteral("The workbook has no worksheet."));
        // Summed over all sheets, because opening makes room for all of them, while the row and
        // column limits apply to the first sheet only. Sheets of 1000 by 100 and 2000 by 50 count
        // as 200,000 cells together.
        qint64 cells = 0;
        for (unsigned int i = 0; i < sheets; ++i) {
            unsigned int rows = 0;
            unsigned short columns = 0;
            if (freexl_select_active_worksheet(info.h, i) != FREEXL_OK ||
                freexl_worksheet_dimensions(info.h, &rows, &columns) != FREEXL_OK)
                throw SheetError(QStringLiteral("The workbook is damaged (a worksheet cannot be read)."));
            if (i == 0 && rows > unsigned(limits.maxRows))
                throw SheetError(QStringLiteral("The worksheet has more than %1 rows.").arg(limits.maxRows));
            if (i == 0 && columns > limits.maxColumns)
                throw SheetError(
                    QStringLiteral("The worksheet has more than %1 columns.").arg(limits.maxColumns));
            cells += qint64(rows) * columns;
        }
        if (cells > limits.maxCells)
            throw SheetError(QStringLiteral("The workbook has more than %1 cells.").arg(limits.maxCells));
    }

    XlsHandle book;
    int rc = freexl_open(name.constData(), &book.h);
    if (rc != FREEXL_OK)
        xlsFailed(rc);
    unsigned int protection = 0;
    if (freexl_get_info(book.h, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK &&
        protection == FREEXL_BIFF_OBFUSCATED)
        throw SheetError(QStringLiteral("The workbook is protected by a password."));
    rc = freexl_select_active_worksheet(book.h, 0);
    if (rc != FREEXL_OK)
        xlsFailed(rc);
    Worksheet sheet;
    const char *sheetName = nullptr;
    if (freexl_get_worksheet_name(book.h, 0, &sheetName) == FREEXL_OK && sheetName)
        sheet.name = QString::fromUtf8(sheetName);
    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(book.h, &rows, &columns);
    if (rc != FREEXL_OK)
        xlsFailed(rc);
    SheetBuilder builder(limits);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            rc = freexl_get_cell_value(book.h, r, c, &cell);
            if (rc != FREEXL_OK)
                xlsFailed(rc);
            QString text;
            // Types without a case leave the text empty, and setCell() then stores nothing. Only
            // dates and date-times can lose a midnight suffix; a time text is kept as FreeXL gives
            // it.
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = WorkbookNumberText(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(cell.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                text = WorkbookXlsDateText(QString::fromUtf8(cell.value.text_value));
                break;
            default:
                break;
            }
            builder.setCell(r, c, text);
        }
    }
    sheet.rows = builder.takeRows();
    return sheet;
}

// The length does not include the five header bytes, so a 10-byte payload makes a 15-byte record.
QByteArray workbook_detail::xlsDumpRecord(XlsDumpRecord kind, const QByteArray &payload)
{
    QByteArray record(5, Qt::Uninitialized);
    record[0] = char(kind);
    qToBigEndian<quint32>(quint32(payload.size()), record.data() + 1);
    return record + payload;
}

// Writes the records in the order parseXlsDump() insists on: name, cells, end. Empty cells are
// left out, since the parser refuses a cell without text; the position in each cell record lets
// the gaps reappear as padding. Trailing empty cells and rows therefore do not survive the round
// trip.
QByteArray workbook_detail::writeXlsDump(const Worksheet &sheet)
{
    QByteArray out = xlsDumpRecord(XlsDumpName, sheet.name.toUtf8());
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QStringList &cells = sheet.rows.at(r);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (cells.at(c).isEmpty())
                continue;
            QByteArray payload(8, Qt::Uninitialized);
            qToBigEndian<quint32>(quint32(r), payload.data());
            qToBigEndian<quint32>(quint32(c), payload.data() + 4);
            out += xlsDumpRecord(XlsDumpCell, payload + cells.at(c).toUtf8());
        }
    }
    return out + xlsDumpRecord(XlsDumpEnd, {});
}

// Walks the buffer record by record, with `at` moving past each header and payload. Rows are
// returned only at an end record that follows a name and is the last thing in the buffer; running
// out of bytes without one counts as malformed, so a partial sheet is never returned.
Worksheet workbook_detail::parseXlsDump(const QByteArray &bytes, const WorkbookLimits &limits)
{
    const auto malformed = [] {
        return SheetError(QStringLiteral("The workbook is damaged (the .xls reader gave no readable answer)."));
    };
    Worksheet sheet;
    SheetBuilder builder(limits);
    qsizetype at = 0;
    bool named = false;
    while (at < bytes.size()) {
        if (bytes.size() - at < 5)
            throw malformed();
        const char kind = bytes.at(at);
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at + 1);
        at += 5;
        // Checked before mid(), which would quietly return fewer bytes if the length ran past the
        // end.
        if (length > quint64(bytes.size() - at))
            throw malformed();
        const QByteArray payload = bytes.mid(at, qsizetype(length));
        at += qsizetype(length);
        const bool last = at == bytes.size();
        switch (kind) {
        // An error record is accepted even before the name, but it must be the last record and
        // carry a reason.
        case XlsDumpError: {
            const QString reason = QString::fromUtf8(payload);
            if (!last || reason.isEmpty())
                throw malformed();
            throw SheetError(reason);
        }
        case XlsDumpEnd:
            if (!last || !named || length != 0)
                throw malformed();
            sheet.rows = builder.takeRows();
            return sheet;
        case XlsDumpName:
            if (named)
                throw malformed();
            sheet.name = QString::fromUtf8(payload);
            named = true;
            break;
        case XlsDumpCell: {
            if (!named || length < 8)
                throw malformed();
            // Unsigned 32-bit values widen to qint64 without turning negative, so setCell()
            // catches oversized positions with its row and column limits.
            const quint32 row = qFromBigEndian<quint32>(payload.constData());
            const quint32 column = qFromBigEndian<quint32>(payload.constData() + 4);
            const QString text = QString::fromUtf8(payload.constData() + 8, payload.size() - 8);
            if (text.isEmpty())
                throw malformed();
            builder.setCell(row, column, text);
            break;
        }
        default:
            throw malformed();
        }
    }
    throw malformed();
}

namespace
{
QString &xlsDumpOverride()
{
    static QString program;
    return program;
}
} // namespace

void workbook_detail::setXlsDumpProgram(const QString &program)
{
    xlsDumpOverride() = program;
}

// A program set by setXlsDumpProgram() is returned without checking that it can run; a bad one
// shows up when readXls() fails to start it.
QString workbook_detail::xlsDumpProgram()
{
    if (!xlsDumpOverride().isEmpty())
        return xlsDumpOverride();
    const QString name = QStringLiteral("velto-xls-dump");
    // applicationDirPath() needs an application object; without one, only the build path is left
    // to try.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
#ifdef VELTO_XLS_DUMP_BUILD_PATH
    const QString built = QStringLiteral(VELTO_XLS_DUMP_BUILD_PATH);
    if (QFileInfo(built).isExecutable())
        return built;
#endif
    return {};
}

// Collects the child's whole output before parsing it, under a time and a size limit. The exit
// checks come before the parsing, so a reason sent in an error record reaches the user only when
// the child ends normally with status 0.
Worksheet workbook_detail::readXls(const QString &path, const WorkbookLimits &limits)
{
    const QString program = xlsDumpProgram();
    if (program.isEmpty())
        throw SheetError(QStringLiteral("The .xls reader (velto-xls-dump) is not installed."));
    QProcess child;
    child.setProgram(program);
    child.setArguments({QFileInfo(path).absoluteFilePath(), QString::number(limits.maxRows),
                        QString::number(limits.maxColumns), QString::number(limits.maxCells),
                        QString::number(limits.maxCellChars)});
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // With an empty input and a discarded error stream, the child can neither wait for input nor
    // block on an error pipe that is not being read.
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start();
    if (!child.waitForStarted(limits.xlsTimeoutMs))
        throw SheetError(QStringLiteral("The .xls reader could not be started: %1").arg(child.errorString()));
    // The child's answer is bounded like the parts of an .xlsx.
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Kills the child and gives it up to 5 seconds to end before the error is thrown. The error is
    // returned, not thrown here, so the throw stays visible at each call.
    auto stop = [&child](const QString &reason) {
        child.kill();
        child.waitForFinished(5000);
        return SheetError(reason);
    };
    while (child.state() != QProcess::NotRunning) {
        const qint64 left = limits.xlsTimeoutMs - clock.elapsed();
        if (left <= 0)
            throw stop(QStringLiteral("Reading the workbook took longer than %1 seconds.")
                           .arg(limits.xlsTimeoutMs / 1000.0));
        // Waiting at most 200 ms at a time keeps the time limit and the progress function served
        // even while the child prints nothing.
        child.waitForReadyRead(int(qMin<qint64>(left, 200)));
        out += child.readAllStandardOutput();
        if (limits.progress && !limits.progress(0, 0))
            throw stop(WorkbookReadCancelled);
        if (out.size() > limits.maxUncompressedBytes)
            throw stop(QStringLiteral("The worksheet holds more than %1 MB of text.")
                           .arg(QLocale::c().toString(double(limits.maxUncompressedBytes) / (1024 * 1024), 'f', 0)));
    }
    // Picks up what arrived between the last read and the child's end; these bytes have not passed
    // the size check in the loop, so it is repeated.
    out += child.readAllStandardOutput();
    if (out.size() > limits.maxUncompressedBytes)
        throw SheetError(QStringLiteral("The worksheet holds more than %1 MB of text.")
                             .arg(QLocale::c().toString(double(limits.maxUncompressedBytes) / (1024 * 1024), 'f', 0)));
    if (child.exitStatus() != QProcess::NormalExit)
        throw SheetError(QStringLiteral("The workbook is damaged (the .xls reader stopped on it)."));
    if (child.exitCode() != 0)
        throw SheetError(QStringLiteral("The workbook is damaged (the .xls reader failed, status %1).")
                             .arg(child.exitCode()));
    return parseXlsDump(out, limits);
}

Worksheet ReadWorkbook(const QString &path, const WorkbookLimits &limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(QStringLiteral("The file \"%1\" cannot be opened: %2")
                             .arg(QFileInfo(path).fileName(), file.errorString()));
    if (!QFileInfo(path).isFile())
        throw SheetError(QStringLiteral("\"%1\" is not a file.").arg(QFileInfo(path).fileName()));
    if (file.size() > limits.maxFileBytes)
        throw SheetError(
            QStringLiteral("The file is larger than %1 MB.")
                .arg(QLocale::c().toString(double(limits.maxFileBytes) / (1024 * 1024), 'f', 0)));
    // Eight bytes cover both signatures. A zip package needs only the first four to match; a
    // compound file needs all eight, so a shorter file never passes as .xls.
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith(ZipSignature))
        return workbook_detail::readXlsx(path, limits);
    if (head == CompoundFileSignature)
        return workbook_detail::readXls(path, limits);
    throw SheetError(QStringLiteral("The file is not an Excel workbook (.xlsx or .xls)."));
}
