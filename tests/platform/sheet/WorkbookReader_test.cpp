/*
 * Reads .xlsx and .xls workbooks through ReadWorkbook and compares the first worksheet's name and
 * cell texts, or the reason carried by the SheetError. Input comes from libxlsxwriter, from
 * packages put together part by part, from XlsBook and from committed data files. WorkbookLimits
 * passes in the size limits and the progress callback. An .xls is read by a child process whose
 * answer is a series of records, so the last tests feed parseXlsDump by hand and swap the child
 * for shell scripts; that swap is shared state and has to be undone.
 */
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

#include "TestUtil.h"
#include "SheetPackage.h"
#include "XlsBook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>
#include <utility>
#include <vector>

#include <xlsxwriter.h>

namespace
{
using Rows = QList<QStringList>;

// The path is fixed at build time from the source folder, so the tests do not depend on the
// working directory.
QString dataFile(const char *name)
{
    return QStringLiteral(VELTO_SOURCE_DIR "/tests/platform/sheet/data/") + QString::fromLatin1(name);
}

// The reason ReadWorkbook gives for `path`; empty when it reads the file.
QString reasonFor(const QString &path, const WorkbookLimits &limits = {})
{
    // Only SheetError is turned into a text. Any other exception leaves this function and fails
    // the test, as ReadWorkbook is to report bad files in no other way.
    try {
        ReadWorkbook(path, limits);
    } catch (const SheetError &e) {
        return e.message();
    }
    return {};
}

// The workbook the import of bill lines expects, written by libxlsxwriter:
// codes and memos as text, numbers, a formula with its saved value, and a
// second sheet whose name sorts first. `inlineStrings` writes the texts in
// the cells instead of the string table.
void writeLinesXlsx(const QString &path, bool inlineStrings)
{
    // The function returns void because the ASSERT macros need that. A failed ASSERT leaves just
    // this function, and the caller goes on to read whatever file there is.
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter puts strings into the cells and writes out a row once
    // a later one begins. The cells below must therefore stay in row order, or the inline variant
    // would lose some of them.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    ASSERT_NE(book, nullptr);
    lxw_worksheet *lines = workbook_add_worksheet(book, "Zeta");
    lxw_worksheet *other = workbook_add_worksheet(book, "Alpha");
    const char *captions[] = {"Code", "Name", "Quantity", "Price", "Memo"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(lines, 0, c, captions[c], nullptr);
    worksheet_write_string(lines, 1, 0, "00123", nullptr);
    worksheet_write_string(lines, 1, 1, "商品", nullptr);
    worksheet_write_number(lines, 1, 2, 2.0, nullptr);
    worksheet_write_number(lines, 1, 3, 0.1 + 0.2, nullptr);
    worksheet_write_string(lines, 1, 4, "007", nullptr);
    worksheet_write_number(lines, 2, 2, 9, nullptr); // no code
    worksheet_write_string(lines, 3, 0, "Total", nullptr);
    // The reader gives the value saved with a formula and does not calculate. Here the saved value
    // equals the real sum, C2 + C3 = 2 + 9 = 11.
    worksheet_write_formula_num(lines, 3, 2, "=C2+C3", nullptr, 11); // saved value 11
    worksheet_write_formula_str(lines, 3, 4, "=E2&\"x\"", nullptr, "007x");
    worksheet_write_boolean(lines, 4, 0, 1, nullptr);
    worksheet_write_number(lines, 4, 1, 6901234567890.0, nullptr);
    worksheet_write_number(lines, 4, 2, -2.5, nullptr);
    worksheet_write_string(other, 0, 0, "Code", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

TEST(WorkbookReader, ReadsTheFirstSheetOfAnXlsxWithTextAsItStands)
{
    // Rows end at their last filled cell, so the third has three texts and not five. Text keeps
    // its zeros ("007"), a true boolean reads as "1", and 0.1 + 0.2 comes out as "0.3".
    const Rows expected = {
        {"Code", "Name", "Quantity", "Price", "Memo"},
        {"00123", "商品", "2", "0.3", "007"},
        {"", "", "9"},
        {"Total", "", "11", "", "007x"},
        {"1", "6901234567890", "-2.5"},
    };
    for (bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings ? "inline strings" : "string table");
        QTemporaryDir dir;
        // The content decides which format is read, not the extension.
        const QString path = dir.filePath("lines.xls"); // an .xlsx under the old name
        writeLinesXlsx(path, inlineStrings);
        const Worksheet sheet = ReadWorkbook(path);
        EXPECT_EQ(sheet.name, "Zeta");
        EXPECT_EQ(sheet.rows, expected);
    }
}

// The expected cells mirror the binary file, so both have to change together when it is made
// again.
TEST(WorkbookReader, ReadsTheCommittedXls)
{
    // Made by data/make_lines_xls.py.
    const Worksheet sheet = ReadWorkbook(dataFile("lines.xls"));
    EXPECT_EQ(sheet.name, "Lines");
    const Rows expected = {
        {"Code", "Name", "Quantity", "Price", "Memo"},
        {"A1", "商品 A1", "2", "5", "007"},
        {"", "no code", "9", "9"},
        {"Total", "", "2", "2.25"},
    };
    EXPECT_EQ(sheet.rows, expected);
}

TEST(WorkbookReader, FollowsTheWorkbookOrderNotThePartNames)
{
    // The workbook lists a chart sheet, then sheet2.xml (by an absolute
    // target), then sheet1.xml: the first worksheet is sheet2.xml. Its rows
    // leave gaps, and its texts use runs, phonetic hints and inline strings.
    const QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Chart" sheetId="9" rel:id="rId9"/><sheet name="Second" sheetId="2" rel:id="rId2"/><sheet name="First" sheetId="1" rel:id="rId1"/></sheets></workbook>)";
    // Targets resolve against the folder of the workbook part: "../xl/sharedStrings.xml" goes up
    // from xl and back into it, and a leading slash starts at the root of the package. The chart
    // sheet's target is not in the package at all, so the reader has to pass over that sheet by
    // its type.
    const QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="../xl/sharedStrings.xml"/>
</Relationships>)";
    // The runs of one entry are joined, "Go" + "ods " giving "Goods " with its trailing blank, and
    // the phonetic text in rPh is left out.
    const QByteArray sst = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>Code</t></si>
<si><r><t>Go</t></r><r><rPr><b/></rPr><t xml:space="preserve">ods </t></r><rPh sb="0" eb="1"><t>ignored</t></rPh></si>
</sst>)";
    // Row 2 is absent and must come back as an empty row. A cell without a reference follows the
    // one before it, so the cell after B3 is C3, and a row without a number follows row 3 as row
    // 4. B4 has no value and adds nothing to its row.
    const QByteArray second = sheetXml(R"(
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c></row>
<row r="3"><c r="B3" t="inlineStr"><is><t>in</t><r><t>line</t></r></is></c><c t="str"><f>B3</f><v>inline</v></c></row>
<row><c><v>1.50</v></c><c r="B4"/></row>)");
    QTemporaryDir dir;
    const QString path = dir.filePath("order.xlsx");
    writePackage(path, {{"[Content_Types].xml", ContentTypes},
                        {"_rels/.rels", RootRels},
                        {"xl/workbook.xml", workbook},
                        {"xl/_rels/workbook.xml.rels", rels},
                        {"xl/sharedStrings.xml", sst},
                        {"xl/worksheets/sheet1.xml", sheetXml(R"(<row r="1"><c t="s"><v>0</v></c></row>)")},
                        {"xl/worksheets/sheet2.xml", second}});
    const Worksheet sheet = ReadWorkbook(path);
    EXPECT_EQ(sheet.name, "Second");
    // Sheet "First" holds just "Code" in A1, so following the part names would give a different
    // name and different rows.
    const Rows expected = {{"Code", "", "Goods "}, {}, {"", "inline", "inline"}, {"1.5"}};
    EXPECT_EQ(sheet.rows, expected);
}

// Writes a damaged, foreign or oversized file into `dir` and names it.
using Maker = std::function<QString(const QTemporaryDir &)>;

QString truncated(const QTemporaryDir &dir, const QString &name, const QByteArray &whole)
{
    // Half of a file keeps the signature at its start, so it is still recognised as a workbook and
    // refused as damaged, not as foreign. A zip file also loses the directory at its end.
    const QString path = dir.filePath(name);
    writeFile(path, whole.left(whole.size() / 2));
    return path;
}

QString package(const QTemporaryDir &dir, const std::vector<Part> &parts)
{
    const QString path = dir.filePath("made.xlsx");
    writePackage(path, parts);
    return path;
}

TEST(WorkbookReader, RefusesDamagedForeignAndOversizedFilesWithAReason)
{
    // Small enough to pass with a cell or two. Positions count, not stored elements: one row
    // numbered 4 already exceeds three rows, and a lone cell in E1 is in the fifth column.
    WorkbookLimits small;
    small.maxRows = 3;
    small.maxColumns = 4;
    small.maxCells = 5;
    const struct {
        const char *name;
        Maker make;
        // Compared as the beginning of the message, so a case may leave out an ending that comes
        // from the system or the XML parser.
        const char *reason;
        // Cases that name no limits run with the defaults.
        WorkbookLimits limits = {};
    } cases[] = {
        {"missing file", [](auto &d) { return d.filePath("none.xlsx"); },
         "The file \"none.xlsx\" cannot be opened"},
        {"a text file",
         [](auto &d) {
             writeFile(d.filePath("a.xls"), "Code,Quantity\n");
             return d.filePath("a.xls");
         },
         "The file is not an Excel workbook (.xlsx or .xls)."},
        {"an empty file",
         [](auto &d) {
             writeFile(d.filePath("e.xlsx"), {});
             return d.filePath("e.xlsx");
         },
         "The file is not an Excel workbook (.xlsx or .xls)."},
        {"a zip without a workbook",
         [](auto &d) {
             // A proper zip file, so the signature alone must not be enough to take it for a
             // workbook.
             return package(d, {{"readme.txt", "hello"}});
         },
         "The file is not an Excel workbook (.xlsx or .xls)."},
        {"truncated .xlsx",
         [](auto &d) {
             writeLinesXlsx(d.filePath("whole.xlsx"), false);
             return truncated(d, "cut.xlsx", readFile(d.filePath("whole.xlsx")));
         },
         "The workbook is damaged"},
        {"truncated .xls", [](auto &d) { return truncated(d, "cut.xls", readFile(dataFile("lines.xls"))); },
         "The workbook is damaged"},
        {"larger than the file limit",
         [](auto &d) {
             // A sparse file: the size is refused before anything is read.
             QFile f(d.filePath("big.xlsx"));
             // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a
             // value.
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             // The file begins as a zip file does, so the refusal cannot come from the check for
             // foreign files.
             f.write("PK\x03\x04");
             f.resize(WorkbookLimits::DefaultMaxFileBytes + 1);
             return f.fileName();
         },
         "The file is larger than 64 MB."},
        {"zip bomb",
         [](auto &d) {
             // 200 MB of one repeated row packs into a few hundred kilobytes.
             auto parts = oneSheetPackage({});
             // The last part becomes 1 MiB of blanks written 200 times, 200 MiB against a limit of
             // 128. The packed file itself stays far below the file limit, so the unpacked size
             // has to be counted separately.
             parts.back().bytes = QByteArray(1 << 20, ' ');
             parts.back().repeat = 200;
             return package(d, parts);
         },
         "The workbook unpacks to more than 128 MB."},
        {"document type declared",
         [](auto &d) {
             auto parts =
                 oneSheetPackage(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&a;</t></is></c></row>)");
             // The replacement needs the exact XML header that oneSheetPackage writes. Should that
             // header change, nothing is replaced and the case no longer declares a document type.
             parts.back().bytes.replace(R"(<?xml version="1.0" encoding="UTF-8"?>)",
                                        R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "x">]>)");
             return package(d, parts);
         },
         "The workbook declares a document type (DTD), which is not accepted."},
        {"malformed XML", [](auto &d) { return package(d, oneSheetPackage("<row><c><v>1</c></row>")); },
         "The workbook is damaged (part xl/worksheets/sheet1.xml:"},
        {"string table index out of range",
         [](auto &d) { return package(d, oneSheetPackage(R"(<row><c t="s"><v>4</v></c></row>)")); },
         "The workbook is damaged (text 4 of the string table is missing)."},
        {"a part with a password",
         [](auto &d) {
             auto parts = oneSheetPackage(R"(<row><c><v>1</v></c></row>)");
             // One locked part is enough; the others in the package are left without a password.
             parts.back().password = "secret";
             return package(d, parts);
         },
         "The workbook is protected by a password."},
        {"no worksheet",
         [](auto &d) {
             auto parts = oneSheetPackage({});
             // The sheet and its relationship no longer share an id, so no worksheet can be found.
             // The part is picked by position and depends on the order in which oneSheetPackage
             // lists them.
             parts[2].bytes.replace("rId1", "rId7");
             return package(d, parts);
         },
         "The workbook has no worksheet."},
        {"too many rows (.xlsx)",
         [](auto &d) { return package(d, oneSheetPackage(R"(<row r="4"><c r="A4"><v>1</v></c></row>)")); },
         "The worksheet has more than 3 rows.", small},
        {"too many columns (.xlsx)",
         [](auto &d) { return package(d, oneSheetPackage(R"(<row r="1"><c r="E1"><v>1</v></c></row>)")); },
         "The worksheet has more than 4 columns.", small},
        {"too many cells (.xlsx)",
         [](auto &d) {
             // Only two cells are stored, but the gaps before them count: four cells up to D1 and
             // two up to B2 make 6, over the limit of 5, while rows and columns stay within
             // theirs.
             return package(
                 d, oneSheetPackage(R"(<row><c r="D1"><v>1</v></c></row><row><c r="B2"><v>1</v></c></row>)"));
         },
         "The worksheet has more than 5 cells.", small},
        {"too many rows (.xls)", [](auto &) { return dataFile("lines.xls"); },
         "The worksheet has more than 3 rows.", small},
        // One text of the string table, 100,001 characters long, named by
        // the number columns of many rows: refused before any cell is taken.
        {"a cell's text too long (shared .xlsx)",
         [](auto &d) {
             // The file holds the text once, but 40 rows with two cells each would unfold it 80
             // times, to about 8 million characters. Neither the file size nor the unpacked size
             // would show that.
             QByteArray rows;
             for (int r = 1; r <= 40; ++r)
                 rows += QStringLiteral(R"(<row r="%1"><c r="A%1" t="s"><v>0</v></c><c r="B%1" t="s"><v>0</v></c></row>)")
                             .arg(r)
                             .toUtf8();
             return package(d, oneSheetPackage(rows, R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>)" +
                                                         QByteArray(100001, '9') + "</t></si></sst>"));
         },
         "A cell of the worksheet holds more than 100000 characters."},
        {"a cell's text too long (inline .xlsx)",
         [](auto &d) {
             // The cell has no type and so counts as a number; the limit applies to its digits
             // before they are converted.
             return package(d, oneSheetPackage(R"(<row><c r="A1"><v>)" + QByteArray(100001, '1') + "</v></c></row>"));
         },
         "A cell of the worksheet holds more than 100000 characters."},
        {"a cell's text too long (.xls)",
         [](auto &d) {
             XlsBook book;
             book.text(0, 0, QString(3000, u'9'));
             book.save(d.filePath("long.xls"));
             return d.filePath("long.xls");
         },
         "A cell of the worksheet holds more than 2000 characters.", [] {
             // A lambda called on the spot sets this one limit within the table and leaves the
             // others at their defaults.
             WorkbookLimits l;
             l.maxCellChars = 2000;
             return l;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that no case can find the files of another.
        QTemporaryDir dir;
        const QString reason = reasonFor(c.make(dir), c.limits);
        EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.reason))) << reason.toStdString();
    }
}

// One sheet saved in both formats as a spreadsheet program saves dates: a
// number whose cell style names a date, date-time or time format. Both
// formats give the same texts.
TEST(WorkbookReader, DatesReadTheSameFromXlsAndXlsx)
{
    // Each caption stands for one kind of cell. "Midnight" has a date-time style but a whole
    // number, and is expected as a date alone; "Plain" holds the same number as "Date" without a
    // style and must stay "45356".
    const QStringList captions = {"Date", "DateTime", "Midnight", "Time", "Plain"};
    const double day = 45356;                          // 2024-03-05
    // The fraction is the time of day: 13:45 is 825 minutes of 1440. That is no exact binary
    // fraction, so the reader has to round to whole seconds to arrive at 13:45:00.
    const double moment = 45351 + (13 * 60 + 45) / 1440.0; // 2024-02-29 13:45
    QTemporaryDir dir;

    XlsBook xls;
    // 14 and 20 are numbers of built-in formats, a date and a time, which the file stores without
    // a format text. The custom format has to be recognised from its text instead.
    const int dateStyle = xls.builtInFormat(14);
    const int momentStyle = xls.customFormat("yyyy-mm-dd hh:mm");
    const int timeStyle = xls.builtInFormat(20);
    for (int c = 0; c < captions.size(); ++c)
        xls.text(0, c, captions.at(c));
    xls.number(1, 0, day, dateStyle);
    xls.number(1, 1, moment, momentStyle);
    xls.number(1, 2, day, momentStyle);
    xls.number(1, 3, 0.5, timeStyle);
    xls.number(1, 4, day);
    ASSERT_TRUE(xls.save(dir.filePath("dates.xls")));

    const QByteArray xlsxName = QFile::encodeName(dir.filePath("dates.xlsx"));
    lxw_workbook *book = workbook_new(xlsxName.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    // The same three styles as in the .xls above. Values and columns must stay equal in both
    // halves, since one expected list serves both files.
    lxw_format *date = workbook_add_format(book);
    format_set_num_format_index(date, 14);
    lxw_format *stamp = workbook_add_format(book);
    format_set_num_format(stamp, "yyyy-mm-dd hh:mm");
    lxw_format *time = workbook_add_format(book);
    format_set_num_format_index(time, 20);
    for (int c = 0; c < captions.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), captions.at(c).toUtf8().constData(), nullptr);
    worksheet_write_number(sheet, 1, 0, day, date);
    worksheet_write_number(sheet, 1, 1, moment, stamp);
    worksheet_write_number(sheet, 1, 2, day, stamp);
    worksheet_write_number(sheet, 1, 3, 0.5, time);
    worksheet_write_number(sheet, 1, 4, day, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const QStringList expected = {"2024-03-05", "2024-02-29 13:45:00", "2024-03-05", "12:00:00", "45356"};
    for (const char *name : {"dates.xls", "dates.xlsx"}) {
        SCOPED_TRACE(name);
        const Worksheet read = ReadWorkbook(dir.filePath(QString::fromLatin1(name)));
        // Ends the test if the count is wrong, because at() below must not go past the list.
        ASSERT_EQ(read.rows.size(), 2);
        EXPECT_EQ(read.rows.at(0), captions);
        EXPECT_EQ(read.rows.at(1), expected);
    }
}

// A long reading tells how far it is, and stops when told to.
TEST(WorkbookReader, ALongReadingShowsProgressAndCanBeStopped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("many.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Rows");
    for (int r = 0; r < 3000; ++r)
        worksheet_write_number(sheet, lxw_row_t(r), 0, r, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    QList<std::pair<qint64, qint64>> told;
    WorkbookLimits limits;
    // `told` is captured by reference, so it has to live as long as this callback is in use.
    // Returning true lets the reading go on.
    limits.progress = [&told](qint64 done, qint64 total) {
        told.append({done, total});
        return true;
    };
    EXPECT_EQ(ReadWorkbook(path, limits).rows.size(), 3000);
    // Ten reports for 3000 rows are a lower bound; the exact number is left open so that the
    // reporting interval may change.
    ASSERT_GE(told.size(), 10);
    for (int i = 1; i < told.size(); ++i) {
        // Strictly more each time: the same position is never reported twice in a row, and no
        // later report passes its total.
        EXPECT_GT(told[i].first, told[i - 1].first);
        EXPECT_LE(told[i].first, told[i].second);
    }

    int calls = 0;
    // The first call gives 1 < 2 and goes on, the second gives 2 < 2 and stops. A count of exactly
    // 2 afterwards shows that the callback is not asked again once it has said stop.
    limits.progress = [&calls](qint64, qint64) { return ++calls < 2; };
    EXPECT_EQ(reasonFor(path, limits), WorkbookReadCancelled);
    EXPECT_EQ(calls, 2);
    // The .xls child is stopped the same way.
    limits.progress = [](qint64, qint64) { return false; };
    EXPECT_EQ(reasonFor(dataFile("lines.xls"), limits), WorkbookReadCancelled);
}

TEST(WorkbookReader, DateTextsOfSerialNumbers)
{
    // Serial 1 is 1900-01-01. The 1900 calendar has a 29 February that never existed, at 60, so 61
    // is 1 March. The 1904 calendar starts at 0 and lies 1462 days behind: 43894 + 1462 = 45356,
    // the same 2024-03-05. 45356.999999 is less than a tenth of a second before midnight and
    // becomes the next day. Numbers below the calendar or beyond the year 9999 give an empty text.
    const struct {
        double serial;
        bool date1904;
        bool timeOnly;
        const char *text;
    } cases[] = {
        {45356, false, false, "2024-03-05"},
        {45356.999999, false, false, "2024-03-06"}, // rounds to the next midnight
        {45351.25, false, false, "2024-02-29 06:00:00"},
        {1, false, false, "1900-01-01"},
        {60, false, false, "1900-02-29"},
        {61, false, false, "1900-03-01"},
        {0, true, false, "1904-01-01"},
        {43894, true, false, "2024-03-05"},
        {0.75, false, true, "18:00:00"},
        {-1, false, false, ""},
        {3e6, false, false, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WorkbookDateText(c.serial, c.date1904, c.timeOnly), QString::fromLatin1(c.text)) << c.serial;
    // A date-time text from the .xls side loses its time just when that is midnight, which matches
    // the "Midnight" column of the date test.
    EXPECT_EQ(WorkbookXlsDateText("2024-03-05 00:00:00"), "2024-03-05");
    EXPECT_EQ(WorkbookXlsDateText("2024-03-05 00:00:01"), "2024-03-05 00:00:01");
}

TEST(WorkbookReader, WritesNumbersInTheirShortestForm)
{
    // The sum 0.1 + 0.2 is really 0.30000000000000004, so the text cannot carry all 17 digits of a
    // double. A 13-digit bar code still comes out in full, negative zero loses its sign, and 1e15
    // already takes the exponent form.
    const std::pair<double, const char *> cases[] = {
        {2.0, "2"},
        {123.0, "123"},
        {-0.0, "0"},
        {2.25, "2.25"},
        {0.1 + 0.2, "0.3"},
        {-7.5, "-7.5"},
        {6901234567890.0, "6901234567890"},
        {1e15, "1e+15"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(WorkbookNumberText(value), QString::fromLatin1(text)) << value;
}
} // namespace

// ---------------------------------------------------------------- .xls in a child process

// The child's answer read back: cells, the child's reason, and every answer
// that is cut short or malformed refused with a reason.
TEST(XlsDump, AnswerReadBack)
{
    using namespace workbook_detail;
    // A blank cell inside a row and a wholly empty row are included because they must be rebuilt
    // from the positions of the cells around them; the answer may not contain empty cells.
    const Worksheet sheet{QStringLiteral("Lines"), {{"Code", "", "Price"}, {}, {"A1", "5"}}};
    const QByteArray whole = writeXlsDump(sheet);
    const Worksheet back = parseXlsDump(whole, {});
    EXPECT_EQ(back.name, "Lines");
    EXPECT_EQ(back.rows, sheet.rows);

    const QByteArray name = xlsDumpRecord(XlsDumpName, "S");
    const QByteArray end = xlsDumpRecord(XlsDumpEnd, {});
    // A cell's content is its row and its column, four bytes each with the high byte first, and
    // then the text. Anything under eight bytes, like the "1234" below, cannot even hold the
    // position.
    auto cell = [](quint32 r, quint32 c, const QByteArray &text) {
        QByteArray p(8, 0);
        qToBigEndian(r, p.data());
        qToBigEndian(c, p.data() + 4);
        return xlsDumpRecord(XlsDumpCell, p + text);
    };
    const QString damaged = QStringLiteral("The workbook is damaged (the .xls reader gave no readable answer).");
    WorkbookLimits small;
    // Rows count from 0, so row 10 is the eleventh. Row 0xffffffff is there because adding 1 to it
    // in 32 bits gives 0, which would slip under the limit.
    small.maxRows = 10;
    struct Case {
        const char *label;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"the child's reason", xlsDumpRecord(XlsDumpError, "The workbook is protected by a password."),
         "The workbook is protected by a password."},
        {"nothing", {}, damaged},
        {"no end", name + cell(0, 0, "A"), damaged},
        {"cut inside a record", whole.left(whole.size() - 3), damaged},
        {"length beyond the end", name + QByteArray("C\x7f\xff\xff\xff", 5), damaged},
        {"a record after the end", name + end + end, damaged},
        {"a cell before the name", cell(0, 0, "A") + name + end, damaged},
        {"an unknown record", name + xlsDumpRecord(XlsDumpRecord('X'), "") + end, damaged},
        {"an empty cell", name + cell(0, 0, "") + end, damaged},
        {"a short cell", name + xlsDumpRecord(XlsDumpCell, "1234") + end, damaged},
        {"a row beyond the limit", name + cell(10, 0, "A") + end, "The worksheet has more than 10 rows."},
        {"a row far beyond", name + cell(0xffffffffu, 0, "A") + end, "The worksheet has more than 10 rows."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            parseXlsDump(c.bytes, small);
            // Reached only when a malformed answer was accepted; the loop then goes on to the
            // other cases.
            ADD_FAILURE() << "read";
        } catch (const SheetError &e) {
            EXPECT_EQ(e.message(), c.error);
        }
    }
}

// A child that crashes, hangs or prints nonsense gives a reason, never a
// crash of the program; the damaged file that makes FreeXL read past a
// buffer is read or refused in the child.
TEST(XlsDump, ChildFaultsBecomeReasons)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a shell script that stands in for the .xls reader and returns its path. Each body
    // imitates one way for a child process to go wrong.
    auto script = [&dir](const char *name, const char *body) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n") + body + "\n");
        // Closed before it is run: this writes out the buffered text, and Linux refuses to execute
        // a file that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    const QString xls = dataFile("lines.xls");
    struct Case {
        const char *label;
        QString program;
        QString error;
    } cases[] = {
        {"crash", script("crash.sh", "kill -SEGV $$"), "The workbook is damaged (the .xls reader stopped on it)."},
        {"hang", script("hang.sh", "exec sleep 30"), "Reading the workbook took longer than 0.5 seconds."},
        {"failure", script("fail.sh", "exit 3"), "The workbook is damaged (the .xls reader failed, status 3)."},
        {"nonsense", script("junk.sh", "printf 'hello'"),
         "The workbook is damaged (the .xls reader gave no readable answer)."},
        {"flood", script("flood.sh", "exec yes"), "The worksheet holds more than 1 MB of text."},
    };
    WorkbookLimits limits;
    // Half a second keeps the "hang" case short, and 1 MiB is reached quickly by the endless
    // output of "flood". Both numbers reappear in the expected messages, so they have to be
    // changed together.
    limits.xlsTimeoutMs = 500;
    limits.maxUncompressedBytes = 1024 * 1024;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The setting is not tied to one reading: it stays for later calls of ReadWorkbook until
        // it is set again.
        workbook_detail::setXlsDumpProgram(c.program);
        try {
            ReadWorkbook(xls, limits);
            ADD_FAILURE() << "read";
        } catch (const SheetError &e) {
            EXPECT_EQ(e.message(), c.error);
        }
    }
    // Back to the usual reader, or the checks below and later tests would run the last script.
    // value() gives an empty text when the row or cell is absent, so a short result fails the
    // comparison and does not crash.
    workbook_detail::setXlsDumpProgram(QString());
    EXPECT_EQ(ReadWorkbook(xls).rows.value(1).value(0), "A1");
    // Both outcomes pass, rows or a SheetError with a reason, because what the overread finds in
    // memory is not predictable. The point is that the test program itself is still running
    // afterwards.
    try {
        ReadWorkbook(dataFile("freexl_overread.xls"));
    } catch (const SheetError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}
