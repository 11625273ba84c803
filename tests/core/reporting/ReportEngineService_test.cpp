/*
 * Drives the report engine from a window's print menu to what the operator gets. Templates are
 * stored as XTReport rows, the menu is rebuilt from them, and triggering an item ends in a PDF
 * file, a job in a fake print queue or a document handed to a preview handler.
 * LoginContext.PrintPrivew chooses between preview and direct print, and the service's direct
 * print options choose between file and queue. Failures reach the operator as messages, so the
 * tests read the message recorder as well as the output. A few tests go around the menu and call
 * the document builder, the registered function or the installer directly.
 */
#include "FakePrintQueues.h"
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/Root.h"
#include "core/reporting/ReportDesign.h"
#include "core/reporting/ReportEngineService.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Prices.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace
{

// A program that cannot start, runs longer than 30 seconds or exits with a non-zero code gives an
// empty string, so callers cannot tell a failure from a program that printed nothing.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF file with all white space removed (pdftotext splits words
// and lines as it sees fit).
int pdfPageCount(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
    // A failed pdfinfo run leaves nothing to match and yields -1, so a missing or unreadable PDF
    // cannot pass for one with a valid page count.
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Expected texts with blanks need the same treatment as the PDF text before they are compared:
// "O'Brien] + [x" becomes "O'Brien]+[x".
QString squeezed(QString s)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return s.remove(blanks);
}

// A window that prints its goods.
class PrintingForm : public TfrmRoot
{
public:
    // The same name goes into ModuleNo in stored(), which ties the stored templates to this
    // window's menu.
    PrintingForm() : TfrmRoot(QStringLiteral("frmBuyOrder")) {}
    bool CanPrint() override { return true; }
};

// Operator line, one line per goods row with its cost, the total in words.
ReportTemplate goodsTemplate(bool withTotalInWords)
{
    ReportTemplate t;
    t.title = QStringLiteral("Goods");
    ReportBand header;
    header.type = ReportBand::Type::PageHeader;
    header.name = QStringLiteral("Header");
    header.height = 100;
    // The bracketed part is an expression resolved when the document is made. The window supplies
    // the variable of that name from LoginContext.UserName.
    header.objects << ReportObject::makeText(QStringLiteral("Operator"), QRect(0, 0, 1800, 60),
                                             QStringLiteral("Operator: [操作员]"));
    ReportBand data;
    data.type = ReportBand::Type::MasterData;
    data.name = QStringLiteral("Data");
    data.height = 60;
    // The band repeats once per row of the source with this name; the fixture's grid is the source
    // that answers to it.
    data.dataSource = QStringLiteral("frDBDataSet1");
    data.objects << ReportObject::makeText(QStringLiteral("Line"), QRect(0, 0, 1800, 60),
                                           QStringLiteral("Goods [GoodsCode] cost [CostPrice]"));
    t.bands << header << data;
    if (withTotalInWords) {
        ReportBand summary;
        summary.type = ReportBand::Type::Summary;
        summary.name = QStringLiteral("Summary");
        summary.height = 80;
        // The inner SUM runs over all detail rows before ChangeToCh sees the result: 1234.5 + 20 +
        // 0.25 gives 1254.75, which is then put into words.
        summary.objects << ReportObject::makeText(QStringLiteral("Words"), QRect(0, 0, 1800, 60),
                                                  QStringLiteral("Total: [ChangeToCh(SUM([Amount]))]"));
        t.bands << summary;
    }
    return t;
}

} // namespace

// A purchase order window whose print menu lists stored templates; direct
// prints go to a PDF file.
class ReportEngine : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // Routines that are given no connection look one up under this name, so it has to be open
        // before the window or the service touches the database.
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        // The login context is global. It is reset here and in TearDown so that a user name or
        // preview flag set by one test cannot leak into the next.
        LoginContext = TLoginContext();
        ASSERT_TRUE(RegisterReportFunctions());

        ds.addField("GoodsCode", QMetaType(QMetaType::QString), 20);
        ds.addField("Amount", QMetaType(QMetaType::Double));
        ds.addField("CostPrice", QMetaType(QMetaType::Double));
        ds.createDataSet();
        // The amounts are in descending numeric order, but not in descending text order, where
        // "20" would come before "1234.5". A sort that compared texts would therefore show up in
        // the StortStr test.
        const double amounts[] = {1234.5, 20, 0.25};
        for (int i = 0; i < 3; ++i) {
            ds.append();
            ds.setValue("GoodsCode", QStringLiteral("G%1").arg(i + 1));
            ds.setValue("Amount", amounts[i]);
            // The costs come out as 7.5, 15 and 22.5 for G1, G2 and G3; the tests look for these
            // figures in the printed lines.
            ds.setValue("CostPrice", 7.5 * (i + 1));
            ds.post();
        }
        ds.first();
        // The form is the grid's parent and deletes it. Registering the grid with the form is what
        // lets reports read the rows and respect the grid's masked columns.
        grid = new DataGrid(&form);
        grid->setDataSet(&ds);
        form.addReportDataSource(grid);

        ReportPrintOptions direct;
        // Each test gets a new fixture and so a new temporary directory, which means that no
        // printed file exists until the test itself prints one.
        direct.outputFile = dir.filePath(QStringLiteral("printed.pdf"));
        service.setDirectPrintOptions(direct);
    }
    void TearDown() override
    {
        ReportFunctions::unregisterFunction(QStringLiteral("ChangeToCh"));
        LoginContext = TLoginContext();
        // The handle is given up before the base class tears down, because Qt wants no live
        // QSqlDatabase copies of a connection when it is removed.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    // Stores a template for the window and fills its print menu again;
    // returns the menu item.
    QAction *stored(const QString &name, const QVariant &bytes)
    {
        // The returned key identifies the menu item, whose object name is "Pm" followed by this
        // number. Searching by key keeps templates with equal names apart, as when "Blank" is
        // stored twice in one test.
        const QString no = sqlScalar(db(),
                                     "insert into XTReport (ModuleNo, ReportName, Report) values"
                                     " ('frmBuyOrder', :Name, :Report) returning ReportNo",
                                     {{"Name", name}, {"Report", bytes}})
                               .toString();
        form.InitPrintMenu();
        for (QAction *a : form.suiPrintMenu->actions())
            if (a->objectName() == "Pm" + no)
                return a;
        // This records a failure but does not stop the test, so callers must check the result for
        // null before they trigger it.
        ADD_FAILURE() << "no menu item for " << name.toStdString();
        return nullptr;
    }
    QString printedFile() const { return service.directPrintOptions().outputFile; }

    QSqlDatabase shared;
    MessageRecorder messages;
    QTemporaryDir dir;
    ReportEngineService service;
    // Declared after the service so that it is destroyed first, and the installed pointer never
    // outlives the object it points to.
    ScopedReportPrintService installed{&service};
    PrintingForm form;
    DataSet ds;
    DataGrid *grid = nullptr;
};

TEST_F(ReportEngine, PrintMenuPrintsAtOnceWithFieldsOperatorAndMaskedCosts)
{
    // Operator names are values: quotes and brackets print as they are.
    const char *operators[] = {"Administrator", "O'Neil", "O'Brien] + [x", "张 '三'"};
    // The mask is set on the grid and not in the template, so the asterisks below show that the
    // report takes over what the window hides.
    grid->setFieldMasked("CostPrice", true);
    QAction *item = stored("Goods", goodsTemplate(false).toXml());
    ASSERT_NE(item, nullptr);
    LoginContext.PrintPrivew = false;
    for (const char *op : operators) {
        SCOPED_TRACE(op);
        // Removing the previous output makes the existence check below prove that this trigger
        // printed.
        QFile::remove(printedFile());
        // The name changes after the menu was built, so the report has to read it at print time
        // and not when the item was created.
        LoginContext.UserName = QString::fromUtf8(op);
        item->trigger();
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        ASSERT_TRUE(QFile::exists(printedFile()));
        const QString text = pdfText(printedFile());
        EXPECT_TRUE(text.contains("Operator:" + squeezed(QString::fromUtf8(op)))) << text.toStdString();
        EXPECT_TRUE(text.contains("GoodsG1cost******")) << text.toStdString();
        EXPECT_TRUE(text.contains("GoodsG3cost******")) << text.toStdString();
        EXPECT_FALSE(text.contains("7.5")) << "a masked cost was printed";
    }
}

TEST_F(ReportEngine, ChangeToChPrintsTheTotalInWords)
{
    LoginContext.PrintPrivew = false;
    QAction *item = stored("Goods with total", goodsTemplate(true).toXml());
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    // The expected words come from the same conversion routine, so this checks the summing and the
    // substitution, not the wording. All three amounts are exact in binary, so their sum is
    // exactly 1254.75.
    const QString words = AmountInChinese(1254.75);
    ASSERT_FALSE(words.isEmpty());
    const QString text = pdfText(printedFile());
    EXPECT_TRUE(text.contains("Total:" + words)) << text.toStdString();
    EXPECT_TRUE(text.contains("GoodsG3cost22.5")) << text.toStdString(); // unmasked costs print
}

TEST_F(ReportEngine, ExactDecimalTextIsConvertedExactly)
{
    // Numeric columns deliver decimal text; 2.345 rounds half up on that text.
    const ReportFunctions::Entry *f = ReportFunctions::find(QStringLiteral("ChangeToCh"));
    ASSERT_NE(f, nullptr);
    // The argument is passed as text because 2.345 has no exact double. Going through a double
    // would round a neighbouring value instead of the written one.
    EXPECT_EQ(f->function({QStringLiteral("2.345")}).toString(), AmountInChinese(QStringLiteral("2.345")));
    // Twelve gives 拾贰元, the empty tenths place gives 零 and the five hundredths give 伍分.
    EXPECT_EQ(f->function({12.05}).toString(), QStringLiteral("拾贰元零伍分"));
}

TEST_F(ReportEngine, ATemplateNeverDesignedPrintsOneBlankPage)
{
    LoginContext.PrintPrivew = false;
    // The first value is a database null, the second an empty but non-null byte array. Both have
    // to count as an empty template and not as malformed XML.
    const QVariant cases[] = {QVariant(QMetaType(QMetaType::QByteArray)), QVariant(QByteArray(""))};
    for (const QVariant &bytes : cases) {
        QFile::remove(printedFile());
        QAction *item = stored("Blank", bytes);
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(pdfPageCount(printedFile()), 1);
    }
}

TEST_F(ReportEngine, ARefusedTemplateShowsTheEnginesMessageAndPrintsNothing)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *says;
    };
    ReportTemplate unknownField = goodsTemplate(false);
    // This template is well-formed XML of the right version, so the refusal can come only from
    // resolving the field name against the data sources.
    unknownField.object(QStringLiteral("Line"))->text = QStringLiteral("[NoSuchField]");
    // Each case fails at a different stage: parsing the XML, checking the format version and
    // resolving a field. The last member is a fragment the message must contain, compared without
    // regard to case. The replacement matches the closing quote too, so it would leave a
    // version="1.0" in an XML declaration alone.
    const Case cases[] = {
        {"malformed", "<VeltoReport version=\"1\"><Page", "well-formed"},
        {"newer", QByteArray(goodsTemplate(false).toXml()).replace("version=\"1\"", "version=\"9\""),
         "version"},
        {"unknown field", unknownField.toXml(), "NoSuchField"},
    };
    LoginContext.PrintPrivew = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the messages of earlier cases would add up and the count of one below would
        // fail from the second case on.
        messages.clear();
        QAction *item = stored(QString::fromLatin1(c.name), c.bytes);
        ASSERT_NE(item, nullptr);
        item->trigger();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().caption, "Error!");
        EXPECT_TRUE(messages.last().text.contains(QString::fromLatin1(c.says), Qt::CaseInsensitive))
            << messages.last().text.toStdString();
        EXPECT_FALSE(QFile::exists(printedFile()));
    }
}

// A direct print to a queue of the print service that does not take the job
// (stopped, not accepting jobs) tells the operator; one that takes it says
// nothing.
TEST_F(ReportEngine, APrintTheServiceRefusesIsToldToTheOperator)
{
    FakePrintQueues queues({PrintQueue(QStringLiteral("office"), true),
                            PrintQueue(QStringLiteral("closed"), false, false, false)});
    QAction *item = stored("Goods", goodsTemplate(false).toXml());
    ASSERT_NE(item, nullptr);
    LoginContext.PrintPrivew = false;
    // The refusing queue comes first, so the single job found in the second round must belong to
    // "office", and the round also shows that a refusal does not block the next print.
    for (const char *printer : {"closed", "office"}) {
        SCOPED_TRACE(printer);
        messages.clear();
        // Fresh options carry no output file, unlike those set by the fixture, so the print goes
        // to the named queue.
        ReportPrintOptions direct;
        direct.printerName = QString::fromLatin1(printer);
        service.setDirectPrintOptions(direct);
        item->trigger();
        if (QLatin1String(printer) == QLatin1String("closed")) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.last().caption, "Error!");
            EXPECT_EQ(messages.last().text,
                      "The printer \"closed\" did not take the job: it is not accepting jobs."
                      " Nothing was printed.");
            EXPECT_TRUE(queues.jobs.isEmpty());
        } else {
            EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
            ASSERT_EQ(queues.jobs.size(), 1);
            EXPECT_EQ(queues.jobs.first().queue, "office");
        }
    }
}

TEST_F(ReportEngine, PreviewGetsThePreparedPrintWithTitleAndVariables)
{
    QString title;
    std::shared_ptr<ReportDocument> shown;
    // The handler refers to locals of this test while the service outlives them, so no preview may
    // be triggered once the test body has returned. Taking over the shared pointer keeps the
    // document alive after trigger() is done.
    service.setPreviewHandler([&](std::shared_ptr<ReportDocument> doc, const QString &t) {
        shown = std::move(doc);
        title = t;
    });
    LoginContext.PrintPrivew = true;
    LoginContext.UserName = QStringLiteral("O'Neil");
    QAction *item = stored("Goods preview", goodsTemplate(false).toXml());
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_NE(shown, nullptr);
    // The title is the stored ReportName; the template's own title is "Goods".
    EXPECT_EQ(title, "Goods preview");
    EXPECT_EQ(shown->variable(QStringLiteral("操作员")).toString(), "O'Neil");
    // This has to be a fatal check, because page 0 is read next.
    ASSERT_EQ(shown->pageCount(), 1) << shown->errorText().toStdString();
    QStringList texts;
    for (const ReportDocument::PlacedText &t : shown->pageTexts(0))
        texts << t.text;
    EXPECT_TRUE(texts.contains("Goods G2 cost 15")) << texts.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(printedFile())); // previewed, not printed
}

TEST_F(ReportEngine, StortStrPutsTheSourcesHoldingItsFieldsInOrder)
{
    ReportTemplate t = goodsTemplate(false);
    // The rows already lie in descending order of Amount, so this pass shows that the order is
    // accepted and kept; the ascending pass below is the one that has to move rows.
    t.setVariable(QStringLiteral("StortStr"), QStringLiteral("Amount DESC"));
    const QList<TReportDataSource> sources = form.ReportDataSources();
    TReportVariables variables;
    form.SetReportVariables(variables);
    QString error;
    auto doc = ReportEngineService::makeDocument(t.toXml(), variables, sources, &error);
    ASSERT_NE(doc, nullptr) << error.toStdString();
    ASSERT_EQ(doc->pageCount(), 1) << doc->errorText().toStdString();
    QStringList lines;
    // The operator line is placed on the page as well, so only objects named "Line" count. The
    // second word of "Goods G1 cost 7.5" is the goods code.
    for (const ReportDocument::PlacedText &p : doc->pageTexts(0))
        if (p.objectName == "Line")
            lines << p.text.section(' ', 1, 1);
    EXPECT_EQ(lines, (QStringList{"G1", "G2", "G3"})); // 1234.5, 20, 0.25
    // The order is set on a copy, so that `variables` still holds no StortStr of its own and the
    // last check below falls back to the template's value.
    TReportVariables ascending = variables;
    ascending.setVariable(QStringLiteral("StortStr"), QStringLiteral("Amount")); // the window's value wins
    doc = ReportEngineService::makeDocument(t.toXml(), ascending, sources, &error);
    ASSERT_NE(doc, nullptr) << error.toStdString();
    ASSERT_EQ(doc->pageCount(), 1) << doc->errorText().toStdString();
    lines.clear();
    for (const ReportDocument::PlacedText &p : doc->pageTexts(0))
        if (p.objectName == "Line")
            lines << p.text.section(' ', 1, 1);
    EXPECT_EQ(lines, (QStringList{"G3", "G2", "G1"}));
    EXPECT_EQ(ds.text("GoodsCode"), "G1"); // the window's data keeps its order and row

    t.setVariable(QStringLiteral("StortStr"), QStringLiteral("Nothing DESC"));
    // No source has a field called Nothing, so the document is refused with a null result, and the
    // error quotes the whole sort text.
    EXPECT_EQ(ReportEngineService::makeDocument(t.toXml(), variables, sources, &error), nullptr);
    EXPECT_TRUE(error.contains("Nothing DESC")) << error.toStdString();
}

TEST(ReportEngineInstall, InstallsServiceFunctionsAndTheDesignerWindowOnce)
{
    // The installer changes process-wide registries. What was there before is remembered so that
    // the end of the test can put it back.
    ReportPrintService *before = ReportPrintService::current();
    const bool hadDesigner = WindowRegistry::instance().contains(QStringLiteral("TfrmReportDesign"));
    ReportEngineService *service = InstallReportEngine();
    EXPECT_EQ(ReportPrintService::current(), service);
    EXPECT_TRUE(ReportFunctions::isRegistered(QStringLiteral("ChangeToCh")));
    const WindowClass *cls = WindowRegistry::instance().find(QStringLiteral("TfrmReportDesign"));
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->formName, "frmReportDesign");
    EXPECT_EQ(cls->mode, WindowOpenMode::Dialog);
    EXPECT_EQ(InstallReportEngine(), service); // again: the same service, nothing added twice
    ReportPrintService::install(before);
    // The window class is removed only if this test brought it in. The function can be dropped
    // unconditionally, because the ReportEngine fixture registers it again in each SetUp.
    if (!hadDesigner)
        WindowRegistry::instance().remove(QStringLiteral("TfrmReportDesign"));
    ReportFunctions::unregisterFunction(QStringLiteral("ChangeToCh"));
}
