#pragma once
#include "platform/report/ReportOutput.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolButton;
class ReportDocument;
class ReportPageView;

// The report preview: one page at a time with zoom, page navigation,
// printing and export to PDF and PNG. It shows page 1 as soon as that page
// is laid out and lays out the rest in the background (a few pages per turn
// of the event loop), so a long report opens at once; the page count reads
// "12+" until the last page is known.
//
// Children by objectName: btnFirstPage, btnPriorPage, btnNextPage,
// btnLastPage, spnPage (page number from 1), lblPageCount, btnZoomOut,
// btnZoomIn, cmbZoom, btnPrint, btnExportPdf, btnExportPng, btnExportXlsx, btnClose,
// scrPage (the scroll area), wdgPage (the page).
//
// Errors (layout, printing, export) are shown through MessageService with
// the caption "Report". The file and print dialogs are replaceable, so the
// preview is testable without modal loops.
class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    // Asks for a file name; empty: cancelled.
    using FileNameProvider =
        std::function<QString(const QString &caption, const QString &filter, const QString &suggestion)>;
    // Asks how to print; std::nullopt: cancelled.
    using PrintOptionsProvider = std::function<std::optional<ReportPrintOptions>(ReportDocument &document)>;

    explicit ReportPreview(std::shared_ptr<ReportDocument> document, QWidget *parent = nullptr);
    ~ReportPreview() override;

    ReportDocument &document() const { return *m_doc; }
    int currentPage() const { return m_page; } // from 0
    double zoom() const { return m_zoom; }     // 1.0: the paper's real size on the screen
    bool isLayingOut() const;

    void setFileNameProvider(FileNameProvider provider) { m_fileNames = std::move(provider); }
    void setPrintOptionsProvider(PrintOptionsProvider provider) { m_printOptions = std::move(provider); }

public slots:
    // Shows the page (from 0), laying out up to it when needed.
    void showPage(int index);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void setZoom(double zoom); // 0.1 to 8
    void zoomIn();
    void zoomOut();
    void fitWidth();
    // The buttons: ask (dialog or provider), then print or export. Errors are shown.
    void print();
    void exportPdf();
    void exportPng();
    void exportXlsx();
    // Without asking. False (and the error shown) on failure.
    bool printWith(const ReportPrintOptions &options);
    bool exportPdfTo(const QString &fileName);
    bool exportPngTo(const QString &fileName, int dpi = 150);
    bool exportXlsxTo(const QString &fileName);

signals:
    void pageChanged(int index);
    void layoutFinished(int pageCount);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void layoutChunk();

private:
    void updateControls();
    void showError(const QString &text);
    QString askFileName(const QString &caption, const QString &filter, const QString &suggestion);

    std::shared_ptr<ReportDocument> m_doc;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_fitWidth = false;
    bool m_errorShown = false;
    FileNameProvider m_fileNames;
    PrintOptionsProvider m_printOptions;

    QToolButton *m_first = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QScrollArea *m_scroll = nullptr;
    ReportPageView *m_view = nullptr;
    QTimer *m_timer = nullptr;
};

// Shows the preview in a modal window titled `title`; returns when it closes.
void execReportPreview(std::shared_ptr<ReportDocument> document, const QString &title, QWidget *parent = nullptr);
