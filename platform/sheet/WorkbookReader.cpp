#include "platform/sheet/WorkbookReader.h"

#include "platform/sheet/SheetError.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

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
    if (m_rows.size() <= row)
        m_rows.resize(row + 1);
    QStringList &cells = m_rows[row];
    if (cells.size() <= column) {
        m_cells += column + 1 - cells.size();
        if (m_cells > m_limits.maxCells)
            throw SheetError(QStringLiteral("The worksheet has more than %1 cells.").arg(m_limits.maxCells));
        cells.resize(column + 1);
    }
    cells[column] = text;
}

Worksheet workbook_detail::readXls(const QString &path, const WorkbookLimits &limits)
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
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = WorkbookNumberText(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(cell.value.text_value);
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
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith(ZipSignature))
        return workbook_detail::readXlsx(path, limits);
    if (head == CompoundFileSignature)
        return workbook_detail::readXls(path, limits);
    throw SheetError(QStringLiteral("The file is not an Excel workbook (.xlsx or .xls)."));
}
