// The scale price files, byte for byte: each make's record layout with its
// CR CR LF endings and a name in GBK, and what stops an export.
#include "masterdata/labels/ScaleFiles.h"
#include "platform/sheet/LegacyCodec.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const QList<ScaleRow> Apple{{"00015", "Apple", 12.5}};
// Two rows, the second with a Chinese name (GBK B9 FB = 果).
const QList<ScaleRow> Two{{"00015", "Apple", 12.5}, {"00002", QString::fromUtf8("果"), 3}};

// Builds the file for rows that must pass the check first, with one codec for both steps. The
// check answers acceptable rows with an empty string. It stands in an EXPECT because GoogleTest's
// ASSERT macros return without a value and do not compile in a function that returns bytes; after
// a refusal the bytes are still built and compared.
QByteArray bytes(ScaleMake make, const QList<ScaleRow> &rows)
{
    LegacyCodec gbk("GBK");
    EXPECT_EQ(CheckScaleRows(make, rows, gbk), QString());
    return ScaleFileBytes(make, rows, gbk);
}

} // namespace

// Whole files are compared, so a shifted column, another separator or a missing row fails. The
// price 12.5 shows the forms in use: 0001250, its cents padded to seven digits, for DigiSm80 and
// Dingjian; bare cents, 1250, for Shitian; and the text 12.5 for Taihang and Tuoliduo. DigiSm80
// also carries the whole part as 00012.
TEST(ScaleFiles, GoldenRecords)
{
    struct Case {
        ScaleMake make;
        QList<ScaleRow> rows;
        QByteArray expected;
    };
    // Written as raw bytes, so the expected records do not depend on the codec that encodes the
    // name in the actual ones.
    const QByteArray guo("\xB9\xFB");
    const Case cases[] = {
        {ScaleMake::DigiSm80, Apple, "0000150001250013900015000120000Apple@ @\r\r\n"},
        {ScaleMake::Tuoliduo, Apple, "00015,00015,0,12.5,0,0,0,0,0,0,0,0,0,Apple,\r\r\n"},
        {ScaleMake::DigiSm80, Two,
         "0000150001250013900015000120000Apple@ @\r\r\n"
         "0000020000300013900002000030000" + guo + "@ @\r\r\n"},
        {ScaleMake::Dingjian, Two,
         "1,Apple,0,00015,0,0001250,4,0,0.000,0,0,0.000,0,0,0,0,0,0,0\r\r\n"
         "2," + guo + ",0,00002,0,0000300,4,0,0.000,0,0,0.000,0,0,0,0,0,0,0\r\r\n"},
        {ScaleMake::Shitian, Two,
         "00015,0,39,1250,0,00015,2,Apple\r\r\n"
         "00002,0,39,300,0,00002,2," + guo + "\r\r\n"},
        {ScaleMake::Taihang, Two,
         "00015,3900015,Apple,12.5,0,0,0,0,0,22,0,0,0,0,0,????????\r\r\n"
         "00002,3900002," + guo + ",3,0,0,0,0,0,22,0,0,0,0,0,????????\r\r\n"},
        {ScaleMake::Tuoliduo, Two,
         "00015,00015,0,12.5,0,0,0,0,0,0,0,0,0,Apple,\r\r\n"
         "00002,00002,0,3,0,0,0,0,0,0,0,0,0," + guo + ",\r\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(ScaleMakeName(c.make).toStdString());
        EXPECT_EQ(bytes(c.make, c.rows), c.expected);
    }
}

// Sends each price through the four conversions the records draw on. For 12.5 the cents are 1250;
// price7 pads them to 0001250, and int5 pads the whole part to 00012. The whole part is cut, not
// rounded: 99999.99 stays 99999.
TEST(ScaleFiles, PriceFields)
{
    struct Case {
        double price;
        const char *price7, *int5, *text, *cents;
    };
    // 99999.99 gives 9999999 cents, the most that seven digits hold. 1234.5678 is 123456.78 cents
    // and rounds to 123457, while its text keeps all four decimals. As text 0.0001 survives, but
    // 0.00001 becomes 0.
    const Case cases[] = {
        {12.5, "0001250", "00012", "12.5", "1250"},
        {0, "0000000", "00000", "0", "0"},
        {99999.99, "9999999", "99999", "99999.99", "9999999"},
        {0.015, "0000002", "00000", "0.015", "2"}, // cents round half away from zero
        {1234.5678, "0123457", "01234", "1234.5678", "123457"},
        // Plain text, never an exponent nor a minus sign.
        {0.00001, "0000000", "00000", "0", "0"},
        {-0.0, "0000000", "00000", "0", "0"},
        {0.0001, "0000000", "00000", "0.0001", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(ScalePrice7(c.price), c.price7);
        EXPECT_EQ(ScaleInt5(c.price), c.int5);
        EXPECT_EQ(ScalePriceText(c.price), c.text);
        EXPECT_EQ(ScaleCents(c.price), c.cents);
    }
}

// Each refusal is compared as a whole message, because it has to name the row at fault. In the
// first case the good row 00015 comes before 1234, so a check that looked at the first row alone
// would fail.
TEST(ScaleFiles, WhatStopsAnExport)
{
    struct Case {
        const char *what;
        ScaleMake make;
        QList<ScaleRow> rows;
        QString expected; // empty: accepted
    };
    // The sign, blank and full-width codes are five characters long, so they pass the length rule
    // and reach the digit rule. The price limits apply to the price itself, not to its rounded
    // cents: -0.004 would round to 0 and is still refused. The forbidden separator depends on the
    // make: "@" for DigiSm80, a comma for Tuoliduo and Taihang.
    const Case cases[] = {
        {"four characters", ScaleMake::Tuoliduo, {{"00015", "Apple", 1}, {"1234", "Pear", 1}},
         QString::fromUtf8("1234 长度不为5位，不能导出！")},
        {"letters", ScaleMake::Tuoliduo, {{"0001A", "Apple", 1}}, QString::fromUtf8("电子称导出必须为数字！")},
        {"a sign", ScaleMake::DigiSm80, {{"+1234", "Apple", 1}}, QString::fromUtf8("电子称导出必须为数字！")},
        {"blank", ScaleMake::DigiSm80, {{" 1234", "Apple", 1}}, QString::fromUtf8("电子称导出必须为数字！")},
        {"full-width digits", ScaleMake::Shitian, {{QString::fromUtf8("１２３４５"), "Apple", 1}},
         QString::fromUtf8("电子称导出必须为数字！")},
        {"price 100000", ScaleMake::Tuoliduo, {{"00015", "Apple", 100000}},
         "The sale price of 00015 Apple lies outside 0 to 99999.99: the scale file cannot hold it."},
        {"negative price", ScaleMake::Dingjian, {{"00015", "Apple", -1}},
         "The sale price of 00015 Apple lies outside 0 to 99999.99: the scale file cannot hold it."},
        {"highest price", ScaleMake::Dingjian, {{"00015", "Apple", 99999.99}}, QString()},
        {"a negative price of less than half a cent", ScaleMake::Tuoliduo, {{"00015", "Apple", -0.004}},
         "The sale price of 00015 Apple lies outside 0 to 99999.99: the scale file cannot hold it."},
        {"comma in a name", ScaleMake::Tuoliduo, {{"00015", "Apple, red", 1}},
         "The name of 00015 Apple, red holds \",\" or a line break: the scale file cannot hold it."},
        {"comma for the @ make", ScaleMake::DigiSm80, {{"00015", "Apple, red", 1}}, QString()},
        {"@ for the @ make", ScaleMake::DigiSm80, {{"00015", "a@b", 1}},
         "The name of 00015 a@b holds \"@\" or a line break: the scale file cannot hold it."},
        {"line break", ScaleMake::Taihang, {{"00015", "Apple\nred", 1}},
         "The name of 00015 Apple\nred holds \",\" or a line break: the scale file cannot hold it."},
        {"no layout", ScaleMake::Dahua, {{"00015", "Apple", 1}},
         QString::fromUtf8("The scale make \"大华\" has no file layout: no file was written.")},
        // GBK 81 40 and B0 40: the second byte is "@".
        {"a character ending in @", ScaleMake::DigiSm80, {{"00015", QString::fromUtf8("丂"), 1}},
         QString::fromUtf8("The name of 00015 丂 holds \"@\" or a line break: the scale file cannot hold it.")},
        {"another ending in @", ScaleMake::DigiSm80, {{"00015", QString::fromUtf8("苹果癅"), 1}},
         QString::fromUtf8("The name of 00015 苹果癅 holds \"@\" or a line break: the scale file cannot hold it.")},
        {"the same for a comma make", ScaleMake::Tuoliduo, {{"00015", QString::fromUtf8("丂"), 1}}, QString()},
        // Prices far beyond the range, where the conversion to cents overflowed.
        {"price 9.3e14", ScaleMake::Shitian, {{"00015", "Apple", 9.3e14}},
         "The sale price of 00015 Apple lies outside 0 to 99999.99: the scale file cannot hold it."},
        {"price -9.3e14", ScaleMake::Shitian, {{"00015", "Apple", -9.3e14}},
         "The sale price of 00015 Apple lies outside 0 to 99999.99: the scale file cannot hold it."},
        {"price 1e300", ScaleMake::DigiSm80, {{"00015", "Apple", 1e300}},
         "The sale price of 00015 Apple lies outside 0 to 99999.99: the scale file cannot hold it."},
        {"infinite price", ScaleMake::Taihang, {{"00015", "Apple", std::numeric_limits<double>::infinity()}},
         "The sale price of 00015 Apple lies outside 0 to 99999.99: the scale file cannot hold it."},
        {"price 99999.995", ScaleMake::Taihang, {{"00015", "Apple", 99999.995}},
         "The sale price of 00015 Apple lies outside 0 to 99999.99: the scale file cannot hold it."},
    };
    // The check takes the codec because separators are looked for in the encoded name: 丂 holds no
    // "@" as text, but its second GBK byte is one. A comma make accepts it, since no second byte
    // in GBK is a comma.
    LegacyCodec gbk("GBK");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckScaleRows(c.make, c.rows, gbk), c.expected);
    }
}

TEST(ScaleFiles, MakesAndFileKinds)
{
    // The lists are compared in order, so moving a name fails as well as renaming one. 大华 belongs
    // to the list although an export for that make is refused for want of a layout.
    EXPECT_EQ(ScaleMakeNames(), (QStringList{QString::fromUtf8("托利多"), QString::fromUtf8("顶尖"), "DIGI SM-80",
                                             QString::fromUtf8("太航"), QString::fromUtf8("石田"),
                                             QString::fromUtf8("大华")}));
    EXPECT_EQ(ScaleMakeOf(QString::fromUtf8("石田")), ScaleMake::Shitian);
    EXPECT_EQ(ScaleFileKindOf(ScaleMake::Dingjian).suffix, "csv");
    EXPECT_EQ(ScaleFileKindOf(ScaleMake::DigiSm80).suffix, "scl");
    EXPECT_EQ(ScaleFileKindOf(ScaleMake::Taihang).suffix, "txt");
}
