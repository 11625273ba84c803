/*
 * Operates a preview through its buttons, spin box, combo box and scroll bar, then checks the
 * widget, the document behind it and the files written. Each test builds a template and a
 * document, hands the document to a preview and finds its controls by object name. The constructor
 * lays out page 1 and the rest follows in the background, so a test has to wait or go to the last
 * page before it relies on the total. Callbacks stand in for the file and print dialogs, and a
 * recorder collects messages.
 */
#include "tests/platform/sheet/ZipEntry.h"
#include "MessageRecorder.h"
#include "ReportTestUtil.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPicture.h"
#include "platform/report/ReportPreview.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace
{

// A list of `rows` rows, 27 per page, with "Page N of M" in the footer.
std::shared_ptr<ReportDocument> listDocument(int rows, const QString &rowText = QStringLiteral("Row [Name]"))
{
    ReportTemplate t;
    t.title = QStringLiteral("List");
    t.page = testPage();
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 100, QStringLiteral("Data"));
    md.objects << makeText(QStringLiteral("Row"), 0, 800, rowText);
    ReportBand pf = makeBand(ReportBand::Type::PageFooter, QStringLiteral("PF"), 70);
    pf.objects << makeText(QStringLiteral("Foot"), 0, 800, QStringLiteral("Page [PAGE] of [TOTALPAGES]"));
    t.bands << md << pf;
    auto src = std::make_shared<TableReportSource>();
    src->setFields({QStringLiteral("Name")});
    for (int i = 1; i <= rows; ++i)
        src->addRow({i});
    ReportData data;
    data.add(QStringLiteral("Data"), src);
    return std::make_shared<ReportDocument>(t, data);
}

// The ASSERT macros of GoogleTest need a function that returns void, so a missing control is
// logged by name as a non-fatal failure and the null pointer still goes back to the caller.
template <typename T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Samples every second pixel in both directions, about a quarter of the page, and counts those
// darker than grey 80. A solid black 10 x 10 block gives 25 samples and passes; an 8 x 8 block
// gives 16 and does not, so a few stray dark pixels do not count as text.
bool pageHasInk(QWidget *page)
{
    const QImage img = page->grab().toImage();
    int dark = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (qGray(img.pixel(x, y)) < 80)
                ++dark;
    return dark > 20;
}

TEST(ReportPreview, ShowsPageOneBeforeTheLastPageIsLaidOut)
{
    auto doc = listDocument(27 * 1000);
    ReportPreview preview(doc);
    preview.resize(800, 600);
    preview.show();
    // The constructor laid out page 1 only.
    EXPECT_EQ(doc->pagesLaidOut(), 1);
    EXPECT_FALSE(doc->isComplete());
    EXPECT_TRUE(preview.isLayingOut());
    EXPECT_EQ(child<QLabel>(preview, "lblPageCount")->text(), QStringLiteral("/ 1+"));
    EXPECT_TRUE(pageHasInk(child<QWidget>(preview, "wdgPage")));

    // The rest follows in the background.
    QSignalSpy finished(&preview, &ReportPreview::layoutFinished);
    // The wait runs the event loop, which lets the background layout go on. It succeeds on a
    // signal that arrives during the wait, so the spy must be connected while the layout is still
    // unfinished.
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.first().first().toInt(), 1000);
    EXPECT_EQ(child<QLabel>(preview, "lblPageCount")->text(), QStringLiteral("/ 1000"));
    // Page 1 was laid out before the total was known, yet its footer must show the final number
    // afterwards.
    EXPECT_EQ(textsOf(*doc, QStringLiteral("Foot"), 0), QStringList{QStringLiteral("Page 1 of 1000")});
}

TEST(ReportPreview, NavigatesAndZooms)
{
    auto doc = listDocument(27 * 5);
    ReportPreview preview(doc);
    preview.resize(800, 600);
    preview.show();
    auto *spin = child<QSpinBox>(preview, "spnPage");
    QTest::mouseClick(child<QToolButton>(preview, "btnNextPage"), Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(spin->value(), 2);
    QTest::mouseClick(child<QToolButton>(preview, "btnLastPage"), Qt::LeftButton);
    // Page indexes start at 0 while the spin box starts at 1. The 135 rows fill 5 pages, so the
    // last index is 4, and it is expected without a wait for layoutFinished: the click itself has
    // to bring the layout to its end.
    EXPECT_EQ(preview.currentPage(), 4);
    EXPECT_FALSE(child<QToolButton>(preview, "btnNextPage")->isEnabled());
    EXPECT_EQ(child<QLabel>(preview, "lblPageCount")->text(), QStringLiteral("/ 5"));
    spin->setValue(3);
    EXPECT_EQ(preview.currentPage(), 2);
    QTest::mouseClick(child<QToolButton>(preview, "btnFirstPage"), Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_FALSE(child<QToolButton>(preview, "btnPriorPage")->isEnabled());

    auto *page = child<QWidget>(preview, "wdgPage");
    const int width = page->width();
    QTest::mouseClick(child<QToolButton>(preview, "btnZoomIn"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
    EXPECT_GT(page->width(), width);
    auto *zoom = child<QComboBox>(preview, "cmbZoom");
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("Page width")));
    // Qt emits activated() for a user's choice and not for setCurrentIndex(), so the test emits it
    // by hand.
    emit zoom->activated(zoom->currentIndex());
    EXPECT_LE(page->width(), child<QScrollArea>(preview, "scrPage")->viewport()->width() + 1);
}

TEST(ReportPreview, PaintsAndDecodesOnlyWhatShowsInTheWindow)
{
    // A roll of 5 m with a logo at its top and a stamp at its bottom.
    ReportTemplate t;
    t.page = *ReportPageSetup::paper(QStringLiteral("Roll80"));
    ReportBand title = makeBand(ReportBand::Type::ReportTitle, QStringLiteral("T"), 50000);
    title.objects << ReportObject::makePicture(QStringLiteral("Logo"), QRect(0, 0, 200, 200), QString(),
                                               pictureBytes(QSize(300, 300), Qt::red))
                  << ReportObject::makePicture(QStringLiteral("Stamp"), QRect(0, 49800, 200, 200), QString(),
                                               pictureBytes(QSize(300, 300), Qt::blue));
    t.bands << title;
    const quint64 before = reportPictureDecodeCount();
    ReportPreview preview(std::make_shared<ReportDocument>(t));
    preview.resize(800, 600);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // Unlike update(), repaint() paints at once, so the decode count is current on the next line.
    // The window must be exposed first, because Qt does not repaint a hidden widget.
    preview.repaint();
    EXPECT_EQ(reportPictureDecodeCount() - before, 1u) << "the logo only";
    QScrollBar *scroll = child<QScrollArea>(preview, "scrPage")->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    preview.repaint();
    // The count is cumulative: one for the logo and one for the stamp, which covers 49800 to 50000
    // at the very end of the band. Decoding the logo again would make it 3.
    EXPECT_EQ(reportPictureDecodeCount() - before, 2u) << "and the stamp once scrolled to";
}

TEST(ReportPreview, PrintsAndExportsThroughItsButtons)
{
    QTemporaryDir dir;
    auto doc = listDocument(60);
    ReportPreview preview(doc);
    QStringList asked;
    // Notes the caption and the suggested name, which is built from the template title, and
    // returns a path in the temporary folder. Printing asks the other callback and so adds nothing
    // to the list.
    preview.setFileNameProvider([&](const QString &caption, const QString &, const QString &suggestion) {
        asked << caption + QLatin1Char('|') + suggestion;
        return dir.filePath(suggestion);
    });
    preview.setPrintOptionsProvider([&](ReportDocument &) {
        ReportPrintOptions o;
        o.outputFile = dir.filePath(QStringLiteral("printed.pdf"));
        return std::optional<ReportPrintOptions>(o);
    });
    QTest::mouseClick(child<QToolButton>(preview, "btnExportPdf"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(preview, "btnExportPng"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(preview, "btnExportXlsx"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(preview, "btnPrint"), Qt::LeftButton);
    EXPECT_EQ(asked, (QStringList{"Save as PDF|List.pdf", "Save as PNG|List.png", "Save as worksheet|List.xlsx"}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("List.pdf"))));
    // The page number is added to the chosen PNG name: 60 rows make pages of 27, 27 and 6 rows, so
    // List.png leads to List_3.png for the last one.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("List_3.png"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("printed.pdf"))));
    EXPECT_EQ(child<QLabel>(preview, "lblPageCount")->text(), QStringLiteral("/ 3"));

    // The worksheet holds the data rows under their captions: 60 rows and a header.
    const QByteArray sheet = ziptest::zipEntry(dir.filePath(QStringLiteral("List.xlsx")), QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains("<row r=\"61\""));
    EXPECT_FALSE(sheet.contains("<row r=\"62\""));
    const QByteArray strings = ziptest::zipEntry(dir.filePath(QStringLiteral("List.xlsx")), QStringLiteral("xl/sharedStrings.xml"));
    // A worksheet can hold text in its cells or in the shared string table, so the caption is
    // accepted in either place.
    EXPECT_TRUE(sheet.contains(">Name<") || strings.contains(">Name<")) << sheet.left(600).toStdString();
}

TEST(ReportPreview, ShowsLayoutAndOutputErrors)
{
    MessageRecorder messages;
    {
        // An error on a later page: page 1 shows, the error is reported when the layout reaches it.
        auto src = std::make_shared<TableReportSource>(QStringList{QStringLiteral("V")},
                                                       QList<QVariantList>{});
        // Rows 1 to 50 hold the numbers 0 to 49 and row 51 holds text, which [V * 2] cannot
        // multiply. That row lies beyond page 1, so the constructor still succeeds.
        for (int i = 0; i < 60; ++i)
            src->addRow({i < 50 ? QVariant(i) : QVariant(QStringLiteral("text"))});
        ReportTemplate t;
        t.page = testPage();
        ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 100, QStringLiteral("Data"));
        md.objects << makeText(QStringLiteral("Row"), 0, 800, QStringLiteral("[V * 2]"));
        t.bands << md;
        ReportData data;
        data.add(QStringLiteral("Data"), src);
        auto doc = std::make_shared<ReportDocument>(t, data);
        ReportPreview preview(doc);
        EXPECT_EQ(doc->pagesLaidOut(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!messages.empty(), 10000);
        EXPECT_EQ(messages.last().caption, QStringLiteral("Report"));
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("'text' is not a number")))
            << messages.last().text.toStdString();
        EXPECT_EQ(messages.last().icon, MsgIcon::Error);
        // Clearing here makes the count below cover the export alone, which must report the layout
        // error again and return false.
        messages.clear();
        EXPECT_FALSE(preview.exportPdfTo(QStringLiteral("/tmp/never.pdf")));
        EXPECT_EQ(messages.texts().size(), 1);
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/never.pdf")));
    }
    messages.clear();
    {
        // Three rows lay out without an error, so the single message expected here comes from the
        // output path.
        ReportPreview preview(listDocument(3));
        EXPECT_FALSE(preview.exportPdfTo(QStringLiteral("/no/such/folder/x.pdf")));
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("cannot be written")));
    }
}

} // namespace
