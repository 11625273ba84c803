#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The report template: a page, a list of bands and the objects on them, and
// the template's own variables. Plain value types throughout (copyable,
// comparable), so a designer can keep copies for undo and compare them.
//
// Lengths are integers in tenths of a millimetre ("units"); font sizes are in
// points. Object positions are relative to the top left corner of their band;
// bands are stacked inside the page's margins.
//
// A template is stored as UTF-8 XML (docs/REPORTS.md). toXml() and fromXml()
// round-trip exactly: fromXml(t.toXml()) == t, and saving what was loaded
// gives the same bytes.

// Tenths of a millimetre per inch.
inline constexpr double ReportUnitsPerInch = 254.0;

struct ReportPageSetup {
    enum class Orientation { Portrait, Landscape };

    QString paperName = QStringLiteral("A4"); // "A4", "A5", "B5", "Letter", "Roll80", "Roll58", "Custom"
    int width = 2100;  // of the sheet held upright, units
    int height = 2970; // units; 0 = continuous roll paper: one page as long as its content
    Orientation orientation = Orientation::Portrait;
    int marginLeft = 100;
    int marginTop = 100;
    int marginRight = 100;
    int marginBottom = 100;

    bool isContinuous() const { return height == 0; }
    // The page as printed: width and height swapped in landscape (a continuous
    // roll is never turned).
    int pageWidth() const;
    int pageHeight() const; // 0 for a continuous roll
    // The area inside the margins, in page coordinates.
    int printableWidth() const { return pageWidth() - marginLeft - marginRight; }

    // A named paper (the sizes above, case-insensitive); std::nullopt for an
    // unknown name. "Roll80" and "Roll58" are continuous rolls of 80 and 58 mm
    // with 3 mm margins.
    static std::optional<ReportPageSetup> paper(const QString &name);

    bool operator==(const ReportPageSetup &) const = default;
};

struct ReportFont {
    QString family = QStringLiteral("WenQuanYi Micro Hei"); // covers Latin and Chinese
    double pointSize = 9.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = QColor(Qt::black);

    bool operator==(const ReportFont &) const = default;
};

struct ReportFrame {
    enum Side { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
    int sides = None;  // Side flags
    int width = 2;     // line width, units (0: the thinnest line the device draws)
    QColor color = QColor(Qt::black);

    bool operator==(const ReportFrame &) const = default;
};

// How the value of each [expression] of a text object is written.
struct ReportValueFormat {
    enum class Kind {
        None,     // numbers in their shortest form, dates "yyyy-MM-dd", date-times "yyyy-MM-dd HH:mm:ss"
        Number,   // pattern like FORMATFLOAT: "#,##0.00", "0.###", "0.00;-0.00;''"
        DateTime, // pattern like FORMATDATETIME: "yyyy-mm-dd hh:nn:ss"
    };
    Kind kind = Kind::None;
    QString pattern;

    bool operator==(const ReportValueFormat &) const = default;
};

struct ReportObject {
    enum class Kind { Text, Line, Rectangle, Picture, Barcode };
    enum class LineStyle { Solid, Dash, Dot };
    enum class BarcodeType { Code128, Ean13, Ean8, Code39 };

    Kind kind = Kind::Text;
    QString name; // unique in the template; identifies the object in messages and the designer

    // Position inside the band and size, units. A line runs from (x, y) to
    // (x + width, y + height): height 0 is horizontal, width 0 vertical.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // Text: literal text with [expressions]. Barcode: the text to encode (with
    // [expressions]). Picture: an expression giving the image bytes, e.g.
    // "[Photo]"; empty shows imageData.
    QString text;

    // Text and barcode caption.
    ReportFont font;
    int alignment = int(Qt::AlignLeft | Qt::AlignVCenter); // Qt::Alignment flags
    bool wordWrap = false;
    bool autoStretch = false; // grows (never shrinks) with its text, and its band with it
    ReportValueFormat format;
    ReportFrame frame;
    QColor background; // invalid: transparent

    // Line and rectangle outline.
    int lineWidth = 2; // units (0: the thinnest line the device draws)
    QColor lineColor = QColor(Qt::black);
    LineStyle lineStyle = LineStyle::Solid;

    // Picture.
    QByteArray imageData; // embedded PNG or JPEG bytes
    bool keepAspectRatio = true;

    // Barcode.
    BarcodeType barcodeType = BarcodeType::Code128;
    bool showBarcodeText = true;

    QRect rect() const { return QRect(x, y, width, height); }
    void setRect(const QRect &r);

    static ReportObject makeText(const QString &name, const QRect &r, const QString &text);
    static ReportObject makeLine(const QString &name, const QRect &r);
    static ReportObject makeRectangle(const QString &name, const QRect &r);
    static ReportObject makePicture(const QString &name, const QRect &r, const QString &fieldExpression,
                                    const QByteArray &imageData = {});
    static ReportObject makeBarcode(const QString &name, const QRect &r, BarcodeType type,
                                    const QString &text);

    bool operator==(const ReportObject &) const = default;
};

struct ReportBand {
    enum class Type {
        ReportTitle,  // once, at the top of the first page (below the page header)
        PageHeader,   // at the top of every page
        ColumnHeader, // below the page header on every page
        MasterData,   // once per row of its data source
        DetailData,   // once per row of its data source under each master row
        GroupHeader,  // before each group of master rows (groupExpression changes)
        GroupFooter,  // after each group; pairs with the innermost open group header
        MasterFooter, // after the last row of its master band
        PageFooter,   // at the bottom of every page
        Summary,      // once, after all data
    };

    Type type = Type::MasterData;
    QString name; // unique in the template
    int height = 100; // units

    // MasterData/DetailData: the data source the band repeats over. Other
    // bands: the source their [Field] names and aggregates refer to first
    // (empty: the master band's source).
    QString dataSource;
    // GroupHeader: the expression whose change starts a new group, e.g. "[TypeName]".
    QString groupExpression;
    // DetailData: "DetailField=MasterField" pairs separated by ";"; only the
    // detail rows whose fields equal the master row's print under it. Empty:
    // all rows of the detail source.
    QString linkFields;
    // Begin a new page before the band (not before the first on a page):
    // group headers start each group on a new page, master rows each row.
    bool startNewPage = false;
    // PageHeader/PageFooter: also on the first page.
    bool printOnFirstPage = true;

    QList<ReportObject> objects;

    static QString typeName(Type type);                      // "MasterData"
    static std::optional<Type> typeFromName(const QString &name); // case-insensitive
    bool isDataBand() const { return type == Type::MasterData || type == Type::DetailData; }

    const ReportObject *object(const QString &name) const; // case-insensitive; nullptr when absent
    ReportObject *object(const QString &name);

    bool operator==(const ReportBand &) const = default;
};

// A variable of the template with its default value (typed: text, number,
// boolean, date, date-time or null). Values the caller passes at print time
// replace these defaults. "StortStr", when present and not empty, holds the
// print order of the lines ("Amount DESC, GoodsCode").
struct ReportVariable {
    QString name;
    QVariant value;

    bool operator==(const ReportVariable &) const = default;
};

class ReportTemplate
{
public:
    static constexpr int FormatVersion = 1;             // written and read by this program
    static constexpr qint64 MaxBytes = 8 * 1024 * 1024; // larger templates are refused
    static constexpr int MaxDepth = 16;                 // deeper XML nesting is refused

    QString title;
    ReportPageSetup page;
    QList<ReportBand> bands;
    QList<ReportVariable> variables;

    // ---- XML.
    QByteArray toXml() const;
    // Reads a template. Refused with a message naming the problem (and line):
    // empty or larger than MaxBytes, not well-formed, nested deeper than
    // MaxDepth, a document type declaration (no DTDs, hence no entities), a
    // missing or newer format version, unknown elements, bad values,
    // pictures too large to decode (limits in ReportPicture.h).
    static std::optional<ReportTemplate> fromXml(const QByteArray &xml, QString *error);
    // Replaces this template with the one read; on failure it stays as it was.
    bool load(const QByteArray &xml, QString *error);
    // Files: size checked before reading; saving writes a temporary file and
    // renames it, so a failed save leaves the old file.
    static std::optional<ReportTemplate> fromFile(const QString &path, QString *error);
    bool saveToFile(const QString &path, QString *error) const;

    // ---- Look-ups (names compared without regard to case).
    const ReportBand *band(const QString &name) const;
    ReportBand *band(const QString &name);
    const ReportBand *firstBand(ReportBand::Type type) const;
    // The object and the band holding it; nullptr when absent.
    const ReportObject *object(const QString &name, const ReportBand **band = nullptr) const;
    ReportObject *object(const QString &name);
    const ReportVariable *variable(const QString &name) const;
    QVariant variableValue(const QString &name) const; // null when absent
    void setVariable(const QString &name, const QVariant &value); // adds or replaces
    // `prefix` followed by the lowest number >= 1 that no band or object uses.
    QString uniqueName(const QString &prefix) const;

    bool isEmpty() const { return bands.isEmpty(); }

    bool operator==(const ReportTemplate &) const = default;
};
