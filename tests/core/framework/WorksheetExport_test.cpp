/*
 * Pins down two exports of a data set: ExportDataSetToXls, compared byte for byte with .xls
 * records written out by hand, and ExportGridToExcel, whose zipped sheet XML is searched for the
 * expected cells. The tests fill a data set in memory, export it into a temporary folder, and
 * check the file, the folder's contents or the messages recorded. On failure the first export
 * shows a message, while the second shows one for missing rows and otherwise hands back an error
 * text. The worksheet code page is a shared setting, so a test that changes it also puts it back.
 */
#include "MessageRecorder.h"
#include "TestUtil.h"
#include "core/framework/WorksheetExport.h"
#include "platform/db/DataSet.h"
#include "tests/platform/sheet/ZipEntry.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace
{
// Expected bytes are written as hex; blanks only group them for reading.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Numbers are stored low byte first, so A803 is 0x03A8, or 936. Each record starts with a two-byte
// type and a two-byte length of the data after them: 4200 0200 announces the two bytes of the code
// page.
const char *const Bof = "0908 0800 0000 1000 0000 0000 4200 0200 A803"; // BOF, CODEPAGE 936 (GBK)
const char *const Eof = "0A00 0000";

struct Field {
    QString name;
    QMetaType type;
    // Defaulted so that a field can be given by name and type alone; its name then serves as the
    // header, as TypeNo does below.
    QString label = {};
};

// Returns a data set standing on its first row. The fields are added before createDataSet(), the
// values of a row go in by field position between append() and post(), and a null QVariant makes
// the field NULL.
std::unique_ptr<DataSet> makeDataSet(const QList<Field> &fields, const QList<QVariantList> &rows)
{
    auto ds = std::make_unique<DataSet>();
    for (const Field &f : fields) {
        DataField d;
        d.name = f.name;
        d.type = f.type;
        d.label = f.label;
        ds->addField(d);
    }
    ds->createDataSet();
    for (const QVariantList &r : rows) {
        ds->append();
        for (int i = 0; i < r.size(); ++i)
            ds->setValue(i, r[i]);
        ds->post();
    }
    ds->first();
    return ds;
}

// Sorted by name, so that whole lists can be compared. Hidden entries are included, so a temporary
// file left behind would show up even if its name began with a dot.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

const QMetaType Int = QMetaType::fromType<int>();
const QMetaType Text = QMetaType::fromType<QString>();
const QMetaType Double = QMetaType::fromType<double>();

// ---------------------------------------------------------------- ExportDataSetToXls

TEST(ExportDataSetToXls, EmptyDataSetWithHeaderHoldsOneLabelPerField)
{
    MessageRecorder messages;
    QTemporaryDir dir;
    const QString file = dir.filePath("types.xls");
    // The length in a label record is 8 plus the bytes of the text: TypeNo gives 8 + 6 = 14, or
    // 0E. The second header is the field's label instead of its name, and its two characters take
    // four bytes in GBK.
    auto ds = makeDataSet({{"TypeNo", Int}, {"TypeName", Text, QString::fromUtf8("名称")}}, {});
    ASSERT_TRUE(ExportDataSetToXls(file, true, *ds));
    EXPECT_EQ(readFile(file).toHex(' '), (hex(Bof) + hex("0402 0E00 0000 0000 0000 0600") + "TypeNo" +
                                          hex("0402 0C00 0000 0100 0000 0400 C3FB B3C6") + hex(Eof))
                                             .toHex(' '));
    EXPECT_TRUE(messages.empty());
}

TEST(ExportDataSetToXls, WritesRowsCellByCell)
{
    MessageRecorder messages;
    QTemporaryDir dir;
    const QString file = dir.filePath("rows.xls");
    auto ds = makeDataSet(
        {{"Qty", Int}, {"Price", Double}, {"BillDate", QMetaType::fromType<QDate>()}, {"GoodsName", Text}},
        {{-5, 1.5, QDate(2024, 3, 5), QString::fromUtf8("电脑配件")},
         {QVariant(), QVariant(), QVariant(), "A"}});
    ASSERT_TRUE(ExportDataSetToXls(file, false, *ds));
    // An RK cell holds an integer shifted left by two bits, plus 2 to mark it as an integer: -5
    // becomes -20 + 2 = -18, or EEFF FFFF. After type and length come row, column, format index
    // and value, so the lone cell of the second row starts with row 1, column 3.
    const QByteArray expected = hex(Bof) + hex("7E02 0A00 0000 0000 0000 EEFF FFFF") +     // RK -5 as -18
                                hex("0302 0E00 0000 0100 0000 0000 0000 0000 F83F") +      // NUMBER 1.5
                                hex("0402 1200 0000 0200 0000 0A00") + "2024-03-05" +      // date as text
                                hex("0402 1000 0000 0300 0000 0800 B5E7 C4D4 C5E4 BCFE") + // n = 8 in GBK
                                hex("0402 0900 0100 0300 0000 0100") + "A" +               // NULLs: no cells
                                hex(Eof);
    EXPECT_EQ(readFile(file).toHex(' '), expected.toHex(' '));
}

// The one cell a single-field, single-row data set gives, by the field's type.
TEST(ExportDataSetToXls, EachKindOfFieldGivesItsRecord)
{
    struct Case {
        const char *name;
        QMetaType type;
        QVariant value;
        QByteArray cell;
    };
    // An integer takes the short RK form while it fits into 30 signed bits, and 1 << 29 is the
    // first positive value that does not. 2^53 + 1 goes out as text because a double would round
    // it to 2^53. A field without a type is written by the type of its value. Empty text still
    // gives a label, of length 0, unlike NULL, which gives no cell.
    const Case cases[] = {
        {"smallint", QMetaType::fromType<short>(), short(-5), hex("7E02 0A00 0000 0000 0000 EEFF FFFF")},
        {"unsigned", QMetaType::fromType<uint>(), 7u, hex("7E02 0A00 0000 0000 0000 1E00 0000")},
        {"int beyond RK", Int, 1 << 29, hex("0302 0E00 0000 0000 0000 0000 0000 0000 C041")},
        {"bigint beyond 2^53", QMetaType::fromType<qlonglong>(), (qlonglong(1) << 53) + 1,
         hex("0402 1800 0000 0000 0000 1000") + "9007199254740993"},
        {"untyped integer", QMetaType(), 3, hex("7E02 0A00 0000 0000 0000 0E00 0000")},
        {"double NaN", Double, std::nan(""), hex("0402 0B00 0000 0000 0000 0300") + "NaN"},
        {"date-time", QMetaType::fromType<QDateTime>(), QDateTime(QDate(2024, 3, 5), QTime(8, 30)),
         hex("0402 1B00 0000 0000 0000 1300") + "2024-03-05 08:30:00"},
        {"boolean", QMetaType::fromType<bool>(), true, hex("0402 0C00 0000 0000 0000 0400") + "True"},
        {"bytes", QMetaType::fromType<QByteArray>(), QByteArray("\x01\xAB", 2),
         hex("0402 0C00 0000 0000 0000 0400") + "01AB"},
        {"empty text", Text, QString(""), hex("0402 0800 0000 0000 0000 0000")},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath("cell.xls");
    for (const Case &c : cases) {
        auto ds = makeDataSet({{"F", c.type}}, {{c.value}});
        // The same path serves all the cases, so a short file also has to replace a longer one
        // completely: the NaN label follows the 16 digits of the bigint.
        ASSERT_TRUE(ExportDataSetToXls(file, false, *ds)) << c.name;
        EXPECT_EQ(readFile(file).toHex(' '), (hex(Bof) + c.cell + hex(Eof)).toHex(' ')) << c.name;
    }
}

TEST(ExportDataSetToXls, MaskedFieldsAreWrittenAsAsterisks)
{
    MessageRecorder messages;
    QTemporaryDir dir;
    const QString file = dir.filePath("cost.xls");
    auto ds = makeDataSet({{"GoodsCode", Text}, {"CostPrice", Double}}, {{"01", 9.5}, {"02", QVariant()}});
    // The masked field is found without regard to case. Only its values are hidden, not its
    // header, and the NULL cost of the second row still gives no cell instead of asterisks.
    ASSERT_TRUE(ExportDataSetToXls(file, true, *ds, {"costprice"}));
    const QByteArray expected =
        hex(Bof) + hex("0402 1100 0000 0000 0000 0900") + "GoodsCode" + hex("0402 1100 0000 0100 0000 0900") +
        "CostPrice" + hex("0402 0A00 0100 0000 0000 0200") + "01" + hex("0402 0E00 0100 0100 0000 0600") +
        "******" + hex("0402 0A00 0200 0000 0000 0200") + "02" + hex(Eof);
    EXPECT_EQ(readFile(file).toHex(' '), expected.toHex(' '));
}

TEST(ExportDataSetToXls, ReplacesAnExistingFileOrLink)
{
    MessageRecorder messages;
    QTemporaryDir dir;
    const QString file = dir.filePath("types.xls");
    const QString elsewhere = dir.filePath("elsewhere.txt");
    // The export writes 36 bytes here (18 for the start, 14 for the cell, 4 for EOF), so a
    // remainder of the old 1000 would be seen in the comparison.
    writeFile(file, QByteArray(1000, 'x'));
    writeFile(elsewhere, "keep me");
    const QString link = dir.filePath("link.xls");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    auto ds = makeDataSet({{"N", Int}}, {{1}});
    const QByteArray expected = hex(Bof) + hex("7E02 0A00 0000 0000 0000 0600 0000") + hex(Eof);

    // For the link, the export must put a plain file in its place and not write through it:
    // elsewhere.txt keeps its text. The final list of entries also shows that no helper file stays
    // in the folder.
    for (const QString &target : {file, link}) {
        ASSERT_TRUE(ExportDataSetToXls(target, false, *ds));
        EXPECT_EQ(readFile(target).toHex(' '), expected.toHex(' '));
        EXPECT_FALSE(QFileInfo(target).isSymLink());
    }
    EXPECT_EQ(readFile(elsewhere), "keep me");
    EXPECT_EQ(entries(dir.path()), (QStringList{"elsewhere.txt", "link.xls", "types.xls"}));
}

// 65,536 rows fit, the header row included; one more is refused before any
// file is written, and an existing file stays as it was.
TEST(ExportDataSetToXls, RefusesMoreRowsThanTheFormatHolds)
{
    auto ds = makeDataSet({{"N", Int}}, {});
    {
        // The inner block ends the freeze as soon as the rows are in, before the first export.
        FrozenControls frozen(*ds);
        for (int i = 0; i < 65537; ++i) {
            ds->append();
            ds->setValue(0, i);
            ds->post();
        }
    }
    struct Case {
        bool header;
        int rows;
        bool written;
    };
    const Case cases[] = {
        {true, 65535, true}, {false, 65536, true}, {true, 65536, false}, {false, 65537, false}};
    for (const Case &c : cases) {
        // A new recorder for each case, so that the single message asserted below can only come
        // from this export.
        MessageRecorder messages;
        QTemporaryDir dir;
        const QString file = dir.filePath("big.xls");
        writeFile(file, "old");
        // The values run from 0 to 65536, so this filter leaves exactly c.rows rows and one data
        // set serves all four cases. The limit therefore applies to the rows shown, not to the
        // 65,537 stored.
        ds->setFilter([&](const DataRow &r) { return r.value(0).toInt() < c.rows; });
        ASSERT_EQ(ds->recordCount(), c.rows);
        EXPECT_EQ(ExportDataSetToXls(file, c.header, *ds), c.written) << c.rows;
        if (c.written) {
            EXPECT_TRUE(messages.empty());
            // The 4 is the size of the EOF record and the 14 that of an RK record, 4 bytes of type
            // and length and 10 of data. The six bytes compared are its type, length and row
            // number; FFFF is the highest row two bytes can hold.
            const QByteArray bytes = readFile(file);
            // The last cell, just before EOF, sits in row 65535.
            EXPECT_EQ(bytes.mid(bytes.size() - 4 - 14, 6).toHex(' '), hex("7E02 0A00 FFFF").toHex(' '));
        } else {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.last().caption, "Error!");
            EXPECT_EQ(messages.last().text,
                      QString("Cannot export %1 rows: an .xls worksheet holds at most 65536 rows, the "
                              "header row included.")
                          .arg(c.rows));
            EXPECT_EQ(readFile(file), "old");
        }
        EXPECT_EQ(entries(dir.path()), QStringList{"big.xls"});
    }
}

TEST(ExportDataSetToXls, RefusesMoreFieldsThanTheFormatHolds)
{
    MessageRecorder messages;
    QTemporaryDir dir;
    QList<Field> fields;
    for (int i = 0; i < 257; ++i)
        fields.append({QString("F%1").arg(i), Int});
    auto ds = makeDataSet(fields, {});
    // One field too many is refused even without a single row, and the folder stays empty.
    EXPECT_FALSE(ExportDataSetToXls(dir.filePath("wide.xls"), true, *ds));
    EXPECT_EQ(messages.texts(),
              QStringList{"Cannot export 257 fields: an .xls worksheet holds at most 256 columns."});
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(ExportDataSetToXls, WritesTheRowsShownAndReturnsToTheCurrentRow)
{
    MessageRecorder messages;
    QTemporaryDir dir;
    const QString file = dir.filePath("view.xls");
    auto ds = makeDataSet({{"N", Int}}, {{1}, {2}, {3}, {4}});
    ds->setFilterText("N > 1");
    ds->sortBy("N desc");
    // The filter leaves 2, 3, 4 and the sort turns them into 4, 3, 2, so index 1, counted from 0,
    // is the row with 3. The export must still begin at the top, with 4.
    ds->moveTo(1); // N = 3
    const DataSet::Bookmark mark = ds->bookmark();
    ASSERT_TRUE(ExportDataSetToXls(file, false, *ds));
    // As RK values, 4n + 2, the rows 4, 3, 2 are 18, 14, 10, or 12, 0E, 0A in hex.
    EXPECT_EQ(readFile(file).toHex(' '), (hex(Bof) + hex("7E02 0A00 0000 0000 0000 1200 0000") +
                                          hex("7E02 0A00 0100 0000 0000 0E00 0000") +
                                          hex("7E02 0A00 0200 0000 0000 0A00 0000") + hex(Eof))
                                             .toHex(' '));
    // The row and the controls are checked separately: a data set left with its controls disabled
    // could still stand on the right row.
    EXPECT_EQ(ds->bookmark(), mark);
    EXPECT_EQ(ds->value("N").toInt(), 3);
    EXPECT_FALSE(ds->controlsDisabled());
}

TEST(ExportDataSetToXls, FailuresAreShownAndLeaveNoFile)
{
    QTemporaryDir dir;
    auto ds = makeDataSet({{"Name", Text}}, {{QString::fromUtf8("café")}});
    {
        MessageRecorder messages;
        SetWorksheetCodePage("NO-SUCH-CODEPAGE");
        // EXPECT and not ASSERT, because a failed ASSERT would leave the test before the next line
        // and the following tests would run with the unknown code page.
        EXPECT_FALSE(ExportDataSetToXls(dir.filePath("a.xls"), false, *ds));
        SetWorksheetCodePage("");
        EXPECT_EQ(WorksheetCodePage(), "GBK");
        EXPECT_EQ(messages.texts(),
                  QStringList{"The code page \"NO-SUCH-CODEPAGE\" is not known to this system."});
    }
    {
        MessageRecorder messages;
        // A missing folder is an error and is not created on the way, as the empty listing below
        // confirms.
        EXPECT_FALSE(ExportDataSetToXls(dir.filePath("missing/a.xls"), false, *ds));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().caption, "Error!");
        EXPECT_TRUE(messages.last().text.startsWith("Cannot create the file"))
            << messages.last().text.toStdString();
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());

    // Another code page by the setting.
    MessageRecorder messages;
    // In CP1252 the accented letter is the single byte E9, so the text takes four bytes, and the
    // start of the file names 1252 as E404, low byte first.
    SetWorksheetCodePage("CP1252");
    // The result is kept and asserted only once the setting is back, since a failed ASSERT returns
    // from the test at once.
    const bool written = ExportDataSetToXls(dir.filePath("b.xls"), false, *ds);
    SetWorksheetCodePage("GBK");
    ASSERT_TRUE(written);
    EXPECT_EQ(readFile(dir.filePath("b.xls")).toHex(' '),
              (hex("0908 0800 0000 1000 0000 0000 4200 0200 E404") + hex("0402 0C00 0000 0000 0000 0400 6361 66E9") +
               hex(Eof))
                  .toHex(' '));
}

// A python interpreter that has xlrd, the .xls reader; empty when there is none.
QString pythonWithXlrd()
{
    // Tries the python3 found on the PATH first, then the one in /usr/bin, as either may lack the
    // module. A failed import ends with a non-zero exit code and a program that cannot start makes
    // waitForFinished() return false, so both lead on to the next candidate.
    for (const QString &python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess p;
        p.start(python, {"-c", "import xlrd"});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return python;
    }
    return {};
}

// Another program reads the labels without being told their code page: the
// file names it.
TEST(ExportDataSetToXls, ReadersFindTheCodePageInTheFile)
{
    const QString python = pythonWithXlrd();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    // The log of xlrd is sent to stderr so that stdout carries nothing but the cell. The text is
    // written as UTF-8 bytes through the buffer, which keeps the locale's encoding out of the
    // comparison. With -c, the argument after the script is argv[1].
    const char *const script = "import sys, xlrd\n"
                               "book = xlrd.open_workbook(sys.argv[1], logfile=sys.stderr)\n"
                               "sys.stdout.buffer.write(book.sheet_by_index(0).cell_value(0, 0).encode('utf-8'))\n";
    struct Case {
        const char *codePage;
        const char *text;
    } cases[] = {{"GBK", "电脑配件 A1"}, {"GB2312", "电脑配件"}, {"BIG5", "電腦配件"}}; // xlrd knows no 65001 (UTF-8)
    QTemporaryDir dir;
    for (const Case &c : cases) {
        auto ds = makeDataSet({{"Name", Text}}, {{QString::fromUtf8(c.text)}});
        const QString file = dir.filePath(QStringLiteral("%1.xls").arg(c.codePage));
        SetWorksheetCodePage(c.codePage);
        const bool written = ExportDataSetToXls(file, false, *ds);
        SetWorksheetCodePage("GBK");
        ASSERT_TRUE(written) << c.codePage;
        QProcess p;
        p.start(python, {"-c", script, file});
        // Must come before the other checks: the exit code and the output count only once the
        // process has ended, and the wait is limited to 30 seconds.
        ASSERT_TRUE(p.waitForFinished(30000)) << c.codePage;
        EXPECT_EQ(p.exitCode(), 0) << c.codePage << ": " << p.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(c.text)) << c.codePage;
    }
}

// ---------------------------------------------------------------- ExportGridToExcel

QString sheetXml(const QString &file)
{
    // An .xlsx file is a zip package, and this entry holds the cells of its first sheet, so the
    // tests can search them as plain text.
    return QString::fromUtf8(ziptest::zipEntry(file, "xl/worksheets/sheet1.xml"));
}

TEST(ExportGridToExcel, WithoutRowsHintsAndWritesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("grid.xls");
    auto empty = makeDataSet({{"N", Int}}, {});
    // Has no fields and never gets createDataSet(), while the other one is created but has no
    // rows. Both must lead to the same hint.
    DataSet closed;
    const QList<GridExportColumn> columns{{"N", "N", 60}};
    struct Case {
        DataSet *ds;
        QString text;
    };
    const Case cases[] = {{empty.get(), NoDataToExportText},
                          {empty.get(), TillNoDataToExportText},
                          {&closed, NoDataToExportText}};
    for (const Case &c : cases) {
        MessageRecorder messages;
        // The caller chooses the text of the hint through the last argument. No rows is not
        // treated as an error, so the caption is Hint! and not Error!.
        EXPECT_FALSE(ExportGridToExcel(columns, *c.ds, file, {}, c.text));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().caption, "Hint!");
        EXPECT_EQ(messages.last().text, c.text);
    }
    EXPECT_EQ(QString(TillNoDataToExportText), "No data can be export!");
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(ExportGridToExcel, WritesTheShownColumnsAndRowsWithCostsMasked)
{
    MessageRecorder messages;
    QTemporaryDir dir;
    const QString file = dir.filePath("grid.xls"); // callers' name kept; the content is .xlsx
    auto ds = makeDataSet({{"GoodsCode", Text, QString::fromUtf8("编码")},
                           {"Hidden", Text},
                           {"CostPrice", Double},
                           {"Qty", Int}},
                          {{"A1", "secret", 9.25, 3}, {"B2", "secret", 4.5, 0}, {"C3", "secret", 1.0, 7}});
    ds->setFilterText("Qty > 0");
    // With B2 filtered out, index 1 is C3. The check after the export that C3 is still current
    // shows that the position is restored.
    ds->moveTo(1);
    // This list, not the data set, decides which columns are written and in what order: Qty moves
    // from last to column A, and Hidden is left out because it is not listed.
    const QList<GridExportColumn> columns{
        {"Qty", QString::fromUtf8("数量"), 80}, {"GoodsCode", "", 100}, {"CostPrice", "Cost", 90}};
    ASSERT_TRUE(ExportGridToExcel(columns, *ds, file, {"COSTPRICE"}));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ds->value("GoodsCode").toString(), "C3");
    // PK are the first two bytes of a zip package, so this tells .xlsx content from .xls records
    // whatever the file's name.
    EXPECT_TRUE(readFile(file).startsWith("PK"));
    EXPECT_EQ(entries(dir.path()), QStringList{"grid.xls"});

    const QString sheet = sheetXml(file);
    // Stops the test on an empty text, because the later checks that something is absent would
    // pass on it without proving anything.
    ASSERT_FALSE(sheet.isEmpty());
    // Header: grid captions in display order, a field's label for an empty caption.
    EXPECT_TRUE(
        sheet.contains(QString::fromUtf8(R"(<c r="A1" s="1" t="inlineStr"><is><t>数量</t></is></c>)")))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QString::fromUtf8("<c r=\"B1\" s=\"1\" t=\"inlineStr\"><is><t>编码</t>")));
    EXPECT_TRUE(sheet.contains("<c r=\"C1\" s=\"1\" t=\"inlineStr\"><is><t>Cost</t>"));
    // Rows shown by the filter, numbers as numbers, costs masked.
    EXPECT_TRUE(sheet.contains(R"(<c r="A2"><v>3</v></c>)"));
    EXPECT_TRUE(sheet.contains("<c r=\"B2\" t=\"inlineStr\"><is><t>A1</t>"));
    EXPECT_TRUE(sheet.contains("<c r=\"C2\" t=\"inlineStr\"><is><t>******</t>"));
    EXPECT_TRUE(sheet.contains(R"(<c r="A3"><v>7</v></c>)"));
    // The closing tag belongs to the search: B2 alone would also match the reference of the cell
    // that holds A1.
    EXPECT_FALSE(sheet.contains("B2</t>")) << "a filtered row was exported";
    EXPECT_FALSE(sheet.contains("secret")) << "a column the grid does not show was exported";
    EXPECT_FALSE(sheet.contains("9.25"));
    // The header and the two rows shown end at row 3.
    EXPECT_FALSE(sheet.contains(R"(r="A4")"));
    // Only the form of the width is fixed here; the number that comes from the 80 given for Qty is
    // left open.
    EXPECT_TRUE(
        sheet.contains(QRegularExpression(R"(<col min="1" max="1" width="[0-9.]+" customWidth="1"/>)")));
}

TEST(ExportGridToExcel, FailuresGiveFalseWithoutAMessage)
{
    QTemporaryDir dir;
    auto ds = makeDataSet({{"N", Int}}, {{1}});
    struct Case {
        const char *name;
        QList<GridExportColumn> columns;
        QString file;
    };
    const Case cases[] = {
        {"unknown field", {{"Missing", "Missing", 0}}, dir.filePath("a.xlsx")},
        {"missing folder", {{"N", "N", 0}}, dir.filePath("missing/a.xlsx")},
        {"folder name", {{"N", "N", 0}}, dir.path()},
    };
    for (const Case &c : cases) {
        MessageRecorder messages;
        QString error;
        // The reason comes back through the last argument and nothing is shown, so telling the
        // user is up to the caller. The error is declared inside the loop, so each case has to
        // fill it anew.
        EXPECT_FALSE(ExportGridToExcel(c.columns, *ds, c.file, {}, NoDataToExportText, &error)) << c.name;
        EXPECT_TRUE(messages.empty()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    // The unknown field must not leave a started a.xlsx behind, although its folder exists and
    // could be written to.
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}
} // namespace
