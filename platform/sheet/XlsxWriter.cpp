/*
 * Builds an .xlsx table row by row through libxlsxwriter under a temporary name and puts it in
 * place of the target at the end. The constructor starts the workbook and its formats, setColumns
 * and addRow write at the shared counter m_row, and writeCell picks the library call from the type
 * of the value. The workbook pointer doubles as the state: while it is set, rows can be added;
 * commit clears it, and a later write or commit throws. The order is setColumns, addRow from top
 * to bottom, then commit.
 */
#include "platform/sheet/XlsxWriter.h"

#include "platform/sheet/ReplacingFile.h"
#include "platform/sheet/SheetError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>
#include <xlsxwriter.h>

struct XlsxWriter::Impl {
    explicit Impl(const QString &fileName) : file(fileName) {}
    // The body runs before the members are destroyed, so the workbook is released while file and
    // tempName still exist. After commit the pointer is null and nothing is freed twice.
    ~Impl()
    {
        if (workbook)
            lxw_workbook_free(workbook); // abandoned: nothing is written
    }

    ReplacingFile file;
    QByteArray tempName;
    lxw_workbook *workbook = nullptr;
    // The sheet and the formats below belong to the workbook and are freed with it. Once workbook
    // is null they dangle, which is why the public methods test workbook before using them.
    lxw_worksheet *sheet = nullptr;
    lxw_format *header = nullptr;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;
    lxw_format *time = nullptr;
};

namespace
{
// Up to this bound each integer has its own double. 9007199254740993, one above it, would round to
// 9007199254740992, so such values are written as text.
constexpr qint64 MaxExactInteger = qint64(1) << 53;

// The text cut to the cell limit, counted in characters (code points), never
// inside a surrogate pair.
QByteArray cellText(const QString &text)
{
    // A string never has more code points than UTF-16 units, so a short one needs no counting.
    if (text.size() <= XlsxWriter::MaxTextLength)
        return text.toUtf8();
    qsizetype units = 0;
    int chars = 0;
    // units advances by two for a surrogate pair while chars advances by one. 40,000 emoji take
    // 80,000 units; the loop stops at 32,767 characters, which is unit 65,534, between two pairs.
    while (units < text.size() && chars < XlsxWriter::MaxTextLength) {
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                  text.at(units + 1).isLowSurrogate())
                     ? 2
                     : 1;
        ++chars;
    }
    return text.left(units).toUtf8();
}

bool spreadsheetYear(const QDate &d)
{
    return d.isValid() && d.year() >= 1900 && d.year() <= 9999;
}
} // namespace

XlsxWriter::XlsxWriter(const QString &fileName) : d(std::make_unique<Impl>(fileName))
{
    // libxlsxwriter writes the file by name when the workbook is closed.
    d->file.closeDevice();
    d->tempName = QFile::encodeName(d->file.temporaryPath());
    lxw_workbook_options options{};
    // Rows go straight to a temporary file instead of staying in memory;
    // they have to be written in order, which is how a table is written.
    options.constant_memory = LXW_TRUE;
    d->workbook = workbook_new_opt(d->tempName.constData(), &options);
    if (!d->workbook)
        throw SheetError(QStringLiteral("The workbook \"%1\" could not be started.").arg(fileName));
    d->sheet = workbook_add_worksheet(d->workbook, nullptr);
    // A throw from here on skips ~XlsxWriter, but d is already built, so Impl's destructor still
    // frees the workbook.
    if (!d->sheet)
        throw SheetError(QStringLiteral("The workbook \"%1\" could not be started.").arg(fileName));
    d->header = workbook_add_format(d->workbook);
    format_set_bold(d->header);
    d->date = workbook_add_format(d->workbook);
    format_set_num_format(d->date, "yyyy-mm-dd");
    d->dateTime = workbook_add_format(d->workbook);
    format_set_num_format(d->dateTime, "yyyy-mm-dd hh:mm:ss");
    d->time = workbook_add_format(d->workbook);
    format_set_num_format(d->time, "hh:mm:ss");
}

XlsxWriter::~XlsxWriter() = default;

// Takes zero-based positions and reports them from one: row 1048576, the first beyond the sheet,
// is named as row 1048577. Callers also pass the range error themselves, so their own limit tests
// give the same message.
static void check(lxw_error err, int row, int column)
{
    if (err == LXW_NO_ERROR)
        return;
    if (err == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
        throw SheetError(
            QStringLiteral("Row %1, column %2 is beyond the %3 rows and %4 columns of an .xlsx worksheet.")
                .arg(row + 1)
                .arg(column + 1)
                .arg(XlsxWriter::MaxRows)
                .arg(XlsxWriter::MaxColumns));
    throw SheetError(
        QStringLiteral("The worksheet could not be written: %1").arg(QString::fromUtf8(lxw_strerror(err))));
}

void XlsxWriter::setColumns(const QList<XlsxColumn> &columns, bool header)
{
    if (!d->workbook)
        throw SheetError(QStringLiteral("The workbook was already completed."));
    // Tested before the loops because lxw_col_t has 16 bits: column 65536 would wrap to 0 and
    // overwrite the first column.
    if (columns.size() > MaxColumns)
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, m_row, int(columns.size()) - 1);
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].widthPixels > 0)
            check(worksheet_set_column_pixels(d->sheet, lxw_col_t(c), lxw_col_t(c),
                                              uint32_t(columns[c].widthPixels), nullptr),
                  m_row, c);
    if (!header)
        return;
    for (int c = 0; c < columns.size(); ++c) {
        const QByteArray text = cellText(columns[c].caption);
        check(worksheet_write_string(d->sheet, lxw_row_t(m_row), lxw_col_t(c), text.constData(), d->header),
              m_row, c);
    }
    ++m_row;
}

void XlsxWriter::addRow(const QVariantList &values)
{
    if (!d->workbook)
        throw SheetError(QStringLiteral("The workbook was already completed."));
    if (m_row >= MaxRows)
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, m_row, 0);
    for (int c = 0; c < values.size(); ++c)
        writeCell(c, values[c]);
    // Moves on only after all cells are written; an empty list still takes up a row.
    ++m_row;
}

void XlsxWriter::writeCell(int column, const QVariant &value)
{
    if (value.isNull())
        return;
    lxw_worksheet *ws = d->sheet;
    const auto row = lxw_row_t(m_row);
    const auto col = lxw_col_t(column);
    // col may already have wrapped in the cast above, so this test uses the int and comes before
    // any write. A null value returns earlier and is accepted even beyond the last column.
    if (column >= MaxColumns)
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, m_row, column);
    auto text = [&](const QString &s) {
        const QByteArray utf8 = cellText(s);
        check(worksheet_write_string(ws, row, col, utf8.constData(), nullptr), m_row, column);
    };
    auto number = [&](double v) {
        if (std::isfinite(v))
            check(worksheet_write_number(ws, row, col, v, nullptr), m_row, column);
        else
            text(std::isnan(v) ? QStringLiteral("NaN")
                 : v < 0       ? QStringLiteral("-INF")
                               : QStringLiteral("INF"));
    };
    auto dateTime = [&](const QDate &date, const QTime &time, lxw_format *format, const QString &asText) {
        // An invalid date also ends here; its asText is empty, so the cell stays blank.
        if (!spreadsheetYear(date)) {
            text(asText);
            return;
        }
        // Milliseconds become a fraction of the second: 5 s and 250 ms give 5.25.
        lxw_datetime dt{date.year(), date.month(),  date.day(),
                        time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
        check(worksheet_write_datetime(ws, row, col, &dt, format), m_row, column);
    };

    switch (value.typeId()) {
    case QMetaType::Bool:
        check(worksheet_write_boolean(ws, row, col, value.toBool(), nullptr), m_row, column);
        return;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qint64 v = value.toLongLong();
        if (v >= -MaxExactInteger && v <= MaxExactInteger)
            number(double(v));
        else
            text(QString::number(v));
        return;
    }
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Read as unsigned, since the largest 64-bit value would turn into -1 as a qint64.
        const quint64 v = value.toULongLong();
        if (v <= quint64(MaxExactInteger))
            number(double(v));
        else
            text(QString::number(v));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        number(value.toDouble());
        return;
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        dateTime(date, QTime(0, 0), d->date, date.toString(QStringLiteral("yyyy-MM-dd")));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        dateTime(dt.date(), dt.time(), d->dateTime, dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return;
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        if (!t.isValid())
            return;
        // A time alone is stored as a fraction of a day: 18:00 is 64,800,000 / 86,400,000 = 0.75.
        check(worksheet_write_number(ws, row, col, t.msecsSinceStartOfDay() / 86400000.0, d->time), m_row,
              column);
        return;
    }
    case QMetaType::QByteArray:
        // Each byte gives two digits, so an array above 16,383 bytes is cut by the cell limit.
        text(QString::fromLatin1(value.toByteArray().toHex().toUpper()));
        return;
    default:
        text(value.toString());
        return;
    }
}

void XlsxWriter::commit()
{
    if (!d->workbook)
        throw SheetError(QStringLiteral("The workbook was already completed."));
    lxw_workbook *wb = d->workbook;
    d->workbook = nullptr; // workbook_close frees it whatever the outcome
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        d->file.discard();
        throw SheetError(QStringLiteral("Cannot write the file \"%1\": %2")
                             .arg(d->file.target(), QString::fromUtf8(lxw_strerror(err))));
    }
    // Reached only after workbook_close has written the whole package, so a failed close leaves
    // the target untouched.
    d->file.commit();
}

// Drops one extension at most: "report.XLS" becomes "report.xlsx", while "data.csv" becomes
// "data.csv.xlsx".
QString WorkbookExportFileName(const QString &chosen)
{
    QString file = chosen;
    if (file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        file.chop(5);
    else if (file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        file.chop(4);
    return file + QStringLiteral(".xlsx");
}
