/*
 * Follows a check file of "code,quantity" lines from single line to file on disk. ParseCheckLine
 * sorts one line into entry, skip or error, ParseCheckText collects entries up to the first error,
 * DecodeCheckText turns bytes into text, and ReadCheckFile is tried on real files in a temporary
 * folder. Faults in the content come back as an error text in the result, whereas an unknown code
 * page throws SheetError.
 */
#include "platform/sheet/CheckFile.h"
#include "platform/sheet/LegacyCodec.h"
#include "platform/sheet/SheetError.h"

#include "TestUtil.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{
TEST(CheckFile, ReadsEachKindOfLine)
{
    // The line is split at its first comma and both halves are trimmed, so "A,1,000" has the
    // quantity text "1,000" and fails as a number. An empty quantity skips the line, while an
    // empty code before a quantity is an error. Codes stay text: "00123" keeps its zeros.
    const struct {
        const char *line;
        CheckLine::Kind kind;
        const char *code;
        double quantity;
        const char *error;
    } cases[] = {
        {"A,3", CheckLine::Entry, "A", 3, ""},
        {"", CheckLine::Skip, "", 0, ""},
        {"A,", CheckLine::Skip, "", 0, ""},
        {"A, \r", CheckLine::Skip, "", 0, ""},
        {"   \r", CheckLine::Skip, "", 0, ""},
        {"A", CheckLine::Error, "", 0, "Line 7: \"A\" has no comma between code and quantity."},
        {"A,x", CheckLine::Error, "", 0, "Line 7: \"x\" is not a valid number."},
        {" 6901234567890 , 2.5\r", CheckLine::Entry, "6901234567890", 2.5, ""},
        {"00123,-1", CheckLine::Entry, "00123", -1, ""},
        {",3", CheckLine::Error, "", 0, "Line 7: the code before the comma is missing."},
        {"A,1,000", CheckLine::Error, "", 0, "Line 7: \"1,000\" is not a valid number."},
        {"A,inf", CheckLine::Error, "", 0, "Line 7: \"inf\" is not a valid number."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const CheckLine line = ParseCheckLine(QString::fromUtf8(c.line), 7);
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.entry.code, QString::fromUtf8(c.code));
        EXPECT_DOUBLE_EQ(line.entry.quantity, c.quantity);
        EXPECT_EQ(line.error, QString::fromUtf8(c.error));
    }
}

TEST(CheckFile, KeepsEntriesInOrderAndStopsAtTheFirstUnreadableLine)
{
    // Equal codes stay two entries: placing them adds up the line's quantity.
    CheckFileContent content = ParseCheckText("A,3\r\n\r\nB,1\r\nA,2\r\n");
    ASSERT_EQ(content.entries.size(), 3);
    EXPECT_EQ(content.entries[0].code, "A");
    EXPECT_EQ(content.entries[0].quantity, 3);
    EXPECT_EQ(content.entries[2].code, "A");
    EXPECT_EQ(content.entries[2].quantity, 2);
    EXPECT_EQ(content.entries[2].lineNumber, 4);
    EXPECT_TRUE(content.error.isEmpty());

    // The entry before the bad line is kept and "B,1" after it is not read, so callers must look
    // at `error` even when there are entries.
    content = ParseCheckText("A,3\nA\nB,1\n");
    ASSERT_EQ(content.entries.size(), 1);
    EXPECT_EQ(content.entries[0].code, "A");
    EXPECT_EQ(content.error, "Line 2: \"A\" has no comma between code and quantity.");
}

TEST(CheckFile, ReadsUtf8ElseTheLegacyCodePage)
{
    const QString text = QString::fromUtf8("商品,1\n");
    // UTF-8 is tried first, with or without a byte order mark, and the mark is not part of the
    // text.
    EXPECT_EQ(DecodeCheckText("\xEF\xBB\xBF" + text.toUtf8(), "GBK"), text);
    EXPECT_EQ(DecodeCheckText(text.toUtf8(), "GBK"), text);
    const QByteArray gbk = LegacyCodec("GBK").encode(text);
    // If both encodings gave the same bytes, the next check would pass without ever reaching the
    // GBK branch.
    ASSERT_NE(gbk, text.toUtf8());
    EXPECT_EQ(DecodeCheckText(gbk, "GBK"), text);
    EXPECT_THROW(DecodeCheckText(gbk, "NO-SUCH-PAGE"), SheetError);
}

TEST(CheckFile, LegacyDecodingReplacesUndefinedBytes)
{
    // The literal below is in two pieces because a hex escape takes in every hex digit that
    // follows: "\xFFb" would be one escape, not 0xFF and "b".
    const LegacyCodec gbk("GBK");
    // 0xFF is no GBK byte; 0xB5 alone is the first half of one, cut off.
    EXPECT_EQ(gbk.decode(QByteArray("a\xFF"
                                    "b\xB5",
                                    4)),
              QString::fromUtf8("a\uFFFDb\uFFFD"));
    EXPECT_EQ(gbk.decode({}), QString());
}

TEST(CheckFile, ReadsAFileAndRefusesMissingAndOversizedOnes)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("ok.txt"), "A,3\nB,2\n");
    const CheckFileContent ok = ReadCheckFile(dir.filePath("ok.txt"), "GBK");
    EXPECT_EQ(ok.entries.size(), 2);
    EXPECT_TRUE(ok.error.isEmpty());

    // The result carries the reason here instead of an exception, and it names the file without
    // its folder.
    const CheckFileContent missing = ReadCheckFile(dir.filePath("none.txt"), "GBK");
    EXPECT_TRUE(missing.entries.isEmpty());
    EXPECT_TRUE(missing.error.startsWith("The file \"none.txt\" cannot be opened"))
        << missing.error.toStdString();

    // One byte over the limit, with a valid first line, so the empty entry list shows that an
    // oversized file is not read in part.
    QFile big(dir.filePath("big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("A,3\n");
    big.resize(MaxCheckFileBytes + 1);
    big.close();
    const CheckFileContent oversized = ReadCheckFile(big.fileName(), "GBK");
    EXPECT_TRUE(oversized.entries.isEmpty());
    EXPECT_EQ(oversized.error, "The file is larger than 16 MB.");
}
} // namespace
