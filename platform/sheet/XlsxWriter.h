#pragma once
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// One column of an .xlsx table: the caption of its header cell and its width
// in screen pixels (0 or less: the spreadsheet's default width).
struct XlsxColumn {
    QString caption;
    int widthPixels = 0;
};

// The save dialogs' filter for a grid export, which is an .xlsx workbook.
inline constexpr const char *WorkbookExportFilter = "Excel workbook (*.xlsx)";

// The file a grid export writes for the name the operator chose: an ".xlsx" or
// ".xls" extension (any case) the dialog may hand back is dropped, then ".xlsx"
// appended, so the name always matches the workbook's content.
QString WorkbookExportFileName(const QString &chosen);

// Writes one worksheet ("Sheet1") as an .xlsx workbook through libxlsxwriter:
// an optional bold header row of captions, then rows of typed values, in
// order. Cells take their kind from the value:
//   NULL                                 an empty cell
//   integers, floating point             a number; an integer beyond ±2^53
//                                        (not exact as a double) and NaN or
//                                        infinity are written as text
//   QDate / QDateTime / QTime            a date number with the format
//                                        "yyyy-mm-dd" / "yyyy-mm-dd hh:mm:ss"
//                                        / "hh:mm:ss"; a date outside the
//                                        spreadsheet's years 1900 to 9999 as
//                                        text in that form
//   bool                                 TRUE / FALSE
//   QByteArray                           its bytes as upper-case hex digits
//   anything else                        its text; text beyond 32,767
//                                        characters (the cell limit) is cut
//
// The file is written under a temporary name in the target's folder and
// renamed over the target by commit(); a failure, or destruction without
// commit(), leaves no file behind and the target as it was. Errors (also a
// row or column beyond the worksheet's 1,048,576 rows and 16,384 columns)
// are thrown as SheetError.
class XlsxWriter
{
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxTextLength = 32767; // characters of one cell

    explicit XlsxWriter(const QString &fileName);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // Sets the column widths and, with `header`, writes the captions as the
    // first row. Call it before the first addRow.
    void setColumns(const QList<XlsxColumn> &columns, bool header = true);
    // Writes the next row; values beyond the last column given to setColumns
    // are written as well.
    void addRow(const QVariantList &values);
    // Rows written so far, the header included.
    int rowCount() const { return m_row; }

    // Completes the workbook and puts the file in place.
    void commit();

private:
    struct Impl;
    void writeCell(int column, const QVariant &value);

    std::unique_ptr<Impl> d;
    int m_row = 0;
};
