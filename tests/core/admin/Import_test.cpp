// The base-data import from workbooks, SQLite files and PostgreSQL
// databases into the account set.
#include "AdminSetFixture.h"
#include "CancelInPhase.h"
#include "SheetPackage.h"
#include "XlsBook.h"
#include "core/admin/ImportBase.h"
#include "core/admin/ImportBaseInfo.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/XlsxWriter.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// The mapping as "outside=target" lines (target empty when unmapped).
QStringList mappingOf(const TfrmImportBaseInfo &w)
{
    QStringList out;
    for (int r = 0; r < w.mapping->rowCount(); ++r)
        out << w.mapping->item(r, 0)->text() + "=" + w.mapping->item(r, 1)->data(Qt::UserRole + 1).toString();
    return out;
}

// A SQLite file made by running `statements`.
void writeSqlite(const QString &file, const QStringList &statements)
{
    {
        QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "import_fixture");
        lite.setDatabaseName(file);
        ASSERT_TRUE(lite.open());
        QSqlQuery q(lite);
        for (const QString &statement : statements)
            ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        lite.close();
    }
    QSqlDatabase::removeDatabase("import_fixture");
}

int rowOf(const TfrmImportBaseInfo &w, const QString &source)
{
    for (int r = 0; r < w.mapping->rowCount(); ++r)
        if (w.mapping->item(r, 0)->text() == source)
            return r;
    return -1;
}
} // namespace

class Import : public AdminSetPg
{
protected:
    void SetUp() override
    {
        AdminSetPg::SetUp();
        sqlExec(db(), "delete from JBGoods");
    }
    // Opens the source of page `kind` (1 workbook, 2 SQLite, 3 server) and
    // chooses the outside table and the target.
    void open(TfrmImportBaseInfo &w, int kind, const QString &table, const char *target)
    {
        w.show();
        (kind == 1 ? w.rbExcel : kind == 2 ? w.rbAccess : w.rbSqlServer)->setChecked(true);
        ASSERT_TRUE(w.NextClick());
        ASSERT_TRUE(w.NextClick()) << messages.texts().join("; ").toStdString();
        ASSERT_EQ(w.pages->currentIndex(), 4);
        w.cmbObjective->setCurrentText(target);
        ASSERT_TRUE(w.cmbExterior->findText(table) >= 0) << table.toStdString();
        w.cmbExterior->setCurrentText(table);
        w.ExteriorChanged();
    }
    QTemporaryDir dir;
};

TEST_F(Import, ThreeGoodsFromAWorkbookGetKeysDownLogNumbersAndOneNewType)
{
    const QString file = dir.filePath("goods.xlsx");
    {
        XlsxWriter x(file);
        x.setColumns({{"code"}, {"NAME"}, {"Kind"}, {"Standard selling price "}, {"Brand"}});
        x.addRow({"G1", "Green tea", "Tea", 12.5, "No such brand"});
        x.addRow({"G2", "Black tea", "Tea", "", ""});
        x.addRow({"G3", "Coffee", "", 30, ""});
        x.addRow({"G4", "", "Tea", 1, ""});       // no name: skipped
        x.addRow({"G5", "Bad price", "Tea", "cheap", ""}); // not a number: skipped
        x.commit();
    }
    TfrmImportBaseInfo w;
    w.edtExcelPath->setText(file);
    open(w, 1, "Sheet1", "Goods");
    // Captions matched whatever their letter case; "Kind" is mapped by hand.
    EXPECT_EQ(mappingOf(w), (QStringList{"code=GoodsCode", "NAME=GoodsName", "Kind=",
                                         "Standard selling price =SRefPrice", "Brand=BrandName"}));
    ASSERT_TRUE(w.SetDestination(rowOf(w, "Kind"), "GoodsTypeName"));
    const ImportReport report = w.ImportClick();
    EXPECT_EQ(report.imported, 3) << report.lines.join("\n").toStdString();
    EXPECT_EQ(report.failed, 2);
    EXPECT_TRUE(w.mmResult->toPlainText().contains("[Green tea] has imported succeed !"));
    EXPECT_TRUE(w.mmResult->toPlainText().contains("[Bad price]has imported failed!"));
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, GoodsCode, coalesce(t.GoodsTypeName, ''), SRefPrice::float8,"
                           " coalesce(BrandNo, '') from JBGoods g left join JBGoodsType t using (GoodsTypeNo)"
                           " order by GoodsNo"),
              (QStringList{"1111000001|G1|Tea|12.5|", "1111000002|G2|Tea|0|", "1111000003|G3||30|"}));
    // One new type, a top-level node whose code and path are its key.
    EXPECT_EQ(rowsOf(db(), "select GoodsTypeCode = GoodsTypeNo, AutoCode = GoodsTypeNo, ParentNo from JBGoodsType"
                           " where GoodsTypeName = 'Tea'"),
              QStringList{"true|true|0"});
    const QStringList logs = rowsOf(db(), "select DownLogNo from JBGoods order by GoodsNo");
    ASSERT_EQ(logs.size(), 3);
    EXPECT_EQ(logs[1].toLongLong(), logs[0].toLongLong() + 1);
    EXPECT_EQ(logs[2].toLongLong(), logs[1].toLongLong() + 1);
}

TEST_F(Import, AMissingCodeOrNameColumnIsNamedByItsLabel)
{
    const QString file = dir.filePath("cards.xlsx");
    {
        XlsxWriter x(file);
        x.setColumns({{"Card"}, {"Holder"}});
        x.addRow({"C1", "Ann"});
        x.commit();
    }
    TfrmImportBaseInfo w;
    w.edtExcelPath->setText(file);
    open(w, 1, "Sheet1", "Member");
    ASSERT_TRUE(w.SetDestination(0, "CardsCode"));
    messages.clear();
    EXPECT_TRUE(w.ImportClick().refused);
    EXPECT_EQ(messages.texts(), QStringList{"导入初始化失败！原因：在目的字段中没有姓名字段。"});
    ASSERT_TRUE(w.SetDestination(0, ""));
    ASSERT_TRUE(w.SetDestination(1, "HolderNAme"));
    messages.clear();
    EXPECT_TRUE(w.ImportClick().refused);
    EXPECT_EQ(messages.texts(), QStringList{"导入初始化失败！原因：在目的字段中没有卡号字段。"});
    // Both: the card gets the defaults and a DownLogNo for the tills.
    ASSERT_TRUE(w.SetDestination(0, "CardsCode"));
    const ImportReport report = w.ImportClick();
    EXPECT_EQ(report.imported, 1) << report.lines.join("\n").toStdString();
    EXPECT_EQ(rowsOf(db(), "select CardsCode, HolderNAme, CardType, SalesType, Discount::int, DownLogNo > 0"
                           " from QTCards where CardsCode = 'C1'"),
              QStringList{"C1|Ann|Common card|User-define discount|100|true"});
}

TEST_F(Import, TheOldWorkbookFormatIsReadToo)
{
    TfrmImportBaseInfo w;
    w.edtExcelPath->setText(VELTO_SOURCE_DIR "/tests/platform/sheet/data/lines.xls");
    open(w, 1, "Lines", "Goods");
    ASSERT_TRUE(w.SetDestination(rowOf(w, "Code"), "GoodsCode"));
    ASSERT_TRUE(w.SetDestination(rowOf(w, "Name"), "GoodsName"));
    ASSERT_TRUE(w.SetDestination(rowOf(w, "Price"), "SRefPrice"));
    const ImportReport report = w.ImportClick();
    // "no code" and "Total" (no name) are skipped.
    EXPECT_EQ(report.imported, 1);
    EXPECT_EQ(rowsOf(db(), "select GoodsCode, GoodsName, SRefPrice::float8 from JBGoods"),
              QStringList{"A1|商品 A1|5"});
}

TEST_F(Import, SQLiteAndPostgreSQLSourcesFillClientsAndTypes)
{
    const QString file = dir.filePath("clients.db");
    writeSqlite(file, {"create table \"client list\" (ClientCode text, ClientName text, TypeName text)",
                       "insert into \"client list\" values ('K1', 'Kiosk', 'Retail'), ('K2', 'Kantine', 'Retail'),"
                       " ('K1', 'Duplicate code', 'Other')"});
    const int typesBefore = sqlScalar(db(), "select count(*) from JBClientType").toInt();
    {
        TfrmImportBaseInfo w;
        w.edtAccessPath->setText(file);
        open(w, 2, "client list", "Client");
        ASSERT_TRUE(w.SetDestination(0, "ClientCode"));
        ASSERT_TRUE(w.SetDestination(1, "ClientName"));
        ASSERT_TRUE(w.SetDestination(2, "TypeName"));
        const ImportReport report = w.ImportClick();
        EXPECT_EQ(report.imported, 2) << report.lines.join("\n").toStdString();
        EXPECT_EQ(report.failed, 1);
    }
    // The refused row's new type went with it: one type made, "Retail".
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBClientType").toInt(), typesBefore + 1);
    EXPECT_EQ(rowsOf(db(), "select ClientCode, t.TypeName from JBClient c join JBClientType t using (TypeNo)"
                           " where ClientCode in ('K1', 'K2') order by ClientCode"),
              (QStringList{"K1|Retail", "K2|Retail"}));

    // A PostgreSQL source: the test's own database holds an outside table.
    sqlExec(db(), "create table ext_types (code text, name text)");
    sqlExec(db(), "insert into ext_types values ('T9', 'Wholesale')");
    TfrmImportBaseInfo w;
    w.edtServer->setText(server().serverName());
    w.edtUser->setText(server().appUser());
    w.edtPassword->setText(server().appPassword());
    w.edtDatabase->setText(dbName());
    open(w, 3, "ext_types", "Client Type");
    EXPECT_TRUE(w.edtPassword->text().isEmpty());
    ASSERT_TRUE(w.SetDestination(0, "TypeCode"));
    ASSERT_TRUE(w.SetDestination(1, "TypeName"));
    EXPECT_EQ(w.ImportClick().imported, 1);
    EXPECT_EQ(rowsOf(db(), "select ParentNo, AutoCode = TypeNo, TypeCode from JBClientType where TypeName = 'Wholesale'"),
              QStringList{"0|true|T9"});
}

TEST_F(Import, SourcePagesCheckTheirBoxes)
{
    TfrmImportBaseInfo w;
    w.show();
    struct Case {
        QRadioButton *kind;
        std::function<void()> fill;
        QString text;
    } cases[] = {
        {w.rbExcel, [&] { w.edtExcelPath->setText(""); }, "Please choose the Excel file!！"},
        {w.rbExcel, [&] { w.edtExcelPath->setText("/no/file.xlsx"); }, "File '/no/file.xlsx'not exist.Please check it!"},
        {w.rbAccess, [&] { w.edtAccessPath->setText(""); }, "Please choose the Access file!"},
        {w.rbSqlServer, [&] { w.edtServer->setText(""); }, "Please input the server name!"},
        {w.rbSqlServer, [&] { w.edtServer->setText("x"); w.edtUser->setText(""); }, "Please input the administrator name!"},
        {w.rbSqlServer, [&] { w.edtUser->setText("u"); w.edtDatabase->setText(" "); }, "Please input the database name!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        w.PreviousClick();
        c.kind->setChecked(true);
        ASSERT_TRUE(w.NextClick());
        c.fill();
        messages.clear();
        EXPECT_FALSE(w.NextClick());
        EXPECT_EQ(messages.texts(), QStringList{c.text});
    }
    // A file that is no workbook: the reason, and the page stays.
    const QString junk = dir.filePath("junk.xlsx");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no workbook");
    f.close();
    w.PreviousClick();
    w.rbExcel->setChecked(true);
    w.NextClick();
    w.edtExcelPath->setText(junk);
    messages.clear();
    EXPECT_FALSE(w.NextClick());
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(w.pages->currentIndex(), 1);
}

// A date-time cell keeps its time whether the workbook was saved as .xls or
// .xlsx; a date cell is midnight of its day.
TEST_F(Import, DateCellsGiveTheSameValueFromBothWorkbookFormats)
{
    const double moment = 45351 + (13 * 60 + 45) / 1440.0; // 2024-02-29 13:45
    XlsBook xls;
    const int stamp = xls.customFormat("yyyy-mm-dd hh:mm");
    const int day = xls.builtInFormat(14);
    const QStringList captions{"Code", "Name", "Beginning", "End"};
    for (int c = 0; c < captions.size(); ++c)
        xls.text(0, c, captions.at(c));
    xls.text(1, 0, "D1");
    xls.text(1, 1, "Dated");
    xls.number(1, 2, moment, stamp);
    xls.number(1, 3, 45356, day);
    ASSERT_TRUE(xls.save(dir.filePath("dated.xls")));
    {
        XlsxWriter x(dir.filePath("dated.xlsx"));
        x.setColumns({{"Code"}, {"Name"}, {"Beginning"}, {"End"}});
        x.addRow({"D1", "Dated", QDateTime(QDate(2024, 2, 29), QTime(13, 45)), QDate(2024, 3, 5)});
        x.commit();
    }
    for (const char *name : {"dated.xls", "dated.xlsx"}) {
        SCOPED_TRACE(name);
        sqlExec(db(), "delete from JBGoods");
        TfrmImportBaseInfo w;
        w.edtExcelPath->setText(dir.filePath(QString::fromLatin1(name)));
        open(w, 1, "Sheet1", "Goods");
        ASSERT_TRUE(w.SetDestination(rowOf(w, "Code"), "GoodsCode"));
        ASSERT_TRUE(w.SetDestination(rowOf(w, "Name"), "GoodsName"));
        ASSERT_TRUE(w.SetDestination(rowOf(w, "Beginning"), "SBeginDate"));
        ASSERT_TRUE(w.SetDestination(rowOf(w, "End"), "SEndDate"));
        EXPECT_EQ(w.ImportClick().imported, 1) << w.mmResult->toPlainText().toStdString();
        EXPECT_EQ(rowsOf(db(), "select to_char(SBeginDate, 'YYYY-MM-DD HH24:MI:SS'),"
                               " to_char(SEndDate, 'YYYY-MM-DD HH24:MI:SS') from JBGoods"),
                  QStringList{"2024-02-29 13:45:00|2024-03-05 00:00:00"});
    }
}

// Without an organisation code every new key would be the same: the import
// refuses to start, with the message of the other master-data windows.
TEST_F(Import, WithoutAnOrganisationCodeNothingIsImported)
{
    const QString file = dir.filePath("two.xlsx");
    {
        XlsxWriter x(file);
        x.setColumns({{"Code"}, {"Name"}});
        x.addRow({"C1", "One"});
        x.addRow({"C2", "Two"});
        x.commit();
    }
    TfrmImportBaseInfo w;
    w.edtExcelPath->setText(file);
    open(w, 1, "Sheet1", "Client");
    ASSERT_TRUE(w.SetDestination(0, "ClientCode"));
    ASSERT_TRUE(w.SetDestination(1, "ClientName"));
    const int before = sqlScalar(db(), "select count(*) from JBClient").toInt();
    LoginContext.OrgDptNo.clear();
    messages.clear();
    const ImportReport report = w.ImportClick();
    EXPECT_TRUE(report.refused);
    EXPECT_EQ(report.imported, 0);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("请在本单位信息中设置机构标志")});
    // The routine itself refuses as well.
    EXPECT_TRUE(ImportRows(db(), ImportTargets().at(1), {"Code", "Name"}, {{"C1", "One"}},
                           {{"Code", "ClientCode"}, {"Name", "ClientName"}})
                    .refused);
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBClient").toInt(), before);
}

// Column names of a SQLite table keep their quote characters; a row the
// server refuses in a trigger shows the server's message without its
// CONTEXT lines; an operator may stop between rows.
TEST_F(Import, QuotedSQLiteColumnsServerMessagesAndStopping)
{
    const QString file = dir.filePath("quoted.db");
    writeSqlite(file, {R"(create table clients ("Client ""Code""" text, "Name" text))",
                       "insert into clients values ('Q1', 'Quote'), ('BAD', 'Refused'), ('Q3', 'Third')"});
    sqlExec(db(), "create function refuse_bad() returns trigger language plpgsql as $$"
                  " begin if new.ClientCode = 'BAD' then raise exception 'Code BAD is not allowed'; end if;"
                  " return new; end $$");
    sqlExec(db(), "create trigger refuse_bad before insert on JBClient for each row execute function refuse_bad()");
    TfrmImportBaseInfo w;
    w.edtAccessPath->setText(file);
    open(w, 2, "clients", "Client");
    ASSERT_EQ(w.mapping->rowCount(), 2);
    EXPECT_EQ(w.mapping->item(0, 0)->text(), "Client \"Code\"");
    ASSERT_TRUE(w.SetDestination(0, "ClientCode"));
    ASSERT_TRUE(w.SetDestination(1, "ClientName"));
    const ImportReport report = w.ImportClick();
    EXPECT_EQ(report.imported, 2) << report.lines.join("\n").toStdString();
    const QString shown = w.mmResult->toPlainText();
    EXPECT_TRUE(shown.contains("[Refused]has imported failed!\n      Reason:Code BAD is not allowed"))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains("CONTEXT")) << shown.toStdString();
    EXPECT_EQ(ImportErrorText("Bad\nCONTEXT:  PL/pgSQL function f() line 1 at RAISE"), "Bad");
    EXPECT_EQ(ImportErrorText("Bad\nDETAIL:  Key (a)=(1)"), "Bad\nDETAIL:  Key (a)=(1)");

    // Stopped before the second row: only the first is imported.
    sqlExec(db(), "delete from JBClient where ClientCode in ('Q1', 'Q3')");
    const ImportReport stopped = ImportRows(db(), ImportTargets().at(1), {"Code", "Name"},
                                            {{"Q1", "One"}, {"Q3", "Three"}},
                                            {{"Code", "ClientCode"}, {"Name", "ClientName"}},
                                            [](int done, int total) {
                                                EXPECT_EQ(total, 2);
                                                return done < 1;
                                            });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.imported, 1);
    EXPECT_EQ(rowsOf(db(), "select ClientCode from JBClient where ClientCode in ('Q1', 'Q3')"), QStringList{"Q1"});
}

// A workbook with a cell far longer than any real one is refused when it is
// opened, with the reader's reason.
TEST_F(Import, AWorkbookWithAnOverlongCellIsRefused)
{
    const QString file = dir.filePath("long.xlsx");
    writePackage(file, oneSheetPackage(R"(<row><c r="A1" t="inlineStr"><is><t>Code</t></is></c></row>)"
                                       R"(<row><c r="A2"><v>)" +
                                       QByteArray(WorkbookLimits::DefaultMaxCellChars + 1, '7') + "</v></c></row>"));
    TfrmImportBaseInfo w;
    w.show();
    w.rbExcel->setChecked(true);
    ASSERT_TRUE(w.NextClick());
    w.edtExcelPath->setText(file);
    messages.clear();
    EXPECT_FALSE(w.NextClick());
    EXPECT_EQ(messages.texts(), QStringList{"A cell of the worksheet holds more than 100000 characters."});
}

// Reading the rows is a phase of the import's progress: Cancel pressed while
// the rows of a workbook are read (every cell naming one blank text of
// 99,999 characters) stops the import with no message and nothing imported.
TEST_F(Import, CancelWhileTheRowsAreReadImportsNothing)
{
    const QString file = dir.filePath("blank.xlsx");
    QByteArray xml =
        R"(<row><c t="inlineStr"><is><t>Code</t></is></c><c t="inlineStr"><is><t>Name</t></is></c></row>)";
    for (int r = 0; r < 1000; ++r)
        xml += R"(<row><c t="s"><v>0</v></c><c t="s"><v>0</v></c></row>)";
    writePackage(
        file,
        oneSheetPackage(
            xml,
            R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t xml:space="preserve">)" +
                QByteArray(99999, ' ') + "</t></si></sst>"));
    TfrmImportBaseInfo w;
    w.edtExcelPath->setText(file);
    open(w, 1, "Only", "Goods");
    EXPECT_EQ(mappingOf(w), (QStringList{"Code=GoodsCode", "Name=GoodsName"}));
    messages.clear();
    {
        CancelInPhase cancel(QStringLiteral("Reading the rows…"));
        QTest::mouseClick(w.btImport, Qt::LeftButton);
        EXPECT_TRUE(cancel.pressed()) << "no progress while the rows are read";
    }
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBGoods").toInt(), 0);
}

// ---------------------------------------------------------------- SQLite sources without a database

class ImportSqlite : public testing::Test
{
protected:
    std::unique_ptr<ImportSource> open(const QStringList &statements)
    {
        const QString file = dir.filePath(QStringLiteral("source%1.db").arg(++files));
        writeSqlite(file, statements);
        return OpenSqliteSource(file);
    }
    QTemporaryDir dir;
    int files = 0;
};

// A generated column between two others: the columns and each row's values
// come from one list, stored and virtual generated columns alike, so every
// value stays under its own column.
TEST_F(ImportSqlite, GeneratedColumnsShiftNoValue)
{
    for (const char *kind : {"virtual", "stored"}) {
        SCOPED_TRACE(kind);
        auto source = open({QStringLiteral("create table goods (Code text, Label text generated always as"
                                           " (Name || ' (generated)') %1, Name text, Price real)")
                                .arg(QLatin1String(kind)),
                            "insert into goods (Code, Name, Price) values ('A1', 'Apples', 2.5)"});
        const QStringList columns = source->columns("goods");
        EXPECT_EQ(columns, (QStringList{"Code", "Label", "Name", "Price"}));
        const QList<QStringList> rows = source->rows("goods");
        ASSERT_EQ(rows.size(), 1);
        ASSERT_EQ(rows.first().size(), columns.size());
        const auto value = [&](const char *column) { return rows.first().value(columns.indexOf(column)); };
        EXPECT_EQ(value("Name"), "Apples");
        EXPECT_EQ(value("Label"), "Apples (generated)");
        EXPECT_EQ(value("Price"), "2.5");
    }
}

// A source is bounded as a workbook is: the file, the rows, the characters
// of one value (also of a generated one, which is never made whole) and of
// all values together, each refused with a reason.
TEST_F(ImportSqlite, SourcesAreReadWithinTheWorkbookLimits)
{
    // A file beyond the size of a workbook source is refused unopened.
    QFile big(dir.filePath("big.db"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(ImportMaxWorkbookBytes + 1)); // sparse
    big.close();
    try {
        OpenSqliteSource(big.fileName());
        ADD_FAILURE() << "a file of 16 MB and more is opened";
    } catch (const ImportError &e) {
        EXPECT_EQ(e.text(), "The file is larger than 16 MB.");
    }
    struct Case {
        const char *label;
        QStringList statements;
        QString refusal;
    } cases[] = {
        {"a generated value of ten million characters",
         {"create table t (Code text, Pad text generated always as (printf('%.*c', 10000000, 'x')) virtual)",
          "insert into t (Code) values ('1'), ('2'), ('3')"},
         "A cell of the table holds more than 100000 characters."},
        {"a stored value one character too long",
         {"create table t (Code text, Memo text)", "insert into t values ('1', printf('%.*c', 100001, 'x'))"},
         "A cell of the table holds more than 100000 characters."},
        {"one row more than a workbook may hold",
         {"create table t (Code integer)", "with recursive n(i) as (select 1 union all select i + 1 from n "
                                           "where i < 20001) insert into t select i from n"},
         "The table has more than 20000 rows."},
        {"more text than a workbook may unpack to",
         {"create table t (Code integer, Pad text generated always as (printf('%.*c', 100000, 'x')) virtual)",
          "with recursive n(i) as (select 1 union all select i + 1 from n where i < 700) insert into t "
          "select i from n"},
         "The table holds more than 128 MB of text."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto source = open(c.statements);
        try {
            const QList<QStringList> rows = source->rows("t");
            ADD_FAILURE() << rows.size() << " rows read";
        } catch (const ImportError &e) {
            EXPECT_EQ(e.text(), c.refusal);
        }
    }
    // Within the bounds: every row, and the reading tells how far it is and
    // stops when told to.
    auto source = open({"create table t (Code integer, Memo text)",
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000)"
                        " insert into t select i, printf('%.*c', case i when 1 then 100000 else 10 end, 'm') "
                        "from n where i <= 600"});
    const QList<QStringList> rows = source->rows("t");
    ASSERT_EQ(rows.size(), 600);
    EXPECT_EQ(rows.first().at(1).size(), 100000);
    int told = 0;
    EXPECT_THROW(source->rows("t", [&told](qint64, qint64) { return ++told < 2; }), ImportError);
    EXPECT_EQ(told, 2);
}

// Only SQLite's own tables ("sqlite_…") are left out of the list: a table
// whose name merely starts like them in another letter case is offered.
TEST_F(ImportSqlite, TablesNamedLikeSQLitesOwnAreOffered)
{
    auto source = open(
        {"create table SqliteGoods (Code text)", "create table \"sqlite goods\" (Code text)",
         "create table sqlitexgoods (Code text)", "create table keyed (id integer primary key autoincrement)",
         "insert into keyed default values", "insert into SqliteGoods values ('S1')", "analyze"});
    EXPECT_EQ(source->tables(), (QStringList{"SqliteGoods", "keyed", "sqlite goods", "sqlitexgoods"}));
    EXPECT_EQ(source->rows("SqliteGoods"), (QList<QStringList>{{"S1"}}));
}

// Table and column names are read as they stand, also when they hold text
// that looks like a placeholder of the reading statement ("%2", "%3").
TEST_F(ImportSqlite, NamesHoldingPercentSignsAreReadAsTheyStand)
{
    auto source = open({R"(create table "t%2" ("c%2" text, "%3" text, "d%1" integer))",
                        R"(insert into "t%2" values ('a', 'b', 7))"});
    EXPECT_EQ(source->tables(), QStringList{"t%2"});
    EXPECT_EQ(source->columns("t%2"), (QStringList{"c%2", "%3", "d%1"}));
    EXPECT_EQ(source->rows("t%2"), (QList<QStringList>{{"a", "b", "7"}}));
}
