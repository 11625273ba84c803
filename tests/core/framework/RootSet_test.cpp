/*
 * Tests the TfrmRootSet edit dialog through StoreSet, a small warehouse dialog, and then
 * DataBinding alone on in-memory data sets. In the dialog tests prepare() sets table, SQL, key and
 * mode before show(); text put into the bound controls reaches the data set, and Save() writes it
 * to TstStore and notifies the owner. The results are read back from the table, the user log, the
 * recorded messages and the owner's refresh counter.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowMessages.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// A list window: counts the refresh messages it receives.
class Owner : public QWidget
{
public:
    int refreshes = 0;

protected:
    bool event(QEvent *e) override
    {
        // The refresh arrives as a Qt event with its own type. Other events must go on to QWidget,
        // or the widget would lose its normal handling.
        if (e->type() == WM_REFRESHDATA) {
            ++refreshes;
            return true;
        }
        return QWidget::event(e);
    }
};

// A warehouse dialog as the concrete ones are made.
class StoreSet : public TfrmRootSet
{
public:
    explicit StoreSet(QWidget *owner) : TfrmRootSet(QStringLiteral("frmTstStoreSet"), owner)
    {
        setWindowTitle(QStringLiteral("Warehouse"));
        CodeFieldName = QStringLiteral("StoreCode");
        // Generated codes are padded to this width: 42 becomes "042", and the first code in an
        // empty table is "001".
        CodeWidth = 3;
        auto *layout = new QVBoxLayout(pnlBody);
        code = new QLineEdit(pnlBody);
        name = new QLineEdit(pnlBody);
        stop = new QCheckBox(QStringLiteral("Stopped"), pnlBody);
        layout->addWidget(code);
        layout->addWidget(name);
        layout->addWidget(stop);
    }
    void IniForm() override
    {
        // The base class goes first, because the bindings and the append below need its data set
        // ready.
        TfrmRootSet::IniForm();
        // Field names are matched without regard to case, so "storecode" finds StoreCode.
        dsBaseInfo->bind(code, QStringLiteral("storecode"));
        dsBaseInfo->bind(name, QStringLiteral("STORENAME"));
        dsBaseInfo->bind(stop, QStringLiteral("StopFlag"));
        if (EditFlag() == efAdd) {
            // Adding needs a row for the controls to write into. The default is set after
            // append(), as setValue() works on the current row.
            dtsBaseInfo->append();
            dtsBaseInfo->setValue("StopFlag", 0);
        }
    }
    QLineEdit *code, *name;
    QCheckBox *stop;
};
} // namespace

class EditDialog : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        // The unique StoreCode is what a duplicate code runs into when it is saved.
        sqlExec(db(), "create table TstStore (StoreNo varchar(20) primary key, StoreCode citext not null unique,"
                      " StoreName citext, DownLogNo integer, StopFlag integer)");
        LoginContext = TLoginContext();
        LoginContext.OrgDptNo = QStringLiteral("1111");
        LoginContext.UserName = QStringLiteral("Clerk");
    }
    void TearDown() override
    {
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    // Call it before show(). The key stays empty for adding; changing and showing need the StoreNo
    // of an existing row.
    void prepare(StoreSet &d, int flag, const QString &key = {})
    {
        d.TableName = "TstStore";
        d.TableKey = "StoreNo";
        d.BaseSQL = "select * from TstStore where 1=1";
        d.KeyValue = key;
        d.setEditFlag(flag);
    }
    // One string per row in key order, with fields joined by "|" and NULL written as "<null>".
    QStringList stores() const
    {
        return rowsOf(db(), "select StoreNo, StoreCode, StoreName, DownLogNo, StopFlag from TstStore order by StoreNo");
    }
    // Leaves out the entries for opening and closing a window, so that only the saves remain. The
    // blank before "Exit" is part of the logged text.
    QStringList log() const { return rowsOf(db(), "select ActionContent from XTUserLog where ActionContent not like 'Enter%' and ActionContent not like ' Exit%' order by LogID"); }

    QSqlDatabase shared;
    MessageRecorder messages;
    // Outlives the dialogs, which are locals of the test bodies. They are destroyed first and
    // detach from it, so it never deletes a stack object.
    Owner owner;
};

TEST_F(EditDialog, AddTakesKeyNextCodeAndDownloadCounterAndRefreshesTheOwner)
{
    sqlExec(db(), "insert into TstStore values ('1111000007', '01', 'Old', null, 0), ('2222000009', '0042', 'Other', 5, 0),"
                  " ('1111000008', '041', 'Main', 7, 0)");
    StoreSet d(&owner);
    prepare(d, TfrmRootSet::efAdd);
    d.show();
    EXPECT_TRUE(d.suibtSave->isEnabled());
    d.name->setText("North");
    d.stop->setChecked(true);
    ASSERT_TRUE(d.Save());
    // The key follows the highest one with prefix 1111: 1111000008 gives 1111000009, and
    // 2222000009 is passed over. The code follows "041", since counting "0042" would have given
    // "043". The counter is the highest DownLogNo plus one, 7 + 1 = 8.
    EXPECT_EQ(stores(), (QStringList{"1111000007|01|Old|<null>|0", "1111000008|041|Main|7|0",
                                     "1111000009|042|North|8|1", "2222000009|0042|Other|5|0"}));
    EXPECT_EQ(owner.refreshes, 1);
    EXPECT_EQ(messages.texts(), QStringList{"Saving the data has succeeded!"});
    EXPECT_EQ(log(), QStringList{"Add Warehouse"});
    EXPECT_EQ(d.ModalResult, TfrmRootDialog::mrOk);
}

TEST_F(EditDialog, ChangeWritesEvenAnUnchangedRowAndCountersFollowEachOther)
{
    sqlExec(db(), "insert into TstStore values ('1111000001', '001', 'Main', null, 0), ('1111000002', '002', 'North', null, 0)");
    // The first row is saved twice with another save in between, each time by a new dialog and
    // with nothing typed.
    for (const char *key : {"1111000001", "1111000002", "1111000001"}) {
        StoreSet d(&owner);
        prepare(d, TfrmRootSet::efChange, key);
        d.show();
        EXPECT_EQ(d.code->text(), sqlScalar(db(), "select StoreCode from TstStore where StoreNo = :k", {{"k", key}}).toString());
        ASSERT_TRUE(d.Save()) << key;
    }
    // The three saves take the counters 1, 2 and 3. The first row's 1 is overwritten by 3, which
    // shows that an unchanged row is written too.
    EXPECT_EQ(stores(), (QStringList{"1111000001|001|Main|3|0", "1111000002|002|North|2|0"}));
    EXPECT_EQ(owner.refreshes, 3);
    EXPECT_EQ(log(), (QStringList{"Modify Warehouse", "Modify Warehouse", "Modify Warehouse"}));
}

TEST_F(EditDialog, ShowModeChangesNothing)
{
    sqlExec(db(), "insert into TstStore values ('1111000001', '001', 'Main', 4, 0)");
    StoreSet d(&owner);
    prepare(d, TfrmRootSet::efShow, "1111000001");
    d.show();
    EXPECT_EQ(d.name->text(), "Main");
    EXPECT_FALSE(d.suibtSave->isEnabled());
    EXPECT_FALSE(d.name->isEnabled());
    EXPECT_FALSE(d.stop->isEnabled());
    EXPECT_FALSE(d.suichkContinue->isEnabled());
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // Called directly, since a disabled edit receives no key input. Neither this way nor a direct
    // Save() may get round the mode.
    d.FormKeyDown(d.name, &f5);
    EXPECT_FALSE(d.Save());
    d.close(); // asks nothing
    // DownLogNo is still 4, so not even the counter was touched.
    EXPECT_EQ(stores(), QStringList{"1111000001|001|Main|4|0"});
    EXPECT_EQ(owner.refreshes, 0);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(EditDialog, ARefusedSaveKeepsTheRowBeingEditedAndTheNextSaveTakesAFreshKey)
{
    sqlExec(db(), "insert into TstStore values ('1111000001', '001', 'Main', 1, 0)");
    StoreSet d(&owner);
    prepare(d, TfrmRootSet::efAdd);
    d.show();
    d.code->setText("001");
    d.name->setText("Copy");
    // Another workstation takes the next key meanwhile.
    sqlExec(db(), "insert into TstStore values ('1111000002', '002', 'Other', 2, 0)");
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(messages.texts(), QStringList{"saving data has failed. The same code exists!"});
    // The row is open for editing again but still counts as inserted, so the next save has to
    // insert it rather than update a row that was never stored.
    EXPECT_EQ(d.dtsBaseInfo->state(), DataSet::State::Edit);
    EXPECT_EQ(d.dtsBaseInfo->rowStatus(), DataSet::RowStatus::Inserted);
    EXPECT_EQ(d.name->text(), "Copy");
    // The key of the failed attempt is dropped, which makes the next save work out a new one.
    EXPECT_TRUE(d.dtsBaseInfo->text("StoreNo").isEmpty());
    EXPECT_EQ(owner.refreshes, 0);
    EXPECT_TRUE(d.isVisible());
    // The 2 belongs to the other workstation's row; the failed save used up no counter.
    EXPECT_EQ(sqlScalar(db(), "select max(DownLogNo) from TstStore").toInt(), 2);

    messages.clear();
    // An empty code asks for the next free one. With 002 now taken, the second save gets code 003,
    // key 1111000003 and counter 3.
    d.code->setText("");
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(stores(), (QStringList{"1111000001|001|Main|1|0", "1111000002|002|Other|2|0", "1111000003|003|Copy|3|0"}));
    EXPECT_EQ(owner.refreshes, 1);
}

TEST_F(EditDialog, GoOnAddingStartsFromTheSavedRow)
{
    StoreSet d(&owner);
    prepare(d, TfrmRootSet::efAdd);
    d.show();
    d.suichkContinue->setChecked(true);
    d.name->setText("North");
    d.stop->setChecked(true);
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(d.EditFlag(), TfrmRootSet::efAdd);
    // After the save a new row is already open, filled with the values of the one just stored.
    EXPECT_EQ(d.dtsBaseInfo->state(), DataSet::State::Insert);
    EXPECT_EQ(d.name->text(), "North");
    EXPECT_TRUE(d.stop->isChecked());
    // StoreCode is unique, so the copy needs a code of its own; clearing it lets Save() choose
    // 002.
    d.code->setText("");
    d.name->setText("South");
    ASSERT_TRUE(d.Save());
    // "South" has StopFlag 1 although the box was ticked only once, because the value came over
    // from the first row.
    EXPECT_EQ(stores(), (QStringList{"1111000001|001|North|1|1", "1111000002|002|South|2|1"}));
    EXPECT_EQ(owner.refreshes, 2);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(EditDialog, ClosingWithAnUnsavedRowAsksFirst)
{
    StoreSet d(&owner);
    prepare(d, TfrmRootSet::efAdd);
    d.show();
    d.name->setText("North");
    // The answer is set beforehand, as the question is asked and answered within close().
    messages.answer(MsgAnswer::No);
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.name->text(), "North");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().caption, "Hint");
    EXPECT_EQ(messages.last().text, "The data haven't been saved .,are you sure to exit?");
    messages.answer(MsgAnswer::Yes);
    d.close();
    EXPECT_FALSE(d.isVisible());
    // Yes throws the typed row away; it does not save it.
    EXPECT_TRUE(stores().isEmpty());
}

// An empty date shows blank and stays NULL; the edit's calendar then opens on
// the current month, not on the minimum date's.
TEST(DataBinding, AnEmptyDateShowsBlankAndItsCalendarOpensOnToday)
{
    DataSet ds;
    ds.addField("Day", QMetaType(QMetaType::QDate));
    ds.createDataSet();
    // None, a date, none: the control is tested going from blank to a date and back again.
    for (const QVariant &v : {QVariant(), QVariant(QDate(2024, 1, 2)), QVariant()}) {
        ds.append();
        ds.setValue("Day", v);
        ds.post();
    }
    ds.first();
    QDateEdit day;
    // Without the popup switched on, calendarWidget() returns null.
    day.setCalendarPopup(true);
    day.setDisplayFormat("yyyy-MM-dd");
    day.setMinimumDate(QDate(1900, 1, 1));
    DataBinding b(&ds);
    ASSERT_TRUE(b.bind(&day, "Day"));
    // The popup selects the edit's date, then shows.
    auto openCalendar = [&] {
        day.calendarWidget()->setSelectedDate(day.date());
        day.calendarWidget()->window()->show();
        // Read while the popup is visible, as year and month. The calendar is the same widget in
        // each call, so a page left over from the last one would show up here.
        const QPair<int, int> page{day.calendarWidget()->yearShown(), day.calendarWidget()->monthShown()};
        day.calendarWidget()->window()->hide();
        return page;
    };
    const QDate today = QDate::currentDate();
    // QDateEdit has no empty value, and Qt ignores an empty special text, so the blank may consist
    // of spaces.
    EXPECT_EQ(day.text().trimmed(), "");
    EXPECT_EQ(openCalendar(), qMakePair(today.year(), today.month()));
    ds.next();
    EXPECT_EQ(day.text(), "2024-01-02");
    EXPECT_EQ(openCalendar(), qMakePair(2024, 1));
    ds.next(); // from a date back to none
    EXPECT_EQ(day.text().trimmed(), "");
    EXPECT_EQ(openCalendar(), qMakePair(today.year(), today.month()));
    // Neither showing the rows nor opening the calendar may write back; a write would have put the
    // data set into Edit state.
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_TRUE(ds.value("Day").isNull());
}

TEST(DataBinding, ControlsFollowTheRowAndWriteBack)
{
    DataSet ds;
    ds.addField("Name", QMetaType(QMetaType::QString));
    ds.addField("Memo", QMetaType(QMetaType::QString));
    ds.addField("Kind", QMetaType(QMetaType::QString));
    ds.addField("Flag", QMetaType(QMetaType::Int));
    ds.addField("Day", QMetaType(QMetaType::QDate));
    ds.createDataSet();
    for (int i = 1; i <= 2; ++i) {
        ds.append();
        ds.setValue("name", QString("Row %1").arg(i));
        ds.setValue("Kind", i == 1 ? "A" : "B");
        ds.setValue("Flag", i - 1);
        ds.setValue("Day", QDate(2024, 1, i));
        ds.post();
    }
    // Appending leaves the last row current, so go back before binding for the controls to start
    // on "Row 1".
    ds.first();

    QLineEdit name;
    QPlainTextEdit memo;
    QComboBox kind;
    // The field holds the item's data, not its text: "A" in the row selects the entry shown as
    // "Alpha".
    kind.addItem("Alpha", "A");
    kind.addItem("Beta", "B");
    QCheckBox flag;
    QDateEdit day;
    DataBinding b(&ds);
    ASSERT_TRUE(b.bind(&name, "NAME"));
    ASSERT_TRUE(b.bind(&memo, "memo"));
    ASSERT_TRUE(b.bind(&kind, "Kind"));
    ASSERT_TRUE(b.bind(&flag, "Flag"));
    ASSERT_TRUE(b.bind(&day, "Day"));
    QWidget other;
    // A plain QWidget has no value to bind, and bind() reports that by returning false.
    EXPECT_FALSE(b.bind(&other, "Name"));

    EXPECT_EQ(name.text(), "Row 1");
    EXPECT_EQ(kind.currentText(), "Alpha");
    EXPECT_FALSE(flag.isChecked());
    ds.next();
    EXPECT_EQ(name.text(), "Row 2");
    EXPECT_EQ(kind.currentText(), "Beta");
    EXPECT_TRUE(flag.isChecked());
    EXPECT_EQ(day.date(), QDate(2024, 1, 2));

    // Typing puts the row into edit state and writes the fields.
    name.setText("Changed");
    memo.setPlainText("note");
    kind.setCurrentIndex(0);
    flag.setChecked(false);
    day.setDate(QDate(2025, 5, 6));
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    ds.post();
    EXPECT_EQ(ds.value("Name").toString(), "Changed");
    EXPECT_EQ(ds.value("Memo").toString(), "note");
    // Written back from the item data as well, so choosing "Alpha" stores "A".
    EXPECT_EQ(ds.value("Kind").toString(), "A");
    EXPECT_EQ(ds.value("Flag").toInt(), 0);
    EXPECT_EQ(ds.value("Day").toDate(), QDate(2025, 5, 6));

    // A value written by code shows at once; a cancelled edit shows the old value.
    ds.edit();
    ds.setValue("Name", "By code");
    EXPECT_EQ(name.text(), "By code");
    ds.cancel();
    // Cancelling goes back to the last posted value, "Changed", not to the original "Row 2".
    EXPECT_EQ(name.text(), "Changed");
}
