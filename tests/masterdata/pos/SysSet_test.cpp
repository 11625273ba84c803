/*
 * Tests the two settings dialogs, one for the till and one for the mobile settings, by typing into
 * them, saving and comparing the whole table as text. They cover the first save into an empty
 * table, later changes and a save the database refuses. The dialogs differ in the last case: the
 * till's SaveClick lets the DbError through, while the mobile OkClick shows a message and returns
 * false.
 */
#include "../MasterDataFixture.h"
#include "masterdata/pos/SysSetWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

class SysSet : public MasterDataPg
{
protected:
    QStringList tillRows() const
    {
        // A null shows as "-", so a column never filled in can be told from an empty text or a 0.
        return rowsOf(db(), "select SysSetNo, coalesce(Header, '-'), PrintContent, PrintDiscount, PrintCardNo, Voucher,"
                            " coalesce(AmountPoint::text, '-') from QTSysSet order by SysSetNo");
    }
    QStringList mobileRows() const
    {
        return rowsOf(db(), "select SysSetNo, coalesce(AddGoodsCount::text, '-'), coalesce(RptLines::text, '-'), Chart3D,"
                            " ChartMonth, ChartQuantityTotal, ChartBar from MB_SysSet order by SysSetNo");
    }
};

TEST_F(SysSet, TillSettingsFirstSaveCreatesTheRowAndTheNextChangesIt)
{
    // Removes the demo row, so the first save has to insert one.
    sqlExec(db(), "delete from QTSysSet");
    {
        TfrmSHOPSysSet d(&main);
        d.show();
        EXPECT_EQ(d.windowTitle(), "Front-Gathering setting");
        // Nothing stored: the content list shows its first entry.
        EXPECT_EQ(d.suidbPrintContent->currentText(), "Name+Qty+Price+Amount");
        d.suidbHeader->setText("Shop A");
        d.suidbPrintVIPCards->setChecked(true);
        EXPECT_TRUE(d.SaveClick());
        EXPECT_TRUE(messages.empty());
    }
    // The last value, 2, was typed nowhere; it is the preset for a new row. The unticked boxes are
    // stored as 0.
    EXPECT_EQ(tillRows(), QStringList{"1|Shop A|Name+Qty+Price+Amount|0|1|0|2"});
    {
        TfrmSHOPSysSet d(&main);
        d.show();
        EXPECT_EQ(d.suidbHeader->text(), "Shop A");
        EXPECT_TRUE(d.suidbPrintVIPCards->isChecked());
        // Index 2 is "Bar Code+Qty+Price+Amount", as the next row check shows.
        d.suidbPrintContent->setCurrentIndex(2);
        d.suiDBChkVoucher->setChecked(true);
        d.suidbAmountPonit->setText("3");
        EXPECT_TRUE(d.SaveClick());
    }
    EXPECT_EQ(tillRows(), QStringList{"1|Shop A|Bar Code+Qty+Price+Amount|0|1|1|3"});

    // With several rows the first is shown and changed.
    sqlExec(db(), "insert into QTSysSet (SysSetNo, Header, PrintContent) values (7, 'Other', 'Code+Qty+Price+Amount')");
    // Row 7 must come through unchanged; its last four values are the defaults of the table.
    TfrmSHOPSysSet d(&main);
    d.show();
    d.suidbHeader->setText("Shop B");
    EXPECT_TRUE(d.SaveClick());
    EXPECT_EQ(tillRows(), QStringList({"1|Shop B|Bar Code+Qty+Price+Amount|0|1|1|3", "7|Other|Code+Qty+Price+Amount|1|1|0|2"}));
}

TEST_F(SysSet, TillSettingsRefuseAnEmptyContentAndKeepTheRowOnAFailure)
{
    TfrmSHOPSysSet d(&main);
    d.show();
    EXPECT_EQ(d.suidbHeader->text(), "Velto Demo Shop"); // the demo row
    d.suidbPrintContent->setCurrentIndex(-1);
    EXPECT_FALSE(d.SaveClick());
    EXPECT_EQ(messages.texts(), QStringList{"Please choose the content of the tab setting!"});
    EXPECT_TRUE(d.isVisible());

    // A database refusal reaches the application's handler; the row stays as typed.
    d.suidbPrintContent->setCurrentIndex(1);
    // "not valid" leaves the rows already stored unchecked, so the longer heading in the demo row
    // doesn't block the constraint; each later insert or update is checked.
    sqlExec(db(), "alter table QTSysSet add constraint test_short check (char_length(Header) < 5) not valid");
    d.suidbHeader->setText("Too long a heading");
    EXPECT_THROW(d.SaveClick(), DbError);
    // Still in edit state, so the same dialog can save again, without retyping, once the
    // constraint is gone.
    EXPECT_EQ(d.dtsSysSet->state(), DataSet::State::Edit);
    EXPECT_EQ(d.suidbHeader->text(), "Too long a heading");
    sqlExec(db(), "alter table QTSysSet drop constraint test_short");
    EXPECT_TRUE(d.SaveClick());
    EXPECT_EQ(tillRows(), QStringList{"1|Too long a heading|Code+Qty+Price+Amount|1|1|1|2"});
}

TEST_F(SysSet, MobileSettingsFirstSaveCreatesTheRowAndAFailureSaysSaveError)
{
    {
        TfrmMobileSet d(&main);
        d.show();
        EXPECT_EQ(d.windowTitle(), "Mobile Paramters");
        d.suidbAddGoodsCount->setText("8");
        d.suiDBChartBar->findChild<QRadioButton *>("suiDBChartBar1")->click();
        EXPECT_TRUE(d.OkClick());
    }
    // The line count was left empty and stays null; the chart choices not touched are stored as 0.
    EXPECT_EQ(mobileRows(), QStringList{"1|8|-|0|0|0|1"});

    TfrmMobileSet d(&main);
    d.show();
    EXPECT_EQ(d.suidbAddGoodsCount->text(), "8");
    EXPECT_TRUE(d.suiDBChartBar->findChild<QRadioButton *>("suiDBChartBar1")->isChecked());
    EXPECT_TRUE(d.suiDBChartMonth->findChild<QRadioButton *>("suiDBChartMonth0")->isChecked());
    sqlExec(db(), "alter table MB_SysSet add constraint test_lines check (RptLines < 100) not valid");
    d.suidbRptLines->setText("500");
    // Changed together with the refused number, so the unchanged row below shows that no part of
    // the save was kept.
    d.suiDBChart3D->setChecked(true);
    EXPECT_FALSE(d.OkClick());
    EXPECT_EQ(messages.texts(), QStringList{"Save Error!"});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(mobileRows(), QStringList{"1|8|-|0|0|0|1"}); // rolled back

    d.suidbRptLines->setText("50");
    EXPECT_TRUE(d.OkClick());
    // Both the corrected number and the 3D tick from the failed attempt are saved now.
    EXPECT_EQ(mobileRows(), QStringList{"1|8|50|1|0|0|1"});
}
