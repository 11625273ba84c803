// A question or a message that the line import asks in the middle of its
// work, as a person meets it inside the real main window with the program's
// own message boxes: the box is on top, has the keyboard and takes Enter or
// Esc, while the progress window of the import waits under it. In a stock-in
// bill and in a count sheet, whose imports are the goods-line window's own.
#include "MainWindowHarness.h"
#include "SheetPackage.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/RootOrderBill.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace
{
// A workbook of inline texts, one row a list of cells.
QString writeWorkbook(const QString &path, const QList<QStringList> &rows)
{
    QByteArray xml;
    for (const QStringList &row : rows) {
        xml += "<row>";
        for (const QString &cell : row)
            xml += "<c t=\"inlineStr\"><is><t>" + cell.toHtmlEscaped().toUtf8() + "</t></is></c>";
        xml += "</row>";
    }
    writePackage(path, oneSheetPackage(xml));
    return path;
}

// What became of the box the import showed.
struct BoxSeen {
    QString text;
    bool onTop = false;    // the top modal window when the key was pressed
    bool hasKeys = false;  // the window with the keyboard focus
    bool answered = false; // closed by the key
};

// Waits for a message box, lets the import's progress window have its time
// to come up (more than its half second), then presses `key` where the
// keyboard is, as a person would, and waits for the box to close. A box the
// key did not close is closed so that the test goes on.
void answerWithKey(int key, BoxSeen &seen)
{
    QPointer<QMessageBox> box;
    const auto visibleBox = [&box] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                box = b;
        return !box.isNull();
    };
    if (!QTest::qWaitFor(visibleBox, 10000))
        return;
    QTest::qWait(900);
    if (!box)
        return;
    seen.text = box->text();
    seen.onTop = QApplication::activeModalWidget() == box;
    seen.hasKeys = QGuiApplication::focusWindow() && QGuiApplication::focusWindow() == box->windowHandle();
    if (QWindow *keys = QGuiApplication::focusWindow())
        QTest::keyClick(keys, Qt::Key(key));
    seen.answered = QTest::qWaitFor([&box] { return box.isNull() || !box->isVisible(); }, 3000);
    if (box && box->isVisible())
        box->done(QMessageBox::No);
}
} // namespace

class ImportQuestions : public MainWindowHarness
{
protected:
    void SetUp() override
    {
        MainWindowHarness::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        answers = std::make_unique<AnsweringMessages>(false);
        showMain(QSize(1600, 1000), true);
    }
    void TearDown() override
    {
        closeMain();
        answers.reset();
        MainWindowHarness::TearDown();
    }

    // A new bill of `cls`, opened from its menu entry and added by the
    // toolbar.
    TfrmRootOrderBill *addBill(const QString &cls)
    {
        LoginContext.OpenOrderNo.clear();
        auto *bill = qobject_cast<TfrmRootOrderBill *>(openWindowClass(cls));
        if (!bill)
            return nullptr;
        clickTool(bill, bill->bAdd);
        return bill;
    }
    static void clickTool(QWidget *window, QAction *a)
    {
        for (QToolBar *bar : window->findChildren<QToolBar *>())
            if (QWidget *button = bar->widgetForAction(a); button && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                pump();
                return;
            }
        ADD_FAILURE() << a->objectName().toStdString() << " has no button";
    }
    static QStringList lineCodes(const TfrmRootOrderBill &w)
    {
        QStringList out;
        for (int r = 0; r < w.dtsDetail->recordCount(); ++r)
            if (const QString code = w.dtsDetail->valueAt(r, "GoodsCode").toString(); !code.isEmpty())
                out << code;
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<AnsweringMessages> answers;
};

// An unknown code's question and a refused sheet's message, answered by
// Enter and by Esc in a stock-in bill and in a count sheet: each box is the
// top window with the keyboard while the import's progress waits, and its
// key gives the answer (Enter Yes, Esc No; either closes a message).
TEST_F(ImportQuestions, TheQuestionIsOnTopAndTakesEnterAndEsc)
{
    const QString unknown = writeWorkbook(
        dir.filePath("unknown.xlsx"),
        {{"Code", "Name", "Quantity"}, {"N77", "Juice", "2"}, {"00004", "", "1"}, {"00004", "", "3"}});
    const QString five = writeWorkbook(dir.filePath("five.xlsx"), {{"Code", "Quantity"}, {"00004", "five"}});
    const QString question = QStringLiteral("N77doesn't exist,if it need to add automatically?");
    const QString failed = QStringLiteral(
        "Import data failed!Reason:：Row 2: \"five\" in the column \"Quantity\" is not a number.");
    struct Case {
        const char *window;
        QString file;
        int key;
        QString text;
        QStringList lines; // after the import; none: as before it (a refused sheet)
    } cases[] = {
        {"TfrmCKJHOrder", unknown, Qt::Key_Return, question, {"N77", "00004", "00004"}},
        {"TfrmCKJHOrder", five, Qt::Key_Escape, failed, {}},
        {"TfrmCKInputCheck", unknown, Qt::Key_Escape, question, {"00004", "00004"}},
        {"TfrmCKInputCheck", five, Qt::Key_Return, failed, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.text.toStdString());
        sqlExec(DMFM.PADOConnetion1(), "delete from JBGoods where GoodsCode = 'N77'");
        TfrmRootOrderBill *bill = addBill(QLatin1String(c.window));
        ASSERT_NE(bill, nullptr);
        const QString file = c.file;
        bill->chooseImportFile = [file](const QString &, const QString &) { return file; };
        const QStringList before = lineCodes(*bill);
        BoxSeen seen;
        {
            // The program's own boxes, answered by keys.
            ScopedMessageService qtBoxes(nullptr);
            QTimer::singleShot(0, [&seen, &c] { answerWithKey(c.key, seen); });
            clickTool(bill, bill->btAA);
        }
        EXPECT_EQ(seen.text, c.text);
        EXPECT_TRUE(seen.onTop) << "the box is not the top modal window";
        EXPECT_TRUE(seen.hasKeys) << "the box does not have the keyboard";
        EXPECT_TRUE(seen.answered) << "the key did not answer the box";
        EXPECT_EQ(lineCodes(*bill), c.lines.isEmpty() ? before : c.lines);
        if (QMdiSubWindow *frame = frameOf(bill))
            frame->close();
        pump();
    }
}
