#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

class ReportDocument;

// Output of a laid-out report: printer, PDF, PNG. No function here opens a
// window, so receipts and timed jobs print with them directly. Each lays out
// the remaining pages first and refuses a report whose layout failed.
// (A worksheet of the report's data is written by the worksheet writers, not here.)

struct ReportPrintOptions {
    QString printerName;  // a queue of the print service; empty: the default printer
    int copies = 1;       // whole sets, in page order
    int fromPage = 0;     // first page to print, from 1; 0: the first
    int toPage = 0;       // last page to print; 0: the last
    QString documentName; // the job's name in the queue; the template's title when empty
    QString outputFile;   // print into this PDF file instead of a printer ("print to file")
};

// Prints on the printer's full paper, each page at the template's paper
// size: the pages are rendered into one PDF and sent as one job through the
// system's print service (PrintQueueService). Refused with a message (and
// nothing printed) when the printer is not installed, there is no default
// printer, the page range is empty, or the service does not take the job
// (a queue not accepting jobs among them).
bool printReport(ReportDocument &document, const ReportPrintOptions &options, QString *error);

// Writes every page into one PDF file (text stays text; fonts embedded). The
// file appears only when complete; an existing file is replaced.
bool exportReportPdf(ReportDocument &document, const QString &fileName, QString *error);

// Writes one PNG per page at `dpi`: `fileName` itself for a one-page report,
// otherwise "name_1.png", "name_2.png"... beside it. On failure no file of
// this export remains. The names written go to `written`.
// Writes the report's data as an .xlsx worksheet: the rows of the data source
// the first master data band repeats over (else the first source), with the
// sources' field captions as the header. False with `*error` set on failure.
bool exportReportXlsx(const ReportDocument &document, const QString &fileName, QString *error);

bool exportReportPng(ReportDocument &document, const QString &fileName, int dpi, QStringList *written,
                     QString *error);

// One page as an image at `dpi` on white; a null image when the page does not
// exist or would have more than 200 million pixels.
QImage renderReportPage(ReportDocument &document, int index, int dpi);

// The installed printers and the default one (empty when there is none).
QStringList reportPrinterNames();
QString defaultReportPrinterName();
