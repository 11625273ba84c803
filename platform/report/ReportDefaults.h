#pragma once
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QString>

class DataGrid;
class ReportDataSource;

// Generators of the templates the system ships: a tabular list for query and
// list windows and a generic document (header fields, lines, totals, amount
// in words). Their output is an ordinary template: it can be saved, stored as
// a module's default row and changed in the designer.

// One column of a generated template, as the SQL dictionary describes a
// grid column (caption, width, visibility).
struct ReportColumn {
    QString field;
    QString caption;      // empty: the field name
    int width = 90;       // grid width in pixels (the dictionary's ClientWidth); below 1: 90
    bool visible = true;  // invisible columns are left out
    bool numeric = false; // right-aligned and, when summed, totalled
    QString format;       // pattern of the column and its sum: numbers ("#,##0.00"), or dates when it
                          // holds "yy" or "dd" ("yyyy-mm-dd"); empty: plain values
    bool summed = true;   // a numeric column's total in the summary (not for prices and rates)

    bool operator==(const ReportColumn &) const = default;
};

// The fields of a source as columns; numeric field types are marked numeric.
QList<ReportColumn> reportColumnsOf(const ReportDataSource &source);

// The columns of a grid as the person sees them: in the grid's order, with
// its captions, widths and hidden columns; numeric fields right-aligned in
// the grid's display format (decimal numbers without one: "#,##0.00##",
// dates "yyyy-mm-dd"), and totalled only where the grid's footer sums.
QList<ReportColumn> reportColumnsOfGrid(const DataGrid &grid);

// Text for a text object that prints `text` exactly, brackets included.
QString reportLiteralText(const QString &text);

// A list of the rows of `dataSource` (empty: the print's only source):
// - page header: the title, "Condition: " with the variable "查询条件"
//   (wrapping) and "Operator: " with the variable "操作员";
// - column header: the captions, framed, on every page;
// - one framed row per data row; numeric columns right-aligned;
// - summary (when a column is summed): "Total" and the sum of every summed
//   numeric column;
// - page footer: "Page N of M".
// Columns are sized from their pixel widths; when they do not fit an upright
// A4 page the page is turned, and when they still do not fit they are
// narrowed in proportion. The template declares the variables "查询条件",
// "操作员" and "StortStr" (the print order), all empty.
ReportTemplate makeListReportTemplate(const QString &title, const QList<ReportColumn> &columns,
                                      const QString &dataSource = QString());

// A document: the title and the header fields ("caption: value", three to a
// row, from `headerSource`) on every page, the lines of `linesSource` as a
// framed table under their captions, a summary with "Total" and the sums of
// the summed numeric line columns and, when `amountField` is set, "Amount in
// words: " with ChangeToCh(SUM(amountField)) (the program registers
// ChangeToCh), and a footer with "Printed by: " and the operator ("操作员")
// and the page number.
ReportTemplate makeDocumentReportTemplate(const QString &title, const QList<ReportColumn> &headerFields,
                                          const QList<ReportColumn> &lineColumns, const QString &amountField,
                                          const QString &headerSource = QStringLiteral("Header"),
                                          const QString &linesSource = QStringLiteral("Lines"));
