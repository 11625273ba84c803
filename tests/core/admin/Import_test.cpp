// The base-data import from workbooks, SQLite files and PostgreSQL
// databases into the account set.
#include "AdminSetFixture.h"
#include "core/admin/ImportBaseInfo.h"
#include "platform/sheet/XlsxWriter.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStackedWidget>
#include <QTemporaryDir>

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
    {
        QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "import_fixture");
        lite.setDatabaseName(file);
        ASSERT_TRUE(lite.open());
        QSqlQuery q(lite);
        ASSERT_TRUE(q.exec("create table \"client list\" (ClientCode text, ClientName text, TypeName text)"));
        ASSERT_TRUE(q.exec("insert into \"client list\" values ('K1', 'Kiosk', 'Retail'), ('K2', 'Kantine', 'Retail'),"
                           " ('K1', 'Duplicate code', 'Other')"));
        lite.close();
    }
    QSqlDatabase::removeDatabase("import_fixture");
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
