/*
 * Saves workbooks into temporary folders, then unzips single parts of them and matches the XML as
 * text, so the checks depend on exact cell markup. The writer is used in a fixed order: a path for
 * the constructor, setColumns, addRow, then commit, which puts the finished workbook at that path.
 * A writer dropped without commit, or a commit that throws, must leave the folder as it was. A
 * table of names checks how a chosen name gets its .xlsx ending.
 */
#include "platform/sheet/SheetError.h"
#include "platform/sheet/XlsxWriter.h"

#include "TestUtil.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/platform/sheet/ZipEntry.h"

namespace
{
QString zipEntry(const QString &file, const QString &entry)
{
    return QString::fromUtf8(ziptest::zipEntry(file, entry));
}

// Hidden files are listed too, so a temporary file left beside the workbook would make the
// comparison fail.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(XlsxWriter, WritesTypedCellsUnderAHeader)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("grid.xls"); // the name is kept as given
    // The path already holds 5000 bytes that are no workbook; the PK check after commit shows that
    // they were replaced.
    writeFile(file, QByteArray(5000, 'x'));
    {
        XlsxWriter w(file);
        w.setColumns(
            {{QString::fromUtf8("编码"), 120}, {"Price", 0}, {"Date", 0}, {"Stamp", 0}, {"Flag", 0}});
        w.addRow({QString::fromUtf8("电脑"), 12.5, QDate(2024, 3, 5),
                  QDateTime(QDate(2024, 3, 5), QTime(12, 0)), true});
        w.addRow({QVariant(), qint64(42), QDate(1800, 1, 2), QVariant(), QByteArray("\x01\xAB", 2)});
        // The header counts as a row: 1 + 2 added rows = 3, and the first addRow fills sheet row
        // 2.
        EXPECT_EQ(w.rowCount(), 3);
        w.commit();
    }
    EXPECT_TRUE(readFile(file).startsWith("PK"));
    EXPECT_EQ(entries(dir.path()), QStringList{"grid.xls"});

    const QString sheet = zipEntry(file, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(sheet.contains(QString::fromUtf8("<t>编码</t>"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QString::fromUtf8("<t>电脑</t>")));
    EXPECT_TRUE(sheet.contains(R"(<c r="B2" s="2"><v>12.5</v></c>)") ||
                sheet.contains(R"(<c r="B2"><v>12.5</v></c>)"))
        << sheet.toStdString();
    // 2024-03-05 is day 45356 of the spreadsheet's calendar; noon is half a day.
    EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="C2" s="\d+"><v>45356</v></c>)")));
    EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="D2" s="\d+"><v>45356.5</v></c>)")));
    EXPECT_TRUE(sheet.contains(R"(<c r="E2" t="b"><v>1</v></c>)"));
    EXPECT_FALSE(sheet.contains(R"(r="A3")")) << "a NULL value is an empty cell";
    EXPECT_TRUE(sheet.contains(R"(<v>42</v>)"));
    EXPECT_TRUE(sheet.contains("<t>1800-01-02</t>")) << "a date before 1900 is text";
    EXPECT_TRUE(sheet.contains("<t>01AB</t>"));
    EXPECT_TRUE(
        sheet.contains(QRegularExpression(R"(<col min="1" max="1" width="[0-9.]+" customWidth="1"/>)")));

    const QString styles = zipEntry(file, "xl/styles.xml");
    EXPECT_TRUE(styles.contains(R"(formatCode="yyyy-mm-dd")"));
    EXPECT_TRUE(styles.contains(R"(formatCode="yyyy-mm-dd hh:mm:ss")"));
}

TEST(XlsxWriter, CutsTextAtTheCellLimitInsteadOfFailing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("long.xlsx");
    XlsxWriter w(file);
    w.setColumns({{"Memo", 0}}, false);
    // An emoji takes two QString units but counts as one character towards the limit. After
    // MaxTextLength - 1 letters one character still fits, so the first emoji stays whole and the
    // second is cut, as the closing tag right behind it proves.
    w.addRow({QString(XlsxWriter::MaxTextLength - 1, 'a') + QString::fromUtf8("😀😀")});
    w.commit();
    const QString sheet = zipEntry(file, "xl/worksheets/sheet1.xml");
    const QString expected = QString(XlsxWriter::MaxTextLength - 1, 'a') + QString::fromUtf8("😀") + "</t>";
    EXPECT_TRUE(sheet.contains(expected));
}

TEST(XlsxWriter, LeavesNoFileWhenItFails)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("old.xlsx");
    writeFile(existing, "old");
    {
        XlsxWriter abandoned(existing);
        abandoned.setColumns({{"A", 0}});
        abandoned.addRow({1});
    }
    EXPECT_EQ(readFile(existing), "old");
    EXPECT_EQ(entries(dir.path()), QStringList{"old.xlsx"});

    EXPECT_THROW(XlsxWriter(dir.filePath("missing/grid.xlsx")), SheetError);

    // The folder goes away before the workbook is completed.
    ASSERT_TRUE(QDir(dir.path()).mkdir("gone"));
    XlsxWriter w(dir.filePath("gone/grid.xlsx"));
    w.setColumns({{"A", 0}});
    w.addRow({1});
    ASSERT_TRUE(QDir(dir.filePath("gone")).removeRecursively());
    EXPECT_THROW(w.commit(), SheetError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone")));
    // A failed commit cannot be repeated into a success: the second call throws as well.
    EXPECT_THROW(w.commit(), SheetError);
}
} // namespace

TEST(WorkbookExportFileName, TheChosenNameEndsInXlsxOnce)
{
    struct Case {
        const char *chosen, *written;
    };
    // The ending is compared without regard to case: .xls and .xlsx become .xlsx, while .txt stays
    // and gains .xlsx after it. A folder called d.xls keeps its name.
    const Case cases[] = {
        {"a", "a.xlsx"},     {"a.xls", "a.xlsx"},     {"a.XLSX", "a.xlsx"},         {"a.xlsx", "a.xlsx"},
        {"a.XLS", "a.xlsx"}, {"a.txt", "a.txt.xlsx"}, {"/d.xls/a", "/d.xls/a.xlsx"}};
    for (const Case &c : cases)
        EXPECT_EQ(WorkbookExportFileName(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.written))
            << c.chosen;
}
