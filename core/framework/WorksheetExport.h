#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/sheet/XlsxWriter.h"

class DataGrid;
class DataSet;

// Worksheet export of data sets and grids.

// The hint when a grid without rows is to be exported: the back office's
// text and the point of sale's.
inline constexpr const char *NoDataToExportText = "No data can be export";
inline constexpr const char *TillNoDataToExportText = "No data can be export!";
// What a masked (cost) value is exported as.
inline constexpr const char *MaskedValueText = "******";

// The code page of the text in .xls files: a name glibc's iconv knows that
// an .xls file can name (BiffWriter::windowsCodePage: GBK, GB2312, BIG5,
// UTF-8, CP1252, …), "GBK" unless the program sets another from its settings.
QString WorksheetCodePage();
void SetWorksheetCodePage(const QString &codePage);

// Writes the rows of a data set as a minimal .xls worksheet (BIFF records,
// no formatting, a CODEPAGE record naming the code page), `file` exactly as
// given.
//
// With `withHeader` the first row holds each field's display label (its name
// when it has none). Then every row shown (filter and sort apply), from the
// first to the last, one cell per field in field order:
//   integer fields                  an RK integer; a value beyond the RK range
//                                   (-2^29 … 2^29-1) as a NUMBER, one beyond
//                                   ±2^53 as text so that no digit is lost
//   floating-point / numeric fields a NUMBER
//   every other field               a text LABEL in the code page
//                                   WorksheetCodePage(): dates "yyyy-MM-dd",
//                                   date-times "yyyy-MM-dd HH:mm:ss", Booleans
//                                   "True"/"False", byte fields as upper-case
//                                   hex digits; a character the code page
//                                   lacks as "?", text beyond 255 bytes cut
//                                   after the last whole character that fits
//   NULL                            no cell (empty)
//   a field of `maskedFields`       "******" for every value that is not NULL
// The data set moves through its rows with its controls frozen and returns to
// the row that was current (when it still exists) before the controls are
// released; a pending edit is posted first, as by any move.
//
// The file is written under a temporary name in the same folder and renamed
// over `file` once complete: an existing file of that name, or a symbolic
// link (which is replaced itself, not followed), is replaced, never appended
// to; a failure leaves no file behind and an existing one as it was.
//
// An .xls worksheet holds at most 65,536 rows (header included) and 256
// columns: a larger data set is refused before anything is written. That,
// an unknown code page or a file that cannot be written is shown with
// ShowError and gives false; true when the file was written.
bool ExportDataSetToXls(const QString &file, bool withHeader, DataSet &dataSet,
                        const QStringList &maskedFields = {});

// One column a grid shows, in display order: the data-set field it shows,
// its caption and its width in pixels (0 or less: the default width). A
// column without a field is exported as an empty column.
struct GridExportColumn {
    QString field;
    QString caption;
    int width = 0;
};

// Writes what a grid shows to `file` as an .xlsx workbook: a bold header row
// of the columns' captions (a field's display label when the caption is
// empty), then every row the data set shows (its current filter and sort)
// with one cell per column: numbers as numbers, dates and date-times with the
// formats "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss", other values as text, each
// column as wide as in the grid. Values of `maskedFields` (the cost columns a
// user without the right to see cost prices sees as "******") are written as
// "******". The current row does not move.
//
// The content is always an .xlsx workbook, written to `file` exactly as given
// (callers add the extension they offer; spreadsheet programs recognise the
// workbook by its content). As for ExportDataSetToXls the file is written under
// a temporary name and renamed into place, so a failure leaves nothing.
//
// Without rows: ShowHint(`noDataText`) and false, no file. Otherwise true when
// the file was written and false when it could not be (no message; the reason
// is put into `*error` when given). A column naming a field the data set
// lacks is such a failure.
bool ExportGridToExcel(const QList<GridExportColumn> &columns, DataSet &dataSet, const QString &file,
                       const QStringList &maskedFields = {},
                       const QString &noDataText = QString::fromLatin1(NoDataToExportText),
                       QString *error = nullptr);

// The export of a window's grid: every row of the data set's query (also
// those not loaded yet), the grid's visible columns with their captions and
// widths, masked fields as "******", written to
// WorkbookExportFileName(`fileName`). Without rows the hint
// NoDataToExportText; a failure is shown (ShowError). True when written.
bool ExportGridToXlsFile(DataGrid &grid, DataSet &dataSet, const QString &fileName);
