/*
 * Turns a report document into a print job, a PDF, PNG pictures or an XLSX sheet. Printing and the
 * PDF and PNG exports first lay out the whole document, because page numbers and ranges need the
 * final count, and then paint page by page with the painter scaled from report units to device
 * dots. Printing produces a PDF in both cases: it is the result itself when an output file is
 * named, otherwise a temporary job handed to the print queue service. The XLSX export ignores
 * pages and reads the rows of one data source. Failure is returned as false, or as a null image
 * from renderReportPage.
 */
#include "platform/report/ReportOutput.h"

#include "platform/sheet/SheetError.h"
#include "platform/sheet/XlsxWriter.h"

#include "platform/report/PrintQueues.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryDir>

namespace
{

// Pictures of pages are refused beyond 200 million pixels (800 MB), e.g. a
// five-metre page at 300 dpi.
constexpr qint64 MaxImagePixels = 200'000'000;

// The page layout of a page `size` units large, without margins (the
// template's margins are part of the page's content).
QPageLayout pageLayout(const QSize &size)
{
    // Sizes are in tenths of a millimetre. QPageLayout swaps the sides itself for Landscape, so
    // the paper is given upright: 2970 x 2100 becomes 210 x 297 mm plus Landscape. Passing the
    // wide size together with Landscape would turn the page back to portrait. A square page counts
    // as portrait.
    const bool landscape = size.width() > size.height();
    const QSizeF upright = landscape ? QSizeF(size.height(), size.width()) : QSizeF(size.width(), size.height());
    const QPageSize pageSize(upright / 10.0, QPageSize::Millimeter);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Paints a page with the painter's origin at the paper's corner.
void paintOnDevice(ReportDocument &doc, int index, QPainter &painter)
{
    const QPaintDevice *dev = painter.device();
    // The same painter serves all pages of a job, so the scale must be undone after each one;
    // otherwise the factors would multiply from page to page.
    painter.save();
    painter.scale(dev->logicalDpiX() / ReportUnitsPerInch, dev->logicalDpiY() / ReportUnitsPerInch);
    doc.paintPage(index, painter);
    painter.restore();
}

// Must succeed before pagesLaidOut() is used as the page count of the report. On failure the
// document's own error text is passed on.
bool layOut(ReportDocument &doc, QString *error)
{
    if (doc.layoutAll())
        return true;
    if (error)
        *error = doc.errorText();
    return false;
}

// Callers may pass a null `error` when they do not want the text.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

namespace
{

// Paints pages `from`..`to` (from 1) `copies` times, each set in page order,
// on `printer`. False with `error` set when the device cannot be opened.
bool paintPages(ReportDocument &doc, QPrinter &printer, int from, int to, int copies, const QString &device,
                QString *error)
{
    // The caller must have set the output file and the layout of page `from` already, since
    // begin() opens the first page with them.
    QPainter painter;
    if (!painter.begin(&printer)) {
        setError(error, device);
        return false;
    }
    // Stays false across copies, so the second set also starts on a new page. With pages 2 to 3
    // and two copies the order is 2, 3, 2, 3, with newPage() called three times.
    bool first = true;
    for (int c = 0; c < copies; ++c) {
        for (int i = from - 1; i < to; ++i) {
            if (!first) {
                // A layout set while painting applies from the next page on, so it comes before
                // newPage(). This lets pages of different sizes share one job.
                printer.setPageLayout(pageLayout(doc.pageSize(i)));
                if (!printer.newPage()) {
                    painter.end();
                    setError(error, QStringLiteral("Printing stopped at page %1.").arg(i + 1));
                    return false;
                }
            }
            first = false;
            paintOnDevice(doc, i, painter);
        }
    }
    // end() finishes the output, so an error in writing the last data may show up only here; the
    // printer state is therefore read after it.
    if (!painter.end() || printer.printerState() == QPrinter::Error ||
        printer.printerState() == QPrinter::Aborted) {
        setError(error, QStringLiteral("The printer reported an error; the report may not have printed."));
        return false;
    }
    return true;
}

} // namespace

bool printReport(ReportDocument &doc, const ReportPrintOptions &options, QString *error)
{
    if (!layOut(doc, error))
        return false;
    const int count = doc.pagesLaidOut();
    const int from = options.fromPage > 0 ? options.fromPage : 1;
    // An end page beyond the report is cut to the last page, while a start page beyond it is
    // refused: in a report of 7 pages, 5 to 9 prints 5 to 7, but 8 to 9 gives from 8, to 7 and the
    // message. A report without pages also stops here, before any page size is asked for.
    const int to = options.toPage > 0 ? qMin(options.toPage, count) : count;
    if (from > to) {
        setError(error, QStringLiteral("The pages %1 to %2 are not in this report of %3 page(s).")
                            .arg(from)
                            .arg(options.toPage > 0 ? options.toPage : count)
                            .arg(count));
        return false;
    }
    // Copies are painted into the PDF as repeated sets; the queue is not told a number of copies.
    const int copies = qMax(1, options.copies);
    const QString title = options.documentName.isEmpty() ? doc.reportTemplate().title : options.documentName;

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setDocName(title);
    // Puts the origin at the paper's corner instead of the printable area, which paintOnDevice
    // relies on. This and the first page's layout must be set before painting begins.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc.pageSize(from - 1)));
    if (!options.outputFile.isEmpty()) {
        printer.setOutputFileName(options.outputFile);
        return paintPages(doc, printer, from, to, copies,
                          QStringLiteral("The file \"%1\" cannot be written.").arg(options.outputFile),
                          error);
    }

    // A printer of the system's print service: the pages go to it as one PDF
    // job, and a job the service does not take is reported, not lost.
    PrintQueueService &service = PrintQueueService::current();
    std::optional<PrintQueueInfo> queue;
    if (options.printerName.isEmpty()) {
        queue = service.defaultQueue();
        if (!queue) {
            setError(error, QStringLiteral("No default printer is set up."));
            return false;
        }
    } else {
        queue = service.find(options.printerName);
        if (!queue) {
            setError(error, QStringLiteral("The printer \"%1\" is not installed.").arg(options.printerName));
            return false;
        }
    }
    const QString notPrinted =
        QStringLiteral("The printer \"%1\" did not take the job: %2 Nothing was printed.");
    // Checked before painting, so a closed queue costs no rendering.
    if (!queue->acceptingJobs) {
        setError(error, notPrinted.arg(queue->name, QStringLiteral("it is not accepting jobs.")));
        return false;
    }
    // The directory and job.pdf are deleted when this function returns, so `dir` has to outlive
    // the submitPdf call.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    printer.setOutputFileName(pdf);
    if (!dir.isValid() || !paintPages(doc, printer, from, to, copies,
                                      QStringLiteral("The print job cannot be prepared."), error))
        return false;
    // The paper of the first page, as a printer driver names it ("A4",
    // "Custom.80x297mm").
    PrintQueueService::JobOptions jobOptions{
        {"media", pageLayout(doc.pageSize(from - 1)).pageSize().key().toUtf8()}};
    QString reason;
    if (!service.submitPdf(queue->name, pdf, title, jobOptions, &reason)) {
        // The reason is followed by another sentence in the message, so it gets a full stop unless
        // it already ends with one.
        if (!reason.endsWith(QLatin1Char('.')))
            reason += QLatin1Char('.');
        setError(error, notPrinted.arg(queue->name, reason));
        return false;
    }
    return true;
}

bool exportReportPdf(ReportDocument &doc, const QString &fileName, QString *error)
{
    if (!layOut(doc, error))
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit(), so an export that
    // fails earlier leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("The file \"%1\" cannot be written: %2.").arg(fileName, file.errorString()));
        return false;
    }
    {
        // The inner block destroys the painter and the PDF writer before commit(), since both work
        // on `file`.
        QPdfWriter pdf(&file);
        pdf.setResolution(600);
        pdf.setCreator(QStringLiteral("Velto"));
        pdf.setTitle(doc.reportTemplate().title);
        pdf.setPageLayout(pageLayout(doc.pageSize(0)));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            file.cancelWriting();
            setError(error, QStringLiteral("The file \"%1\" cannot be written.").arg(fileName));
            return false;
        }
        const int count = doc.pagesLaidOut();
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                // As in printing, the new layout takes effect with the page that newPage() starts.
                pdf.setPageLayout(pageLayout(doc.pageSize(i)));
                pdf.newPage();
            }
            paintOnDevice(doc, i, painter);
        }
        painter.end();
    }
    if (!file.commit()) {
        setError(error, QStringLiteral("The file \"%1\" cannot be written: %2.").arg(fileName, file.errorString()));
        return false;
    }
    return true;
}

QImage renderReportPage(ReportDocument &doc, int index, int dpi)
{
    if (!doc.ensurePage(index) || dpi <= 0)
        return QImage();
    const QSize units = doc.pageSize(index);
    // An inch is 254 units, so a page 2100 units wide at 300 dpi gives 2480 pixels. At least one
    // pixel is kept per side, because a tiny page could round to 0 and yield a null image.
    const QSize px(qMax(1, qRound(units.width() * dpi / ReportUnitsPerInch)),
                   qMax(1, qRound(units.height() * dpi / ReportUnitsPerInch)));
    // Multiplied in 64 bits, as the product of two large sides can overflow an int before the
    // limit is compared.
    if (qint64(px.width()) * px.height() > MaxImagePixels)
        return QImage();
    QImage img(px, QImage::Format_RGB32);
    if (img.isNull())
        return QImage();
    // QImage keeps its resolution in dots per metre: 300 dpi becomes 11811. It is set before the
    // painter opens because font sizes given in points depend on it.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels, so the paper has to be painted white first.
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.scale(dpi / ReportUnitsPerInch, dpi / ReportUnitsPerInch);
    doc.paintPage(index, painter);
    painter.end();
    return img;
}

bool exportReportPng(ReportDocument &doc, const QString &fileName, int dpi, QStringList *written, QString *error)
{
    if (!layOut(doc, error))
        return false;
    const int count = doc.pagesLaidOut();
    const QFileInfo fi(fileName);
    QStringList done;
    // A single page keeps the given name unchanged. Several pages are numbered from 1 before the
    // suffix: "bill.may.png" becomes "bill.may_1.png", "bill.may_2.png"; without a suffix "png" is
    // added.
    auto nameOf = [&](int i) {
        if (count == 1)
            return fileName;
        const QString base = fi.completeBaseName();
        const QString suffix = fi.suffix().isEmpty() ? QStringLiteral("png") : fi.suffix();
        return fi.dir().filePath(QStringLiteral("%1_%2.%3").arg(base).arg(i + 1).arg(suffix));
    };
    for (int i = 0; i < count; ++i) {
        const QString name = nameOf(i);
        const QImage img = renderReportPage(doc, i, dpi);
        QSaveFile file(name);
        if (img.isNull() || !file.open(QIODevice::WriteOnly) || !img.save(&file, "PNG") || !file.commit()) {
            // The pages already saved are removed, so a failed export does not leave part of a set
            // behind. The current file is not committed and disappears with its QSaveFile.
            for (const QString &f : done)
                QFile::remove(f);
            setError(error, img.isNull() ? QStringLiteral("Page %1 is too large for a picture at %2 dpi.").arg(i + 1).arg(dpi)
                                         : QStringLiteral("The file \"%1\" cannot be written.").arg(name));
            return false;
        }
        done << name;
    }
    // Filled on success only; after a failure the caller's list is unchanged.
    if (written)
        *written = done;
    return true;
}

QStringList reportPrinterNames()
{
    QStringList names;
    for (const PrintQueueInfo &q : PrintQueueService::current().queues())
        names << q.name;
    return names;
}

QString defaultReportPrinterName()
{
    // An empty name means no default is set. Passed on as the printer name in the print options,
    // it again asks for the default queue.
    const std::optional<PrintQueueInfo> q = PrintQueueService::current().defaultQueue();
    return q ? q->name : QString();
}

bool exportReportXlsx(const ReportDocument &document, const QString &fileName, QString *error)
{
    const ReportData &data = document.data();
    QString name;
    // The first master data band decides which source is exported. Without such a band, or when it
    // names no source, the first source of the data is taken.
    if (const ReportBand *band = document.reportTemplate().firstBand(ReportBand::Type::MasterData))
        name = band->dataSource;
    if (name.isEmpty() && data.count() > 0)
        name = data.names().first();
    const std::shared_ptr<const ReportDataSource> source = data.source(name);
    if (!source) {
        if (error)
            *error = QStringLiteral("The report has no data to export.");
        return false;
    }
    // The writer is created inside the try block, so a SheetError from its construction through to
    // commit() becomes the error text. Other exceptions pass through to the caller.
    try {
        XlsxWriter writer(fileName);
        QList<XlsxColumn> columns;
        for (int f = 0; f < source->fieldCount(); ++f)
            columns.append({source->fieldLabel(f), 0});
        writer.setColumns(columns);
        for (int r = 0; r < source->rowCount(); ++r) {
            QVariantList row;
            // Cells follow the same field index as the column headings above, which keeps each
            // value under its label.
            for (int f = 0; f < source->fieldCount(); ++f)
                row << source->value(r, f);
            writer.addRow(row);
        }
        writer.commit();
    } catch (const SheetError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}
