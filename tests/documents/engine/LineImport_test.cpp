/*
 * Checks the import of goods lines into a bill at two levels. The first tests pass in-memory
 * sheets and line values straight to ReadImportRows, ImportColumnWrites and PlaceScan, and need no
 * window or database. The later ones seed a PostgreSQL database, open a real bill window on it and
 * drive the same handlers as a user would: choose a workbook or check file, or scan bar codes.
 * They then compare the goods lines, the recorded messages and the stored rows. The window tests
 * share the global LoginContext and the seeded bill, so each round that changes either puts it
 * back before the next one.
 */
#include "CancelInPhase.h"
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "XlsBook.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/LineImport.h"
#include "documents/engine/RootOrderBill.h"
#include "masterdata/MasterData.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QValidator>
#include <QtEndian>

#include <xlsxwriter.h>
#include <zlib.h>

using namespace LineImport;

namespace
{
Worksheet sheetOf(const QList<QStringList> &rows)
{
    return Worksheet{QStringLiteral("S"), rows};
}

// A workbook written by libxlsxwriter: rows of cells, numbers where the text
// reads as one.
QString writeXlsx(const QString &path, const QList<QStringList> &rows)
{
    // The library builds the book in memory and writes the file when workbook_close runs, so the
    // path is of no use to a reader before this helper returns.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Lines");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            bool number = false;
            const double value = rows[r][c].toDouble(&number);
            // The text must survive the trip through a double unchanged to be written as a number.
            // "2.25" gives 2.25 and back "2.25", so it is a number; "007" gives 7 and back "7", so
            // it is text. QString::number keeps six significant digits by default, so "1234567"
            // comes back as "1.23457e+06" and is written as text too.
            number = number && QString::number(value) == rows[r][c]; // "007" stays text
            // An empty entry leaves no cell in the file, so the reader meets a gap in the row and
            // not a cell with an empty text.
            if (rows[r][c].isEmpty())
                continue;
            if (number)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), value, nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
        }
    // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a
    // function that returns a string.
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
}

// A zip package of one part, deflated: `size` blanks pack into a few hundred kilobytes.
QString writeZipBomb(const QString &path, const char *entry, qint64 size)
{
    // The blanks are held in memory whole, so a test that asks for 150 MB needs that much for the
    // length of the call. The size also has to fit zlib's 32-bit uInt and the 32-bit size fields
    // of the zip headers.
    const QByteArray plain(size, ' ');
    z_stream z{};
    // Negative window bits give a raw deflate stream. A zip entry holds the bare stream, so the
    // zlib header and checksum that a positive value adds would make the entry unreadable.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the packed data can take, so the one deflate call with
    // Z_FINISH below can finish without a loop that refills the output buffer.
    QByteArray packed(int(deflateBound(&z, uLong(size))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef *>(packed.data());
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    // The buffer was made for the worst case. It is cut to the bytes really written, because its
    // size goes into the headers as the packed size and fixes where the central directory starts.
    packed.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    // A zip entry carries the checksum of the unpacked bytes, so it is taken over the plain data
    // and not over the packed data.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(plain.constData()), uInt(size)));
    const QByteArray name(entry);
    // Zip fields are little-endian with fixed widths, so the bytes are laid out explicitly and do
    // not depend on the byte order of the machine that runs the test.
    auto u16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    // This run of fields, from the version needed to the extra-field length, is the same in the
    // local header and in the central directory entry, so it is built once and used in both.
    // Method 8 is deflate and must agree with the stream packed above.
    const QByteArray common = u16(20) + u16(0) + u16(8) + u16(0) + u16(0) + u32(crc) + u32(quint32(packed.size())) +
                              u32(quint32(size)) + u16(quint16(name.size())) + u16(0);
    const QByteArray local = u32(0x04034b50) + common + name + packed;
    // The last four-byte zero before the name is the offset of the local header. It is right only
    // because the local header is the first thing in the file.
    const QByteArray central = u32(0x02014b50) + u16(20) + common + u16(0) + u16(0) + u16(0) + u32(0) + u32(0) + name;
    // The end record gives the size of the central directory and its offset. The offset equals
    // local.size(), so the three blocks must be written in the order local, central, end.
    const QByteArray end = u32(0x06054b50) + u16(0) + u16(0) + u16(1) + u16(1) + u32(quint32(central.size())) +
                           u32(quint32(local.size())) + u16(0);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(local + central + end);
    return path;
}

// A goods document on real bill tables with the test's own dictionary keys.
class ImportBill : public TfrmRootOrderBill
{
public:
    // The base class is constructed first and the names are set afterwards, so they are in place
    // before show() is called. "SQLImp" plus the table name has to match the DataNo keys that
    // SetUp puts in XTSqlData and XTSqlField: for CKJHCheck these are SQLImpCKJHCheck and
    // SQLImpCKJHCheckDetail.
    ImportBill(const QString &form, const QString &table) : TfrmRootOrderBill(form)
    {
        strMDataSQL = QStringLiteral("SQLImp") + table;
        strDDataSQL = QStringLiteral("SQLImp") + table + QStringLiteral("Detail");
        strMTableName = table;
        strDTableName = table + QStringLiteral("Detail");
        // Replaces the file chooser, so no dialog waits for a user. The lambda reads fileToChoose
        // at the time of the call, so a test can set or change the path after the window is open.
        chooseImportFile = [this](const QString &, const QString &) { return fileToChoose; };
    }
    QString fileToChoose;
};
} // namespace

// ---------------------------------------------------------------- pure rules

TEST(LineImportRows, SheetCheckedWhole)
{
    const QStringList head{"Code", "Name", "Quantity", "Price"};
    // Each refused sheet has a single fault, so the message it must give is certain. The
    // stocktaking flag changes which columns are required: Check Quantity and Memo are asked for
    // only when it is set. Row numbers in the messages count the caption row as row 1, so the
    // second goods row, A2, is row 3. In the "Total" case the "x" gives no error, which shows that
    // skipped rows are left out before their numbers are looked at.
    struct Case {
        const char *label;
        QList<QStringList> rows;
        bool stocktaking;
        QStringList codes; // rows kept
        QString error;     // start of the reason; empty: read
    } cases[] = {
        {"A1, an empty code and Total", {head, {"A1", "x", "2", "5"}, {"", "y", "9", "9"}, {"Total", "", "2", "2"}},
         false, {"A1"}, ""},
        {"captions in other case and blanks", {{" code ", "QUANTITY"}, {"B", "1"}}, false, {"B"}, ""},
        {"no Code column", {{"Name", "Quantity"}, {"x", "1"}}, false, {}, "The worksheet has no column \"Code\"."},
        {"stocktaking without Check Quantity", {{"Code", "Memo"}, {"A", ""}}, true, {},
         "The worksheet has no column \"Check Quantity\"."},
        {"stocktaking without Memo", {{"Code", "Check Quantity"}, {"A", "1"}}, true, {},
         "The worksheet has no column \"Memo\"."},
        {"a quantity that is no number", {head, {"A1", "", "2", "5"}, {"A2", "", "two", "5"}}, false, {},
         "Row 3: \"two\" in the column \"Quantity\" is not a number."},
        {"no number in a skipped row", {head, {"Total", "", "x", ""}}, false, {}, ""},
        {"empty sheet", {}, false, {}, "The worksheet is empty."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            const ImportRows rows = ReadImportRows(sheetOf(c.rows), c.stocktaking);
            // Reached only when the sheet was read. A case that expects a reason fails here if no
            // SheetError came, so a missing refusal cannot pass unseen.
            EXPECT_TRUE(c.error.isEmpty());
            QStringList codes;
            for (const QVariantMap &row : rows.rows)
                codes << row.value(Code).toString();
            EXPECT_EQ(codes, c.codes);
        } catch (const SheetError &e) {
            // The whole message is compared, not only its beginning. A case that should read fails
            // here too, since its expected reason is empty.
            EXPECT_EQ(e.message(), c.error);
        }
    }
}

TEST(LineImportRows, LaterPriceWinsAndStocktakingCounts)
{
    // The row holds texts, as if built by hand, and the writes still have to come out as doubles.
    // The empty Discount must produce no write at all, or it would overwrite the line's own
    // discount.
    const QVariantMap row{{Code, "A"},         {Quantity, "2"},       {Price, "5"}, {SellingPrice, "9"},
                          {PurchasePrice, "4"}, {Discount, ""},       {TaxRate, "13"}, {Memo, "007"},
                          {CheckQuantity, "7"}};
    // The three price columns all write to Price, in the order 5, 9, 4. Applied in turn the last
    // one stays, so the purchase price of 4 wins over the selling price of 9. The order of this
    // list is therefore part of the result.
    QList<QPair<QString, QVariant>> expected{{"Quantity", 2.0}, {"Price", 5.0},  {"Price", 9.0},
                                             {"Price", 4.0},    {"TaxRate", 13.0}, {"Memo", "007"}};
    EXPECT_EQ(ImportColumnWrites(row, false), expected);
    // When stocktaking, the counted 7 goes to RealQuantity, and the quantity, prices and tax rate
    // of the same row are ignored. The memo is kept in both modes.
    expected = {{"RealQuantity", 7.0}, {"Memo", "007"}};
    EXPECT_EQ(ImportColumnWrites(row, true), expected);
}

// Numbers are parsed once, when the sheet is read: the rows hand doubles to
// the column writes. A number text longer than any number is refused
// without being parsed, its text shortened in the reason.
TEST(LineImportRows, NumbersAreReadOnceAndOverlongOnesRefused)
{
    // The blanks around " 2 " are dropped before the number is read, and the empty Price has to
    // give no write instead of a price of 0.
    const ImportRows rows =
        ReadImportRows(sheetOf({{"Code", "Quantity", "Price", "Memo"}, {"A", " 2 ", "", "12"}}), false);
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0].value(Quantity).typeId(), QMetaType::Double);
    EXPECT_EQ(rows.rows[0].value(Memo).typeId(), QMetaType::QString); // a memo stays text
    const QList<QPair<QString, QVariant>> expected{{"Quantity", 2.0}, {"Memo", "12"}};
    EXPECT_EQ(ImportColumnWrites(rows.rows[0], false), expected);

    // QString shares its data between copies, so the thousand rows below hold one buffer of 100000
    // digits. The sheet is cheap to build, while parsing every cell would be slow.
    const QString digits(100000, u'1');
    QList<QStringList> sheet{{"Code", "Quantity"}};
    for (int r = 0; r < 1000; ++r)
        sheet << QStringList{"A", digits};
    try {
        ReadImportRows(sheetOf(sheet), false);
        ADD_FAILURE() << "read";
    } catch (const SheetError &e) {
        // The reason names row 2, the first row under the captions, so reading ends at the first
        // bad cell. Only 40 of the digits are quoted, followed by an ellipsis.
        EXPECT_EQ(e.message(), "Row 2: \"" + digits.left(40) + "…\" in the column \"Quantity\" is not a number.");
    }
    // ImportColumnWrites applies its own length limit to texts in a row it is given. It drops the
    // 65-digit number without an exception, where ReadImportRows refuses the whole sheet.
    EXPECT_EQ(ImportColumnWrites({{Code, "A"}, {Quantity, QString(65, u'1')}}, false),
              (QList<QPair<QString, QVariant>>{}));
}

// One long shared text named from every number cell (blanks around a
// number, a blank text), as an .xlsx names it: every cell reads as the text
// trimmed, the blank ones as empty, and the reading tells how far it is and
// stops when told to.
TEST(LineImportRows, ASharedTextNamedFromEveryCellIsReadOnce)
{
    // 100000 blanks and then a 1, which trims to "1". It stands in the Code column as well, so
    // codes are trimmed in the same way as numbers.
    const QString padded = QString(100000, u' ') + u'1';
    const QString blank(99999, u' ');
    QList<QStringList> cells{{"Code", "Quantity", "Price", "Memo"}};
    for (int r = 0; r < 2000; ++r)
        cells << QStringList{padded, padded, blank, "m"};
    const ImportRows rows = ReadImportRows(sheetOf(cells), false);
    ASSERT_EQ(rows.rows.size(), 2000);
    EXPECT_EQ(rows.rows.last().value(Code).toString(), "1");
    EXPECT_EQ(ImportColumnWrites(rows.rows.last(), false),
              (QList<QPair<QString, QVariant>>{{"Quantity", 1.0}, {"Memo", "m"}}));

    QList<qint64> told;
    // The callback returns true to go on and false to stop. It returns false on its third call,
    // and the reading must then end with a SheetError. The total of 2001 is the caption row plus
    // 2000 rows, and the calls come every 256 rows: 256, 512, 768.
    EXPECT_THROW(ReadImportRows(sheetOf(cells), false,
                                [&told](qint64 done, qint64 total) {
                                    EXPECT_EQ(total, 2001);
                                    told << done;
                                    return told.size() < 3;
                                }),
                 SheetError);
    EXPECT_EQ(told, (QList<qint64>{256, 512, 768}));
}

// Scans on a line: the basic quantity is q over the unit's rate; the
// amounts follow the quantity.
TEST(LineImportScan, PlacesConvertedQuantity)
{
    // One box is the basic unit. It holds 12 pieces, and 10 boxes make a case, so a piece counts
    // as 1/12 and a case as 10 in the basic quantity.
    LineGoods box;
    box.BaseUnit = "box";
    box.SmallUnit = "pc";
    box.SmallUnitQty = 12;
    box.BigUnit = "case";
    box.BigUnitQty = 10;
    auto line = [](double quantity, const QString &unit, double rate) {
        // The values agree with each other: Quantity is in boxes, and UnitRate says how many of
        // the line's shown unit make one box. UnitQuantity and the amounts start at 0, so the
        // right figures can only come from PlaceScan.
        return LineValues{{"GoodsNo", "G"},      {"Quantity", quantity}, {"Unit", unit},     {"UnitRate", rate},
                          {"UnitQuantity", 0.0}, {"MixUnit", ""},        {"Price", 24.0},    {"UnitPrice", 24.0},
                          {"BuyAmount", 0.0},    {"TaxRate", 0.0},       {"TaxAmount", 0.0}, {"Amount", 0.0},
                          {"BaseUnit", "box"},   {"SmallUnit", "pc"},    {"SmallUnitQty", 12.0},
                          {"BigUnit", "case"},   {"BigUnitQty", 10.0}};
    };
    // Six pieces on a line of one box add 6/12, giving 1.5 boxes at 24, an amount of 36. A case on
    // a line of pieces adds 10 boxes to 0.5: 10.5 boxes, shown as 10.5 × 12 = 126 pieces, amount
    // 252. A held line keeps its unit whatever was scanned. On a new line the scanned unit becomes
    // the line's unit and the quantity already there is replaced, so six pieces give 0.5 and not
    // 1.5.
    struct Case {
        const char *label;
        LineValues line;
        bool newLine;
        double q;
        ScanUnit unit;
        double quantity, unitQuantity, amount;
        QString shownUnit;
    } cases[] = {
        {"basic code on a held line", line(1, "box", 1), false, 1, ScanUnit::Base, 2, 2, 48, "box"},
        {"6 pieces on a line of boxes", line(1, "box", 1), false, 6, ScanUnit::Small, 1.5, 1.5, 36, "box"},
        {"a case on a line of pieces", line(0.5, "pc", 12), false, 1, ScanUnit::Packing, 10.5, 126, 252, "pc"},
        {"new line by a piece code", line(1, "box", 1), true, 6, ScanUnit::Small, 0.5, 6, 12, "pc"},
        {"new line by a basic code", line(1, "box", 1), true, 3, ScanUnit::Base, 3, 3, 72, "box"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const LineResult r = PlaceScan(c.line, c.newLine, c.q, c.unit, box, {});
        ASSERT_FALSE(r.stopped);
        EXPECT_DOUBLE_EQ(r.line.number("Quantity"), c.quantity);
        EXPECT_DOUBLE_EQ(r.line.number("UnitQuantity"), c.unitQuantity);
        EXPECT_DOUBLE_EQ(r.line.number("Amount"), c.amount);
        EXPECT_EQ(r.line.text("Unit"), c.shownUnit);
    }
    // A unit without a size places nothing.
    LineGoods noSize = box;
    // With a size of 0 there is no rate to divide by. The result is marked as stopped and the line
    // keeps its quantity of 1.
    noSize.SmallUnitQty = 0;
    const LineResult r = PlaceScan(line(1, "box", 1), false, 6, ScanUnit::Small, noSize, {});
    EXPECT_TRUE(r.stopped);
    EXPECT_DOUBLE_EQ(r.line.number("Quantity"), 1);
    // Stocktaking counts: RealQuantity grows, Quantity is the difference.
    LineTraits counted;
    counted.countedQuantity = true;
    // One scan raises the count from 2 to 3. The difference to the book quantity is 3 - 10 = -7,
    // and the amount follows the difference and not the count: -7 × 3 = -21.
    LineValues take{{"Quantity", 0.0}, {"RealQuantity", 2.0}, {"AccountQuantity", 10.0}, {"Unit", "box"},
                    {"UnitRate", 1.0}, {"UnitQuantity", 2.0}, {"CKPrice", 3.0},         {"CKAmount", 0.0}};
    const LineResult t = PlaceScan(take, false, 1, ScanUnit::Base, box, counted);
    EXPECT_DOUBLE_EQ(t.line.number("RealQuantity"), 3);
    EXPECT_DOUBLE_EQ(t.line.number("Quantity"), -7);
    EXPECT_DOUBLE_EQ(t.line.number("UnitQuantity"), 3);
    EXPECT_DOUBLE_EQ(t.line.number("CKAmount"), -21);
}

// ---------------------------------------------------------------- the window

class LineImportDocument : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A failed ASSERT inside the base SetUp only returns from that function. Without this test
        // the seeding below would go on without a working database.
        if (HasFatalFailure())
            return;
        // The connection is opened under the name in TDMFM::ConnectionName. The handle is kept in
        // a member, so TearDown can release it at a chosen moment.
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        // LoginContext is global, so it starts from a fresh value and nothing set by an earlier
        // test remains. User 001 is the one the tests run as, unless a case switches to another.
        LoginContext = TLoginContext();
        LoginContext.GetBillType = 1;
        LoginContext.OrderNoLength = 4;
        LoginContext.OrgDptNo = QStringLiteral("1111");
        LoginContext.UserNo = QStringLiteral("001");
        LoginContext.UserCode = QStringLiteral("system");
        LoginContext.UserName = QStringLiteral("Administrator");
        RegisterMasterDataWindows();
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName, StopFlag) values ('1111000001', 'W01', 'Main', 0)");
        // The values are chosen so that results can be told apart. Stock-in scans take BRefPrice,
        // 3 for A1 and 24 for G04, which differs from the other two prices of each. G03 is stopped
        // and must not be found by a scan. A1 has the highest DownLogNo, 4, which is the base for
        // the number given to newly created goods.
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, BaseUnit, SmallUnit, SmallUnitQty,"
                      " SRefPrice, BRefPrice, CostPrice, StopFlag, DownLogNo) values"
                      " ('1111000001', 'A1', 'Bread', '690001', 'pc', null, null, 4.5, 3, 2.5, 0, 4),"
                      " ('1111000002', 'G02', 'Milk', '690002', 'btl', null, null, 2, 1.2, 1, 0, 0),"
                      " ('1111000003', 'G03', 'Stale', '690003', 'pc', null, null, 1, 1, 1, 1, 0),"
                      " ('1111000004', 'G04', 'Tea', '690004', 'box', 'pc', 12, 7, 24, 5, 0, 0)");
        // Extra codes besides the one in JBGoods. 880004 stands for a piece of G04, so scanning it
        // counts twelfths of a box. 770003 belongs to the stopped G03, so the stop must also hold
        // for codes found through this table.
        sqlExec(db(), "insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType) values ('1111000004', '880004', 1),"
                      " ('1111000003', '770003', 0)");
        for (const char *table : {"CKJHCheck", "CKCheck"}) {
            const QString t = QString::fromLatin1(table);
            // The dictionary rows give ImportBill its queries. The detail query joins JBGoods, and
            // this join brings the GoodsCode that lines() reads as well as the units and their
            // sizes. CKJHCheck serves the stock-in tests and CKCheck the stocktaking test.
            sqlExec(db(),
                    "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                    " ('SQLImp' || :t, :t, 'Bill', 'select a.*, w.StoreName from ' || :t ||"
                    "  ' a left join JBStore w on w.StoreNo = a.StoreNo where %s'),"
                    " ('SQLImp' || :t || 'Detail', :t, 'Bill', 'select b.*, g.GoodsCode, g.GoodsName, g.BarCode,"
                    "  g.BaseUnit, g.SmallUnit, g.SmallUnitQty, g.BigUnit, g.BigUnitQty from ' || :t ||"
                    "  'Detail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s')",
                    {{"t", t}});
            sqlExec(db(),
                    "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, ClientVisibleFlag, CClientName,"
                    " ClientWidth) values ('SQLImp' || :t, 1, 'OrderNo', true, true, 'Bill No.', 90),"
                    " ('SQLImp' || :t || 'Detail', 1, 'OrderNo', true, false, 'Bill No.', 90),"
                    " ('SQLImp' || :t || 'Detail', 2, 'GoodsCode', false, true, 'Code', 80)",
                    {{"t", t}});
        }
        // A stored stock-in bill with two lines of milk.
        sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, StoreNo) values ('1111JH0001', '2024-03-01', '1111000001')");
        // Two lines of the same goods with different quantities, 3 and 4, so a test can see which
        // line a new entry went to and whether a refused import left both alone.
        sqlExec(db(), "insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, BuyAmount, Amount)"
                      " values ('1111JH0001', 1, '1111000002', 3, 1.2, 3.6, 3.6),"
                      " ('1111JH0001', 2, '1111000002', 4, 1.2, 4.8, 4.8)");
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        pump();
        LoginContext = TLoginContext();
        // Qt wants no handle to a connection left in use when that connection is removed, so this
        // copy is dropped before the base class tears down.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }

    std::unique_ptr<ImportBill> open(const char *form, const char *table, const QString &orderNo, bool edit = true)
    {
        // The order number reaches the window through the global context and not as an argument,
        // so it has to be set before the window is constructed and shown.
        LoginContext.OpenOrderNo = orderNo;
        // The caller owns the window. Tests that loop reset the pointer at the end of each round,
        // so the next round opens the bill anew from the database.
        auto w = std::make_unique<ImportBill>(QLatin1String(form), QLatin1String(table));
        w->show();
        pump();
        if (edit)
            w->bEditExecute();
        return w;
    }
    std::unique_ptr<ImportBill> stockIn(bool edit = true) { return open("frmCKJHOrder", "CKJHCheck", "1111JH0001", edit); }

    // The goods lines: code, quantity, price, amount.
    static QStringList lines(const TfrmRootOrderBill &w)
    {
        QStringList out;
        const DataSet &d = *w.dtsDetail;
        for (int r = 0; r < d.recordCount(); ++r) {
            // The detail set is filled up with empty lines, 30 rows in all after a workbook
            // import, so only lines with goods on them are compared.
            if (d.valueAt(r, "GoodsNo").toString().isEmpty())
                continue;
            // QString::number drops trailing zeros and keeps six significant digits, so an amount
            // prints as "3.6" whatever the scale of the database column, and tiny rounding errors
            // do not show.
            auto n = [&](const char *f) { return QString::number(d.valueAt(r, QLatin1String(f)).toDouble()); };
            out << d.valueAt(r, "GoodsCode").toString() + " " + n("Quantity") + " " + n("Price") + " " + n("Amount");
        }
        return out;
    }
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QSqlDatabase shared;
    MessageRecorder messages;
    QTemporaryDir dir;
};

// A workbook replaces the lines: A1 with quantity 2 and price 5; the empty
// code and "Total" rows give nothing; the bill shows 30 rows. The same from
// the committed .xls.
TEST_F(LineImportDocument, WorkbookReplacesLines)
{
    const QString xlsx = writeXlsx(file("lines.xlsx"), {{"Code", "Name", "Quantity", "Price", "Memo"},
                                                        {"A1", "Bread", "2", "5", "007"},
                                                        {"", "no code", "9", "9"},
                                                        {"Total", "", "2", "2.25"}});
    const QString xls = QStringLiteral(VELTO_SOURCE_DIR "/tests/platform/sheet/data/lines.xls");
    for (const QString &path : {xlsx, xls}) {
        SCOPED_TRACE(path.toStdString());
        // The round before saved its imported line, so the two milk lines are put back first.
        // Otherwise the second format would start from a different bill.
        sqlExec(db(), "delete from CKJHCheckDetail");
        sqlExec(db(), "insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, BuyAmount, Amount)"
                      " values ('1111JH0001', 1, '1111000002', 3, 1.2, 3.6, 3.6),"
                      " ('1111JH0001', 2, '1111000002', 4, 1.2, 4.8, 4.8)");
        auto w = stockIn();
        ASSERT_EQ(lines(*w), QStringList({"G02 3 1.2 3.6", "G02 4 1.2 4.8"}));
        w->fileToChoose = path;
        w->btAAClick();
        EXPECT_EQ(messages.texts(), QStringList());
        EXPECT_EQ(lines(*w), QStringList({"A1 2 5 10"}));
        EXPECT_EQ(w->dtsDetail->recordCount(), 30);
        EXPECT_EQ(w->dtsDetail->valueAt(0, "Memo").toString(), "007");
        // SaveBill returns an empty text on success. The count that follows shows that the 29
        // empty lines on screen are not stored.
        EXPECT_TRUE(w->SaveBill(1).isEmpty());
        EXPECT_EQ(sqlScalar(db(), "select count(*) from CKJHCheckDetail where OrderNo = '1111JH0001'").toInt(), 1);
        w.reset();
        pump();
        messages.clear();
    }
}

// Selling Price and Purchase Price: the purchase price. An unknown code
// answered Yes becomes goods with the next key and a raised DownLogNo; No,
// or an operator without the goods window's add right, creates none.
TEST_F(LineImportDocument, UnknownCodesAndPrices)
{
    const QString path = writeXlsx(file("new.xlsx"), {{"Code", "Name", "Basic Unit", "Model", "Quantity",
                                                       "Selling Price", "Purchase Price"},
                                                      {"A1", "", "", "", "1", "9", "4"},
                                                      {"N1", "Juice", "btl", "1L", "3", "", "2"}});
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values ('101', 'clerk', 'Clerk', 0)");
    // The order of the cases matters. "answered Yes" really creates N1 and nothing removes it
    // again, so it has to come last: after it the code is known and no question would be asked. No
    // case saves the bill, so the stored milk lines need no repair between rounds.
    struct Case {
        const char *label;
        const char *user;
        MsgAnswer answer;
        QStringList lines;
        QStringList texts;
        int created;
    } cases[] = {
        {"answered No", "001", MsgAnswer::No, {"A1 1 4 4"}, {"N1doesn't exist,if it need to add automatically?"}, 0},
        {"no add right", "101", MsgAnswer::Yes, {"A1 1 4 4"},
         {"N1doesn't exist,if it need to add automatically?", "You are not authorized to use this function!"}, 0},
        {"answered Yes", "001", MsgAnswer::Yes, {"A1 1 4 4", "N1 3 2 6"},
         {"N1doesn't exist,if it need to add automatically?"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto w = stockIn();
        // The user changes after the window has opened for editing, so the clerk's missing right
        // is met only when the import tries to add goods. The question about N1 is still asked
        // first and the refusal comes as a second message.
        LoginContext.UserNo = QLatin1String(c.user);
        w->fileToChoose = path;
        messages.answer(c.answer);
        w->btAAClick();
        EXPECT_EQ(messages.texts(), c.texts);
        EXPECT_EQ(lines(*w), c.lines);
        EXPECT_EQ(sqlScalar(db(), "select count(*) from JBGoods where GoodsCode = 'N1'").toInt(), c.created);
        // Put back at once, so the next round opens its window as user 001 again. The checks above
        // are EXPECTs, which go on after a failure, so this line is still reached.
        LoginContext.UserNo = QStringLiteral("001");
        w.reset();
        pump();
        messages.clear();
    }
    QSqlQuery q = sqlExec(db(), "select GoodsNo, GoodsName, BaseUnit, Model, StopFlag, DownLogNo from JBGoods"
                                " where GoodsCode = 'N1'");
    ASSERT_TRUE(q.next());
    // The highest seeded key is 1111000004, so the new goods get the number after it.
    EXPECT_EQ(q.value(0).toString(), "1111000005");
    EXPECT_EQ(q.value(1).toString(), "Juice");
    EXPECT_EQ(q.value(2).toString(), "btl");
    EXPECT_EQ(q.value(3).toString(), "1L");
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_EQ(q.value(5).toInt(), 5); // above every goods item the tills may have
}

// Damaged or oversized workbooks, and importing while browsing: a message
// and the lines as they were.
TEST_F(LineImportDocument, RefusedWorkbookLeavesLines)
{
    QFile truncated(file("cut.xlsx"));
    {
        const QString full = writeXlsx(file("full.xlsx"), {{"Code", "Quantity"}, {"A1", "2"}});
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
        // A zip package has its central directory at the end, so keeping only the first half of
        // the bytes loses it. The intact full.xlsx stays in the directory and is used again at the
        // end of the test.
        truncated.write(f.readAll().left(int(f.size() / 2)));
        truncated.close();
    }
    QFile big(file("big.xlsx"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("PK\x03\x04", 4);
    // One megabyte over the limit. Behind the zip signature there are only zeros, so the expected
    // message about the size shows that the size is checked before the content is judged damaged.
    ASSERT_TRUE(big.resize(65 * 1024 * 1024)); // sparse
    big.close();
    // The oversized file and the zip bomb meet two different limits. The bomb packs far below 64
    // MB and passes the check on the file size, but it unpacks to 150 MB, over the limit of 128
    // MB. An empty text marks a case where both reading and refusing are accepted.
    struct Case {
        const char *label;
        QString path;
        QString text; // start of the message
    } cases[] = {
        {"truncated", truncated.fileName(), LineImport::FailedText + "The workbook is damaged"},
        {"oversized", big.fileName(), LineImport::FailedText + "The file is larger than 64 MB."},
        {"zip bomb", writeZipBomb(file("bomb.xlsx"), "_rels/.rels", 150 * 1024 * 1024),
         LineImport::FailedText + "The workbook unpacks to more than 128 MB."},
        {"no Code column", writeXlsx(file("nocode.xlsx"), {{"Name"}, {"x"}}),
         LineImport::FailedText + "The worksheet has no column \"Code\"."},
        {"a damaged .xls", QStringLiteral(VELTO_SOURCE_DIR "/tests/platform/sheet/data/freexl_overread.xls"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto w = stockIn();
        w->fileToChoose = c.path;
        w->btAAClick();
        if (c.text.isEmpty()) {
            // Read or refused, the program goes on; a refusal changes nothing.
            if (!messages.empty())
                EXPECT_EQ(lines(*w), QStringList({"G02 3 1.2 3.6", "G02 4 1.2 4.8"}));
        } else {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.last().text.startsWith(c.text)) << messages.last().text.toStdString();
            EXPECT_EQ(messages.last().icon, MsgIcon::Error);
            EXPECT_EQ(lines(*w), QStringList({"G02 3 1.2 3.6", "G02 4 1.2 4.8"}));
        }
        w.reset();
        pump();
        messages.clear();
    }
    // The workbook is the intact one, so the refusal can come only from the bill not being in edit
    // mode.
    auto w = stockIn(false);
    w->fileToChoose = file("full.xlsx");
    w->btAAClick();
    EXPECT_EQ(messages.texts(), QStringList({"The bill is not in editor state! You can't import!"}));
    EXPECT_EQ(lines(*w), QStringList({"G02 3 1.2 3.6", "G02 4 1.2 4.8"}));
}

// Reading the rows is a phase of the import's progress: Cancel pressed while
// the rows are read (each number cell naming one long shared text) stops the
// import with no message, and the lines stay as they were.
TEST_F(LineImportDocument, CancelWhileTheRowsAreReadLeavesTheLines)
{
    // writeXlsx stores the padded quantity as text, because 2 does not print back with its blanks.
    // Each quantity cell then names the same shared text. A thousand rows are enough for several
    // progress calls, as they come every 256 rows.
    QList<QStringList> rows{{"Code", "Quantity"}};
    for (int r = 0; r < 1000; ++r)
        rows << QStringList{"A1", QString(1000, u' ') + u'2'};
    const QString path = writeXlsx(file("padded.xlsx"), rows);
    auto w = stockIn();
    w->fileToChoose = path;
    {
        // Has to exist before the click, since btAAClick returns only when the import has ended.
        // The title counts the rows below the captions, 1000 of the 1001 in the sheet.
        CancelInPhase cancel(QStringLiteral("Reading 1000 rows…"));
        w->btAAClick();
        EXPECT_TRUE(cancel.pressed()) << "no progress while the rows are read";
    }
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(lines(*w), QStringList({"G02 3 1.2 3.6", "G02 4 1.2 4.8"}));
}

// A date in the memo column arrives as the date ("yyyy-mm-dd", its time
// when it has one) whether the workbook was saved as .xls or .xlsx.
TEST_F(LineImportDocument, DatesInTheMemoReadTheSameFromBothFormats)
{
    XlsBook xls;
    // In both formats a date is a plain number, and only the cell's number format tells that it is
    // one. The formats therefore have to be part of the workbook.
    const int day = xls.builtInFormat(14);
    const int stamp = xls.customFormat("yyyy-mm-dd hh:mm");
    for (int c = 0; c < 3; ++c)
        xls.text(0, c, QStringList{"Code", "Quantity", "Memo"}.at(c));
    xls.text(1, 0, "A1");
    xls.number(1, 1, 1);
    // Day 45356 is 2024-03-05. The other cell is day 45351, 2024-02-29, plus 825 minutes of 1440,
    // which is 13:45.
    xls.number(1, 2, 45356, day);
    xls.text(2, 0, "G02");
    xls.number(2, 1, 1);
    xls.number(2, 2, 45351 + (13 * 60 + 45) / 1440.0, stamp);
    ASSERT_TRUE(xls.save(file("memo.xls")));
    {
        // Written out with the library directly, because writeXlsx passes no cell formats. The
        // cells match those of the .xls one by one.
        lxw_workbook *book = workbook_new(QFile::encodeName(file("memo.xlsx")).constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Lines");
        lxw_format *dayFormat = workbook_add_format(book);
        format_set_num_format_index(dayFormat, 14);
        lxw_format *stampFormat = workbook_add_format(book);
        format_set_num_format(stampFormat, "yyyy-mm-dd hh:mm");
        worksheet_write_string(sheet, 0, 0, "Code", nullptr);
        worksheet_write_string(sheet, 0, 1, "Quantity", nullptr);
        worksheet_write_string(sheet, 0, 2, "Memo", nullptr);
        worksheet_write_string(sheet, 1, 0, "A1", nullptr);
        worksheet_write_number(sheet, 1, 1, 1, nullptr);
        worksheet_write_number(sheet, 1, 2, 45356, dayFormat);
        worksheet_write_string(sheet, 2, 0, "G02", nullptr);
        worksheet_write_number(sheet, 2, 1, 1, nullptr);
        worksheet_write_number(sheet, 2, 2, 45351 + (13 * 60 + 45) / 1440.0, stampFormat);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    for (const char *name : {"memo.xls", "memo.xlsx"}) {
        SCOPED_TRACE(name);
        auto w = stockIn();
        w->fileToChoose = file(name);
        w->btAAClick();
        EXPECT_EQ(messages.texts(), QStringList());
        EXPECT_EQ(w->dtsDetail->valueAt(0, "Memo").toString(), "2024-03-05");
        // The time is given with seconds, although the cell's format shows only hours and minutes.
        // The text follows the value and not the way the cell is displayed.
        EXPECT_EQ(w->dtsDetail->valueAt(1, "Memo").toString(), "2024-02-29 13:45:00");
        w.reset();
        pump();
    }
}

// Check files: 3 and 2 of one code give one line of 5; a goods code is
// found too; an unreadable line ends the reading with the entries before kept.
TEST_F(LineImportDocument, CheckFileEntries)
{
    // The file is closed when the lambda returns, so its bytes are on disk before the import opens
    // it.
    auto write = [this](const char *name, const QByteArray &text) {
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    auto w = stockIn();
    // The empty line and the carriage return must do no harm. The two entries for 690001 add up to
    // 5 at a price of 3, amount 15. G02 is already on the bill, so its 1 goes to the first milk
    // line, 3 + 1 = 4, and the second one keeps its 4.
    w->fileToChoose = write("a.txt", "690001,3\n\n690001,2\r\nG02,1\n");
    w->Importcheck1Click();
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(lines(*w), QStringList({"G02 4 1.2 4.8", "G02 4 1.2 4.8", "A1 5 3 15"}));

    // The second line has no comma and ends the reading. G04 before it stays. The entry for 690002
    // after it is not applied, or the first milk line would show 5.
    w->fileToChoose = write("b.txt", "690004,1\n690004\n690002,1\n");
    w->Importcheck1Click();
    EXPECT_EQ(lines(*w), QStringList({"G02 4 1.2 4.8", "G02 4 1.2 4.8", "A1 5 3 15", "G04 1 24 24"}));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(LineImport::FailedText)) << messages.last().text.toStdString();

    // Without the header warehouse, and while browsing: nothing read.
    messages.clear();
    w->dtsMain->edit();
    // Only the store is taken away, and the bill stays in edit mode, so the message must be the
    // one about the store.
    w->dtsMain->setValue("StoreNo", QVariant());
    w->Importcheck1Click();
    EXPECT_EQ(messages.texts(), QStringList({"Please choose the store!"}));
    auto browsed = stockIn(false);
    messages.clear();
    browsed->Importcheck1Click();
    EXPECT_EQ(messages.texts(), QStringList({"The bill is not in edit mode，can not input the goods"}));
}

// The bar-code panel: two scans at 1 make one line of 2 with the amounts of
// 2 and leave the cursor on the first empty line; a piece code adds its
// share of a box; stopped goods are not found; the quantity takes numbers only.
TEST_F(LineImportDocument, BarCodeEntry)
{
    sqlExec(db(), "delete from CKJHCheckDetail");
    auto w = stockIn();
    w->BarCode1->trigger();
    EXPECT_TRUE(w->pnlBarcodeInput->isVisible());
    int pos = 0;
    QString typed = QStringLiteral("1x");
    // Invalid, and not Intermediate, makes a line edit refuse the key, so the letter does not even
    // appear in the field.
    EXPECT_EQ(w->suiEdtBarcodeQty->validator()->validate(typed, pos), QValidator::Invalid);
    typed = QStringLiteral("1.5");
    EXPECT_EQ(w->suiEdtBarcodeQty->validator()->validate(typed, pos), QValidator::Acceptable);

    // setText goes past the validator, so this helper can also hand over a quantity that could not
    // be typed. Both fields have to be filled before the key handler runs, because it reads them
    // together.
    auto scan = [&](const char *code, const char *qty) {
        w->suiEdtBarcodeQty->setText(QLatin1String(qty));
        w->suiEdtBarcode->setText(QLatin1String(code));
        w->suiEdtBarcodeKeyPress();
    };
    scan("690001", "1");
    scan("690001", "1");
    EXPECT_EQ(messages.texts(), QStringList());
    // Both scans land on one line: 2 at the BRefPrice of 3 make 6.
    EXPECT_EQ(lines(*w), QStringList({"A1 2 3 6"}));
    EXPECT_EQ(w->dtsDetail->recNo(), 1);
    EXPECT_TRUE(w->suiEdtBarcode->text().isEmpty());
    EXPECT_EQ(w->suiEdtBarcodeQty->text(), "1");

    scan("690004", "1");
    // The box code puts 1 on the line, and six pieces add 6/12, so it holds 1.5 boxes at 24, an
    // amount of 36.
    scan("880004", "6");
    EXPECT_EQ(lines(*w), QStringList({"A1 2 3 6", "G04 1.5 24 36"}));

    // The goods G03 are tried by every way to name them: their own bar code, the extra code in
    // JBGoodsBarCode and the goods code. The last entry matches nothing at all, and the message is
    // the same for all four.
    for (const char *stopped : {"690003", "770003", "G03", "nothing"}) {
        SCOPED_TRACE(stopped);
        messages.clear();
        scan(stopped, "1");
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().text, "The bar code can not be found!");
        EXPECT_EQ(messages.last().caption, "Hint");
        EXPECT_EQ(lines(*w), QStringList({"A1 2 3 6", "G04 1.5 24 36"}));
    }
    messages.clear();
    // A lone minus sign and an empty quantity are both taken as no number. The empty bar code has
    // its own message, and none of the three attempts may change a line.
    scan("690001", "-");
    scan("", "1");
    w->suiEdtBarcodeQty->clear();
    scan("690001", "");
    EXPECT_EQ(messages.texts(), QStringList({"Please input num", "Please input barcode", "Please input num"}));
    EXPECT_EQ(lines(*w), QStringList({"A1 2 3 6", "G04 1.5 24 36"}));
    EXPECT_TRUE(w->SaveBill(1).isEmpty());
    // The sum comes from the stored rows: 6 for A1 and 36 for G04.
    EXPECT_EQ(sqlScalar(db(), "select sum(Amount) from CKJHCheckDetail").toDouble(), 42);
}

// Stocktaking: three scans of goods with a book quantity of 10 count 3 and
// leave a difference of -7.
TEST_F(LineImportDocument, StocktakingScans)
{
    sqlExec(db(), "insert into CKCheck (OrderNo, OrderDate, StoreNo) values ('1111PD0001', '2024-03-01', '1111000001')");
    // The stored line is consistent before the first scan: nothing counted yet, so the difference
    // is 0 - 10 = -10.
    sqlExec(db(), "insert into CKCheckDetail (OrderNo, SerialNo, GoodsNo, Unit, UnitRate, AccountQuantity,"
                  " RealQuantity, Quantity, CKPrice) values ('1111PD0001', 1, '1111000001', 'pc', 1, 10, 0, -10, 2.5)");
    auto w = open("frmCKCheck", "CKCheck", "1111PD0001");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w->AddByBarcode("690001", 1), 1);
    EXPECT_EQ(messages.texts(), QStringList());
    // A scan may leave the cursor on another line, and value() reads the current one, so the
    // cursor is moved back to the counted goods.
    w->dtsDetail->first();
    EXPECT_DOUBLE_EQ(w->dtsDetail->value("RealQuantity").toDouble(), 3);
    EXPECT_DOUBLE_EQ(w->dtsDetail->value("Quantity").toDouble(), -7);
    // The difference times CKPrice: -7 × 2.5 = -17.5.
    EXPECT_DOUBLE_EQ(w->dtsDetail->value("CKAmount").toDouble(), -17.5);
}
