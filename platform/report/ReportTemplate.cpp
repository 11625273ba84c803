/*
 * Turns report templates into XML and back, and holds the factories and name lookups that work on
 * the template in memory. Reading runs from fromFile() or load() into fromXml(), which checks the
 * size, lets checkStructure() parse the whole text once, and only then lets Reader build the
 * objects. Both stages report trouble by throwing ReadError, which fromXml() turns into a message.
 * Writer leaves out many values that equal their defaults and Reader puts the same defaults back,
 * so a change to a default or an attribute has to be made on both sides.
 */
#include "platform/report/ReportTemplate.h"

#include "platform/report/ReportPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <unordered_set>

namespace
{

const QString RootElement = QStringLiteral("VeltoReport");

// Limits that keep a hostile or broken file from making the engine allocate
// without bound. A real template stays far below them.
constexpr int MaxElements = 200000;
// Lengths are whole tenths of a millimetre: 100000 / 10 = 10000 mm, and A4 is 2100 by 2970.
constexpr int MaxCoordinate = 100000; // 10 m
constexpr int MinPageSide = 100;      // 1 cm
constexpr int MaxPageSide = 50000;    // 5 m
constexpr double MaxFontSize = 500.0;

// Sizes are given upright, in tenths of a millimetre. A height of 0 marks a continuous roll, and
// the one margin is used for all four sides.
struct PaperEntry {
    const char *name;
    int width;
    int height;
    int margin;
};
const PaperEntry Papers[] = {
    {"A3", 2970, 4200, 100},   {"A4", 2100, 2970, 100},   {"A5", 1480, 2100, 100},
    {"B5", 1820, 2570, 100},   {"Letter", 2159, 2794, 100}, {"Legal", 2159, 3556, 100},
    {"Roll80", 800, 0, 30},    {"Roll58", 580, 0, 30},
};

QString orientationName(ReportPageSetup::Orientation o)
{
    return o == ReportPageSetup::Orientation::Landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait");
}

// The order must match ReportBand::Type: typeName() indexes this table with the enum value and
// typeFromName() casts the index back. An entry out of place would silently turn one band type
// into another.
const char *const BandTypeNames[] = {"ReportTitle", "PageHeader",  "ColumnHeader", "MasterData",
                                     "DetailData",  "GroupHeader", "GroupFooter",  "MasterFooter",
                                     "PageFooter",  "Summary"};

// Element names in the order of ReportObject::Kind. writeObject() indexes with the kind and
// readObject() casts the found index back to it.
const char *const ObjectElements[] = {"Text", "Line", "Rectangle", "Picture", "Barcode"};
// Used for reading only; orientationName() writes the same two words, so the spellings have to
// stay equal in both places.
const char *const OrientationNames[] = {"Portrait", "Landscape"};
// This table and the two below follow the order of their enums too, because the index found while
// reading is cast straight to the enum.
const char *const LineStyleNames[] = {"Solid", "Dash", "Dot"};
const char *const BarcodeNames[] = {"Code128", "EAN13", "EAN8", "Code39"};
const char *const FormatKindNames[] = {"None", "Number", "DateTime"};

// Pairs a word in the file with its bit. Alignments and frame sides share the type so that
// flagsText() and Reader::flags() serve both.
struct AlignName {
    const char *name;
    int flag;
};
const AlignName AlignNames[] = {
    {"Left", Qt::AlignLeft},       {"Right", Qt::AlignRight}, {"HCenter", Qt::AlignHCenter},
    {"Justify", Qt::AlignJustify}, {"Top", Qt::AlignTop},     {"Bottom", Qt::AlignBottom},
    {"VCenter", Qt::AlignVCenter},
};
const AlignName FrameNames[] = {
    {"Left", ReportFrame::Left},
    {"Top", ReportFrame::Top},
    {"Right", ReportFrame::Right},
    {"Bottom", ReportFrame::Bottom},
};

// N is deduced from the array, so a table can grow without a separate length. Case is ignored:
// "masterdata" finds "MasterData" at index 3. A text that is not in the table gives -1, which
// callers must test before casting to an enum.
template <size_t N>
int indexOfName(const char *const (&names)[N], QStringView text)
{
    for (size_t i = 0; i < N; ++i)
        if (text.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Lists the entries whose bits are all set, in table order: AlignHCenter | AlignVCenter gives
// "HCenter,VCenter". With no flag set the result is an empty string, which Reader::flags() reads
// back as 0.
template <size_t N>
QString flagsText(const AlignName (&names)[N], int flags)
{
    QStringList parts;
    for (const AlignName &a : names)
        if ((flags & a.flag) == a.flag && a.flag != 0)
            parts << QLatin1String(a.name);
    return parts.join(QLatin1Char(','));
}

// Alpha is written only when the colour is not opaque: plain red gives "#ff0000", half-transparent
// red "#80ff0000" with the alpha first.
QString colorText(const QColor &c)
{
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// The shortest form that still reads back as the same double, so 0.1 is stored as "0.1" and
// repeated saving does not drift.
QString doubleText(double d)
{
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// XML 1.0 cannot carry most control characters, not even as references; they
// are dropped so that every saved template can be read again.
QString xmlSafe(const QString &s)
{
    // The first pass only looks for a forbidden character, so the usual text is returned as it is
    // and no second string is built.
    bool clean = true;
    for (QChar c : s) {
        const ushort u = c.unicode();
        // Tab, line feed and carriage return are the control characters below 0x20 that XML 1.0
        // allows. The same test stands in the second loop and must be changed together with this
        // one.
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF) {
            clean = false;
            break;
        }
    }
    if (clean)
        return s;
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF)
            continue;
        out.append(c);
    }
    return out;
}

// ---------------------------------------------------------------- writing

class Writer
{
public:
    // The stream keeps the pointer and appends to the caller's array, so the array must outlive
    // the Writer.
    explicit Writer(QByteArray *out) : w(out) { w.setAutoFormatting(true); w.setAutoFormattingIndent(1); }

    // Strings go through xmlSafe() here, so callers need not filter names or texts. Attributes can
    // be added only while the start tag is open, that is before a child element or character data
    // is written.
    void attr(const char *name, const QString &value) { w.writeAttribute(QLatin1String(name), xmlSafe(value)); }
    void attrIf(const char *name, const QString &value)
    {
        if (!value.isEmpty())
            attr(name, value);
    }
    void attr(const char *name, int value) { w.writeAttribute(QLatin1String(name), QString::number(value)); }
    // Leaves the attribute out when it holds the default. The value passed as def has to be the
    // one Reader assumes for a missing attribute, or the setting changes on the next load.
    void attrIf(const char *name, int value, int def)
    {
        if (value != def)
            attr(name, value);
    }
    void attrIf(const char *name, bool value, bool def)
    {
        if (value != def)
            attr(name, value ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // An invalid colour means "no colour" and is written as an empty attribute. Leaving it out
    // would not do, since Reader takes a missing attribute as the default colour.
    void colorIf(const char *name, const QColor &value, const QColor &def)
    {
        if (value != def)
            attr(name, value.isValid() ? colorText(value) : QString());
    }

    void writeTemplate(const ReportTemplate &t)
    {
        w.writeStartDocument();
        w.writeStartElement(RootElement);
        attr("version", ReportTemplate::FormatVersion);
        attrIf("title", t.title);

        const ReportPageSetup &p = t.page;
        w.writeStartElement(QStringLiteral("Page"));
        attrIf("paper", p.paperName);
        // Width and height go out as stored, not swapped for landscape; the orientation attribute
        // beside them tells pageWidth() and pageHeight() to swap. Writing the swapped values would
        // turn the page twice.
        attr("width", p.width);
        attr("height", p.height);
        attr("orientation", orientationName(p.orientation));
        attr("left", p.marginLeft);
        attr("top", p.marginTop);
        attr("right", p.marginRight);
        attr("bottom", p.marginBottom);
        w.writeEndElement();

        if (!t.variables.isEmpty()) {
            w.writeStartElement(QStringLiteral("Variables"));
            for (const ReportVariable &v : t.variables)
                writeVariable(v);
            w.writeEndElement();
        }

        w.writeStartElement(QStringLiteral("Bands"));
        for (const ReportBand &b : t.bands)
            writeBand(b);
        w.writeEndElement();

        w.writeEndElement();
        w.writeEndDocument();
    }

private:
    // The stored type name decides how readVariables() parses the text. The integer types listed
    // here share one name, so an int 5 is written as type "integer", value "5" and comes back as a
    // 64-bit integer. Types without a case of their own are saved as their string form.
    void writeVariable(const ReportVariable &v)
    {
        w.writeStartElement(QStringLiteral("Variable"));
        attr("name", v.name);
        const QVariant &value = v.value;
        QString type;
        QString text;
        if (!value.isValid() || value.isNull()) {
            type = QStringLiteral("null");
        } else {
            switch (value.metaType().id()) {
            case QMetaType::Bool:
                type = QStringLiteral("bool");
                text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                type = QStringLiteral("integer");
                text = QString::number(value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                type = QStringLiteral("number");
                text = doubleText(value.toDouble());
                break;
            case QMetaType::QDate:
                type = QStringLiteral("date");
                text = value.toDate().toString(Qt::ISODate);
                break;
            case QMetaType::QTime:
                type = QStringLiteral("time");
                // The variant with milliseconds is used for times and date-times, as in
                // readVariables(); plain ISODate would cut the fraction of a second.
                text = value.toTime().toString(Qt::ISODateWithMs);
                break;
            case QMetaType::QDateTime:
                type = QStringLiteral("datetime");
                text = value.toDateTime().toString(Qt::ISODateWithMs);
                break;
            default:
                type = QStringLiteral("string");
                text = value.toString();
                break;
            }
        }
        attr("type", type);
        // A null variable carries no value attribute, which keeps it apart from a string variable
        // that is empty.
        if (type != QLatin1String("null"))
            attr("value", text);
        w.writeEndElement();
    }

    void writeBand(const ReportBand &b)
    {
        w.writeStartElement(QStringLiteral("Band"));
        attr("type", ReportBand::typeName(b.type));
        attr("name", b.name);
        attr("height", b.height);
        attrIf("dataSource", b.dataSource);
        attrIf("group", b.groupExpression);
        attrIf("link", b.linkFields);
        // The defaults false and true are repeated as literals in readBands(); the two places must
        // agree.
        attrIf("newPage", b.startNewPage, false);
        attrIf("firstPage", b.printOnFirstPage, true);
        for (const ReportObject &o : b.objects)
            writeObject(o);
        w.writeEndElement();
    }

    void writeObject(const ReportObject &o)
    {
        // A default-constructed object, built once, is the yardstick for what may be left out.
        // Reader starts from a default-constructed object as well, so omitted values return by
        // themselves.
        static const ReportObject def;
        w.writeStartElement(QLatin1String(ObjectElements[int(o.kind)]));
        attr("name", o.name);
        attr("x", o.x);
        attr("y", o.y);
        attr("width", o.width);
        attr("height", o.height);
        // Only the fields that belong to the kind are written. A value set on a field of another
        // kind, such as lineWidth on a text, does not survive saving and loading.
        switch (o.kind) {
        case ReportObject::Kind::Text:
            attrIf("text", o.text);
            writeFont(o.font);
            attrIfAlign(o.alignment, def.alignment);
            attrIf("wrap", o.wordWrap, false);
            attrIf("stretch", o.autoStretch, false);
            if (o.format.kind != ReportValueFormat::Kind::None)
                attr("formatKind", QLatin1String(FormatKindNames[int(o.format.kind)]));
            // Written on its own condition, so a pattern is kept even while the format kind is
            // None.
            attrIf("format", o.format.pattern);
            writeFrame(o.frame);
            colorIf("background", o.background, def.background);
            break;
        case ReportObject::Kind::Line:
        case ReportObject::Kind::Rectangle:
            attrIf("lineWidth", o.lineWidth, def.lineWidth);
            colorIf("lineColor", o.lineColor, def.lineColor);
            if (o.lineStyle != def.lineStyle)
                attr("lineStyle", QLatin1String(LineStyleNames[int(o.lineStyle)]));
            if (o.kind == ReportObject::Kind::Rectangle)
                colorIf("background", o.background, def.background);
            break;
        case ReportObject::Kind::Picture:
            // A picture keeps its field expression in the same member that holds the content of
            // texts and barcodes; only the attribute name differs in the file.
            attrIf("field", o.text);
            attrIf("keepAspect", o.keepAspectRatio, true);
            writeFrame(o.frame);
            // The image becomes the text of the element. This has to come after the last
            // attribute, because writing characters closes the start tag.
            if (!o.imageData.isEmpty())
                w.writeCharacters(QString::fromLatin1(o.imageData.toBase64()));
            break;
        case ReportObject::Kind::Barcode:
            attr("symbology", QLatin1String(BarcodeNames[int(o.barcodeType)]));
            attrIf("text", o.text);
            attrIf("showText", o.showBarcodeText, true);
            // Compared with the plain object default, not with the centring that makeBarcode()
            // sets, because Reader also begins with the plain object.
            attrIfAlign(o.alignment, def.alignment);
            writeFont(o.font);
            break;
        }
        w.writeEndElement();
    }

    void attrIfAlign(int value, int def)
    {
        if (value != def)
            attr("align", flagsText(AlignNames, value));
    }

    // The font attributes sit directly on the object's own element, not on a child, so their names
    // must not clash with those of the object.
    void writeFont(const ReportFont &f)
    {
        static const ReportFont def;
        if (f.family != def.family)
            attr("fontFamily", f.family);
        if (f.pointSize != def.pointSize)
            attr("fontSize", doubleText(f.pointSize));
        attrIf("bold", f.bold, false);
        attrIf("italic", f.italic, false);
        attrIf("underline", f.underline, false);
        colorIf("color", f.color, def.color);
    }

    void writeFrame(const ReportFrame &f)
    {
        static const ReportFrame def;
        // When the default has sides set, a frame without sides is written as frame="", which
        // reads back as none.
        if (f.sides != def.sides)
            attr("frame", flagsText(FrameNames, f.sides));
        attrIf("frameWidth", f.width, def.width);
        colorIf("frameColor", f.color, def.color);
    }

    QXmlStreamWriter w;
};

// ---------------------------------------------------------------- reading

class ReadError
{
public:
    // A lower-case fragment without a full stop, since readFailure() sets it into a sentence and
    // adds the stop.
    QString message;
};

class Reader
{
public:
    explicit Reader(const QByteArray &xml) : r(xml) {}

    // Each read method is entered on the start tag of its element and must return on the matching
    // end tag, or the caller's loop loses its place. Use a Reader for one document only: the
    // variable names and the pixel count keep adding up over its lifetime.
    ReportTemplate read()
    {
        ReportTemplate t;
        if (!r.readNextStartElement())
            fail(QStringLiteral("no root element"));
        if (r.name() != RootElement)
            fail(QStringLiteral("the root element is \"%1\", not \"%2\"").arg(r.name().toString(), RootElement));
        // The version is judged before any content, so a file of a newer format is refused with
        // that reason and not with a complaint about some element unknown here.
        const QStringView version = r.attributes().value(QLatin1String("version"));
        if (version.isEmpty())
            fail(QStringLiteral("the format version is missing"));
        bool ok = false;
        const int v = version.toInt(&ok);
        if (!ok || v < 1)
            fail(QStringLiteral("the format version \"%1\" is not a number").arg(version.toString()));
        if (v > ReportTemplate::FormatVersion)
            fail(QStringLiteral("it was written in format version %1; this program reads up to version %2")
                     .arg(v)
                     .arg(ReportTemplate::FormatVersion));
        t.title = r.attributes().value(QLatin1String("title")).toString();

        bool havePage = false;
        bool haveBands = false;
        // The loop ends at the end tag of the root. An XML error would end it as well, but
        // checkStructure() has by then parsed the same text without one. Elements may come in any
        // order; a second Page or Bands falls through to unexpected(), while several Variables
        // elements add to one list.
        while (r.readNextStartElement()) {
            const QStringView n = r.name();
            if (n == QLatin1String("Page") && !havePage) {
                readPage(t.page);
                havePage = true;
            } else if (n == QLatin1String("Variables")) {
                readVariables(t.variables);
            } else if (n == QLatin1String("Bands") && !haveBands) {
                readBands(t.bands);
                haveBands = true;
            } else {
                unexpected();
            }
        }
        // Page alone is required. Without Variables or Bands the lists simply stay as they were
        // constructed.
        if (!havePage)
            fail(QStringLiteral("the page settings are missing"));
        checkUniqueNames(t);
        return t;
    }

    // Adds the line where the stream stands now. Being noreturn lets methods with a result, such
    // as boolean(), end in a call to it without a return statement.
    [[noreturn]] void fail(const QString &what)
    {
        throw ReadError{QStringLiteral("%1 (line %2)").arg(what).arg(r.lineNumber())};
    }

private:
    [[noreturn]] void unexpected()
    {
        fail(QStringLiteral("unexpected element \"%1\"").arg(r.name().toString()));
    }

    // The attributes are those of the current start tag and are gone once the stream moves on, so
    // read them all before going to children or text. A missing attribute and an empty one both
    // give an empty string; ask has() where that matters.
    QString str(const char *name) const { return r.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char *name) const { return r.attributes().hasAttribute(QLatin1String(name)); }

    // The limits are inclusive. A missing attribute gives def without a range check, but one that
    // is present and empty is an error, as it is not a number.
    int integer(const char *name, int def, int min, int max)
    {
        if (!has(name))
            return def;
        bool ok = false;
        const int v = r.attributes().value(QLatin1String(name)).toInt(&ok);
        if (!ok || v < min || v > max)
            fail(QStringLiteral("attribute %1=\"%2\" is not a whole number from %3 to %4")
                     .arg(QLatin1String(name), str(name), QString::number(min), QString::number(max)));
        return v;
    }

    bool boolean(const char *name, bool def)
    {
        if (!has(name))
            return def;
        const QString v = str(name);
        if (v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (v == QLatin1String("0") || v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        fail(QStringLiteral("attribute %1=\"%2\" is not 0 or 1").arg(QLatin1String(name), v));
    }

    // Three cases: no attribute gives def, an empty one gives the invalid colour that stands for
    // none, and anything else must be a colour in # notation.
    QColor color(const char *name, const QColor &def)
    {
        if (!has(name))
            return def;
        const QString v = str(name);
        if (v.isEmpty())
            return QColor();
        const QColor c(v);
        // QColor also understands names such as "red"; the test for # keeps those out of the
        // format.
        if (!c.isValid() || !v.startsWith(QLatin1Char('#')))
            fail(QStringLiteral("attribute %1=\"%2\" is not a colour (#rrggbb)").arg(QLatin1String(name), v));
        // Templates hold 8 bits per channel, as they are written (#rrggbb);
        // finer colours (#rrrgggbbb, #rrrrggggbbbb) are rounded to them.
        return QColor::fromRgba(c.rgba());
    }

    // Returns the table index for the caller to cast, so def must be the enum value as an int.
    // Unknown words are refused and do not fall back to def.
    template <size_t N>
    int enumValue(const char *name, const char *const (&names)[N], int def)
    {
        if (!has(name))
            return def;
        const int i = indexOfName(names, r.attributes().value(QLatin1String(name)));
        if (i < 0)
            fail(QStringLiteral("attribute %1=\"%2\" has an unknown value").arg(QLatin1String(name), str(name)));
        return i;
    }

    // A present attribute replaces def and is not merged with it. For example "Left, top" gives
    // AlignLeft | AlignTop, as blanks around a part and its case do not matter.
    template <size_t N>
    int flags(const char *name, const AlignName (&names)[N], int def)
    {
        if (!has(name))
            return def;
        int result = 0;
        const QString v = str(name);
        // Skipping empty parts makes an empty attribute yield no parts and so 0, which is how
        // flagsText() writes "no flags".
        for (const QString &part : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool found = false;
            for (const AlignName &a : names) {
                if (part.trimmed().compare(QLatin1String(a.name), Qt::CaseInsensitive) == 0) {
                    result |= a.flag;
                    found = true;
                }
            }
            if (!found)
                fail(QStringLiteral("attribute %1=\"%2\" has an unknown part \"%3\"")
                         .arg(QLatin1String(name), v, part.trimmed()));
        }
        return result;
    }

    // Besides refusing children, this moves the stream on to the end tag, which the caller's loop
    // relies on. It must follow the last use of the attributes.
    void noChildren()
    {
        if (r.readNextStartElement())
            unexpected();
    }

    void readPage(ReportPageSetup &p)
    {
        p.paperName = str("paper");
        p.width = integer("width", p.width, MinPageSide, MaxPageSide);
        // The lower limit is 0 to let a roll through; the next test then refuses heights from 1 to
        // 99.
        p.height = integer("height", p.height, 0, MaxPageSide);
        if (p.height != 0 && p.height < MinPageSide)
            fail(QStringLiteral("the page height %1 is below %2 (0 for a continuous roll)").arg(p.height).arg(MinPageSide));
        p.orientation = ReportPageSetup::Orientation(
            enumValue("orientation", OrientationNames, int(p.orientation)));
        p.marginLeft = integer("left", p.marginLeft, 0, MaxPageSide);
        p.marginTop = integer("top", p.marginTop, 0, MaxPageSide);
        p.marginRight = integer("right", p.marginRight, 0, MaxPageSide);
        p.marginBottom = integer("bottom", p.marginBottom, 0, MaxPageSide);
        // pageWidth() depends on width, height and orientation, so this must follow all three. For
        // A4 in landscape the sum is held against 2970, not 2100. The sum cannot overflow, as
        // values from the file are at most 50000 each.
        if (p.marginLeft + p.marginRight >= p.pageWidth())
            fail(QStringLiteral("the left and right margins leave no room on the page"));
        // A roll has no height that its margins could use up.
        if (!p.isContinuous() && p.marginTop + p.marginBottom >= p.pageHeight())
            fail(QStringLiteral("the top and bottom margins leave no room on the page"));
        noChildren();
    }

    void readVariables(QList<ReportVariable> &vars)
    {
        while (r.readNextStartElement()) {
            if (r.name() != QLatin1String("Variable"))
                unexpected();
            ReportVariable v;
            v.name = str("name");
            if (v.name.trimmed().isEmpty())
                fail(QStringLiteral("a variable has no name"));
            const QString type = str("type");
            const QString text = str("value");
            bool ok = true;
            // ok stays true for null and string, which take their text without conversion. A
            // missing type counts as string.
            if (type == QLatin1String("null")) {
                v.value = QVariant();
            } else if (type == QLatin1String("string") || type.isEmpty()) {
                v.value = text;
            } else if (type == QLatin1String("integer")) {
                v.value = text.toLongLong(&ok);
            } else if (type == QLatin1String("number")) {
                v.value = text.toDouble(&ok);
            } else if (type == QLatin1String("bool")) {
                // Stricter than boolean(): only 0 and 1 are taken, as writeVariable() writes them.
                ok = text == QLatin1String("0") || text == QLatin1String("1");
                v.value = text == QLatin1String("1");
            } else if (type == QLatin1String("date")) {
                v.value = QDate::fromString(text, Qt::ISODate);
                ok = v.value.toDate().isValid();
            } else if (type == QLatin1String("time")) {
                v.value = QTime::fromString(text, Qt::ISODateWithMs);
                ok = v.value.toTime().isValid();
            } else if (type == QLatin1String("datetime")) {
                v.value = QDateTime::fromString(text, Qt::ISODateWithMs);
                ok = v.value.toDateTime().isValid();
            } else {
                fail(QStringLiteral("variable \"%1\" has the unknown type \"%2\"").arg(v.name, type));
            }
            if (!ok)
                fail(QStringLiteral("variable \"%1\": \"%2\" is not a valid %3 value").arg(v.name, text, type));
            // Case-folded, since variable() ignores case and would only ever find the first of
            // "Total" and "TOTAL". The set belongs to the Reader, so duplicates across several
            // Variables elements are caught too.
            if (!variableNames.insert(v.name.toCaseFolded()).second)
                fail(QStringLiteral("the variable \"%1\" is defined twice").arg(v.name));
            vars.append(v);
            noChildren();
        }
    }

    void readBands(QList<ReportBand> &bands)
    {
        while (r.readNextStartElement()) {
            if (r.name() != QLatin1String("Band"))
                unexpected();
            ReportBand b;
            const QString type = str("type");
            const auto t = ReportBand::typeFromName(type);
            if (!t)
                fail(QStringLiteral("unknown band type \"%1\"").arg(type));
            b.type = *t;
            b.name = str("name");
            b.height = integer("height", b.height, 0, MaxCoordinate);
            b.dataSource = str("dataSource");
            b.groupExpression = str("group");
            b.linkFields = str("link");
            b.startNewPage = boolean("newPage", false);
            b.printOnFirstPage = boolean("firstPage", true);
            // Runs to the end tag of the band, so a band needs no noChildren(). The band's
            // attributes have all been read above, before this moves the stream.
            while (r.readNextStartElement())
                b.objects.append(readObject());
            bands.append(b);
        }
    }

    ReportFont readFont()
    {
        ReportFont f;
        // Asking has() keeps the default family when the attribute is missing, while an empty one
        // that was written on purpose by writeFont() is taken over.
        if (has("fontFamily"))
            f.family = str("fontFamily");
        if (has("fontSize")) {
            bool ok = false;
            f.pointSize = str("fontSize").toDouble(&ok);
            // Phrased as "not within the range" so that a NaN is refused too: every comparison
            // with it is false, and a test for too small or too large would let it pass.
            if (!ok || !(f.pointSize >= 1.0 && f.pointSize <= MaxFontSize))
                fail(QStringLiteral("attribute fontSize=\"%1\" is not a size from 1 to %2")
                         .arg(str("fontSize"), QString::number(MaxFontSize)));
        }
        f.bold = boolean("bold", false);
        f.italic = boolean("italic", false);
        f.underline = boolean("underline", false);
        f.color = color("color", f.color);
        return f;
    }

    ReportFrame readFrame()
    {
        ReportFrame f;
        f.sides = flags("frame", FrameNames, f.sides);
        f.width = integer("frameWidth", f.width, 0, 1000);
        f.color = color("frameColor", f.color);
        return f;
    }

    ReportObject readObject()
    {
        // Must run before the stream moves, as the element name is the kind. Names are matched
        // without regard to case, like the enum values.
        const int kind = indexOfName(ObjectElements, r.name());
        if (kind < 0)
            unexpected();
        ReportObject o;
        o.kind = ReportObject::Kind(kind);
        o.name = str("name");
        o.x = integer("x", 0, -MaxCoordinate, MaxCoordinate);
        o.y = integer("y", 0, -MaxCoordinate, MaxCoordinate);
        // Only a line may have a negative width or height, which lets it run left or up from its
        // start point. For the other kinds a size below 0 is refused.
        o.width = integer("width", 0, o.kind == ReportObject::Kind::Line ? -MaxCoordinate : 0, MaxCoordinate);
        o.height = integer("height", 0, o.kind == ReportObject::Kind::Line ? -MaxCoordinate : 0, MaxCoordinate);
        switch (o.kind) {
        case ReportObject::Kind::Text:
            o.text = str("text");
            o.font = readFont();
            o.alignment = flags("align", AlignNames, o.alignment);
            o.wordWrap = boolean("wrap", false);
            o.autoStretch = boolean("stretch", false);
            o.format.kind = ReportValueFormat::Kind(enumValue("formatKind", FormatKindNames, 0));
            o.format.pattern = str("format");
            o.frame = readFrame();
            o.background = color("background", o.background);
            noChildren();
            break;
        case ReportObject::Kind::Line:
        case ReportObject::Kind::Rectangle:
            o.lineWidth = integer("lineWidth", o.lineWidth, 0, 1000);
            o.lineColor = color("lineColor", o.lineColor);
            o.lineStyle = ReportObject::LineStyle(enumValue("lineStyle", LineStyleNames, 0));
            if (o.kind == ReportObject::Kind::Rectangle)
                o.background = color("background", o.background);
            noChildren();
            break;
        case ReportObject::Kind::Picture: {
            o.text = str("field");
            o.keepAspectRatio = boolean("keepAspect", true);
            o.frame = readFrame();
            // Reads up to the end tag, so the attributes above must come first and no noChildren()
            // is needed. A child element here sets an error on the stream, which the next test
            // reports.
            const QString data = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (r.hasError())
                fail(r.errorString());
            // Line breaks and indentation around the data are cut off because the strict decoding
            // below stops at any character outside the base64 alphabet. No data at all is allowed:
            // the picture may have just a field.
            const QByteArray raw = data.trimmed().toLatin1();
            if (!raw.isEmpty()) {
                auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    fail(QStringLiteral("the picture \"%1\" holds no valid base64 data").arg(o.name));
                o.imageData = *decoded;
                checkPictureSize(o);
            }
            break;
        }
        case ReportObject::Kind::Barcode:
            o.barcodeType = ReportObject::BarcodeType(enumValue("symbology", BarcodeNames, 0));
            o.text = str("text");
            o.showBarcodeText = boolean("showText", true);
            o.alignment = flags("align", AlignNames, o.alignment);
            o.font = readFont();
            noChildren();
            break;
        }
        return o;
    }

    // Pictures are measured from their headers: what would take too much
    // memory once decoded is refused before anything is decoded.
    void checkPictureSize(const ReportObject &o)
    {
        const QSize size = reportPictureSize(o.imageData);
        if (!size.isValid())
            return; // not a picture that can be read: never decoded, never shown
        const QString problem = reportPictureSizeProblem(size);
        if (!problem.isEmpty())
            fail(QStringLiteral("the picture \"%1\" %2").arg(o.name, problem));
        // One factor is widened before multiplying, since an int product could overflow: 50000 x
        // 50000 = 2500000000 is above 2147483647. The total covers the whole template, so many
        // pictures that pass one by one can still be refused together.
        picturePixels += qint64(size.width()) * size.height();
        if (picturePixels > MaxReportTemplatePicturePixels)
            fail(QStringLiteral("its pictures have more than %1 million pixels together")
                     .arg(MaxReportTemplatePicturePixels / 1'000'000));
    }

    // Bands and objects share one set of names, so a band "Total" clashes with an object "TOTAL"
    // in any band. Unnamed items are exempt. ReadError is thrown directly because the stream is
    // past the elements by now and its line number would mislead.
    void checkUniqueNames(const ReportTemplate &t)
    {
        QSet<QString> seen;
        auto check = [&](const QString &name, const char *what) {
            if (name.isEmpty())
                return;
            const QString key = name.toCaseFolded();
            if (seen.contains(key))
                throw ReadError{QStringLiteral("the name \"%1\" is used twice (%2)").arg(name, QLatin1String(what))};
            seen.insert(key);
        };
        for (const ReportBand &b : t.bands) {
            check(b.name, "band");
            for (const ReportObject &o : b.objects)
                check(o.name, "object");
        }
    }

    QXmlStreamReader r;
    // Case-folded names of the variables read so far, over every <Variables>.
    std::unordered_set<QString> variableNames;
    qint64 picturePixels = 0; // of the pictures read so far
};

// Well-formedness, DTDs, depth and size in one pass over the whole text,
// before any of it is interpreted.
void checkStructure(const QByteArray &xml)
{
    // A reader of its own, so that Reader later starts again at the beginning.
    QXmlStreamReader r(xml);
    int depth = 0;
    int elements = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument: {
            const QString enc = r.documentEncoding().toString();
            // The encoding is empty when the XML declaration names none, and that is accepted.
            if (!enc.isEmpty() && enc.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
                throw ReadError{QStringLiteral("it is encoded as %1, not UTF-8").arg(enc)};
            break;
        }
        // Without a DTD a template cannot define entities of its own, so none can be expanded into
        // huge text. The built-in ones such as &amp; arrive as ordinary characters and do not
        // reach the EntityReference case.
        case QXmlStreamReader::DTD:
            throw ReadError{QStringLiteral("it contains a document type declaration (DTD), which templates may not "
                                           "have (line %1)")
                                .arg(r.lineNumber())};
        case QXmlStreamReader::EntityReference:
            throw ReadError{QStringLiteral("it refers to the entity \"%1\" (line %2)")
                                .arg(r.name().toString(), QString::number(r.lineNumber()))};
        case QXmlStreamReader::StartElement:
            // The root element counts as level 1, and a depth of exactly MaxDepth is still
            // accepted.
            if (++depth > ReportTemplate::MaxDepth)
                throw ReadError{QStringLiteral("its elements are nested deeper than %1 levels (line %2)")
                                    .arg(ReportTemplate::MaxDepth)
                                    .arg(r.lineNumber())};
            if (++elements > MaxElements)
                throw ReadError{QStringLiteral("it has more than %1 elements").arg(MaxElements)};
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // atEnd() is also true after an error, so leaving the loop does not yet mean that the document
    // was complete.
    if (r.hasError())
        throw ReadError{QStringLiteral("it is not well-formed XML: %1 (line %2, column %3)")
                            .arg(r.errorString())
                            .arg(r.lineNumber())
                            .arg(r.columnNumber())};
}

QString readFailure(const QString &detail)
{
    return QStringLiteral("The report template cannot be read: %1.").arg(detail);
}

} // namespace

// ---------------------------------------------------------------- page

int ReportPageSetup::pageWidth() const
{
    // Width and height are stored upright and swapped only on request: A4 in landscape is 2970
    // wide and 2100 high. A roll is never swapped, because its height of 0 would become the width.
    return orientation == Orientation::Landscape && !isContinuous() ? height : width;
}

int ReportPageSetup::pageHeight() const
{
    return orientation == Orientation::Landscape && !isContinuous() ? width : height;
}

// The result carries the table's spelling, so "a4" gives the paper name "A4" with 2100 x 2970 and
// margins of 100. The orientation stays at its default, and an unknown name gives nullopt.
std::optional<ReportPageSetup> ReportPageSetup::paper(const QString &name)
{
    for (const PaperEntry &p : Papers) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            ReportPageSetup s;
            s.paperName = QLatin1String(p.name);
            s.width = p.width;
            s.height = p.height;
            s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = p.margin;
            return s;
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- objects and bands

void ReportObject::setRect(const QRect &r)
{
    x = r.x();
    y = r.y();
    width = r.width();
    height = r.height();
}

// Like the other factories, this sets only what is passed and leaves the rest at the defaults. The
// name is not checked here; uniqueName() supplies one that is free.
ReportObject ReportObject::makeText(const QString &name, const QRect &r, const QString &text)
{
    ReportObject o;
    o.kind = Kind::Text;
    o.name = name;
    o.setRect(r);
    o.text = text;
    return o;
}

ReportObject ReportObject::makeLine(const QString &name, const QRect &r)
{
    ReportObject o;
    o.kind = Kind::Line;
    o.name = name;
    o.setRect(r);
    return o;
}

ReportObject ReportObject::makeRectangle(const QString &name, const QRect &r)
{
    ReportObject o;
    o.kind = Kind::Rectangle;
    o.name = name;
    o.setRect(r);
    return o;
}

ReportObject ReportObject::makePicture(const QString &name, const QRect &r, const QString &fieldExpression,
                                       const QByteArray &imageData)
{
    ReportObject o;
    o.kind = Kind::Picture;
    o.name = name;
    o.setRect(r);
    // The expression goes into text, which writeObject() saves as the field attribute.
    o.text = fieldExpression;
    o.imageData = imageData;
    return o;
}

ReportObject ReportObject::makeBarcode(const QString &name, const QRect &r, BarcodeType type, const QString &text)
{
    ReportObject o;
    o.kind = Kind::Barcode;
    o.name = name;
    o.setRect(r);
    o.barcodeType = type;
    o.text = text;
    // Barcodes made in code start out centred; one read from XML without an align attribute keeps
    // the plain object default instead.
    o.alignment = int(Qt::AlignHCenter | Qt::AlignVCenter);
    return o;
}

QString ReportBand::typeName(Type type)
{
    return QLatin1String(BandTypeNames[int(type)]);
}

// Ignores case and gives nullopt for an unknown name, which readBands() reports as an error.
std::optional<ReportBand::Type> ReportBand::typeFromName(const QString &name)
{
    const int i = indexOfName(BandTypeNames, name);
    if (i < 0)
        return std::nullopt;
    return Type(i);
}

// Returns the first match, ignoring case, or null. The pointer leads into the band's own list, so
// adding or removing objects can make it invalid.
const ReportObject *ReportBand::object(const QString &name) const
{
    for (const ReportObject &o : objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

ReportObject *ReportBand::object(const QString &name)
{
    return const_cast<ReportObject *>(std::as_const(*this).object(name));
}

// ---------------------------------------------------------------- template

QByteArray ReportTemplate::toXml() const
{
    // The Writer is a temporary that is gone at the end of the next statement, so the array is
    // complete before it is returned.
    QByteArray out;
    Writer(&out).writeTemplate(*this);
    return out;
}

// The cheap checks come first, then the structure, then the content, so Reader only meets
// well-formed text within the limits. error may be null and is left untouched on success.
std::optional<ReportTemplate> ReportTemplate::fromXml(const QByteArray &xml, QString *error)
{
    auto refuse = [&](const QString &detail) -> std::optional<ReportTemplate> {
        if (error)
            *error = readFailure(detail);
        return std::nullopt;
    };
    if (xml.trimmed().isEmpty())
        return refuse(QStringLiteral("it is empty"));
    if (xml.size() > MaxBytes)
        return refuse(QStringLiteral("it is larger than %1 MB").arg(MaxBytes / (1024 * 1024)));
    try {
        checkStructure(xml);
        Reader reader(xml);
        return reader.read();
    } catch (const ReadError &e) {
        return refuse(e.message);
    }
}

// The new template is built completely before it replaces this one, so a failed load leaves the
// current contents as they were.
bool ReportTemplate::load(const QByteArray &xml, QString *error)
{
    auto t = fromXml(xml, error);
    if (!t)
        return false;
    *this = std::move(*t);
    return true;
}

std::optional<ReportTemplate> ReportTemplate::fromFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The report template \"%1\" cannot be opened: %2.").arg(path, f.errorString());
        return std::nullopt;
    }
    if (f.size() > MaxBytes) {
        if (error)
            *error = readFailure(QStringLiteral("it is larger than %1 MB").arg(MaxBytes / (1024 * 1024)));
        return std::nullopt;
    }
    // Asks for one byte more than allowed. If the file has grown since the check above, or did not
    // report its true size, fromXml() sees more than MaxBytes and refuses it; reading just
    // MaxBytes would pass on a cut-off text.
    const QByteArray bytes = f.read(MaxBytes + 1);
    return fromXml(bytes, error);
}

bool ReportTemplate::saveToFile(const QString &path, QString *error) const
{
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure on the
    // way leaves an existing template intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("The report template \"%1\" cannot be written: %2.").arg(path, f.errorString());
        return false;
    }
    const QByteArray bytes = toXml();
    // commit() is reached only if every byte was written; after a short write the old file must
    // not be replaced.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("The report template \"%1\" cannot be written: %2.").arg(path, f.errorString());
        f.cancelWriting();
        return false;
    }
    return true;
}

// Same rules as ReportBand::object(): case is ignored, the first match wins, and the pointer holds
// only while the list of bands is not changed.
const ReportBand *ReportTemplate::band(const QString &name) const
{
    for (const ReportBand &b : bands)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

ReportBand *ReportTemplate::band(const QString &name)
{
    return const_cast<ReportBand *>(std::as_const(*this).band(name));
}

// First in the order of the list, which is also the order in the file; null if the template has no
// band of this type.
const ReportBand *ReportTemplate::firstBand(ReportBand::Type type) const
{
    for (const ReportBand &b : bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

// Searches band by band. The optional band pointer is set only on a match, so the caller should
// initialise it or test the result first.
const ReportObject *ReportTemplate::object(const QString &name, const ReportBand **band) const
{
    for (const ReportBand &b : bands) {
        if (const ReportObject *o = b.object(name)) {
            if (band)
                *band = &b;
            return o;
        }
    }
    return nullptr;
}

ReportObject *ReportTemplate::object(const QString &name)
{
    return const_cast<ReportObject *>(std::as_const(*this).object(name));
}

const ReportVariable *ReportTemplate::variable(const QString &name) const
{
    for (const ReportVariable &v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// An unknown name gives an invalid QVariant, the same as a variable stored as null; call
// variable() to tell the two apart.
QVariant ReportTemplate::variableValue(const QString &name) const
{
    const ReportVariable *v = variable(name);
    return v ? v->value : QVariant();
}

// Names are matched without regard to case, so setting "TOTAL" changes an existing "Total", which
// keeps its spelling and its place in the list. This avoids the duplicates that readVariables()
// would refuse.
void ReportTemplate::setVariable(const QString &name, const QVariant &value)
{
    for (ReportVariable &v : variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return;
        }
    }
    variables.append(ReportVariable{name, value});
}

// Counts up from 1 until neither a band nor an object has the name: with "Text1" and "text2"
// present, the prefix "Text" gives "Text3". Both are checked because checkUniqueNames() treats
// them as one set. The name is not reserved, so add the item before asking for the next one.
QString ReportTemplate::uniqueName(const QString &prefix) const
{
    for (int i = 1;; ++i) {
        const QString candidate = prefix + QString::number(i);
        if (!band(candidate) && !object(candidate))
            return candidate;
    }
}
