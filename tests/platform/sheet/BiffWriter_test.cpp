/*
 * Compares the bytes a BiffWriter sends to its device with expected hex. The record tests go
 * through written(), which gives a writer a fresh memory buffer, runs a small function on it and
 * returns what arrived. A table of single records runs as a parameterised suite, so a wrong one
 * fails under its own name, while later tests loop over local tables. They cover which record a
 * number gets, how label text is converted and cut, and which cells, code pages and devices end in
 * a SheetError.
 */
#include "platform/sheet/BiffWriter.h"
#include "platform/sheet/SheetError.h"

#include <QBuffer>
#include <QRegularExpression>

#include <cmath>

#include <functional>

namespace
{
// Expected bytes are written as hex; blanks only group them for reading.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Nothing is added to what `write` produces: the constructor itself sends no bytes, as the "eof"
// case with its bare four-byte record shows.
QByteArray written(const std::function<void(BiffWriter &)> &write, const QString &codePage = "GBK")
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BiffWriter w(buffer, codePage);
    write(w);
    return buffer.data();
}

struct RecordCase {
    const char *name;
    std::function<void(BiffWriter &)> write;
    const char *bytes;
};

// A record is a two-byte type, a two-byte length and the content, low byte first. In the label at
// (1, 2), 0A00 announces 10 bytes: row, column, two zero bytes and the text length, two bytes
// each, then the 2 bytes of "Ab". The text length counts bytes, not characters, so four Chinese
// characters give 0800.
const RecordCase recordCases[] = {
    {"bof and code page", [](BiffWriter &w) { w.writeBof(); }, "0908 0800 0000 1000 0000 0000 4200 0200 A803"},
    {"eof", [](BiffWriter &w) { w.writeEof(); }, "0A00 0000"},
    {"label", [](BiffWriter &w) { w.writeLabel(1, 2, "Ab"); }, "0402 0A00 0100 0200 0000 0200 4162"},
    {"empty label", [](BiffWriter &w) { w.writeLabel(0, 0, ""); }, "0402 0800 0000 0000 0000 0000"},
    {"chinese label", [](BiffWriter &w) { w.writeLabel(0, 1, "电脑配件"); },
     "0402 1000 0000 0100 0000 0800 B5E7 C4D4 C5E4 BCFE"},
    {"number", [](BiffWriter &w) { w.writeNumber(3, 4, 1.5); },
     "0302 0E00 0300 0400 0000 0000 0000 0000 F83F"},
    {"rk -5 is -18", [](BiffWriter &w) { w.writeRk(0, 0, -5); }, "7E02 0A00 0000 0000 0000 EEFF FFFF"},
    {"rk in the last cell", [](BiffWriter &w) { w.writeRk(65535, 255, 1); },
     "7E02 0A00 FFFF FF00 0000 0600 0000"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RecordCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << c.name;
}

class BiffRecords : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(BiffRecords, AreWrittenByteForByte)
{
    // Both sides become spaced hex, so that a mismatch can be read byte by byte.
    EXPECT_EQ(written(GetParam().write).toHex(' '), hex(GetParam().bytes).toHex(' '));
}

// Test names may hold only letters, digits and underscores, and must differ within the suite. "rk
// -5 is -18" becomes "rk__5_is__18", so two case names that differ just in punctuation would
// collide.
INSTANTIATE_TEST_SUITE_P(All, BiffRecords, ::testing::ValuesIn(recordCases), [](const auto &info) {
    QString n = QString::fromLatin1(info.param.name);
    n.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    return n.toStdString();
});

// Integers take the smallest record that holds them exactly.
TEST(BiffWriter, IntegersGoAsRkThenNumberThenText)
{
    struct Case {
        qint64 value;
        const char *bytes;
    };
    // An RK keeps an integer as value * 4 + 2 in 32 signed bits, so -5 is stored as -18 and 0 as
    // 2. That leaves 30 bits for the value: RkMax gives 7FFFFFFE, and one more moves on to the
    // eight-byte double of a NUMBER record. The last case is a label of 16 digits, hence length 8
    // + 16 = 24, or 1800.
    const Case cases[] = {
        {0, "7E02 0A00 0000 0000 0000 0200 0000"},
        {BiffWriter::RkMax, "7E02 0A00 0000 0000 0000 FEFF FF7F"},
        {BiffWriter::RkMin, "7E02 0A00 0000 0000 0000 0200 0080"},
        {qint64(BiffWriter::RkMax) + 1, "0302 0E00 0000 0000 0000 0000 0000 0000 C041"},
        {qint64(BiffWriter::RkMin) - 1, "0302 0E00 0000 0000 0000 0000 8000 0000 C0C1"},
        {BiffWriter::MaxExactInteger, "0302 0E00 0000 0000 0000 0000 0000 0000 4043"},
        // Beyond 2^53 a double would change the last digits: text keeps them.
        {BiffWriter::MaxExactInteger + 1,
         "0402 1800 0000 0000 0000 1000 3930 3037 3139 3932 3534 3734 3039 3933"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(written([&](BiffWriter &w) { w.writeInteger(0, 0, c.value); }).toHex(' '),
                  hex(c.bytes).toHex(' '))
            << c.value;
}

TEST(BiffWriter, NumbersACellCannotShowGoAsText)
{
    // The label's length field has to match the word: 8 + 3 = 11 (0B00) for "NaN" and 8 + 4 = 12
    // (0C00) for "-INF".
    EXPECT_EQ(written([](BiffWriter &w) { w.writeNumber(0, 0, std::nan("")); }),
              hex("0402 0B00 0000 0000 0000 0300") + "NaN");
    EXPECT_EQ(written([](BiffWriter &w) { w.writeNumber(0, 0, -HUGE_VAL); }),
              hex("0402 0C00 0000 0000 0000 0400") + "-INF");
}

// The text of a label in the legacy code page: replacements and the 255-byte cut.
TEST(BiffWriter, LabelTextIsConvertedAndCutAtACharacterBoundary)
{
    const QString zhong = QString::fromUtf8("中"); // two bytes in GBK
    struct Case {
        const char *name;
        QString codePage;
        QString text;
        QByteArray bytes;
    };
    // A character the code page lacks becomes one "?". The cut drops a whole character when only
    // half of it fits: "a" with 127 two-byte characters is 1 + 254 = 255 bytes and stays whole,
    // but "aa" with 127 would be 256, so 126 remain and the label ends at 254 bytes.
    const Case cases[] = {
        {"four Chinese characters", "GBK", QString::fromUtf8("电脑配件"), hex("B5E7 C4D4 C5E4 BCFE")},
        {"character GBK lacks", "GBK", QString::fromUtf8("a😀b"), "a?b"},
        {"lone surrogate", "GBK", QString(QChar(0xD800)) + "x", "?x"},
        {"other code page", "CP1252", QString::fromUtf8("café 中"), hex("636166E9203F")},
        {"long ASCII", "GBK", QString(300, 'a'), QByteArray(255, 'a')},
        {"long Chinese", "GBK", zhong.repeated(200), hex("D6D0").repeated(127)},
        {"fills 255 exactly", "GBK", "a" + zhong.repeated(127), "a" + hex("D6D0").repeated(127)},
        {"last character would split", "GBK", "aa" + zhong.repeated(127), "aa" + hex("D6D0").repeated(126)},
    };
    for (const Case &c : cases) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        BiffWriter w(buffer, c.codePage);
        EXPECT_EQ(w.labelBytes(c.text).toHex(' '), c.bytes.toHex(' ')) << c.name;
        w.writeLabel(0, 0, c.text);
        const QByteArray record = buffer.data();
        // The text length sits at offset 10, after 4 bytes of header and 6 of row, column and zero
        // bytes. It must agree with the bytes that follow, or a reader would lose its place in the
        // stream.
        const int n = quint8(record[10]) | quint8(record[11]) << 8;
        EXPECT_EQ(n, c.bytes.size()) << c.name;
        EXPECT_EQ(record.size(), 12 + n) << c.name;
    }
}

TEST(BiffWriter, CellsBeyondTheFormatAreRefusedAndNothingIsWritten)
{
    // One step outside each edge: rows run from 0 to 65535 and columns from 0 to 255. The buffer
    // must stay empty after the throw, so the position is checked before even a header goes out.
    const std::pair<int, int> cells[] = {{-1, 0}, {65536, 0}, {0, -1}, {0, 256}};
    for (auto [row, column] : cells) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        BiffWriter w(buffer);
        EXPECT_THROW(w.writeLabel(row, column, "x"), SheetError) << row << "," << column;
        EXPECT_THROW(w.writeNumber(row, column, 1), SheetError) << row << "," << column;
        EXPECT_THROW(w.writeRk(row, column, 1), SheetError) << row << "," << column;
        EXPECT_TRUE(buffer.data().isEmpty());
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BiffWriter w(buffer);
    // Unlike writeInteger, writeRk does not fall back to a wider record; a value out of range is
    // an error.
    EXPECT_THROW(w.writeRk(0, 0, BiffWriter::RkMax + 1), SheetError);
    EXPECT_TRUE(buffer.data().isEmpty());
}

// The CODEPAGE record after the BOF names the code page of the labels, so
// that readers need not guess it.
TEST(BiffWriter, TheCodePageRecordNamesTheSetting)
{
    struct Case {
        const char *codePage;
        const char *record;
    };
    // The last two bytes are the code page number, low byte first: A803 is 0x03A8 = 936. Several
    // spellings lead to one number, in either case of letters, as with "GBK", "gb2312" and
    // "CP936".
    const Case cases[] = {
        {"GBK", "4200 0200 A803"},      {"gb2312", "4200 0200 A803"},    {"CP936", "4200 0200 A803"},
        {"BIG5", "4200 0200 B603"},     {"UTF-8", "4200 0200 E9FD"},     {"utf8", "4200 0200 E9FD"},
        {"GB18030", "4200 0200 98D6"},  {"Shift_JIS", "4200 0200 A403"}, {"EUC-KR", "4200 0200 B503"},
        {"CP1252", "4200 0200 E404"},   {"windows-1250", "4200 0200 E204"}, {"CP1258", "4200 0200 EA04"},
        {"ASCII", "4200 0200 6F01"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(written([](BiffWriter &w) { w.writeBof(); }, c.codePage).mid(12).toHex(' '), hex(c.record).toHex(' '))
            << c.codePage;
    // A code page iconv knows but an .xls file cannot name is refused.
    for (const char *codePage : {"ISO-8859-15", "CP1259", "CP125", "KOI8-R"}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // The refusal comes from the constructor, before any byte is written. ADD_FAILURE lets the
        // loop go on to the remaining names, where FAIL would leave the test.
        try {
            BiffWriter w(buffer, codePage);
            ADD_FAILURE() << codePage << " was accepted";
        } catch (const SheetError &e) {
            // Either reason will do, because which names iconv knows differs between systems.
            EXPECT_TRUE(e.message().contains("cannot be named in an .xls file") ||
                        e.message().contains("is not known to this system"))
                << e.message().toStdString();
        }
    }
}

TEST(BiffWriter, UnknownCodePageAndWriteErrorsAreReported)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        BiffWriter w(buffer, "NO-SUCH-CODEPAGE");
        FAIL() << "an unknown code page was accepted";
    } catch (const SheetError &e) {
        EXPECT_TRUE(e.message().contains("NO-SUCH-CODEPAGE")) << e.message().toStdString();
    }
    EXPECT_THROW(BiffWriter(buffer, ""), SheetError);

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A writer can be made on a device that takes no data; the error appears with the first
    // record.
    BiffWriter w(readOnly);
    EXPECT_THROW(w.writeBof(), SheetError);
}
} // namespace
