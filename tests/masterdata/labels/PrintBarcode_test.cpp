// The label window on the demo account set: adding goods by code, extra bar
// code or the picker, the label rows of a quantity, the three text files,
// the worksheet, printing the demo label template to a PDF and the scale
// export through the window.
#include "../MasterDataFixture.h"
#include "core/reporting/ReportEngineService.h"
#include "masterdata/goods/GoodsChosen.h"
#include "masterdata/labels/LabelRows.h"
#include "masterdata/labels/PrintBarcode.h"
#include "platform/db/DataSet.h"
#include "platform/sheet/LegacyCodec.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The label window with its dialogs answered by the test.
class LabelWindow : public TfrmPrintBarcode
{
public:
    QString file;
    ScaleMake make = ScaleMake::Tuoliduo;
    QStringList asked; // titles of the save dialogs
    int makesAsked = 0;

protected:
    QString AskSaveFile(const QString &title, const QString &, const QString &) override
    {
        asked << title;
        return file;
    }
    ScaleMake AskScaleMake() override
    {
        ++makesAsked;
        return make;
    }
};

QStringList lines(const QString &path)
{
    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList out = LegacyCodec("GBK").decode(bytes).split("\r\n");
    out.removeLast();
    return out;
}

} // namespace

class PrintBarcode : public MasterDataPg
{
protected:
    void SetUp() override
    {
        MasterDataPg::SetUp();
        w = new LabelWindow;
        w->show();
        pump();
    }
    void TearDown() override
    {
        delete w;
        MasterDataPg::TearDown();
    }
    // Adds a goods and sets its quantity.
    void add(const QString &goodsNo, int num)
    {
        ASSERT_TRUE(w->AddGoods(goodsNo));
        w->dtsList->last();
        w->dtsList->edit();
        w->dtsList->setValue("num", num);
        w->dtsList->post();
    }
    LabelWindow *w = nullptr;
};

TEST_F(PrintBarcode, ChoseFindsCodesAndExtraBarCodesElseOpensThePicker)
{
    QStringList opened;
    auto previous = WindowRegistry::instance().setModalRunner([&opened](QWidget *dialog) {
        opened << dialog->objectName() + ":" + dialog->property("strCodeFieldValue").toString();
    });
    struct Case {
        const char *typed;
        const char *added; // goods key, or empty when the picker opens
    };
    const Case cases[] = {
        {"00003", "1111000003"},       // goods code
        {"6901234567953", "1111000004"}, // extra bar code
        {"6901234567892", ""},           // a main bar code goes to the picker
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = w->dtsList->recordCount();
        opened.clear();
        w->edtGoods->setText(c.typed);
        w->ChoseClick();
        pump();
        if (*c.added) {
            ASSERT_EQ(w->dtsList->recordCount(), before + 1);
            EXPECT_EQ(w->dtsList->valueAt(before, "GoodsNo").toString(), c.added);
            EXPECT_EQ(w->dtsList->valueAt(before, "num").toInt(), 1);
            EXPECT_TRUE(opened.isEmpty());
        } else {
            EXPECT_EQ(w->dtsList->recordCount(), before);
            EXPECT_EQ(opened, QStringList{QString("frmSelectGoods:") + c.typed});
        }
    }
    // Goods chosen in the picker arrive as messages and are added in order.
    GoodsChosenEvent first("1111000002", 1), last("1111000001", 2);
    QCoreApplication::sendEvent(w, &first);
    QCoreApplication::sendEvent(w, &last);
    ASSERT_EQ(w->dtsList->recordCount(), 4);
    EXPECT_EQ(w->dtsList->valueAt(2, "GoodsNo").toString(), "1111000002");
    EXPECT_EQ(w->dtsList->valueAt(3, "i").toInt(), 5);
    WindowRegistry::instance().setModalRunner(previous);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// Typing a code in the goods box and pressing Enter (the main key or the
// keypad's) presses "Chose": the goods is added, the focus stays.
TEST_F(PrintBarcode, EnterInTheGoodsBoxPressesChose)
{
    w->activateWindow();
    w->edtGoods->setFocus();
    pump();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto &[key, modifiers] : keys) {
        SCOPED_TRACE(key);
        const int before = w->dtsList->recordCount();
        w->edtGoods->clear();
        QTest::keyClicks(w->edtGoods, "00003");
        QTest::keyClick(w->edtGoods, key, modifiers);
        pump();
        ASSERT_EQ(w->dtsList->recordCount(), before + 1);
        EXPECT_EQ(w->dtsList->valueAt(before, "GoodsNo").toString(), "1111000003");
    }
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// The make chooser's title bar shows its title and the program's name whole.
TEST_F(PrintBarcode, TheMakeChoosersTitleIsWhole)
{
    TfrmOutChengType chooser;
    chooser.show();
    pump();
    QFont bold = chooser.font();
    bold.setBold(true);
    const QString shown = chooser.windowTitle() + QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("选择导出类型"));
    EXPECT_GE(chooser.width(), QFontMetrics(bold).horizontalAdvance(shown) + 100);
}

TEST_F(PrintBarcode, QuantityThreeGivesThreeLabelsEverywhereButOneScaleLine)
{
    sqlExec(db(), "update JBGoods set BarCode = ' ', GoodsName = '苹果' where GoodsNo = '1111000003'");
    add("1111000004", 3); // bar code 6901234567922
    add("1111000003", 1); // blank bar code: the goods code prints
    QTemporaryDir dir;

    // The print rows: one per label, sorted by the printed bar code.
    ASSERT_TRUE(w->CanPrint());
    QStringList printed;
    for (int row = 0; row < w->dtsPrint->recordCount(); ++row)
        printed << w->dtsPrint->valueAt(row, "BarCode").toString() + "x" +
                       w->dtsPrint->valueAt(row, "num").toString();
    EXPECT_EQ(printed, (QStringList{"00003x1", "6901234567922x1", "6901234567922x1", "6901234567922x1"}));

    // The three text files, CR LF, in the list's order.
    EXPECT_EQ(w->ExportTextFiles(dir.path()), 4);
    EXPECT_EQ(lines(dir.filePath("Style.txt")), (QStringList{"00004", "00004", "00004", "00003"}));
    EXPECT_EQ(lines(dir.filePath("Price.txt")), (QStringList{"9.9", "9.9", "9.9", "3.9"}));
    EXPECT_EQ(lines(dir.filePath("BarCode.txt")), (QStringList{"6901234567922", "6901234567922", "6901234567922", " "}));
    w->file = dir.filePath("picked.txt");
    w->ExportClick();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().text, "Total export4 ");
    messages.clear();

    // The worksheet: one row per label plus the titles.
    ASSERT_TRUE(w->ImportToFile(dir.filePath("labels")));
    EXPECT_TRUE(QFile::exists(dir.filePath("labels.xls")));

    // The scale file: one line per list row, the Chinese name in GBK.
    w->file = dir.filePath("scale.txt");
    w->make = ScaleMake::Tuoliduo;
    w->ExportElectronicClick();
    EXPECT_EQ(readFile(w->file), QByteArray("00004,00004,0,9.9,0,0,0,0,0,0,0,0,0,Chocolate wafers,\r\r\n"
                                            "00003,00003,0,3.9,0,0,0,0,0,0,0,0,0,\xC6\xBB\xB9\xFB,\r\r\n"));
    ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8("导出电子秤数据成功！")});
    EXPECT_EQ(messages.last().caption, QString::fromUtf8("提示"));
    EXPECT_EQ(w->asked.last(), "Save the export files");
}

TEST_F(PrintBarcode, PrintsTheDemoLabelTemplateToAPdf)
{
    add("1111000004", 3);
    const QString reportNo =
        sqlScalar(db(), "select ReportNo from XTReport where ModuleNo = 'frmPrintBarcode'").toString();
    ASSERT_FALSE(reportNo.isEmpty());
    QTemporaryDir dir;
    ReportEngineService service;
    ScopedReportPrintService installed(&service);
    ReportPrintOptions direct;
    direct.outputFile = dir.filePath("labels.pdf");
    service.setDirectPrintOptions(direct);
    LoginContext.PrintPrivew = 0;
    w->InitPrintMenu();
    QAction *item = nullptr;
    for (QAction *a : w->suiPrintMenu->actions())
        if (a->objectName() == "Pm" + reportNo)
            item = a;
    ASSERT_NE(item, nullptr);
    w->PrintMenuClick(item);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    const QString text = pdfText(direct.outputFile);
    EXPECT_EQ(text.count("Chocolate"), 3) << text.toStdString();
    EXPECT_EQ(text.count("9.90"), 3) << text.toStdString();
    // The bar code is drawn (no error text in its place).
    EXPECT_FALSE(text.contains("rror")) << text.toStdString();
}

TEST_F(PrintBarcode, ScaleExportRefusals)
{
    QTemporaryDir dir;
    struct Case {
        const char *what;
        const char *update; // applied to goods 1111000001 before it is added
        ScaleMake make;
        QString message;
        bool makeAsked;
    };
    const Case cases[] = {
        {"four characters", "GoodsCode = '1234'", ScaleMake::Tuoliduo,
         QString::fromUtf8("1234 长度不为5位，不能导出！"), false},
        {"not digits", "GoodsCode = '+1234'", ScaleMake::Tuoliduo, QString::fromUtf8("电子称导出必须为数字！"), false},
        {"price 100000", "SRefPrice = 100000", ScaleMake::DigiSm80,
         "The sale price of 00001 Green tea 500 ml lies outside 0 to 99999.99: the scale file cannot hold it.", true},
        {"no layout", "SRefPrice = 3", ScaleMake::Dahua,
         QString::fromUtf8("The scale make \"大华\" has no file layout: no file was written."), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sqlExec(db(), "update JBGoods set GoodsCode = '00001', SRefPrice = 3.0 where GoodsNo = '1111000001'");
        sqlExec(db(), QString("update JBGoods set ") + c.update + " where GoodsNo = '1111000001'");
        w->dtsList->deleteAll();
        add("1111000001", 1);
        w->file = dir.filePath(QString(c.what) + ".txt");
        w->make = c.make;
        w->makesAsked = 0;
        messages.clear();
        w->ExportElectronicClick();
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(w->makesAsked, c.makeAsked ? 1 : 0);
        EXPECT_FALSE(QFile::exists(w->file));
        // Called directly, the writer refuses as well and writes nothing.
        EXPECT_FALSE(w->ExportScaleFile(c.make, w->file));
        EXPECT_FALSE(QFile::exists(w->file));
    }
}

TEST_F(PrintBarcode, EmptyListExportsNothing)
{
    w->ImportClick();
    EXPECT_EQ(messages.texts(), QStringList{"Data is empty, you can not export!"});
    messages.clear();
    w->ExportElectronicClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(w->makesAsked, 0);
    EXPECT_FALSE(w->CanPrint());
}
