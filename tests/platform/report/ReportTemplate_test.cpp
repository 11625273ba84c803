/*
 * Checks that report templates survive being saved as XML and read back, and that unsuitable input
 * is refused with a message that names the reason. A template with many non-default properties
 * goes through memory and through a file, and a comparison helper names the first difference. Bad
 * input is mostly a small valid document with one thing wrong, so the expected message can be tied
 * to one rule. Further tests cover the limits on file size, nesting and picture dimensions, the
 * rounding of colours, and lookups that ignore case.
 */
#include "ReportTestUtil.h"
#include "platform/report/ReportPicture.h"
#include "platform/report/ReportTemplate.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace
{

// The round trip test calls this a second time and compares the bytes with those loaded, so
// encoding the same image twice has to give the same result.
QByteArray pngBytes()
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// A template that sets every kind of property away from its default.
ReportTemplate richTemplate()
{
    ReportTemplate t;
    t.title = QStringLiteral("销售单 <&> \"quoted\"");
    t.page = *ReportPageSetup::paper(QStringLiteral("Roll58"));
    t.page.orientation = ReportPageSetup::Orientation::Landscape;
    // One variable for each kind of value, including an invalid QVariant, which must not come back
    // as an empty string. NamesAndLookups relies on there being eight entries and on the name
    // StortStr.
    t.variables = {
        {QStringLiteral("StortStr"), QStringLiteral("Amount DESC")},
        {QStringLiteral("操作员"), QStringLiteral("O'Brien")},
        {QStringLiteral("Count"), qlonglong(3)},
        {QStringLiteral("Rate"), 0.125},
        {QStringLiteral("Flag"), true},
        {QStringLiteral("Day"), QDate(2024, 2, 29)},
        {QStringLiteral("Stamp"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7))},
        {QStringLiteral("Nothing"), QVariant()},
    };

    ReportBand title;
    title.type = ReportBand::Type::ReportTitle;
    title.name = QStringLiteral("Title1");
    title.height = 123;
    // The text mixes LF, CRLF, a tab and a double space with markup characters. An XML parser
    // turns a literal CRLF into LF, and literal tabs and line breaks in attributes into spaces, so
    // this text survives only if the writer escapes what its place in the file requires.
    ReportObject text = ReportObject::makeText(QStringLiteral("Memo1"), QRect(1, 2, 300, 40),
                                               QStringLiteral("Line 1\nLine 2\r\n\ttabbed  [Amount] & <b>"));
    text.font.family = QStringLiteral("DejaVu Sans");
    text.font.pointSize = 10.5;
    text.font.bold = text.font.italic = text.font.underline = true;
    text.font.color = QColor(0x12, 0x34, 0x56);
    text.alignment = int(Qt::AlignRight | Qt::AlignBottom);
    text.wordWrap = text.autoStretch = true;
    text.format = {ReportValueFormat::Kind::Number, QStringLiteral("#,##0.00;(#,##0.00)")};
    // A frame width of 0 and a background with alpha 128 are values that a writer could easily
    // drop as unset or opaque.
    text.frame = {ReportFrame::Left | ReportFrame::Bottom, 0, QColor(0, 0, 255)};
    text.background = QColor(255, 255, 0, 128);
    title.objects << text;
    ReportObject line = ReportObject::makeLine(QStringLiteral("Line1"), QRect(0, 50, 500, 0));
    line.lineWidth = 7;
    line.lineColor = QColor(Qt::red);
    line.lineStyle = ReportObject::LineStyle::Dash;
    title.objects << line;
    ReportObject rect = ReportObject::makeRectangle(QStringLiteral("Rect1"), QRect(5, 60, 100, 30));
    rect.background = QColor(Qt::green);
    rect.lineStyle = ReportObject::LineStyle::Dot;
    title.objects << rect;
    ReportObject pic = ReportObject::makePicture(QStringLiteral("Logo"), QRect(0, 0, 90, 90), QString(), pngBytes());
    pic.keepAspectRatio = false;
    title.objects << pic;
    title.objects << ReportObject::makePicture(QStringLiteral("Photo"), QRect(0, 0, 90, 90), QStringLiteral("[Photo]"));
    ReportObject bar = ReportObject::makeBarcode(QStringLiteral("Bar1"), QRect(0, 100, 400, 120),
                                                 ReportObject::BarcodeType::Ean8, QStringLiteral("[BarCode]"));
    bar.showBarcodeText = false;
    title.objects << bar;
    t.bands << title;

    ReportBand group;
    group.type = ReportBand::Type::GroupHeader;
    group.name = QStringLiteral("Group1");
    group.groupExpression = QStringLiteral("[TypeName]");
    group.startNewPage = true;
    t.bands << group;

    ReportBand master;
    master.type = ReportBand::Type::MasterData;
    master.name = QStringLiteral("Master1");
    master.dataSource = QStringLiteral("Header");
    t.bands << master;

    ReportBand detail;
    detail.type = ReportBand::Type::DetailData;
    detail.name = QStringLiteral("Detail1");
    detail.dataSource = QStringLiteral("Lines");
    detail.linkFields = QStringLiteral("OrderNo=OrderNo");
    // Zero is an explicit height here and must not be read back as the default.
    detail.height = 0;
    t.bands << detail;

    ReportBand footer;
    footer.type = ReportBand::Type::PageFooter;
    footer.name = QStringLiteral("PageFooter1");
    footer.printOnFirstPage = false;
    t.bands << footer;
    return t;
}

// The first difference between two templates, for readable failures.
std::string firstDifference(const ReportTemplate &a, const ReportTemplate &b)
{
    // Works from the whole to the parts and returns an empty string for equal templates. Each
    // count is compared before the loop over its list, which keeps the index valid for both
    // templates.
    if (a.title != b.title)
        return "title";
    if (!(a.page == b.page))
        return "page";
    if (a.variables.size() != b.variables.size())
        return "variable count";
    for (int i = 0; i < a.variables.size(); ++i)
        if (!(a.variables[i] == b.variables[i]))
            return "variable " + a.variables[i].name.toStdString() + ": " +
                   a.variables[i].value.toString().toStdString() + " / " + b.variables[i].value.toString().toStdString();
    if (a.bands.size() != b.bands.size())
        return "band count";
    for (int i = 0; i < a.bands.size(); ++i) {
        const ReportBand &x = a.bands[i];
        const ReportBand &y = b.bands[i];
        if (x.objects.size() != y.objects.size())
            return "object count of " + x.name.toStdString();
        for (int j = 0; j < x.objects.size(); ++j)
            if (!(x.objects[j] == y.objects[j]))
                return "object " + x.objects[j].name.toStdString();
        // The objects are known to match at this point, so a difference here lies in the band's
        // own properties.
        if (!(x == y))
            return "band " + x.name.toStdString();
    }
    // Catches a difference in a member that has no check of its own above, so the result is empty
    // only when the templates compare equal.
    return a == b ? std::string() : "elsewhere";
}

TEST(ReportTemplate, SaveAndLoadRoundTripExactly)
{
    const ReportTemplate t = richTemplate();
    const QByteArray xml = t.toXml();
    QString error;
    auto loaded = ReportTemplate::fromXml(xml, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(firstDifference(*loaded, t), "");
    // Saving the loaded template must give the same bytes, so repeated loading and saving does not
    // change a file.
    EXPECT_EQ(loaded->toXml(), xml);
    // Spot checks of what the comparison covers.
    EXPECT_EQ(loaded->object(QStringLiteral("memo1"))->text, QStringLiteral("Line 1\nLine 2\r\n\ttabbed  [Amount] & <b>"));
    // The name is stored as "Stamp", so this also checks that the lookup ignores case, besides the
    // 7 milliseconds being kept.
    EXPECT_EQ(loaded->variableValue(QStringLiteral("stamp")).toDateTime().time().msec(), 7);
    EXPECT_EQ(loaded->object(QStringLiteral("Logo"))->imageData, pngBytes());
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

TEST(ReportTemplate, DefaultTemplateRoundTrips)
{
    const ReportTemplate t;
    auto loaded = ReportTemplate::fromXml(t.toXml(), nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == t);
}

// Characters XML 1.0 cannot carry are dropped on saving, so that every saved
// template can be read again.
TEST(ReportTemplate, ControlCharactersDoNotMakeUnreadableFiles)
{
    ReportTemplate t;
    ReportBand b;
    b.name = QStringLiteral("B1");
    // The literal is split because a hex escape takes in every hex digit that follows: "\x01b"
    // would be the single character 0x1B, and the letter b would be lost.
    b.objects << ReportObject::makeText(QStringLiteral("T1"), QRect(0, 0, 10, 10), QStringLiteral("a\x01" "b\x1f" "c"));
    t.bands << b;
    QString error;
    auto loaded = ReportTemplate::fromXml(t.toXml(), &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(loaded->object(QStringLiteral("T1"))->text, QStringLiteral("abc"));
}

struct BadCase {
    const char *label;
    QByteArray xml;
    const char *messagePart;
};

// Wraps the inner XML in a root with a valid page. Passing rootAttrs replaces the version as well,
// so a case that needs a valid version has to repeat it.
QByteArray minimal(const QByteArray &inner, const QByteArray &rootAttrs = "version=\"1\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VeltoReport " + rootAttrs +
           "><Page width=\"2100\" height=\"2970\"/>" + inner + "</VeltoReport>";
}

TEST(ReportTemplate, MalformedTemplatesAreRefusedAndChangeNothing)
{
    // The 40 elements are left open on purpose. The expected message is about depth and not about
    // broken XML, so the limit of 16 has to be applied while elements are being opened, before the
    // end of the input is reached.
    QByteArray deep = "<?xml version=\"1.0\"?><VeltoReport version=\"1\">";
    for (int i = 0; i < 40; ++i)
        deep += "<Bands>";
    // Each message part pins down which check refuses the input. The two cases with entities must
    // fail on the document type declaration itself, the width 99999999 is a proper number but out
    // of range, and "M" and "m" count as the same name although one belongs to a MasterData band
    // and the other to a Summary band.
    const BadCase cases[] = {
        {"empty", QByteArray(), "it is empty"},
        {"not xml", "this is not a template", "not well-formed"},
        {"truncated", minimal("<Bands><Band type=\"MasterData\" name=\"M\">"), "not well-formed"},
        {"dtd", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                "<VeltoReport version=\"1\"><Page/></VeltoReport>",
         "document type declaration"},
        {"entity bomb", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                        "<VeltoReport version=\"1\" title=\"&b;\"><Page/></VeltoReport>",
         "document type declaration"},
        {"undeclared entity", minimal("", "version=\"1\" title=\"&x;\""), "not well-formed"},
        {"deep", deep, "nested deeper than 16"},
        {"no version", minimal("", "title=\"x\""), "format version is missing"},
        {"newer version", minimal("", "version=\"2\""), "format version 2"},
        {"wrong root", "<?xml version=\"1.0\"?><Report version=\"1\"/>", "root element"},
        {"latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><VeltoReport version=\"1\"><Page/></VeltoReport>",
         "not UTF-8"},
        {"unknown element", minimal("<Script>rm</Script>"), "unexpected element \"Script\""},
        {"unknown band", minimal("<Bands><Band type=\"Macro\" name=\"M\"/></Bands>"), "unknown band type"},
        {"bad number", minimal("<Bands><Band type=\"MasterData\" name=\"M\" height=\"tall\"/></Bands>"),
         "height=\"tall\""},
        {"huge coordinate",
         minimal("<Bands><Band type=\"MasterData\" name=\"M\"><Text name=\"T\" x=\"0\" y=\"0\" width=\"99999999\" "
                 "height=\"1\"/></Band></Bands>"),
         "width=\"99999999\""},
        {"duplicate names",
         minimal("<Bands><Band type=\"MasterData\" name=\"M\"/><Band type=\"Summary\" name=\"m\"/></Bands>"),
         "used twice"},
        {"bad base64",
         minimal("<Bands><Band type=\"MasterData\" name=\"M\"><Picture name=\"P\" x=\"0\" y=\"0\" width=\"1\" "
                 "height=\"1\">***</Picture></Band></Bands>"),
         "no valid base64"},
        {"no page", "<?xml version=\"1.0\"?><VeltoReport version=\"1\"/>", "page settings are missing"},
    };
    for (const BadCase &c : cases) {
        // Starting from a full template makes a partial load visible: clearing or filling any
        // compared property before the error is found would make it differ from the copy.
        ReportTemplate t = richTemplate();
        const ReportTemplate before = t;
        QString error;
        EXPECT_FALSE(t.load(c.xml, &error)) << c.label;
        EXPECT_TRUE(t == before) << c.label;
        EXPECT_TRUE(error.startsWith(QStringLiteral("The report template cannot be read: "))) << c.label;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.messagePart))) << c.label << ": " << error.toStdString();
    }
}

TEST(ReportTemplate, OversizedTemplatesAreRefused)
{
    // The filler alone is MaxBytes long and the markup around it takes the total over the limit.
    // It sits in a comment of well-formed XML, so size is the one reason to refuse it.
    QByteArray big = minimal("<!--" + QByteArray(ReportTemplate::MaxBytes, 'x') + "-->");
    QString error;
    EXPECT_FALSE(ReportTemplate::fromXml(big, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("larger than 8 MB"))) << error.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(big);
    f.close();
    // Without this, the text left by the first refusal could satisfy the check after the second.
    error.clear();
    EXPECT_FALSE(ReportTemplate::fromFile(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("larger than 8 MB"))) << error.toStdString();
}

// Colours finer than 8 bits per channel are rounded when read, so that what
// was read saves and reads back as the same template.
TEST(ReportTemplate, FineColoursAreRoundedWhenRead)
{
    // The colours use 12 digits (16 bits per channel), 9 digits (12 bits per channel) and 8
    // digits, where the first pair is alpha.
    const QByteArray xml = minimal(
        "<Bands><Band type=\"MasterData\" name=\"M\">"
        "<Text name=\"T\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" color=\"#123456789abc\" "
        "frameColor=\"#fffeeedddccc\" background=\"#0018007f80ff\"/>"
        "<Rectangle name=\"R\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" lineColor=\"#abcdef123\" "
        "background=\"#80123456\"/>"
        "</Band></Bands>");
    QString error;
    auto loaded = ReportTemplate::fromXml(xml, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    auto again = ReportTemplate::fromXml(loaded->toXml(), &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(firstDifference(*again, *loaded), "");
    EXPECT_EQ(again->toXml(), loaded->toXml());
    const ReportObject *text = loaded->object(QStringLiteral("T"));
    // QColor stores 16 bits per channel, and the 8-bit value 0x12 is held as 0x1212. The red
    // channel read as 0x1234 would therefore not equal it until it is rounded. Likewise 0x5678
    // becomes 0x56 and 0x9abc becomes 0x9a.
    EXPECT_EQ(text->font.color, QColor(0x12, 0x56, 0x9a));
    EXPECT_EQ(text->frame.color, QColor(0xff, 0xee, 0xdc));
    EXPECT_EQ(text->background, QColor(0x00, 0x00, 0x80));
    EXPECT_EQ(loaded->object(QStringLiteral("R"))->background, QColor(0x12, 0x34, 0x56, 0x80));
}

// Many variables load in time proportional to their number: names are
// checked for repeats in a set, not against every earlier name. Names that
// share a long beginning make each comparison with an earlier name slow, so
// a loader that compared pairs would take many minutes here.
TEST(ReportTemplate, ManyVariablesLoad)
{
    ReportTemplate t;
    const QString prefix(40, QLatin1Char('v'));
    const int count = 100000; // about as many as fit in MaxBytes
    t.variables.reserve(count);
    for (int i = 0; i < count; ++i)
        t.variables.append(ReportVariable{prefix + QString::number(i), QVariant()});
    const QByteArray xml = t.toXml();
    // Over the limit, the template would be refused for its size and the test would say nothing
    // about names.
    ASSERT_LT(xml.size(), ReportTemplate::MaxBytes);
    QString error;
    auto loaded = ReportTemplate::fromXml(xml, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(loaded->variables.size(), count);

    // Repeats are still found, whatever the case.
    const QByteArray repeated =
        minimal("<Variables><Variable name=\"Shop\" type=\"null\"/><Variable name=\"x\" type=\"null\"/></Variables>"
                "<Variables><Variable name=\"SHOP\" type=\"null\"/></Variables>");
    // The repeat stands in a second Variables element and differs in case, so the names seen must
    // be kept across elements. The message quotes the later spelling.
    EXPECT_FALSE(ReportTemplate::fromXml(repeated, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("the variable \"SHOP\" is defined twice"))) << error.toStdString();
}

TEST(ReportTemplate, PicturesTooLargeToDecodeAreRefusedByTheirHeaders)
{
    // A few kilobytes each, hundreds of megabytes once decoded.
    const QByteArray side = pictureBytes(QSize(5000, 5000));
    const QByteArray tooMany = pictureBytes(QSize(6000, 5000));
    const QByteArray tooWide = pictureBytes(QSize(10001, 10));
    // Keeps the files small, so that even five pictures in base64 stay far below MaxBytes and the
    // refusals concern pixels and not bytes.
    ASSERT_LT(side.size(), 100 * 1024);
    struct Case {
        const char *label;
        QList<QByteArray> pictures;
        const char *refusal; // empty: the template is read
    };
    // The first case sits exactly on both limits: 5000 x 5000 is 25 million pixels, and four of
    // them make 100 million. A fifth gives 125 million in total although each picture passes
    // alone. 6000 x 5000 is 30 million with both sides under 10000, while 10001 x 10 has few
    // pixels but one side too long. Bytes without a readable picture header have no size to check
    // and are kept as they are.
    const Case cases[] = {
        {"pictures within both limits", {side, side, side, side}, ""},
        {"one picture of too many pixels", {tooMany}, "the picture \"P1\" is 6000 x 5000 pixels, more than 25 million"},
        {"one picture too wide", {tooWide}, "the picture \"P1\" is 10001 x 10 pixels, wider or taller than 10000"},
        {"too many pixels together", {side, side, side, side, side}, "its pictures have more than 100 million pixels"},
        {"not a picture, never decoded", {QByteArray("no picture")}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ReportTemplate t;
        ReportBand b = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 100);
        for (int i = 0; i < c.pictures.size(); ++i)
            b.objects << ReportObject::makePicture(QStringLiteral("P%1").arg(i + 1), QRect(0, 0, 100, 100), QString(),
                                                   c.pictures[i]);
        t.bands << b;
        const quint64 decodes = reportPictureDecodeCount();
        QString error;
        const auto read = ReportTemplate::fromXml(t.toXml(), &error);
        EXPECT_EQ(reportPictureDecodeCount(), decodes); // sizes come from the headers
        // Tests the first character, which is the terminating zero when no refusal is expected.
        if (*c.refusal) {
            EXPECT_FALSE(read);
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << error.toStdString();
        } else {
            ASSERT_TRUE(read) << error.toStdString();
            EXPECT_TRUE(*read == t);
        }
    }
}

TEST(ReportTemplate, FilesSaveAndLoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QTPrint.xml"));
    const ReportTemplate t = richTemplate();
    QString error;
    ASSERT_TRUE(t.saveToFile(path, &error)) << error.toStdString();
    auto loaded = ReportTemplate::fromFile(path, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_TRUE(*loaded == t);
    EXPECT_FALSE(ReportTemplate::fromFile(dir.filePath(QStringLiteral("missing.xml")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be opened")));
    // A failed save leaves no file behind.
    EXPECT_FALSE(t.saveToFile(dir.filePath(QStringLiteral("no/such/folder/t.xml")), &error));
}

TEST(ReportTemplate, NamesAndLookups)
{
    ReportTemplate t = richTemplate();
    // Memo1 belongs to an object and Title1 to a band, and both push the number on to 2, so
    // objects and bands share one set of names.
    EXPECT_EQ(t.uniqueName(QStringLiteral("Memo")), QStringLiteral("Memo2"));
    EXPECT_EQ(t.uniqueName(QStringLiteral("Title")), QStringLiteral("Title2"));
    const ReportBand *band = nullptr;
    // The second argument receives the band that holds the object found.
    ASSERT_TRUE(t.object(QStringLiteral("BAR1"), &band));
    EXPECT_EQ(band->name, QStringLiteral("Title1"));
    // A name that differs only in case replaces the existing value instead of adding a ninth
    // variable. The new value is a string without text, which is not the same as an invalid
    // QVariant.
    t.setVariable(QStringLiteral("stortstr"), QString());
    EXPECT_EQ(t.variables.size(), 8);
    EXPECT_EQ(t.variableValue(QStringLiteral("StortStr")), QVariant(QString()));
    EXPECT_EQ(ReportBand::typeFromName(QStringLiteral("groupfooter")), ReportBand::Type::GroupFooter);
    EXPECT_FALSE(ReportPageSetup::paper(QStringLiteral("A9")));
    // The template asks for landscape, but the width of the Roll58 paper stays 580.
    EXPECT_EQ(t.page.pageWidth(), 580); // a roll is never turned
    EXPECT_TRUE(t.page.isContinuous());
}

} // namespace
