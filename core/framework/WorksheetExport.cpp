/*
 * Exports a data set to an .xls worksheet and a grid's columns to an .xlsx workbook. Both check
 * the format's size limits first, then write through a writer object and commit last, so a
 * SheetError on the way skips the commit. The .xls path walks the data set's cursor and sends each
 * value through writeXlsCell, while the .xlsx path reads by row index. Both share the mask flags
 * and cellKind; the text of .xls files uses one code page held for the whole program.
 */
#include "core/framework/WorksheetExport.h"

#include "common/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/sheet/BiffWriter.h"
#include "platform/sheet/ReplacingFile.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/XlsxWriter.h"

#include <limits>
#include <vector>

namespace
{
// Holds the single code page setting. It is returned by reference, so SetWorksheetCodePage changes
// the same string that WorksheetCodePage reads.
QString &codePageSetting()
{
    static QString codePage = QString::fromLatin1(DefaultBiffCodePage);
    return codePage;
}

// How a field's values are written to an .xls worksheet.
enum class CellKind { Signed, Unsigned, Float, Bytes, Text };

CellKind cellKind(int typeId)
{
    switch (typeId) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return CellKind::Signed;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return CellKind::Unsigned;
    case QMetaType::Double:
    case QMetaType::Float:
        return CellKind::Float;
    case QMetaType::QByteArray:
        return CellKind::Bytes;
    default:
        return CellKind::Text;
    }
}

// The kind of a field by its declared type; an untyped field by its value.
CellKind cellKind(const DataField &field, const QVariant &value)
{
    // The declared type wins, so a Double field whose value arrives as a string is still Float.
    return cellKind(field.type.isValid() ? field.type.id() : value.typeId());
}

QString hexText(const QVariant &value)
{
    return QString::fromLatin1(value.toByteArray().toHex().toUpper());
}

// Per field: whether its values are masked (names compared without regard to case).
std::vector<bool> maskedFlags(const DataSet &dataSet, const QStringList &maskedFields)
{
    std::vector<bool> masked(dataSet.fieldCount(), false);
    for (const QString &name : maskedFields) {
        const int i = dataSet.fieldIndex(name);
        if (i >= 0)
            masked[i] = true;
    }
    return masked;
}

// Writes at most one cell. A value that does not convert to its field's number type leaves the
// switch through break and ends as text, so "n/a" in an integer field becomes a label.
void writeXlsCell(BiffWriter &w, int row, int column, const DataField &field, const QVariant &value,
                  bool masked)
{
    // Null is tested before the mask, so an empty masked field stays an empty cell instead of
    // showing asterisks.
    if (value.isNull())
        return;
    if (masked) {
        w.writeLabel(row, column, QString::fromLatin1(MaskedValueText));
        return;
    }
    bool ok = false;
    switch (cellKind(field, value)) {
    case CellKind::Signed: {
        const qint64 v = value.toLongLong(&ok);
        if (ok) {
            w.writeInteger(row, column, v);
            return;
        }
        break;
    }
    case CellKind::Unsigned: {
        const quint64 v = value.toULongLong(&ok);
        // The value is passed on as a qint64: 9223372036854775807 still fits, while
        // 9223372036854775808 would not and is written as decimal text below.
        if (ok && v <= quint64(std::numeric_limits<qint64>::max())) {
            w.writeInteger(row, column, qint64(v));
            return;
        }
        if (ok) {
            w.writeLabel(row, column, QString::number(v));
            return;
        }
        break;
    }
    case CellKind::Float: {
        const double v = value.toDouble(&ok);
        if (ok) {
            w.writeNumber(row, column, v);
            return;
        }
        break;
    }
    case CellKind::Bytes:
        w.writeLabel(row, column, hexText(value));
        return;
    case CellKind::Text:
        break;
    }
    w.writeLabel(row, column, DataSet::valueText(value));
}

// Returns to a remembered row, if it still exists, when the export ends
// (also through an exception), before the controls are released.
class RowRestorer
{
public:
    explicit RowRestorer(DataSet &ds) : m_ds(ds), m_mark(ds.bookmark()) {}
    ~RowRestorer()
    {
        // An exception leaving a destructor ends the program, and this one may run while a
        // SheetError is already unwinding.
        try {
            if (m_mark != 0 && m_ds.bookmarkValid(m_mark))
                m_ds.gotoBookmark(m_mark);
        } catch (...) {
            // The rows stay where the export left them.
        }
    }
    RowRestorer(const RowRestorer &) = delete;
    RowRestorer &operator=(const RowRestorer &) = delete;

private:
    DataSet &m_ds;
    DataSet::Bookmark m_mark;
};
} // namespace

QString WorksheetCodePage()
{
    return codePageSetting();
}

void SetWorksheetCodePage(const QString &codePage)
{
    // Blank text resets to the default; otherwise outer spaces are dropped, so " BIG5 " is stored
    // as "BIG5". The name is not checked here.
    codePageSetting() =
        codePage.trimmed().isEmpty() ? QString::fromLatin1(DefaultBiffCodePage) : codePage.trimmed();
}

bool ExportDataSetToXls(const QString &file, bool withHeader, DataSet &dataSet,
                        const QStringList &maskedFields)
{
    const int fieldCount = dataSet.fieldCount();
    // An inactive data set counts as zero rows and is not refused: the sheet then holds the header
    // alone, or no cells at all.
    const int rowCount = dataSet.isActive() ? dataSet.recordCount() : 0;
    const int firstRow = withHeader ? 1 : 0;
    // Refused before anything is written: the format has no room for more.
    if (fieldCount > BiffWriter::MaxColumns) {
        ShowError(QStringLiteral("Cannot export %1 fields: an .xls worksheet holds at most %2 columns.")
                      .arg(fieldCount)
                      .arg(BiffWriter::MaxColumns));
        return false;
    }
    // Added in 64 bits so that the sum cannot overflow. With a limit of 65536, 65535 rows and a
    // header just fit; 65536 rows fit only without one.
    if (qint64(rowCount) + firstRow > BiffWriter::MaxRows) {
        ShowError(QStringLiteral("Cannot export %1 rows: an .xls worksheet holds at most %2 rows, "
                                 "the header row included.")
                      .arg(rowCount)
                      .arg(BiffWriter::MaxRows));
        return false;
    }

    try {
        ReplacingFile out(file);
        BiffWriter w(out.device(), WorksheetCodePage());
        w.writeBof();
        int row = 0;
        if (withHeader) {
            for (int c = 0; c < fieldCount; ++c)
                w.writeLabel(row, c, dataSet.field(c).displayLabel());
            ++row;
        }
        if (dataSet.isActive()) {
            const std::vector<bool> masked = maskedFlags(dataSet, maskedFields);
            // The order of these two matters: locals are destroyed in reverse, so the restorer
            // returns to the old row while the controls are still frozen.
            FrozenControls frozen(dataSet);
            RowRestorer restorer(dataSet);
            for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
                for (int c = 0; c < fieldCount; ++c)
                    writeXlsCell(w, row, c, dataSet.field(c), dataSet.value(c), masked[c]);
                ++row;
            }
        }
        w.writeEof();
        out.commit();
        return true;
    } catch (const SheetError &e) {
        ShowError(e.message());
        return false;
    }
}

bool ExportGridToExcel(const QList<GridExportColumn> &columns, DataSet &dataSet, const QString &file,
                       const QStringList &maskedFields, const QString &noDataText, QString *error)
{
    // Leaves *error untouched, which lets a caller tell missing rows, already reported by the
    // hint, from a failure with a reason.
    if (!dataSet.isActive() || dataSet.isEmpty()) {
        ShowHint(noDataText);
        return false;
    }
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };

    const std::vector<bool> masked = maskedFlags(dataSet, maskedFields);
    // One entry per grid column, in grid order: the index of its field, or -1 for a column without
    // one. The row loop uses it to fill cells in the same order as sheetColumns.
    std::vector<int> fieldOf;
    QList<XlsxColumn> sheetColumns;
    for (const GridExportColumn &column : columns) {
        int index = -1;
        if (!column.field.isEmpty()) {
            index = dataSet.fieldIndex(column.field);
            if (index < 0)
                return fail(
                    QStringLiteral("The grid column \"%1\" shows the field \"%2\", which the data lacks.")
                        .arg(column.caption, column.field));
        }
        fieldOf.push_back(index);
        const QString caption =
            column.caption.isEmpty() && index >= 0 ? dataSet.field(index).displayLabel() : column.caption;
        sheetColumns.append(XlsxColumn{caption, column.width});
    }
    const int rowCount = dataSet.recordCount();
    // The added row is the header, which this export always has. All these checks run before the
    // XlsxWriter exists, so a refusal does not touch the file.
    if (qint64(rowCount) + 1 > XlsxWriter::MaxRows)
        return fail(QStringLiteral("Cannot export %1 rows: an .xlsx worksheet holds at most %2 rows, "
                                   "the header row included.")
                        .arg(rowCount)
                        .arg(XlsxWriter::MaxRows));
    if (columns.size() > XlsxWriter::MaxColumns)
        return fail(QStringLiteral("Cannot export %1 columns: an .xlsx worksheet holds at most %2.")
                        .arg(columns.size())
                        .arg(XlsxWriter::MaxColumns));

    try {
        XlsxWriter w(file);
        w.setColumns(sheetColumns, true);
        QVariantList values;
        for (int row = 0; row < rowCount; ++row) {
            values.clear();
            for (int index : fieldOf) {
                if (index < 0) {
                    // The empty value keeps the column's place; without it the later values would
                    // shift one column to the left.
                    values.append(QVariant());
                    continue;
                }
                QVariant v = dataSet.valueAt(row, index);
                if (v.isNull()) {
                    values.append(QVariant());
                } else if (masked[index]) {
                    values.append(QString::fromLatin1(MaskedValueText));
                } else {
                    // Numeric values read as text (high-precision numerics) still go as numbers.
                    const DataField &f = dataSet.field(index);
                    // Only a field with a declared type gets in here, since an untyped one holding
                    // a string counts as Text. "12.50" in a Double field becomes the number 12.5;
                    // a string that does not parse stays text.
                    if (cellKind(f, v) == CellKind::Float && v.typeId() == QMetaType::QString) {
                        bool ok = false;
                        const double d = v.toDouble(&ok);
                        if (ok)
                            v = d;
                    }
                    values.append(v);
                }
            }
            w.addRow(values);
        }
        w.commit();
        return true;
    } catch (const SheetError &e) {
        return fail(e.message());
    }
}

bool ExportGridToXlsFile(DataGrid &grid, DataSet &dataSet, const QString &fileName)
{
    // ExportGridToExcel goes by recordCount(), so the remaining rows must be loaded before it is
    // called.
    if (dataSet.isActive())
        dataSet.fetchAll();
    QList<GridExportColumn> columns;
    for (const GridColumn &c : grid.currentColumns()) {
        if (c.visible)
            columns.append({c.fieldName, c.caption, c.effectiveWidth()});
    }
    QStringList masked;
    for (const QString &f : grid.maskedFields())
        masked << f;
    QString error;
    if (ExportGridToExcel(columns, dataSet, WorkbookExportFileName(fileName), masked,
                          QString::fromLatin1(NoDataToExportText), &error))
        return true;
    // An empty reason means that the hint for missing rows was shown, so no second message
    // follows.
    if (!error.isEmpty())
        ShowError(error);
    return false;
}
