// Every document window prints a usable bill with its default template, as
// a person prints it inside the real main window: the window opened from
// its menu entry, "Last bill" from the header's pop-up menu, "Print" on the
// toolbar and the first entry of its drop-down (the window's default
// template), printed straight to a PDF file. The PDF holds the bill's
// number and the item of its line (the goods name; the expense item, the
// account or the settled bill on lines without goods) under the grid's
// caption of that column, and no message appears. Each window prints a
// bill of its own kind, stored for the test with a number that sorts after
// every demo bill. VELTO_PRINTS=<folder> keeps the PDFs there.
#include "MainWindowHarness.h"
#include "TestUtil.h"
#include "core/reporting/ReportEngineService.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/RootOrder.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace
{
// Sorts after the demo bills' numbers (compared as bytes), so "Last bill" opens it.
const QString BillNo = QStringLiteral("zzPRINT0001");
const QString DemoGoodsNo = QStringLiteral("1111000004");

// The lower-case names of a table's columns.
QSet<QString> columnsOf(const QSqlDatabase &db, const QString &table)
{
    QSet<QString> out;
    QSqlQuery q =
        sqlExec(db, "select lower(column_name) from information_schema.columns where table_name = lower(:t)",
                {{"t", table}});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Inserts the values of `values` whose column the table has.
void insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &values)
{
    const QSet<QString> have = columnsOf(db, table);
    QStringList names, marks;
    SqlParams params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!have.contains(it.key().toLower()))
            continue;
        names << it.key();
        marks << ":" + it.key();
        params.append({it.key(), it.value()});
    }
    sqlExec(db,
            QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(", "), marks.join(", ")),
            params);
}

QString first(const QSqlDatabase &db, const QString &sql)
{
    return sqlScalar(db, sql).toString();
}

QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}
} // namespace

class BillPrint : public MainWindowHarness
{
protected:
    void SetUp() override
    {
        MainWindowHarness::SetUp();
        if (HasFatalFailure())
            return;
        LoginContext.PrintPrivew = false;
        RegisterReportFunctions();
        showMain(QSize(1600, 1000), true);
    }
    void TearDown() override
    {
        ReportFunctions::unregisterFunction(QStringLiteral("ChangeToCh"));
        MainWindowHarness::TearDown();
    }

    // One unaudited bill of the window's kind with one line.
    void storeBill(const TBillCatalogueRow &row)
    {
        const QString store = first(db(), "select StoreNo from JBStore order by StoreNo limit 1");
        const QString other = first(db(), "select StoreNo from JBStore order by StoreNo desc limit 1");
        insertRow(
            db(), row.HeaderTable,
            {{"OrderNo", BillNo},
             {"OrderDate", QDate::currentDate()},
             {"Operator", "Administrator"},
             {"CheckFlag", 0},
             {"StoreNo", store},
             {"OutStoreNo", store},
             {"InStoreNo", other},
             {"ClientNo", first(db(), "select ClientNo from JBClient order by ClientNo limit 1")},
             {"SupplierNo", first(db(), "select SupplierNo from JBSupplier order by SupplierNo limit 1")},
             {"GoodsNo", DemoGoodsNo},
             {"Quantity", 2}});
        if (row.LinesTable.isEmpty())
            return;
        const QString account =
            first(db(), "select AccSubjectNo from JBAccountDetail order by AccSubjectNo limit 1");
        const QString otherAccount =
            first(db(), "select AccSubjectNo from JBAccountDetail order by AccSubjectNo desc limit 1");
        insertRow(db(), row.LinesTable,
                  {{"OrderNo", BillNo},
                   {"SerialNo", 1},
                   {"GoodsNo", DemoGoodsNo},
                   {"Quantity", 2},
                   {"RealQuantity", 2},
                   {"Price", 5},
                   {"Amount", 10},
                   {"ExpenseNo", first(db(), "select ExpenseNo from JBExpense order by ExpenseNo limit 1")},
                   {"OutRePayType", account},
                   {"InRePayType", otherAccount},
                   {"PayOrderNo", "PAID000001"}});
    }

    // A right click in the header panel where no edit lies (on a label or
    // between the controls) opens the panel's pop-up menu; its entry `text`
    // is clicked.
    bool headerMenu(TfrmRootOrder *w, const QString &text)
    {
        QWidget *panel = w->pnlMain;
        QPoint inPanel(-1, -1);
        for (int y = 2; y < panel->height() && inPanel.x() < 0; y += 4)
            for (int x = 2; x < panel->width(); x += 8) {
                QWidget *under = panel->childAt(x, y);
                if (!under || qobject_cast<QLabel *>(under)) {
                    inPanel = QPoint(x, y);
                    break;
                }
            }
        if (inPanel.x() < 0)
            return false;
        const QPoint point = panel->mapTo(panel->window(), inPanel);
        QWidget *at = panel;
        QTest::mousePress(at->window()->windowHandle(), Qt::RightButton, {}, point);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        bool found = false;
        if (menu) {
            for (QAction *a : menu->actions())
                if (a->text() == text && a->isEnabled()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                    found = true;
                    break;
                }
            if (!found)
                menu->close();
        }
        QTest::mouseRelease(at->window()->windowHandle(), Qt::RightButton, {}, point);
        settleAll();
        return found;
    }

    // "Print" on the toolbar, then the first entry of its drop-down; the
    // entry's text (empty when the drop-down did not open).
    QString printFirstEntry(TfrmRootOrder *w)
    {
        auto *button = qobject_cast<QToolButton *>(w->ToolBar->widgetForAction(w->bPrint));
        if (!button)
            return {};
        QString picked;
        QTimer::singleShot(0, [&picked] {
            QMenu *menu = nullptr;
            QTest::qWaitFor(
                [&menu] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 2000);
            if (!menu)
                return;
            const QList<QAction *> entries = menu->actions();
            if (entries.isEmpty()) {
                menu->close();
                return;
            }
            picked = entries.first()->text();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entries.first()).center());
        });
        QTest::mouseClick(button, Qt::LeftButton);
        settleAll();
        return picked;
    }
};

TEST_F(BillPrint, EveryDocumentWindowPrintsItsDefaultTemplateWithTheBillNumberAndALinesItem)
{
    QTemporaryDir dir;
    ReportEngineService service;
    ScopedReportPrintService installed(&service);
    int tried = 0;
    for (const TBillCatalogueRow &row : BillCatalogue()) {
        if (!WindowRegistry::instance().contains(row.WindowClass))
            continue;
        SCOPED_TRACE(row.WindowClass.toStdString());
        ++tried;
        storeBill(row);
        LoginContext.OpenOrderNo.clear();
        auto *w = qobject_cast<TfrmRootOrder *>(openWindowClass(row.WindowClass));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(headerMenu(w, "Last bill")) << "no \"Last bill\" in the header's menu";
        ASSERT_EQ(w->ShownOrderNo(), BillNo);

        // The item of the line: the first of these the window shows, and the
        // caption its grid gives it (the printed lines stand under captions).
        QString item, caption;
        for (const char *field : {"GoodsName", "ExpenseName", "OutRePayName", "PayOrderNo"}) {
            if (!row.LinesKey.isEmpty()) {
                const int column = w->dbgDetail->columnOfField(field);
                if (column >= 0 && w->dtsDetail->recordCount() > 0) {
                    item = w->dtsDetail->valueAt(0, field).toString();
                    caption = w->dbgDetail->columns().at(column).caption;
                }
            } else if (w->dtsMain->hasField(field)) {
                item = w->dtsMain->valueAt(0, field).toString();
            }
            if (!item.isEmpty())
                break;
        }
        EXPECT_FALSE(item.isEmpty()) << "the bill shows no item";

        ReportPrintOptions direct;
        direct.outputFile = dir.filePath(row.WindowClass + ".pdf");
        service.setDirectPrintOptions(direct);
        const QString entry = printFirstEntry(w);
        EXPECT_NE(entry, "Design Report...") << "the print menu offers no template";
        const QString text = pdfText(direct.outputFile);
        if (const QString keep = qEnvironmentVariable("VELTO_PRINTS"); !keep.isEmpty()) // to look at them
            QFile::copy(direct.outputFile, keep + "/" + row.WindowClass + ".pdf");
        EXPECT_TRUE(text.contains(BillNo)) << entry.toStdString() << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(withoutBlanks(item))) << item.toStdString() << " in " << text.toStdString();
        EXPECT_TRUE(text.contains(withoutBlanks(caption)))
            << caption.toStdString() << " in " << text.toStdString();
        EXPECT_TRUE(messages->empty()) << messages->texts().join('|').toStdString();
        messages->clear();
        if (QMdiSubWindow *frame = frameOf(w))
            frame->close();
        settleAll();
    }
    EXPECT_GT(tried, 20);
}
