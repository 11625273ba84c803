// "Set Columns" on the lines of every document window, as an administrator
// uses it inside the real main window: a right click in the lines grid opens
// its pop-up menu, "Set Columns" opens the column settings dialog on the
// grid's own data source with its columns listed (the bill's key and the
// cells a line's item is typed into are not offered), a shown column's
// "User-defined visibility" is typed to False, "Save"; the window says the
// columns change when it is opened again, and so they do: opened again, the
// bill's grid hides that column.
#include "GridEvents.h"
#include "MainWindowHarness.h"
#include "TestUtil.h"
#include "core/admin/SetColumns.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/RootOrder.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace
{
const QString SavedHint =
    QStringLiteral("The Columns has saved,the columns will be changed when openning this window again!");

// Cells a bill cannot do without: never offered for hiding.
const QStringList FixedFields{"OrderNo",      "SerialNo",    "GoodsNo",    "GoodsCode",
                              "ExpenseNo",    "ExpenseCode", "PayOrderNo", "OutRePayType",
                              "OutRePayName", "InRePayType", "InRePayName"};

// The right button pressed in the grid's rows through the window, as the
// window system delivers it; the pop-up menu it opens.
QMenu *openGridMenu(DataGrid *grid)
{
    QWidget *rows = grid->viewport();
    const QPoint at = rows->mapTo(rows->window(), rows->rect().center());
    QTest::mousePress(rows->window()->windowHandle(), Qt::RightButton, {}, at);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        QTest::mouseRelease(rows->window()->windowHandle(), Qt::RightButton, {}, at);
    return menu;
}

// Clicks the menu's entry `text`, then lets the right button up.
bool pick(DataGrid *grid, QMenu *menu, const QString &text)
{
    QAction *entry = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == text)
            entry = a;
    if (entry)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    else
        menu->close();
    QWidget *rows = grid->viewport();
    QTest::mouseRelease(rows->window()->windowHandle(), Qt::RightButton, {},
                        rows->mapTo(rows->window(), rows->rect().center()));
    return entry != nullptr;
}

bool columnShown(const DataGrid *grid, const QString &field)
{
    for (const GridColumn &c : grid->columns())
        if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return c.visible;
    return false;
}
} // namespace

class BillColumns : public MainWindowHarness
{
protected:
    void SetUp() override
    {
        MainWindowHarness::SetUp();
        if (HasFatalFailure())
            return;
        showMain(QSize(1600, 1000), true);
    }

    TfrmRootOrder *open(const QString &cls)
    {
        LoginContext.OpenOrderNo.clear();
        return qobject_cast<TfrmRootOrder *>(openWindowClass(cls));
    }
    static void close(QWidget *w)
    {
        if (QMdiSubWindow *frame = frameOf(w))
            frame->close();
        else
            w->close();
        settleAll();
    }
};

TEST_F(BillColumns, SetColumnsOnEveryBillGridHidesAColumnThatStaysHiddenWhenTheBillIsOpenedAgain)
{
    int tried = 0;
    for (const TBillCatalogueRow &row : BillCatalogue()) {
        if (row.LinesKey.isEmpty() || !WindowRegistry::instance().contains(row.WindowClass))
            continue;
        SCOPED_TRACE(row.WindowClass.toStdString());
        TfrmRootOrder *w = open(row.WindowClass);
        ASSERT_NE(w, nullptr);
        ++tried;

        QString hidden; // the field whose column was hidden
        QStringList offered;
        QString loaded;
        onDialog = [&](QWidget *dialog) {
            auto *settings = qobject_cast<TfrmSetColumns *>(dialog);
            ASSERT_NE(settings, nullptr) << dialog->objectName().toStdString();
            loaded = settings->LoadedDataNo();
            DataSet &columns = *settings->dtsColumns;
            if (!columns.isActive())
                return;
            int target = -1;
            for (int r = 0; r < columns.recordCount(); ++r) {
                const QString field =
                    sqlScalar(db(), "select SqFieldName from XTSqlField where DataNo = :no and SerialNo = :s",
                              {{"no", row.LinesKey}, {"s", columns.valueAt(r, "SerialNo")}})
                        .toString();
                offered << field;
                if (target < 0 && columns.valueAt(r, "ClientVisibleFlag").toBool() &&
                    columnShown(w->dbgDetail, field)) {
                    target = r;
                    hidden = field;
                }
            }
            if (target < 0)
                return;
            GridEvents::type(settings->dbgColumns, target, "ClientVisibleFlag", "F");
            QTest::mouseClick(settings->suibtSave, Qt::LeftButton);
            settleAll();
        };
        QMenu *menu = openGridMenu(w->dbgDetail);
        ASSERT_NE(menu, nullptr) << "the lines grid opens no pop-up menu";
        ASSERT_TRUE(pick(w->dbgDetail, menu, "Set Columns"));
        settleAll();
        onDialog = nullptr;

        EXPECT_EQ(loaded.toLower(), row.LinesKey.toLower()) << "the dialog is not on the grid's data source";
        EXPECT_FALSE(offered.isEmpty()) << "no column is offered";
        for (const QString &fixed : FixedFields)
            EXPECT_FALSE(offered.contains(fixed, Qt::CaseInsensitive))
                << fixed.toStdString() << " is offered";
        ASSERT_FALSE(hidden.isEmpty()) << "no shown column could be hidden";
        EXPECT_EQ(messages->texts(), QStringList{SavedHint});
        messages->clear();
        close(w);

        w = open(row.WindowClass);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(columnShown(w->dbgDetail, hidden)) << hidden.toStdString() << " shows again";
        EXPECT_TRUE(messages->empty()) << messages->texts().join('|').toStdString();
        messages->clear();
        close(w);
    }
    EXPECT_GT(tried, 20);
}
