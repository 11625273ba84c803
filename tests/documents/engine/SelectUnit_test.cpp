// The unit chooser: the units it offers and how a unit is chosen, driven
// without a modal loop.
#include "MessageRecorder.h"
#include "documents/engine/EngineWindows.h"
#include "documents/engine/SelectUnit.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace
{
// Arguments follow the order in which the chooser offers the units: basic, small, packing. The
// remaining fields keep their defaults.
LineGoods goodsWith(const QString &base, const QString &small, const QString &big)
{
    LineGoods goods;
    goods.BaseUnit = base;
    goods.SmallUnit = small;
    goods.BigUnit = big;
    return goods;
}
} // namespace

// The same dialog is listed three times, so a new ListUnits call has to replace the former units,
// not add to them.
TEST(SelectUnit, OffersTheNonEmptyUnitsInTheOrderBasicSmallPacking)
{
    TfrmSelectUnit dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose unit"));
    EXPECT_EQ(dialog.dbgSelectUnit->gridModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));

    dialog.ListUnits(goodsWith(QStringLiteral("box"), QStringLiteral("piece"), QStringLiteral("case")));
    EXPECT_EQ(dialog.Units(), (QStringList{QStringLiteral("box"), QStringLiteral("piece"), QStringLiteral("case")}));
    // A missing unit leaves no gap: "case" moves up from row 2 to row 1, so a row number does not
    // identify a kind of unit.
    dialog.ListUnits(goodsWith(QStringLiteral("box"), QString(), QStringLiteral("case")));
    EXPECT_EQ(dialog.Units(), (QStringList{QStringLiteral("box"), QStringLiteral("case")}));
    dialog.ListUnits(goodsWith(QStringLiteral("kg"), QString(), QString()));
    EXPECT_EQ(dialog.Units(), QStringList{QStringLiteral("kg")});
}

TEST(SelectUnit, ADoubleClickOrEnterChoosesAndClosingOtherwiseChoosesNothing)
{
    MessageRecorder messages;
    const LineGoods goods = goodsWith(QStringLiteral("box"), QStringLiteral("piece"), QString());

    // The result is read after the dialog has closed, so it must survive closing; the test owns it
    // and deletes it.
    auto *clicked = new TfrmSelectUnit;
    clicked->ListUnits(goods);
    // Emitting the signal stands in for the mouse. Row 1 of box and piece is "piece".
    emit clicked->dbgSelectUnit->doubleClicked(clicked->dbgSelectUnit->model()->index(1, 0));
    EXPECT_EQ(clicked->blnSelect, 1);
    EXPECT_EQ(clicked->strSelectValue, QStringLiteral("piece"));
    EXPECT_EQ(clicked->ModalResult, TfrmRootDialog::mrOk);
    delete clicked;

    auto *entered = new TfrmSelectUnit;
    entered->ListUnits(goods);
    // No row was picked beforehand, so Enter takes the one current after ListUnits, the first:
    // "box".
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(entered->dbgSelectUnit, &enter);
    EXPECT_EQ(entered->blnSelect, 1);
    EXPECT_EQ(entered->strSelectValue, QStringLiteral("box"));
    delete entered;

    auto *closed = new TfrmSelectUnit;
    closed->ListUnits(goods);
    closed->close();
    EXPECT_EQ(closed->blnSelect, 0);
    EXPECT_TRUE(closed->strSelectValue.isEmpty());
    delete closed;

    auto *empty = new TfrmSelectUnit;
    empty->ListUnits(goodsWith(QString(), QString(), QString()));
    // With no units there is no row to take, and the call must leave blnSelect at 0 without a
    // message.
    empty->ChooseRow();
    EXPECT_EQ(empty->blnSelect, 0);
    delete empty;
    EXPECT_TRUE(messages.empty());
}

TEST(SelectUnit, ChooseUnitOpensTheRegisteredChooser)
{
    MessageRecorder messages;
    const QStringList added = RegisterDocumentEngineWindows();
    // Exactly one name is expected back, so the chooser must not be registered already when this
    // test starts.
    ASSERT_EQ(added, QStringList{QStringLiteral("TfrmSelectUnit")});
    const LineGoods goods = goodsWith(QStringLiteral("box"), QStringLiteral("piece"), QStringLiteral("case"));
    {
        // Row 2 counts from 0, so it is the third unit, "case". The braces end this runner before
        // the next one is set up.
        ScopedModalRunner runner([](QWidget *w) { qobject_cast<TfrmSelectUnit *>(w)->ChooseRow(2); });
        EXPECT_EQ(ChooseUnit(goods), QStringLiteral("case"));
    }
    {
        ScopedModalRunner runner([](QWidget *w) { w->close(); });
        // Closing without a choice gives a result that tests as false, which a caller can check
        // before using the unit.
        EXPECT_FALSE(ChooseUnit(goods));
    }
    // Removes just the names this test added, so the process-wide registry is left as it was
    // found.
    for (const QString &name : added)
        WindowRegistry::instance().remove(name);
}
