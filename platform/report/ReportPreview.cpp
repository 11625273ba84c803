/*
 * Shows a shared ReportDocument one page at a time in a scroll area, under a bar of navigation,
 * zoom, print and export buttons. The constructor lays out the first page, then a zero-interval
 * timer has the document lay out the rest in chunks between other events. Page changes go through
 * showPage() and zoom changes through setZoom(); both resize the page view and then call
 * updateControls(), which reads the page count and state from the document again. Printing and
 * exporting first ask for a target, then hand the same document to the output functions and show
 * what they report as an error.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Input and painting are handled between chunks, so a larger number finishes sooner but makes the
// window wait longer each time.
constexpr int PagesPerTurn = 8; // laid out per turn of the event loop
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8.0;
// Added on both sides in display() and taken off twice in fitWidth(); the two must agree or a
// fitted page gets a horizontal scroll bar.
constexpr int PageMargin = 12; // pixels of grey around the page

const QString Caption = QStringLiteral("Report");

} // namespace

// Paints one page of the document at the preview's zoom.
class ReportPageView : public QWidget
{
public:
    ReportPageView(ReportDocument &doc, QWidget *parent) : QWidget(parent), m_doc(doc)
    {
        setObjectName(QStringLiteral("wdgPage"));
        // Qt does not clear the background of such a widget, so paintEvent() has to cover the
        // whole area itself; its first fillRect does.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Sets the widget's own size, from which the scroll area takes its scroll bars. The update()
    // is needed because a page of the same size as the last one causes no resize and so no
    // repaint.
    void display(int page, double zoom)
    {
        m_page = page;
        m_zoom = zoom;
        const QSize units = m_doc.pageSize(page);
        const double s = scale();
        // A page of 800 x 1000 units at a scale of 0.5 gives 400 x 500 pixels, and with the
        // margins a widget of 424 x 524.
        resize(QSize(qRound(units.width() * s), qRound(units.height() * s)) + QSize(2 * PageMargin, 2 * PageMargin));
        update();
    }

    // Pixels per report unit. At zoom 1.0 one inch of units takes logicalDpiX() pixels; the same
    // factor serves both directions, so the page keeps its proportions.
    double scale() const { return m_zoom * logicalDpiX() / ReportUnitsPerInch; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const QSize units = m_doc.pageSize(m_page);
        if (units.isEmpty())
            return;
        const double s = scale();
        const QRectF paper(PageMargin, PageMargin, units.width() * s, units.height() * s);
        // A shadow 3 pixels to the right and down, painted before the paper so that only its edges
        // stay visible.
        p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
        p.fillRect(paper, Qt::white);
        // Moved before scaling, so the margin stays 12 pixels at every zoom. From here on the
        // painter works in report units from the paper's top left corner.
        p.translate(PageMargin, PageMargin);
        p.scale(s, s);
        // Only the part of the page to repaint: of a long roll, the lines and
        // pictures in the window are drawn (and those pictures decoded).
        const QRectF repaint = p.transform().inverted().mapRect(QRectF(event->rect()));
        // The repaint area was mapped back to units: at a scale of 0.5, pixel 112 becomes (112 -
        // 12) / 0.5 = 200. Intersecting with the page keeps drawing off the grey margin.
        p.setClipRect(QRectF(QPointF(0, 0), QSizeF(units)).intersected(repaint));
        m_doc.paintPage(m_page, p);
    }

private:
    ReportDocument &m_doc;
    int m_page = 0;
    double m_zoom = 1.0;
};

// `document` must not be null: it is dereferenced here for the page view and the first layout.
ReportPreview::ReportPreview(std::shared_ptr<ReportDocument> document, QWidget *parent)
    : QWidget(parent), m_doc(std::move(document))
{
    setObjectName(QStringLiteral("ReportPreview"));
    auto button = [this](const char *name, const QString &text, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    m_first = button("btnFirstPage", QStringLiteral("|<"), QStringLiteral("First page"));
    m_prior = button("btnPriorPage", QStringLiteral("<"), QStringLiteral("Previous page"));
    m_next = button("btnNextPage", QStringLiteral(">"), QStringLiteral("Next page"));
    m_last = button("btnLastPage", QStringLiteral(">|"), QStringLiteral("Last page"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("spnPage"));
    m_pageBox->setRange(1, 1);
    // The value changes only when typing is finished, so entering "12" does not show page 1 on the
    // way.
    m_pageBox->setKeyboardTracking(false);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    auto *zoomOut = button("btnZoomOut", QStringLiteral("-"), QStringLiteral("Zoom out"));
    auto *zoomIn = button("btnZoomIn", QStringLiteral("+"), QStringLiteral("Zoom in"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
    for (int pct : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(pct), pct / 100.0);
    // The value 0.0 marks this entry as a mode and not a factor. It must stay last, because
    // updateControls() selects it by position.
    m_zoomBox->addItem(QStringLiteral("Page width"), 0.0);
    auto *printButton = button("btnPrint", QStringLiteral("Print..."), QStringLiteral("Print the report"));
    auto *pdfButton = button("btnExportPdf", QStringLiteral("PDF..."), QStringLiteral("Save as a PDF file"));
    auto *pngButton = button("btnExportPng", QStringLiteral("PNG..."), QStringLiteral("Save each page as a PNG picture"));
    auto *xlsxButton = button("btnExportXlsx", QStringLiteral("Excel..."), QStringLiteral("Save the report's data as a worksheet"));
    auto *closeButton = button("btnClose", QStringLiteral("Close"), QStringLiteral("Close the preview"));

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_prior, m_pageBox, m_pageCount, m_next, m_last})
        bar->addWidget(w);
    bar->addSpacing(16);
    for (QWidget *w : std::initializer_list<QWidget *>{zoomOut, m_zoomBox, zoomIn})
        bar->addWidget(w);
    bar->addSpacing(16);
    for (QWidget *w : std::initializer_list<QWidget *>{printButton, pdfButton, pngButton, xlsxButton})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(closeButton);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPage"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new ReportPageView(*m_doc, m_scroll);
    m_scroll->setWidget(m_view);
    // The view keeps the size display() gives it; a resizable one would be stretched to the
    // window.
    m_scroll->setWidgetResizable(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, &ReportPreview::firstPage);
    connect(m_prior, &QToolButton::clicked, this, &ReportPreview::priorPage);
    connect(m_next, &QToolButton::clicked, this, &ReportPreview::nextPage);
    connect(m_last, &QToolButton::clicked, this, &ReportPreview::lastPage);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != m_page)
            showPage(v - 1);
    });
    connect(zoomIn, &QToolButton::clicked, this, &ReportPreview::zoomIn);
    connect(zoomOut, &QToolButton::clicked, this, &ReportPreview::zoomOut);
    // activated comes only from the user's choice, so the index set by updateControls() does not
    // come back here as a new zoom.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const double z = m_zoomBox->itemData(i).toDouble();
        if (z <= 0)
            fitWidth();
        else
            setZoom(z);
    });
    connect(printButton, &QToolButton::clicked, this, &ReportPreview::print);
    connect(pdfButton, &QToolButton::clicked, this, &ReportPreview::exportPdf);
    connect(pngButton, &QToolButton::clicked, this, &ReportPreview::exportPng);
    connect(xlsxButton, &QToolButton::clicked, this, &ReportPreview::exportXlsx);
    // Closes the top-level window around the preview, such as the dialog of execReportPreview().
    connect(closeButton, &QToolButton::clicked, this, [this] { window()->close(); });

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // Fires on the next turn of the event loop. Being single-shot, it runs again only when
    // layoutChunk() or showPage() starts it.
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &ReportPreview::layoutChunk);

    // Page 1 now; the rest in the background.
    if (m_doc->ensurePage(0)) {
        m_view->display(0, m_zoom);
        if (!m_doc->isComplete())
            m_timer->start();
    } else if (m_doc->hasError()) {
        // Shown once the window is up, not from inside the constructor.
        QTimer::singleShot(0, this, [this] { showError(m_doc->errorText()); });
    }
    updateControls();
}

ReportPreview::~ReportPreview() = default;

// A pending timer means another chunk is due.
bool ReportPreview::isLayingOut() const
{
    return m_timer->isActive();
}

// One background step: it starts the timer again while pages remain, otherwise reports the error
// or the final count. The controls are refreshed either way, so the page box's range grows with
// each chunk.
void ReportPreview::layoutChunk()
{
    const bool more = m_doc->layoutPages(PagesPerTurn);
    if (more) {
        m_timer->start();
    } else if (m_doc->hasError()) {
        showError(m_doc->errorText());
    } else if (m_doc->isComplete()) {
        m_view->update(); // "page N of M" is final now
        emit layoutFinished(m_doc->pagesLaidOut());
    }
    updateControls();
}

// An index below 0 becomes the first page and one past the end the last. On a layout error with
// the wanted page not available, the current page stays shown.
void ReportPreview::showPage(int index)
{
    if (index < 0)
        index = 0;
    if (!m_doc->ensurePage(index)) {
        if (m_doc->hasError()) {
            showError(m_doc->errorText());
            updateControls();
            return;
        }
        // The report ended before the wanted page: index 9 of a report with 4 pages becomes 3.
        // With no pages at all there is nothing to show.
        index = m_doc->pagesLaidOut() - 1;
        if (index < 0)
            return;
    }
    // Laying out up to this page may leave later ones open; without the timer the count would stay
    // at "N+".
    if (!m_doc->isComplete() && !m_doc->hasError() && !m_timer->isActive())
        m_timer->start();
    const bool changed = index != m_page;
    m_page = index;
    m_view->display(m_page, m_zoom);
    m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
    // Emitted last, so receivers already see the new page and controls.
    if (changed)
        emit pageChanged(m_page);
}

void ReportPreview::firstPage()
{
    showPage(0);
}

// On the first page this asks for -1, which showPage() turns into 0.
void ReportPreview::priorPage()
{
    showPage(m_page - 1);
}

void ReportPreview::nextPage()
{
    showPage(m_page + 1);
}

// The last page is known only when everything is laid out, so this does the remaining layout at
// once and blocks until it is done.
void ReportPreview::lastPage()
{
    if (!m_doc->layoutAll()) {
        showError(m_doc->errorText());
        updateControls();
        return;
    }
    // No further chunk will run, so layoutFinished is emitted here instead of by layoutChunk().
    m_timer->stop();
    showPage(m_doc->pagesLaidOut() - 1);
    emit layoutFinished(m_doc->pagesLaidOut());
}

// Choosing a zoom ends the page-width mode. Values outside the limits are clamped: zooming in from
// 7.0 asks for 8.75 and gets 8.0.
void ReportPreview::setZoom(double zoom)
{
    m_fitWidth = false;
    m_zoom = qBound(MinZoom, zoom, MaxZoom);
    m_view->display(m_page, m_zoom);
    updateControls();
}

void ReportPreview::zoomIn()
{
    setZoom(m_zoom * 1.25);
}

void ReportPreview::zoomOut()
{
    setZoom(m_zoom / 1.25);
}

// Divides the free width by the page's width at zoom 1.0: a viewport of 824 pixels leaves 800
// beside the margins, so a page 1000 pixels wide gets 0.8. A page without a size changes nothing.
void ReportPreview::fitWidth()
{
    const QSize units = m_doc->pageSize(m_page);
    if (units.isEmpty())
        return;
    const int available = m_scroll->viewport()->width() - 2 * PageMargin;
    const double pixelsAtOne = units.width() * logicalDpiX() / ReportUnitsPerInch;
    // A viewport narrower than the two margins would give a zero or negative zoom, so 1.0 is used.
    setZoom(available > 0 ? available / pixelsAtOne : 1.0);
    // Set after setZoom(), which clears it; resizeEvent() refits the page as long as it is set.
    m_fitWidth = true;
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_fitWidth)
        fitWidth();
}

// Home and End act only with Ctrl, but are accepted without it too. Other keys go to the base
// class, which passes them on, so Escape still reaches a surrounding dialog.
void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        break;
    case Qt::Key_PageUp:
        priorPage();
        break;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier)
            firstPage();
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            lastPage();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Has to run after anything that may lay out pages or change the page or zoom, as the controls do
// not follow the document by themselves.
void ReportPreview::updateControls()
{
    const int laidOut = m_doc->pagesLaidOut();
    const bool complete = m_doc->isComplete();
    {
        // Without this, setting the range or value would emit valueChanged and lead back into
        // showPage().
        const QSignalBlocker block(m_pageBox);
        // The range comes before the value, which would otherwise be cut to the old maximum.
        m_pageBox->setRange(1, qMax(1, laidOut));
        m_pageBox->setValue(m_page + 1);
    }
    if (m_doc->hasError() && laidOut == 0)
        m_pageCount->setText(QStringLiteral("/ -"));
    else
        m_pageCount->setText(complete ? QStringLiteral("/ %1").arg(laidOut) : QStringLiteral("/ %1+").arg(laidOut));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    // While layout is unfinished, the next page can be asked for even if it is not laid out yet;
    // showPage() does that on demand.
    m_next->setEnabled(m_page + 1 < laidOut || (!complete && !m_doc->hasError()));
    m_last->setEnabled(m_page + 1 < laidOut || (!complete && !m_doc->hasError()));
    if (!m_fitWidth) {
        // A zoom of 1.25 finds the "125%" entry. Two steps up from 1.0 give 1.5625, which has
        // none, so no entry is selected and the placeholder reads "156%".
        const int i = m_zoomBox->findData(m_zoom);
        if (i >= 0) {
            m_zoomBox->setCurrentIndex(i);
        } else {
            m_zoomBox->setEditable(false);
            m_zoomBox->setCurrentIndex(-1);
            m_zoomBox->setPlaceholderText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
        }
    } else {
        m_zoomBox->setCurrentIndex(m_zoomBox->count() - 1);
    }
}

// Errors raised before show() returns are dropped, so messages do not pile up.
void ReportPreview::showError(const QString &text)
{
    if (m_errorShown)
        return;
    m_errorShown = true;
    MessageService::current().show(Caption, text, MsgIcon::Error, MsgButtons::Ok);
    m_errorShown = false;
}

QString ReportPreview::askFileName(const QString &caption, const QString &filter, const QString &suggestion)
{
    if (m_fileNames)
        return m_fileNames(caption, filter, suggestion);
    // Qt takes the suggestion before the filter, the provider the other way round. Both give an
    // empty name when cancelled.
    return QFileDialog::getSaveFileName(this, caption, suggestion, filter);
}

// A provider replaces the dialog entirely. Otherwise the whole report is laid out first, because
// the dialog needs the page count for its range.
void ReportPreview::print()
{
    std::optional<ReportPrintOptions> options;
    if (m_printOptions) {
        options = m_printOptions(*m_doc);
    } else {
        if (!m_doc->layoutAll()) {
            showError(m_doc->errorText());
            return;
        }
        // Only carries the choices made in the dialog; nothing is painted on it, and printReport()
        // does the printing.
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, m_doc->pagesLaidOut());
        if (dialog.exec() != QDialog::Accepted)
            return;
        ReportPrintOptions o;
        if (printer.outputFormat() == QPrinter::PdfFormat)
            o.outputFile = printer.outputFileName();
        else
            o.printerName = printer.printerName();
        o.copies = printer.copyCount();
        // For other ranges both page numbers stay 0, which means the whole report.
        if (printer.printRange() == QPrinter::PageRange) {
            o.fromPage = printer.fromPage();
            o.toPage = printer.toPage();
        } else if (printer.printRange() == QPrinter::CurrentPage) {
            // Options count pages from 1: with m_page at 4, pages 5 to 5 are printed.
            o.fromPage = o.toPage = m_page + 1;
        }
        options = o;
    }
    if (options)
        printWith(*options);
}

bool ReportPreview::printWith(const ReportPrintOptions &options)
{
    QString error;
    if (!printReport(*m_doc, options, &error)) {
        showError(error);
        return false;
    }
    // Printing may have laid out the remaining pages, so the page count can have changed.
    updateControls();
    return true;
}

void ReportPreview::exportPdf()
{
    const QString name = askFileName(QStringLiteral("Save as PDF"), QStringLiteral("PDF file (*.pdf)"),
                                     m_doc->reportTemplate().title + QStringLiteral(".pdf"));
    if (!name.isEmpty())
        exportPdfTo(name);
}

void ReportPreview::exportPng()
{
    const QString name = askFileName(QStringLiteral("Save as PNG"), QStringLiteral("PNG picture (*.png)"),
                                     m_doc->reportTemplate().title + QStringLiteral(".png"));
    if (!name.isEmpty())
        exportPngTo(name);
}

void ReportPreview::exportXlsx()
{
    const QString name = askFileName(QStringLiteral("Save as worksheet"), QStringLiteral("Excel workbook (*.xlsx)"),
                                     m_doc->reportTemplate().title + QStringLiteral(".xlsx"));
    if (!name.isEmpty())
        exportXlsxTo(name);
}

// The document is passed as const and gains no pages here, so the controls need no refresh, unlike
// after a PDF or PNG export.
bool ReportPreview::exportXlsxTo(const QString &fileName)
{
    QString error;
    if (!exportReportXlsx(*m_doc, fileName, &error)) {
        showError(error);
        return false;
    }
    return true;
}

bool ReportPreview::exportPdfTo(const QString &fileName)
{
    QString error;
    if (!exportReportPdf(*m_doc, fileName, &error)) {
        showError(error);
        return false;
    }
    updateControls();
    return true;
}

bool ReportPreview::exportPngTo(const QString &fileName, int dpi)
{
    QString error;
    // The list of written files is not wanted here, hence the null pointer.
    if (!exportReportPng(*m_doc, fileName, dpi, nullptr, &error)) {
        showError(error);
        return false;
    }
    updateControls();
    return true;
}

// The dialog lives on the stack and owns the preview, which is deleted with it on return. The
// preview holds its own share of the document while the window is open.
void execReportPreview(std::shared_ptr<ReportDocument> document, const QString &title, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ReportPreview(std::move(document), &dialog));
    dialog.resize(900, 700);
    dialog.exec();
}
