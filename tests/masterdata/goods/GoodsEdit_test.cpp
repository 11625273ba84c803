/*
 * Drives the goods edit dialog and its bar code input from code, then checks the result in the
 * PostgreSQL tables, in the collected messages and in the dialog's own data sets. A typical case
 * opens the dialog through the fixture, writes fields with type(), hands over kit components with
 * choose(), calls Save() and reads the rows back by SQL. Bar codes live in two tables, JBGoods for
 * main codes and JBGoodsBarCode for extra ones, and much of the checking is that one code stays
 * with one goods across both. Two cases use a second connection in its own thread, and there the
 * order of write, wait, commit and join matters.
 */
#include "../MasterDataFixture.h"
#include "core/framework/DataBinding.h"
#include "core/routines/SqlDictionary.h"
#include "masterdata/goods/GoodsBarCode.h"
#include "masterdata/goods/GoodsCatalogue.h"
#include "masterdata/goods/GoodsChosen.h"
#include "masterdata/goods/GoodsEdit.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlCondition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
// Compared character for character with the message list, so the double space and the capital
// after the comma are part of the expected text.
const QString SameBarCode = QStringLiteral("The same bar code  exists,Please check the bar code!");
const QString ExtraFailed = QStringLiteral("Saving the Affiliated Bar Code has failed!");

// Writes a value into the dialog's row as typing into its control does.
void type(TfrmGoodsEdit &d, const QString &field, const QVariant &value)
{
    DataSet &ds = *d.dtsBaseInfo;
    // A row already in Edit or Insert keeps its state, so several calls in a row add to one
    // pending change, which Save() then stores.
    if (ds.state() != DataSet::State::Edit && ds.state() != DataSet::State::Insert)
        ds.edit();
    ds.setValue(field, value);
}

// The goods picker handing one goods to the dialog.
void choose(QWidget *receiver, const QString &key, int flag)
{
    // sendEvent() delivers synchronously and does not take ownership, so the event can live on the
    // stack and the dialog has handled the choice when this returns.
    GoodsChosenEvent event(key, flag);
    QCoreApplication::sendEvent(receiver, &event);
}

// Values come back in row order, with a null as an empty string. An appended but unfilled kit line
// therefore shows up as a trailing "" in the expected lists.
QStringList column(const DataSet &ds, const QString &field)
{
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r)
        values << ds.valueAt(r, field).toString();
    return values;
}
} // namespace

// Opens dialogs and reads or seeds the tables directly, so that a result is checked against what
// was stored and not only against what the dialog shows.
class GoodsEdit : public MasterDataPg
{
protected:
    // The dialog as the goods list opens it.
    std::unique_ptr<TfrmGoodsEdit> open(int editFlag, const QString &key = {})
    {
        auto d = std::make_unique<TfrmGoodsEdit>(&opener);
        d->TableName = QStringLiteral("JBGoods");
        d->TableKey = QStringLiteral("GoodsNo");
        // For a new goods the condition 1=2 matches no row, so the query supplies the columns but
        // no data. For a change the query is unrestricted, and the row wanted is named by
        // KeyValue.
        d->BaseSQL = FormatModuleSql(GetModuleSqlTemplate(QStringLiteral("SQLGoods")),
                                     editFlag == TfrmRootSet::efAdd ? SqlCondition(QStringLiteral("1=2"))
                                                                    : SqlCondition::always())
                         .Sql;
        d->KeyValue = key;
        d->setEditFlag(editFlag);
        // Points at a path that does not exist, so no catalogue on the test machine can fill in
        // fields. A test that wants one sets CatalogueFile after open().
        d->CatalogueFile = QStringLiteral("/nonexistent/sysgoods.mdb");
        d->show();
        return d;
    }
    // Sets only the name, the one field without which Save() refuses a new goods. An empty code is
    // numbered during the save.
    std::unique_ptr<TfrmGoodsEdit> openNew(const QString &name = QStringLiteral("Test goods"))
    {
        auto d = open(TfrmRootSet::efAdd);
        type(*d, "GoodsName", name);
        return d;
    }
    int count(const QString &sql) const { return sqlScalar(db(), sql).toInt(); }
    int goodsCount() const { return count("select count(*) from JBGoods"); }
    // The tests do not choose the key of a goods saved through the dialog, so they find it by
    // name. The name must therefore be unique within a test.
    QString keyOfName(const QString &name) const
    {
        return sqlScalar(db(), "select GoodsNo from JBGoods where GoodsName = :n", {{"n", name}}).toString();
    }
    // Inserts past the dialog and its checks. An empty bar code is bound as NULL, because two
    // goods stored with an empty string would carry equal codes.
    void addGoods(const QString &key, const QString &code, const QString &barCode = {})
    {
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode) values (:k, :c, :n, :b)",
                {{"k", key}, {"c", code}, {"n", "Goods " + code}, {"b", barCode.isEmpty() ? QVariant() : barCode}});
    }
};

TEST_F(GoodsEdit, EmptyCodeTakesTheNextFiveDigitCode)
{
    // 00001-00006 are demo goods; codes of other lengths do not count.
    addGoods("1111000907", "00007");
    addGoods("1111000908", "00008");
    // Six and four digits long. As numbers, 99 and 12 are both above 8, so counting either one
    // would move the result away from 00009.
    addGoods("1111000909", "000099");
    addGoods("1111000910", "0012");
    auto d = openNew("Fresh goods");
    ASSERT_TRUE(d->Save()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(sqlScalar(db(), "select GoodsCode from JBGoods where GoodsName = 'Fresh goods'").toString(), "00009");
}

TEST_F(GoodsEdit, SaveChecksRefuseWithTheirTextsAndStoreNothing)
{
    // Gives goods 1111000002 an extra code, which the "extra code of another goods" case below
    // then tries to use as a main code.
    sqlExec(db(), "insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType) values ('1111000002', '7770001', 1)");
    struct Case {
        const char *what;
        std::function<void(TfrmGoodsEdit &)> input;
        QString text; // empty: saved
        // Names the control that must hold the focus after the refusal; a null function leaves the
        // focus unchecked for that case.
        std::function<QWidget *(TfrmGoodsEdit &)> focus;
    } cases[] = {
        {"no name", [](TfrmGoodsEdit &d) { type(d, "GoodsName", QVariant()); },
         "The name of the goods can not be empty!", [](TfrmGoodsEdit &d) { return d.suidbName; }},
        {"small unit without its quantity",
         [](TfrmGoodsEdit &d) {
             type(d, "BaseUnit", "box");
             type(d, "SmallUnit", "piece");
         },
         "The unit related data can not be empty!", nullptr},
        {"quantity per packing unit without the unit",
         [](TfrmGoodsEdit &d) {
             type(d, "BaseUnit", "box");
             type(d, "BigUnitQty", 12);
         },
         "The unit related data can not be empty!", nullptr},
        {"packing unit without a basic unit",
         [](TfrmGoodsEdit &d) {
             // The packing unit comes with its quantity, so the pairing rule is met and only the
             // missing basic unit is left to be reported.
             type(d, "BigUnit", "case");
             type(d, "BigUnitQty", 12);
         },
         "Please input the basic unit when the small unit or packing  unit is not empty!",
         [](TfrmGoodsEdit &d) { return d.suidbSmallUnit; }},
        {"main code of another goods", [](TfrmGoodsEdit &d) { type(d, "BarCode", "6901234567908"); }, SameBarCode,
         [](TfrmGoodsEdit &d) { return d.suidbBarCode; }},
        {"extra code of another goods", [](TfrmGoodsEdit &d) { type(d, "BarCode", "7770001"); }, SameBarCode,
         [](TfrmGoodsEdit &d) { return d.suidbBarCode; }},
        {"code of another goods", [](TfrmGoodsEdit &d) { type(d, "GoodsCode", "00001"); },
         "Saving data has failed. The same code exists!", [](TfrmGoodsEdit &d) { return d.suidbCode; }},
        {"units both empty", [](TfrmGoodsEdit &d) { type(d, "BaseUnit", "box"); }, {}, nullptr},
        {"units with their quantities",
         [](TfrmGoodsEdit &d) {
             type(d, "BaseUnit", "box");
             type(d, "SmallUnit", "piece");
             type(d, "SmallUnitQty", 10);
             type(d, "BigUnit", "case");
             type(d, "BigUnitQty", 12);
         },
         {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The messages accumulate, and each refused case expects exactly one text, so those of the
        // previous case must go first.
        messages.clear();
        // Counted anew for each case, because the cases that are accepted leave their goods in the
        // table.
        const int before = goodsCount();
        auto d = openNew(QStringLiteral("Checked ") + QString::fromLatin1(c.what));
        c.input(*d);
        // Starts from the code box, so that a focus found later on another control was moved there
        // by the refused save.
        if (c.focus)
            d->suidbCode->setFocus();
        const bool saved = d->Save();
        if (c.text.isEmpty()) {
            EXPECT_TRUE(saved) << messages.texts().join('|').toStdString();
            EXPECT_EQ(goodsCount(), before + 1);
            continue;
        }
        EXPECT_FALSE(saved);
        // Comparing the whole list also proves that one refusal shows one message and that the
        // checks stop at the first failure.
        EXPECT_EQ(messages.texts(), QStringList{c.text});
        EXPECT_EQ(goodsCount(), before);
        if (c.focus)
            EXPECT_EQ(d->focusWidget(), c.focus(*d));
    }
}

TEST_F(GoodsEdit, OwnUnchangedMainCodeIsAccepted)
{
    // The row already holds 6901234567892 in the table, so the duplicate check has to leave out
    // the goods being edited, or no change to it could be saved.
    auto d = open(TfrmRootSet::efChange, "1111000001");
    type(*d, "GoodsName", "Green tea 550 ml");
    ASSERT_TRUE(d->Save()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(rowsOf(db(), "select GoodsName, BarCode from JBGoods where GoodsNo = '1111000001'"),
              QStringList{"Green tea 550 ml|6901234567892"});
    // Its extra codes were written back unchanged.
    EXPECT_EQ(rowsOf(db(), "select BarCode, UnitType from JBGoodsBarCode where GoodsNo = '1111000001' order by 1"),
              (QStringList{"16901234567899|2", "6901234567946|0"}));
}

TEST_F(GoodsEdit, ExtraCodeEqualToAMainCodeFailsTheWholeSave)
{
    for (const QString code : {"6901234567908", "6901234567953"}) { // a main code, another goods' extra code
        SCOPED_TRACE(code.toStdString());
        messages.clear();
        // Taken inside the loop because each pass ends with a successful save, which adds a goods.
        const int before = goodsCount();
        const int codesBefore = count("select count(*) from JBGoodsBarCode");
        auto d = openNew("Refused goods");
        // Stands in for the operator at the input window: it fills in the controls and presses OK.
        // It must be set before AddBarCode(), which runs it.
        d->RunBarCodeInput = [code](TfrmBarCodeInPut &in) {
            in.edtBarCode->setText(code);
            in.rbSmall->setChecked(true);
            in.OkClick();
        };
        d->AddBarCode();
        // The code is accepted into the list here even though it is taken; the refusal comes only
        // from Save().
        ASSERT_EQ(column(*d->dtsBarCode, "BarCode"), QStringList{code});
        EXPECT_FALSE(d->Save());
        EXPECT_EQ(messages.texts(), QStringList{ExtraFailed});
        // The goods row itself was valid, so an unchanged count shows that the failing extra code
        // took the goods row back with it.
        EXPECT_EQ(goodsCount(), before);
        EXPECT_EQ(count("select count(*) from JBGoodsBarCode"), codesBefore);
        // The operator stays with what was typed, and the next try takes a key again.
        EXPECT_EQ(d->dtsBaseInfo->text("GoodsName"), "Refused goods");
        // Removes the one offending line, after which the same open dialog must be able to save.
        // This shows that the failed attempt left it usable.
        d->DelBarCode();
        messages.clear();
        EXPECT_TRUE(d->Save()) << messages.texts().join('|').toStdString();
    }
}

TEST_F(GoodsEdit, ExtraCodesAndKitRowsTakeTheKeyOfTheNewRow)
{
    // A key taken meanwhile by another workstation does not split the goods.
    auto d = openNew("Kit of two");
    type(*d, "CombineFlag", 1);
    d->RunBarCodeInput = [](TfrmBarCodeInPut &in) {
        in.edtBarCode->setText("8880001");
        in.rbBig->setChecked(true);
        in.OkClick();
    };
    d->AddBarCode();
    choose(d.get(), "1111000002", 2);
    ASSERT_TRUE(d->Save()) << messages.texts().join('|').toStdString();
    const QString key = keyOfName("Kit of two");
    ASSERT_FALSE(key.isEmpty());
    // The key read from JBGoods must appear in both child tables. UnitType 2 comes from the rbBig
    // choice made in the input.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, UnitType from JBGoodsBarCode where BarCode = '8880001'"),
              QStringList{key + "|2"});
    // No quantity was entered for the chosen component, so the 1 stored here is what the dialog
    // gives a new kit line.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, CGoodsNo, Quantity from JBGoodsCombine where GoodsNo = '" + key + "'"),
              QStringList{key + "|1111000002|1"});
    const std::optional<GoodsBarCodeHit> hit = FindGoodsByBarCode(shared, "8880001");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->goodsNo, key);
    EXPECT_EQ(hit->unitType, 2);
}

TEST_F(GoodsEdit, TwoConnectionsSavingOneNewCodeExactlyOneWins)
{
    // Each side writes the code as a main code (a goods row) or as an extra
    // code; the second waits for the first and is refused once it commits.
    struct Case {
        bool firstMain, secondMain;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    int n = 0;
    for (const Case &c : cases) {
        // A fresh code for each pairing, 555001 to 555004, because the winner's row stays in the
        // table and would block the next round.
        const QString code = QStringLiteral("55500%1").arg(++n);
        SCOPED_TRACE(code.toStdString());
        // The two sides use keys ending in A and B, and the key also serves as goods code and
        // name, so for two goods rows the bar code is the only value that collides.
        auto write = [&code](const QSqlDatabase &conn, bool main, const QString &key) {
            if (main)
                sqlExec(conn, "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode) values (:k, :k, :k, :b)",
                        {{"k", key}, {"b", code}});
            else
                sqlExec(conn, "insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType) values ('1111000003', :b, 0)",
                        {{"b", code}});
        };
        QSqlDatabase first = shared;
        // Keeps the first insert uncommitted until the second side has had time to run into it.
        ASSERT_TRUE(first.transaction());
        write(first, c.firstMain, "T" + code + "A");

        QString secondState = "none";
        std::thread second([&] {
            const QString name = "second-" + code;
            {
                // The connection is opened inside the thread because a Qt database connection may
                // be used only in the thread that created it. The inner block destroys the handle
                // before removeDatabase(), which must not run while one is still in use.
                QSqlDatabase conn = server().connect(name, dbName());
                try {
                    Transaction tx(conn);
                    write(conn, c.secondMain, "T" + code + "B");
                    tx.commit();
                    secondState = "committed";
                } catch (const DbError &e) {
                    // The error ends here as a state string; an exception leaving a thread
                    // function would terminate the whole test program.
                    secondState = e.sqlState();
                }
                conn.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        QThread::msleep(300); // the second one now waits for the first
        ASSERT_TRUE(first.commit());
        // The thread writes secondState without a lock, so it may be read only after the join.
        second.join();
        EXPECT_NE(secondState, "committed");
        // 23505 is PostgreSQL's unique violation. A unique index covers one table only, so a main
        // code meeting an extra code needs another kind of refusal; VB001 is the other state
        // accepted.
        EXPECT_TRUE(secondState == "VB001" || secondState == "23505") << secondState.toStdString();
        // Adds up both tables, so the check holds whichever form the winning side used.
        EXPECT_EQ(count("select (select count(*) from JBGoods where BarCode = '" + code +
                        "') + (select count(*) from JBGoodsBarCode where BarCode = '" + code + "')"),
                  1);
    }
}

TEST_F(GoodsEdit, AMainCodeTakenWhileTheDialogSavesGetsTheSameCodeMessage)
{
    // Another workstation stores the code as an extra code and commits while
    // this save waits for it; the check before the save could not see it.
    std::atomic<bool> written{false};
    std::thread other([&] {
        const QString name = QStringLiteral("other-workstation");
        {
            QSqlDatabase conn = server().connect(name, dbName());
            Transaction tx(conn);
            sqlExec(conn, "insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType) values ('1111000003', '3330001', 0)");
            // Set after the insert but before the commit, so the main thread goes on while the row
            // exists and is still invisible to other connections.
            written = true;
            // Has to be long enough for the main thread to open the dialog, type the code and
            // reach the write in Save() before the commit.
            QThread::msleep(400);
            tx.commit();
            conn.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    while (!written)
        QThread::msleep(10);
    const int before = goodsCount();
    auto d = openNew("Raced goods");
    type(*d, "BarCode", "3330001");
    // An EXPECT and not an ASSERT: returning before the join would destroy a joinable thread,
    // which terminates the program.
    EXPECT_FALSE(d->Save());
    other.join();
    // The refusal comes from the database during the write and not from the check before it, yet
    // the operator must see the same text and land in the same control.
    EXPECT_EQ(messages.texts(), QStringList{SameBarCode});
    EXPECT_EQ(d->focusWidget(), d->suidbBarCode);
    EXPECT_EQ(goodsCount(), before);
}

TEST_F(GoodsEdit, ChosenGoodsFillKitLinesAndDuplicatesAreRefused)
{
    // 3000000906 is above 2147483647, the largest signed 32-bit integer, so a key converted to int
    // on the way would not survive.
    addGoods("3000000906", "00906"); // a key past the 32-bit range (organisation 3000)
    auto d = open(TfrmRootSet::efChange, "1111000005"); // the gift box: green tea and crackers
    DataSet &kit = *d->dtsCombine;
    ASSERT_EQ(column(kit, "CGoodsNo"), (QStringList{"1111000001", "1111000003"}));
    EXPECT_TRUE(d->pgcGoods->isTabVisible(d->pgcGoods->indexOf(d->tabCombine)));
    kit.append(); // the cursor on a new last line
    for (const auto &[key, flag] : {std::pair{"1111000002", 1}, {"1111000004", 1}, {"3000000906", 2}})
        choose(d.get(), key, flag);
    // Each choice goes in before the empty line, which stays last, so the components keep the
    // order in which they were picked.
    EXPECT_EQ(column(kit, "CGoodsNo"),
              (QStringList{"1111000001", "1111000003", "1111000002", "1111000004", "3000000906", ""}));
    // The cursor rests on the line filled last and not on the empty one below it.
    EXPECT_EQ(kit.text("CGoodsNo"), "3000000906");
    EXPECT_EQ(kit.text("GoodsName"), "Goods 00906");
    EXPECT_TRUE(messages.empty());

    // A component already on another line, picked on the empty last line.
    kit.moveTo(kit.recordCount() - 1);
    choose(d.get(), "1111000001", 2);
    EXPECT_EQ(messages.texts(), QStringList{"Goods : Green tea 500 ml exist!"});
    // A refused duplicate changes no line, and the empty line is still there for another try.
    EXPECT_EQ(column(kit, "CGoodsNo"),
              (QStringList{"1111000001", "1111000003", "1111000002", "1111000004", "3000000906", ""}));

    messages.clear();
    ASSERT_TRUE(d->Save()) << messages.texts().join('|').toStdString();
    // Five rows from six lines: the empty last line is not stored. The order is by key here, not
    // by position in the grid.
    EXPECT_EQ(rowsOf(db(), "select CGoodsNo from JBGoodsCombine where GoodsNo = '1111000005' order by 1"),
              (QStringList{"1111000001", "1111000002", "1111000003", "1111000004", "3000000906"}));

    // Clearing the flag deletes the kit rows.
    auto again = open(TfrmRootSet::efChange, "1111000005");
    // Unticking hides the tab at once; the rows are checked in the table only after the save.
    again->chkCombine->setChecked(false);
    EXPECT_FALSE(again->pgcGoods->isTabVisible(again->pgcGoods->indexOf(again->tabCombine)));
    ASSERT_TRUE(again->Save());
    EXPECT_EQ(count("select count(*) from JBGoodsCombine where GoodsNo = '1111000005'"), 0);
}

TEST_F(GoodsEdit, PromotionByQuantityAndABitmapPhotoAreStored)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath("photo.bmp");
    // Unequal sides, so the size check on the stored picture would also notice swapped dimensions.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(bmp, "BMP"));

    auto d = openNew("Promoted goods");
    d->cmbSalesType->setCurrentIndex(d->cmbSalesType->findText("sales promotion by qty"));
    EXPECT_FALSE(d->dtpBeginDate->isEnabled());
    EXPECT_TRUE(d->suidbSalesQty->isEnabled());
    ASSERT_TRUE(d->LoadPhoto(bmp));
    ASSERT_TRUE(d->Save()) << messages.texts().join('|').toStdString();

    const QString key = keyOfName("Promoted goods");
    // The stored value is 2 although the entry's position in the list is 1, as the reopened dialog
    // shows below. Reordering the entries would therefore touch stored data.
    EXPECT_EQ(sqlScalar(db(), "select SalesType from JBGoods where GoodsNo = :k", {{"k", key}}).toInt(), 2);
    const QByteArray picture =
        sqlScalar(db(), "select Picture from JBGoods where GoodsNo = :k", {{"k", key}}).toByteArray();
    // FF D8 FF opens a JPEG file, whereas a bitmap opens with "BM", so the photo was converted
    // before it was stored.
    EXPECT_TRUE(picture.startsWith("\xFF\xD8\xFF")) << picture.left(4).toHex().toStdString();
    EXPECT_EQ(QImage::fromData(picture, "JPG").size(), QSize(40, 30));

    // Shown again, and removed with "Del photo".
    auto again = open(TfrmRootSet::efChange, key);
    EXPECT_FALSE(again->Photo().isNull());
    EXPECT_EQ(again->cmbSalesType->currentIndex(), 1);
    again->DelPhoto();
    ASSERT_TRUE(again->Save());
    // Removal must leave NULL in the column; an empty byte array would not pass.
    EXPECT_TRUE(sqlScalar(db(), "select Picture is null from JBGoods where GoodsNo = :k", {{"k", key}}).toBool());
}

TEST_F(GoodsEdit, CatalogueFillsANewRowAndAnAbsentFileChangesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("sysgoods.mdb");
    {
        // The catalogue is an SQLite database despite the mdb extension. The block closes and
        // destroys the handle before the connection name is removed.
        QSqlDatabase cat = QSqlDatabase::addDatabase("QSQLITE", "catalogue-fixture");
        cat.setDatabaseName(file);
        ASSERT_TRUE(cat.open());
        QSqlQuery q(cat);
        ASSERT_TRUE(q.exec("create table xtgoods (Barcode text, GoodsName text, Model text, Unit text, PArea text)"));
        ASSERT_TRUE(q.exec("insert into xtgoods values ('6920000000017', 'Jasmine tea', '250 g', 'tin', 'Fujian')"));
        cat.close();
    }
    QSqlDatabase::removeDatabase("catalogue-fixture");

    auto d = open(TfrmRootSet::efAdd);
    // Joins six fields, so a row with nothing filled in reads as five bars.
    const auto row = [&d] {
        QStringList values;
        for (const char *f : {"GoodsCode", "GoodsName", "BarCode", "Model", "BaseUnit", "ProduceArea"})
            values << d->dtsBaseInfo->text(f);
        return values.join('|');
    };
    d->CatalogueFile = dir.filePath("absent.mdb");
    d->FillFromCatalogue("6920000000017");
    EXPECT_EQ(row(), "|||||");
    // SQLite creates a missing database file when it opens one, so the absence of the file shows
    // that the dialog did not try to open it.
    EXPECT_FALSE(QFile::exists(dir.filePath("absent.mdb")));

    d->CatalogueFile = file;
    d->FillFromCatalogue("6920000000024"); // not in the catalogue
    EXPECT_EQ(row(), "|||||");
    d->FillFromCatalogue("6920000000017");
    // The bar code also becomes the goods code, because that field was still empty. Unit goes to
    // BaseUnit and PArea to ProduceArea.
    EXPECT_EQ(row(), "6920000000017|Jasmine tea|6920000000017|250 g|tin|Fujian");

    // A code already typed stays.
    auto typed = open(TfrmRootSet::efAdd);
    typed->CatalogueFile = file;
    type(*typed, "GoodsCode", "J-1");
    typed->FillFromCatalogue("6920000000017");
    EXPECT_EQ(typed->dtsBaseInfo->text("GoodsCode"), "J-1");
}

TEST_F(GoodsEdit, GoOnAddingStartsWithoutCodesAndCostButKeepsKitLines)
{
    auto d = openNew("First of many");
    d->suichkContinue->setChecked(true);
    type(*d, "GoodsCode", "M-1");
    type(*d, "BarCode", "4440001");
    type(*d, "CombineFlag", 1);
    d->RunBarCodeInput = [](TfrmBarCodeInPut &in) {
        in.edtBarCode->setText("4440002");
        in.OkClick();
    };
    d->AddBarCode();
    choose(d.get(), "1111000003", 2);
    ASSERT_TRUE(d->Save()) << messages.texts().join('|').toStdString();

    DataSet &ds = *d->dtsBaseInfo;
    // With suichkContinue ticked, a successful save leaves the dialog in add mode on a new row
    // instead of ending the work.
    EXPECT_EQ(d->EditFlag(), TfrmRootSet::efAdd);
    EXPECT_TRUE(ds.text("GoodsCode").isEmpty());
    EXPECT_TRUE(ds.text("BarCode").isEmpty());
    EXPECT_EQ(ds.value("CostPrice").toDouble(), 0.0);
    // A bar code may belong to one goods only, so carrying the extra codes over would make the
    // next save fail. Kit components may be shared, and they stay.
    EXPECT_EQ(d->dtsBarCode->recordCount(), 0);
    EXPECT_EQ(column(*d->dtsCombine, "CGoodsNo").first(), "1111000003");

    type(*d, "GoodsName", "Second of many");
    messages.clear();
    ASSERT_TRUE(d->Save()) << messages.texts().join('|').toStdString();
    const QString first = keyOfName("First of many"), second = keyOfName("Second of many");
    EXPECT_NE(first, second);
    // Goods 1111000005 is excluded because the gift box contains this component from the start.
    // The expected order also requires the second key to sort after the first.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo from JBGoodsCombine where CGoodsNo = '1111000003' and GoodsNo <> "
                           "'1111000005' order by 1"),
              (QStringList{first, second}));
    // The second save must neither copy the extra code nor move it to the new goods.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo from JBGoodsBarCode where BarCode = '4440002'"), QStringList{first});
}

TEST_F(GoodsEdit, BarCodeInputRefusesAnEmptyCodeAndShowsReadOnly)
{
    TfrmBarCodeInPut in;
    in.IniForm();
    EXPECT_FALSE(in.OkClick());
    EXPECT_EQ(messages.texts(), QStringList{"Please input the bar code!"});
    in.edtBarCode->setText("123");
    // rbBig maps to type 2, as the check of intBarType below shows; the read-only part covers
    // rbSmall as type 1.
    in.rbBig->setChecked(true);
    EXPECT_TRUE(in.OkClick());
    EXPECT_EQ(in.strBarCode, "123");
    EXPECT_EQ(in.intBarType, 2);

    TfrmBarCodeInPut shown;
    // The three fields are inputs to IniForm(), which sets up the controls from them, so they must
    // be assigned before the call.
    shown.blnEdit = false;
    shown.strBarCode = "456";
    shown.intBarType = 1;
    shown.IniForm();
    EXPECT_TRUE(shown.rbSmall->isChecked());
    EXPECT_FALSE(shown.btnOK->isEnabled());
    EXPECT_FALSE(shown.rbBase->isEnabled());
    // Cancelling clears the code, so an empty strBarCode is how the caller can tell that nothing
    // was entered.
    shown.CancelClick();
    EXPECT_TRUE(shown.strBarCode.isEmpty());
}

TEST_F(GoodsEdit, LookupFindsMainAndExtraCodesThroughTheIndexes)
{
    struct Case {
        const char *code;
        const char *goods; // empty: none
        int unit;
    } cases[] = {
        {"6901234567892", "1111000001", 0}, {"6901234567946", "1111000001", 0},
        {"6901234567953", "1111000004", 1}, {"16901234567899", "1111000001", 2},
        {"0000000000000", "", 0},           {"", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const std::optional<GoodsBarCodeHit> hit = FindGoodsByBarCode(shared, c.code);
        // Tests the first character of the text: an empty goods key means that no hit is expected.
        EXPECT_EQ(hit.has_value(), *c.goods != 0);
        if (hit) {
            EXPECT_EQ(hit->goodsNo, c.goods);
            EXPECT_EQ(hit->unitType, c.unit);
        }
    }

    // With enough goods for the planner to choose, both tables are read
    // through their bar-code indexes.
    sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode)"
                  " select 'P' || g, 'P' || g, 'Plan goods ' || g, '21' || lpad(g::text, 11, '0')"
                  " from generate_series(1, 20000) g");
    // The prefixes 21 and 22 keep main and extra codes apart. Both forms are 13 digits long, so
    // number 12345 becomes 2200000012345 here.
    sqlExec(db(), "insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType)"
                  " select 'P' || g, '22' || lpad(g::text, 11, '0'), g % 3 from generate_series(1, 20000) g");
    // Refreshes the planner's statistics after the bulk insert; with outdated row counts it could
    // still prefer to scan the whole table.
    sqlExec(db(), "analyze JBGoods");
    sqlExec(db(), "analyze JBGoodsBarCode");
    // The plan shows the tables behind the function only if PostgreSQL expands it into the query.
    // Otherwise there would be just a function scan, and the index names expected below would be
    // missing.
    const QString plan =
        rowsOf(db(), "explain select GoodsNo, UnitType from P_FindGoodsByBarCode('2200000012345')").join('\n');
    EXPECT_FALSE(plan.contains("Seq Scan")) << plan.toStdString();
    EXPECT_TRUE(plan.contains("jbgoods_barcode_key")) << plan.toStdString();
    EXPECT_TRUE(plan.contains("jbgoodsbarcode_pkey")) << plan.toStdString();
    const std::optional<GoodsBarCodeHit> hit = FindGoodsByBarCode(shared, "2200000012345");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->goodsNo, "P12345");
    // 12345 is divisible by 3, so the expected unit type is 0.
    EXPECT_EQ(hit->unitType, 12345 % 3);
}

TEST_F(GoodsEdit, PickerOfOneGoodsCreatesThisDialog)
{
    const WindowClass *cls = WindowRegistry::instance().find("TfrmGoodsEdit");
    ASSERT_TRUE(cls);
    std::unique_ptr<QWidget> w(cls->factory(&opener));
    auto *dialog = qobject_cast<TfrmGoodsEdit *>(w.get());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Goods Info edit");
    QStringList tabs;
    // count() includes hidden tabs, so "Goods Combine" is listed whether or not the goods is a
    // kit.
    for (int i = 0; i < dialog->pgcGoods->count(); ++i)
        tabs << dialog->pgcGoods->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Basic Info", "Other Price", "Sales Promotion", "Other Info", "Stock Info",
                                 "Goods Combine"}));
}

TEST_F(GoodsEdit, ATypedKitCodeIsFoundByNameThenByCodeElseThePickerOpens)
{
    sqlExec(db(), "update JBGoods set CombineFlag = 1 where GoodsNo in ('1111000002', '1111000004')");
    // Makes one goods carry as its name the code of 1111000004, so that the text 00004 matches two
    // different goods.
    sqlExec(db(), "update JBGoods set GoodsName = '00004' where GoodsNo = '1111000002'");
    QStringList pickerFilters;
    ASSERT_TRUE(WindowRegistry::instance().contains("TfrmSelectGoods"));
    // Replaces the modal loop, which would block the test, and records what the picker was given.
    // The previous runner is returned and kept for restoring.
    const auto runner = WindowRegistry::instance().setModalRunner([&pickerFilters](QWidget *w) {
        pickerFilters << w->property("strCodeFieldValue").toString() + "|" + w->property("strWhereSelect").toString();
    });

    auto d = open(TfrmRootSet::efChange, "1111000005");
    DataSet &kit = *d->dtsCombine;
    kit.append();
    kit.setValue("GoodsCode", "00004"); // the name of one goods and the code of another: the name wins
    EXPECT_EQ(kit.text("CGoodsNo"), "1111000002");
    kit.append();
    kit.setValue("GoodsCode", "00003"); // code of a goods not used for assembly
    EXPECT_TRUE(kit.text("CGoodsNo").isEmpty());
    // A single entry also shows that the first code, found by name, opened no picker.
    EXPECT_EQ(pickerFilters, QStringList{"00003| CombineFlag=1 "});

    // The registry outlives this test, while the runner above refers to the local pickerFilters.
    // Leaving it installed would give later tests a dangling reference.
    WindowRegistry::instance().setModalRunner(runner);
}
