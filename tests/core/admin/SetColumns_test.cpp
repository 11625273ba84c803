/*
 * Tests the dialog where users adjust caption, width and visibility of a source's columns, from
 * the tree of sources down to the stored rows. Choosing a node runs NodeClick, which offers
 * pending changes for saving, fills absent user settings from the design in the table itself and
 * loads the rows into dtsColumns. The dialog behaves in two ways: with strIniDataNo set before it
 * is shown it goes straight to that source and closes after a save, otherwise it stays open. The
 * last test runs every way of opening the windows under three logins.
 */
#include "AdminFixture.h"
#include "core/admin/SQLMade.h"
#include "core/admin/SetColumns.h"
#include "core/framework/Root.h"
#include "core/windows/MainMenuTable.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace
{
// Messages are compared as whole strings, so the spelling and the outer spaces here have to match
// the dialog's exactly.
const QString ChangedQuestion =
    QStringLiteral("The Columns setting has changed! Do you want to save the setting? ");
const QString RestoreQuestion = QStringLiteral(" Are you sure to Restore default columns setting ?");
const QString AdminOnly = QStringLiteral("Only system administrator can use this function!");
const QString SavedHint =
    QStringLiteral("The Columns has saved,the columns will be changed when openning this window again!");

// The tree below its root as "caption(child, child)" lines, depth first.
QString treeText(const QTreeWidgetItem *item)
{
    QString text = item->text(0);
    // A group without sources prints like a leaf, with no brackets, as "Choose Data" does in the
    // expected tree.
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << treeText(item->child(i));
    return text + "(" + children.join(", ") + ")";
}

QTreeWidgetItem *node(QTreeWidget *tree, const char *caption)
{
    // The match is exact, so "Goods" does not find "Goods picker" or "Goods types". With equal
    // captions at several levels the first hit is taken.
    const auto items = tree->findItems(QString::fromUtf8(caption), Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}

// The rows shown: SqCFieldName, FieldWidth, VisibleFlag, CClientName,
// ClientWidth, ClientVisibleFlag.
QStringList shown(const TfrmSetColumns &w)
{
    QStringList out;
    const DataSet &ds = *w.dtsColumns;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList cols;
        for (const char *f :
             {"SqCFieldName", "FieldWidth", "VisibleFlag", "CClientName", "ClientWidth", "ClientVisibleFlag"})
            cols << DataSet::valueText(ds.valueAt(r, QString::fromLatin1(f)));
        out << cols.join('|');
    }
    return out;
}

// A window that opens the column settings as the list windows and pickers do.
class OwnerForm : public TfrmRoot
{
public:
    OwnerForm() : TfrmRoot(QStringLiteral("frmTstList")) { setWindowTitle(QStringLiteral("List")); }
};
} // namespace

class ColumnSettings : public AdminPg
{
protected:
    void open(const QString &dataNo = QString())
    {
        dialog = std::make_unique<TfrmSetColumns>();
        // Has to be set before show, because the dialog looks for its source while it opens.
        dialog->strIniDataNo = dataNo;
        dialog->show();
        pump();
    }
    void click(const char *caption)
    {
        QTreeWidgetItem *item = node(dialog->suiTreeModule, caption);
        ASSERT_NE(item, nullptr) << caption;
        // A real click both selects the node and runs the handler; both are done here because some
        // actions go by the current node.
        dialog->suiTreeModule->setCurrentItem(item);
        dialog->NodeClick(item);
    }
    // A mouse click into the cell of `field` in row `row` of the grid.
    void clickCell(int row, const char *field)
    {
        DataGrid *grid = dialog->dbgColumns;
        // The column is looked up by field name, so the helper does not depend on column order.
        // The click goes to the viewport, which is the widget that receives mouse events in an
        // item view.
        const QRect cell =
            grid->visualRect(grid->model()->index(row, grid->columnOfField(QString::fromLatin1(field))));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void setUser(int row, const char *field, const QVariant &value) { setUser(*dialog, row, field, value); }
    // Takes the window as an argument so that the modal test can use it on a dialog it did not
    // create itself, where the fixture's own pointer is empty.
    static void setUser(TfrmSetColumns &w, int row, const char *field, const QVariant &value)
    {
        DataSet &ds = *w.dtsColumns;
        // Rows count from 0 among those shown, and the fixed key column is not shown: for SQLGoods
        // row 0 is GoodsName and row 1 is Price.
        ds.moveTo(row);
        ds.edit();
        ds.setValue(QString::fromLatin1(field), value);
        // Posting ends the edit in the dataset only; the table changes when the dialog saves.
        ds.post();
    }

    std::unique_ptr<TfrmSetColumns> dialog;
};

TEST_F(ColumnSettings, TheTreeHoldsTheGroupsAndOnlySourcesThatAllowSettings)
{
    EXPECT_EQ(rowsOf(db(), "select Name from XTSqlData where DataType = '0' and ClientUseFlag order by Name"),
              (QStringList{"Basic Data", "Bill", "Choose Data", "Report"})); // the template's groups
    open();
    ASSERT_TRUE(dialog->Admitted());
    ASSERT_EQ(dialog->suiTreeModule->topLevelItemCount(), 1);
    // SQLHidden is also of type Basic Data but does not allow settings, so it is absent here.
    EXPECT_EQ(
        treeText(dialog->suiTreeModule->topLevelItem(0)),
        "Module(Basic Data(Goods picker, Goods, Goods types), Bill(Purchase order), Choose Data, Report)");
    const TfrmSetColumns::TNodeData goods = TfrmSetColumns::NodeData(node(dialog->suiTreeModule, "Goods"));
    EXPECT_EQ(goods.ParentName, "Basic Data");
    EXPECT_EQ(goods.SonName, "SQLGoods");
    EXPECT_EQ(goods.Soncaption, "Goods");

    // A source below itself (its type is its own name) ends the descent.
    sqlExec(db(), "update XTSqlData set Name = 'Bill' where DataNo = 'SQLBuy'");
    // Children are found by comparing their type with the parent's name. SQLBuy has type Bill and
    // is now named Bill too, so it would be its own child without end; the tree must stop at
    // Bill(Bill).
    dialog->LoadTree();
    EXPECT_EQ(treeText(dialog->suiTreeModule->topLevelItem(0)),
              "Module(Basic Data(Goods picker, Goods, Goods types), Bill(Bill), Choose Data, Report)");

    // The fixed key column is never offered; the designed ones are read-only.
    click("Goods");
    EXPECT_EQ(dialog->LoadedDataNo(), "SQLGoods");
    EXPECT_EQ(shown(*dialog),
              (QStringList{"Name|120|True|Name|120|True", "Price|0|True|Sale price|0|False"}));
    QStringList titles;
    for (int c = 0; c < dialog->dbgColumns->gridColumnCount(); ++c)
        titles << dialog->dbgColumns->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles,
              (QStringList{"Default column name", "Width", "Default visibility", "User-defined column name",
                           "User-defined width", "User-defined visibility"}));
    const QAbstractItemModel *m = dialog->dbgColumns->model();
    // Column 0 is the designed caption, column 3 the user's caption.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 3)) & Qt::ItemIsEditable);
    // A group (a node with children) loads nothing.
    click("Basic Data");
    // The rows loaded before stay as well, so the loaded source and the current node can differ.
    EXPECT_EQ(dialog->LoadedDataNo(), "SQLGoods");

    // A source that may not be set has no node: nothing is found or shown.
    dialog.reset();
    open("SQLHidden");
    EXPECT_TRUE(dialog->LoadedDataNo().isEmpty());
    EXPECT_EQ(dialog->dtsColumns->recordCount(), 0);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(ColumnSettings, LoadingFillsOnlyAbsentUserSettingsOfThatSource)
{
    // An empty caption counts as absent, just like null.
    sqlExec(db(), "update XTSqlField set CClientName = '' where DataNo = 'SQLGoods' and SerialNo = 2");
    open();
    // Choosing the node is enough to write the missing values to the table; nothing is saved by
    // hand in this test.
    click("Goods");
    // Row 2 had none and gets the design; row 3 keeps the user's caption,
    // width 0 and hidden state; the fixed row and other sources are untouched.
    EXPECT_EQ(stored("SQLGoods"),
              (QStringList{"1|GoodsNo|Key|80|false|Key|80|false", "2|GoodsName|Name|120|true|Name|120|true",
                           "3|Price|Price|0|true|Sale price|0|false"}));
    EXPECT_EQ(stored("SQLBuy"), QStringList{"1|BillNo|Bill|90|true|<null>|<null>|<null>"});

    // Each absent value alone.
    struct Case {
        const char *set;
        const char *row;
    };
    const Case cases[] = {
        {"CClientName = null", "2|GoodsName|Name|120|true|Name|77|false"},
        {"ClientWidth = null", "2|GoodsName|Name|120|true|Mine|120|false"},
        {"ClientVisibleFlag = null", "2|GoodsName|Name|120|true|Mine|77|true"},
    };
    for (const Case &c : cases) {
        // Sets all three values apart from the design (Mine, 77, false against Name, 120, true),
        // then the next statement clears one. A value that comes out as designed was therefore
        // filled in, and the other two must survive: with the width cleared the row ends as Mine,
        // 120, false.
        sqlExec(db(),
                "update XTSqlField set CClientName = 'Mine', ClientWidth = 77, ClientVisibleFlag = false"
                " where DataNo = 'SQLGoods' and SerialNo = 2");
        sqlExec(db(), QStringLiteral("update XTSqlField set %1 where DataNo = 'SQLGoods' and SerialNo = 2")
                          .arg(QString::fromLatin1(c.set)));
        // The key is given in lower case on purpose: it has to find SQLGoods all the same.
        FillAbsentClientColumns(shared, "sqlgoods");
        EXPECT_EQ(stored("SQLGoods").value(1), QString::fromLatin1(c.row)) << c.set;
    }
}

TEST_F(ColumnSettings, OpenedForASourceSavesClosesAndTheOwnerSaysSo)
{
    OwnerForm owner;
    owner.show();
    pump();
    QStringList seen;
    // Stands in for the modal loop: the function receives the dialog that the owner opens. It must
    // be in place before OpenColumnSettings, and its ASSERT leaves only this function, not the
    // test.
    ScopedModalRunner runner([&](QWidget *w) {
        auto *d = qobject_cast<TfrmSetColumns *>(w);
        ASSERT_NE(d, nullptr);
        d->show();
        pump();
        seen << d->LoadedDataNo();
        setUser(*d, 0, "CClientName", "Goods name");
        setUser(*d, 1, "ClientWidth", 65);
        EXPECT_TRUE(d->SaveClick());
        EXPECT_FALSE(d->isVisible());
        // The preset source is used up by the save, while blnSave stays set after the dialog has
        // closed.
        EXPECT_TRUE(d->strIniDataNo.isEmpty());
        EXPECT_TRUE(d->blnSave);
    });
    // The exact key is found before another that merely contains it.
    owner.OpenColumnSettings("SQLGoods");
    // PickSQLGoods stands earlier in the tree and contains the text SQLGoods, so a search by
    // content alone would have stopped there.
    EXPECT_EQ(seen, QStringList{"SQLGoods"});
    // Only the two edited values differ. Price gets width 65 but keeps its own caption and stays
    // hidden.
    EXPECT_EQ(stored("SQLGoods"), (QStringList{"1|GoodsNo|Key|80|false|Key|80|false",
                                               "2|GoodsName|Name|120|true|Goods name|120|true",
                                               "3|Price|Price|0|true|Sale price|65|false"}));
    EXPECT_EQ(messages.texts(), QStringList{SavedHint});
    EXPECT_TRUE(log().contains("Administrator|Save Columns SQLGoods"));
}

TEST_F(ColumnSettings, FromTheMainWindowASaveKeepsTheDialogOpen)
{
    open();
    EXPECT_TRUE(dialog->edtDataNo->isHidden());
    click("Purchase order");
    setUser(0, "CClientName", "Bill number");
    EXPECT_TRUE(dialog->SaveClick());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->blnSave);
    EXPECT_FALSE(dialog->SettingsChanged());
    // The row had no user settings before. Width 90 and the visible state come from the fill on
    // loading, the caption from the edit.
    EXPECT_EQ(stored("SQLBuy"), QStringList{"1|BillNo|Bill|90|true|Bill number|90|true"});

    // The search by module name: letter case counts.
    dialog->edtModuleName->setText("goods");
    // The names in the tree start with a capital G, so the lower-case text finds none of them.
    EXPECT_FALSE(dialog->SearchClick());
    dialog->edtModuleName->setText("Goods t");
    // Part of a name is enough, and the hit is loaded and made the current node, as a click would
    // do.
    EXPECT_TRUE(dialog->SearchClick());
    EXPECT_EQ(dialog->LoadedDataNo(), "SQLGoodsType");
    EXPECT_EQ(dialog->suiTreeModule->currentItem()->text(0), "Goods types");
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(ColumnSettings, ChangedSettingsAreOfferedForSavingBeforeAnotherSourceLoads)
{
    open();
    click("Goods");
    // A click into a designed cell is no change; into a user cell it is,
    // even without an edit.
    clickCell(0, "SqCFieldName");
    EXPECT_FALSE(dialog->SettingsChanged());
    clickCell(0, "CClientName");
    EXPECT_TRUE(dialog->SettingsChanged());
    messages.answer(MsgAnswer::No);
    click("Purchase order");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text, ChangedQuestion);
    EXPECT_EQ(messages.last().caption, "Hint");
    EXPECT_EQ(messages.last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialog->LoadedDataNo(), "SQLBuy");
    EXPECT_FALSE(dialog->SettingsChanged());

    // An edit answered No is dropped; answered Yes it is saved first.
    setUser(0, "CClientName", "Dropped");
    messages.answer(MsgAnswer::No);
    click("Goods");
    // Bill, 90 and true were filled in when the source was loaded; the dropped caption has left no
    // trace.
    EXPECT_EQ(stored("SQLBuy"), QStringList{"1|BillNo|Bill|90|true|Bill|90|true"});
    setUser(1, "ClientVisibleFlag", true);
    messages.answer(MsgAnswer::Yes);
    click("Goods types");
    // Row 1 of the grid is the third stored row, because the fixed key column comes first in the
    // table.
    EXPECT_EQ(stored("SQLGoods").value(2), "3|Price|Price|0|true|Sale price|0|true");
    EXPECT_TRUE(dialog->blnSave);
    // Three questions for three switches with changes; the save after the Yes adds no message of
    // its own here.
    EXPECT_EQ(messages.messages().size(), 3);
}

TEST_F(ColumnSettings, RestoreDefaultAsksThenPutsTheDesignBack)
{
    open();
    click("Goods");
    // An unsaved edit must not get in the way: a later Yes drops it together with the stored user
    // settings.
    setUser(0, "CClientName", "Pending");
    messages.answer(MsgAnswer::No);
    EXPECT_FALSE(dialog->RestoreDefaultClick());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text, RestoreQuestion);
    EXPECT_EQ(messages.last().caption, "Hint");
    EXPECT_EQ(messages.last().icon, MsgIcon::Information);
    EXPECT_EQ(stored("SQLGoods").value(2), "3|Price|Price|0|true|Sale price|0|false");

    messages.answer(MsgAnswer::Yes);
    EXPECT_TRUE(dialog->RestoreDefaultClick());
    EXPECT_EQ(stored("SQLGoods"),
              (QStringList{"1|GoodsNo|Key|80|false|Key|80|false", "2|GoodsName|Name|120|true|Name|120|true",
                           "3|Price|Price|0|true|Price|0|true"}));
    EXPECT_EQ(shown(*dialog), (QStringList{"Name|120|True|Name|120|True", "Price|0|True|Price|0|True"}));
    // With nothing pending, the click on the group below can leave this source without a question,
    // and no answer is queued for one.
    EXPECT_FALSE(dialog->SettingsChanged());
    EXPECT_EQ(stored("SQLBuy"), QStringList{"1|BillNo|Bill|90|true|<null>|<null>|<null>"});
    EXPECT_TRUE(log().contains("Administrator|Restore Default Columns SQLGoods"));

    // A group is no source to restore.
    click("Basic Data");
    // SQLGoods is still the loaded source, so the refusal has to come from the current node.
    EXPECT_FALSE(dialog->RestoreDefaultClick());
}

// ---------------------------------------------------------------------------
// Who may open them

TEST_F(ColumnSettings, OnlyASystemAdministratorGetsInOnEveryPath)
{
    // The main menu opens both by class name.
    ASSERT_NE(MainMenuEntry("NXTSetColumns"), nullptr);
    EXPECT_EQ(MainMenuEntry("NXTSetColumns")->WindowClass, "TfrmSetColumns");
    EXPECT_EQ(MainMenuEntry("SQL1")->WindowClass, "TfrmSQLMade");
    EXPECT_TRUE(WindowRegistry::instance().contains("TfrmSetColumns"));
    EXPECT_TRUE(WindowRegistry::instance().contains("TfrmSQLMade"));

    struct Opened {
        QString name;
        bool admitted;
    };
    QList<Opened> opened;
    ScopedModalRunner runner([&](QWidget *w) {
        w->show();
        pump();
        bool admitted = false;
        // Being let in must also mean that data was loaded: tree nodes below the root here, an
        // open dataset for the other window.
        if (auto *d = qobject_cast<TfrmSetColumns *>(w))
            admitted = d->Admitted() && d->suiTreeModule->topLevelItem(0)->childCount() > 0;
        else if (auto *e = qobject_cast<TfrmSQLMade *>(w))
            admitted = e->Admitted() && e->dtsData->isActive();
        opened.append({w->objectName(), admitted});
        // show() is called on the window in any case, so a refused one has to hide or close itself
        // again.
        EXPECT_EQ(w->isVisible(), admitted) << w->objectName().toStdString();
    });
    // The shortcut needs all three modifiers together with the letter A; it is sent to the owner
    // window.
    const int ctrlAltShift = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    const std::function<void(OwnerForm &)> paths[] = {
        [](OwnerForm &) { WindowRegistry::instance().open("TfrmSetColumns"); }, // main menu "Set Columns"
        [](OwnerForm &) { WindowRegistry::instance().open("TfrmSQLMade"); },    // developer menu
        [](OwnerForm &owner) { owner.OpenColumnSettings("SQLGoods"); },         // grid menus
        [&](OwnerForm &owner) { QTest::keyClick(&owner, Qt::Key_A, Qt::KeyboardModifiers(ctrlAltShift)); },
    };
    struct Who {
        const char *name;
        std::function<void()> login;
        // Holds one entry per window the runner saw, in the order of the paths.
        QList<bool> admitted; // per path; empty: nothing opens
        QStringList messages;
    };
    const QList<Who> people{
        {"administrator", [this] { loginAdmin(); }, {true, true, true, true}, {}},
        {"clerk", [this] { loginClerk(); }, {false, false}, {AdminOnly, AdminOnly, AdminOnly}},
        {"nobody", [] { LoginContext = TLoginContext(); }, {false, false}, {AdminOnly, AdminOnly, AdminOnly}},
    };
    for (const Who &who : people) {
        SCOPED_TRACE(who.name);
        who.login();
        opened.clear();
        messages.clear();
        for (const auto &path : paths) {
            // A new owner for each path, so that nothing left by one path can affect the next.
            OwnerForm owner;
            owner.show();
            pump();
            path(owner);
            pump();
        }
        QList<bool> admitted;
        for (const Opened &o : opened)
            admitted << o.admitted;
        EXPECT_EQ(admitted, who.admitted);
        EXPECT_EQ(messages.texts(), who.messages);
    }
}
