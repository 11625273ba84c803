/*
 * Generates report templates from a list of columns, given directly or read from a data source or
 * a grid. Both makers turn the A4 page sideways if the columns need it, and only then take the
 * printable width and fit the columns to it. They append bands from top to bottom: page header,
 * table, a summary if there is something to total, and page footer. Captions and titles are
 * escaped by reportLiteralText so that they print as they are, while fields go in as bracketed
 * expressions. Positions and sizes are whole tenths of a millimetre.
 */
#include "platform/report/ReportDefaults.h"
#include "platform/db/ValueTypes.h"

#include "platform/db/DataSet.h"
#include "platform/report/ReportDataSource.h"
#include "platform/ui/DataGrid.h"

#include <QMetaType>

#include <cmath>

namespace
{

constexpr int RowHeight = 60;     // 6 mm
constexpr int CaptionHeight = 65; // 6.5 mm
constexpr double ScreenDpi = 96.0;

QString captionOf(const ReportColumn &c)
{
    return c.caption.isEmpty() ? c.field : c.caption;
}

// A field reference for expressions: names with brackets cannot be written.
QString fieldRef(const QString &field, const QString &source = QString())
{
    return source.isEmpty() ? QStringLiteral("[%1]").arg(field) : QStringLiteral("[%1.%2]").arg(source, field);
}

struct PlacedColumn {
    ReportColumn column;
    int x = 0;
    int width = 0;
};

// Visible columns with their x and width in units, fitted to `room`.
QList<PlacedColumn> placeColumns(const QList<ReportColumn> &columns, int room)
{
    QList<PlacedColumn> out;
    int total = 0;
    for (const ReportColumn &c : columns) {
        if (!c.visible)
            continue;
        PlacedColumn p;
        p.column = c;
        // Grid pixels count as 96 to the inch, and an inch is 254 units of 0.1 mm: a 90 pixel
        // column becomes 238 units (238.125 rounded).
        p.width = int(std::lround((c.width < 1 ? 90 : c.width) * ReportUnitsPerInch / ScreenDpi));
        total += p.width;
        out << p;
    }
    // Columns are narrowed but never widened to fill the page: 1500 and 1000 units in a room of
    // 2000 shrink by 0.8 to 1200 and 800.
    const double shrink = total > room ? double(room) / total : 1.0;
    int x = 0;
    for (PlacedColumn &p : out) {
        // Rounding down keeps the narrowed sum within `room`. The 20 unit minimum goes before the
        // fit, so a table of very many columns may still be wider.
        p.width = qMax(20, int(std::floor(p.width * shrink)));
        p.x = x;
        x += p.width;
    }
    return out;
}

int totalWidth(const QList<ReportColumn> &columns)
{
    // Measures the same way as placeColumns, before any narrowing; the two conversions must stay
    // alike, or the page would be turned for widths that are not the ones placed.
    int total = 0;
    for (const ReportColumn &c : columns)
        if (c.visible)
            total += int(std::lround((c.width < 1 ? 90 : c.width) * ReportUnitsPerInch / ScreenDpi));
    return total;
}

ReportObject cell(const QString &name, int x, int width, int height, const QString &text)
{
    ReportObject o = ReportObject::makeText(name, QRect(x, 0, width, height), text);
    o.frame.sides = ReportFrame::All;
    o.frame.width = 2;
    return o;
}

// A pattern holding "yy" or "dd" formats dates, any other one numbers.
ReportValueFormat valueFormat(const ReportColumn &c)
{
    if (c.format.isEmpty())
        return ReportValueFormat();
    const bool date = c.format.contains(QLatin1String("yy"), Qt::CaseInsensitive) ||
                      c.format.contains(QLatin1String("dd"), Qt::CaseInsensitive);
    return ReportValueFormat{date ? ReportValueFormat::Kind::DateTime : ReportValueFormat::Kind::Number,
                             c.format};
}

// Caption, data and sum rows for `placed`.
void addTable(ReportTemplate &t, const QList<PlacedColumn> &placed, const QString &source, const QString &prefix)
{
    // The three bands are filled in one pass over the columns, so a caption, its value and its sum
    // share the same x and width.
    ReportBand header;
    header.type = ReportBand::Type::ColumnHeader;
    header.name = prefix + QStringLiteral("ColumnHeader");
    header.height = CaptionHeight;
    ReportBand data;
    data.type = ReportBand::Type::MasterData;
    data.name = prefix + QStringLiteral("Data");
    data.height = RowHeight;
    data.dataSource = source;
    ReportBand sum;
    sum.type = ReportBand::Type::Summary;
    sum.name = prefix + QStringLiteral("Summary");
    sum.height = RowHeight;

    bool anySum = false;
    for (int i = 0; i < placed.size(); ++i) {
        const PlacedColumn &p = placed[i];
        const QString n = QString::number(i + 1);
        ReportObject cap = cell(QStringLiteral("Caption") + n, p.x, p.width, CaptionHeight,
                                reportLiteralText(captionOf(p.column)));
        cap.font.bold = true;
        cap.alignment = int(Qt::AlignCenter);
        cap.background = QColor(0xe8, 0xe8, 0xe8);
        header.objects << cap;

        ReportObject value = cell(QStringLiteral("Field") + n, p.x, p.width, RowHeight, fieldRef(p.column.field));
        ReportObject total = cell(QStringLiteral("Sum") + n, p.x, p.width, RowHeight, QString());
        value.format = valueFormat(p.column);
        // `summed` is true by default, so it counts only together with `numeric`. The total takes
        // over the value's alignment and pattern and so lines up below it.
        if (p.column.numeric) {
            value.alignment = int(Qt::AlignRight | Qt::AlignVCenter);
            total.alignment = value.alignment;
            total.format = value.format;
            if (p.column.summed) {
                anySum = true;
                total.text = QStringLiteral("[SUM(%1)]").arg(fieldRef(p.column.field));
            }
        }
        // The word goes into the first column only if that column has no sum of its own to show.
        if (i == 0 && total.text.isEmpty())
            total.text = QStringLiteral("Total");
        data.objects << value;
        sum.objects << total;
    }
    // Without a summed column the row would hold nothing but "Total", so it is left out.
    t.bands << header << data;
    if (anySum)
        t.bands << sum;
}

ReportBand pageFooter(const QString &left, int width)
{
    ReportBand f;
    f.type = ReportBand::Type::PageFooter;
    f.name = QStringLiteral("PageFooter");
    f.height = 60;
    if (!left.isEmpty())
        f.objects << ReportObject::makeText(QStringLiteral("FooterLeft"), QRect(0, 10, width / 2, 50), left);
    ReportObject page = ReportObject::makeText(
        QStringLiteral("PageNo"),
        QRect(left.isEmpty() ? 0 : width / 2, 10, left.isEmpty() ? width : width / 2, 50),
        QStringLiteral("Page [PAGE] of [TOTALPAGES]"));
    page.alignment = int((left.isEmpty() ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
    f.objects << page;
    return f;
}

ReportObject titleText(const QString &title, int width, double size)
{
    ReportObject o = ReportObject::makeText(QStringLiteral("Title"), QRect(0, 0, width, 90), reportLiteralText(title));
    o.font.pointSize = size;
    o.font.bold = true;
    o.alignment = int(Qt::AlignCenter);
    return o;
}

} // namespace

QList<ReportColumn> reportColumnsOf(const ReportDataSource &source)
{
    // Width, visibility and `summed` stay at their defaults, so each numeric field gets a total; a
    // caller clears `summed` for prices and rates.
    QList<ReportColumn> out;
    const int n = source.fieldCount();
    for (int i = 0; i < n; ++i) {
        ReportColumn c;
        c.field = source.fieldName(i);
        c.caption = source.fieldLabel(i);
        c.numeric = isNumericMetaType(source.fieldType(i).id());
        out << c;
    }
    return out;
}

QList<ReportColumn> reportColumnsOfGrid(const DataGrid &grid)
{
    QList<ReportColumn> out;
    const DataSet *ds = grid.dataSet();
    for (const GridColumn &g : grid.currentColumns()) {
        ReportColumn c;
        c.field = g.fieldName;
        // -1 when the grid has no data set or the data set lacks the field. Such a column stays in
        // the list but hidden, and placeColumns and totalWidth pass over it.
        const int index = ds ? ds->fieldIndex(g.fieldName) : -1;
        const QMetaType type = index >= 0 ? ds->field(index).type : QMetaType();
        c.caption = g.caption.isEmpty() && index >= 0 ? ds->field(index).displayLabel() : g.caption;
        c.width = g.effectiveWidth();
        c.visible = g.visible && index >= 0;
        c.numeric = isNumericMetaType(type.id());
        c.summed = c.numeric && g.footer == GridFooterKind::Sum;
        const int t = type.id();
        if (t == QMetaType::QDate || t == QMetaType::QDateTime)
            c.format = QStringLiteral("yyyy-mm-dd"); // the grid's date formats are Qt's, not the engine's
        else if (c.numeric)
            c.format = grid.displayFormat(g.fieldName);
        if (c.format.isEmpty() && (t == QMetaType::Double || t == QMetaType::Float))
            c.format = QStringLiteral("#,##0.00##");
        out << c;
    }
    return out;
}

QString reportLiteralText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // An opening bracket would start an expression, so it is replaced by an expression that
        // yields the text '[': "a[1]" becomes "a['[']1]". The closing bracket is copied as it is.
        if (c == QLatin1Char('['))
            out += QStringLiteral("['[']");
        else
            out += c;
    }
    return out;
}

ReportTemplate makeListReportTemplate(const QString &title, const QList<ReportColumn> &columns,
                                      const QString &dataSource)
{
    ReportTemplate t;
    t.title = title;
    t.page = *ReportPageSetup::paper(QStringLiteral("A4"));
    if (totalWidth(columns) > t.page.printableWidth())
        t.page.orientation = ReportPageSetup::Orientation::Landscape;
    // Read after the page may have been turned, since everything below is laid out in this width.
    const int width = t.page.printableWidth();
    // The first two are read through the bracketed names in the texts below, so both places must
    // change together.
    t.variables = {{QStringLiteral("查询条件"), QString()},
                   {QStringLiteral("操作员"), QString()},
                   {QStringLiteral("StortStr"), QString()}};

    ReportBand head;
    head.type = ReportBand::Type::PageHeader;
    head.name = QStringLiteral("PageHeader");
    head.height = 160;
    head.objects << titleText(title, width, 14);
    ReportObject condition =
        ReportObject::makeText(QStringLiteral("Condition"), QRect(0, 100, width * 7 / 10, 50),
                               QStringLiteral("Condition: [查询条件]"));
    condition.wordWrap = condition.autoStretch = true;
    condition.alignment = int(Qt::AlignLeft | Qt::AlignTop);
    // The operator takes what the condition leaves instead of 3/10, so that whole-number division
    // loses nothing: a width of 1901 splits into 1330 and 571.
    ReportObject op = ReportObject::makeText(QStringLiteral("Operator"),
                                             QRect(width * 7 / 10, 100, width - width * 7 / 10, 50),
                                             QStringLiteral("Operator: [操作员]"));
    op.alignment = int(Qt::AlignRight | Qt::AlignTop);
    head.objects << condition << op;
    t.bands << head;

    addTable(t, placeColumns(columns, width), dataSource, QString());
    t.bands << pageFooter(QString(), width);
    return t;
}

ReportTemplate makeDocumentReportTemplate(const QString &title, const QList<ReportColumn> &headerFields,
                                          const QList<ReportColumn> &lineColumns, const QString &amountField,
                                          const QString &headerSource, const QString &linesSource)
{
    ReportTemplate t;
    t.title = title;
    t.page = *ReportPageSetup::paper(QStringLiteral("A4"));
    if (totalWidth(lineColumns) > t.page.printableWidth())
        t.page.orientation = ReportPageSetup::Orientation::Landscape;
    const int width = t.page.printableWidth();
    t.variables = {{QStringLiteral("操作员"), QString()}, {QStringLiteral("StortStr"), QString()}};

    ReportBand head;
    head.type = ReportBand::Type::PageHeader;
    head.name = QStringLiteral("PageHeader");
    head.objects << titleText(title, width, 16);
    int y = 110;
    int col = 0;
    const int cellWidth = width / 3;
    int n = 0;
    for (const ReportColumn &c : headerFields) {
        if (!c.visible)
            continue;
        ReportObject o = ReportObject::makeText(
            QStringLiteral("HeaderField%1").arg(++n), QRect(col * cellWidth, y, cellWidth, 50),
            reportLiteralText(captionOf(c)) + QStringLiteral(": ") + fieldRef(c.field, headerSource));
        o.format = valueFormat(c);
        head.objects << o;
        if (++col == 3) {
            col = 0;
            y += 55;
        }
    }
    // Five visible fields fill three cells at y 110 and two at 165; the open row is counted, so
    // the band is 165 + 55 + 10 = 230 high. Six fields end with `col` 0 and y 220, which gives 230
    // too.
    head.height = (col == 0 ? y : y + 55) + 10;
    t.bands << head;

    const QList<PlacedColumn> placed = placeColumns(lineColumns, width);
    addTable(t, placed, linesSource, QString());
    // Taken from the last placed column, since the table may be narrower or wider than the page
    // and the amount line is framed to match it.
    const int tableWidth = placed.isEmpty() ? width : placed.last().x + placed.last().width;

    if (!amountField.isEmpty()) {
        ReportBand *sum = nullptr;
        for (ReportBand &b : t.bands)
            if (b.type == ReportBand::Type::Summary)
                sum = &b;
        // addTable adds no summary when nothing is summed. The new band starts with height 0, so
        // the amount line lands at its top; the pointer is taken after the append, which may move
        // the bands in memory.
        if (!sum) {
            ReportBand b;
            b.type = ReportBand::Type::Summary;
            b.name = QStringLiteral("Summary");
            b.height = 0;
            t.bands << b;
            sum = &t.bands.last();
        }
        // Below a row of sums the line starts at 60 and the band grows to 120; in a new band it
        // runs from 0 to 60.
        const int top = sum->height;
        ReportObject words = ReportObject::makeText(
            QStringLiteral("AmountInWords"), QRect(0, top, tableWidth, RowHeight),
            QStringLiteral("Amount in words: [ChangeToCh(SUM(%1))]").arg(fieldRef(amountField, linesSource)));
        words.frame.sides = ReportFrame::All;
        sum->objects << words;
        sum->height = top + RowHeight;
    }
    // Appended only now, after the last use of `sum`, which a growing list could leave dangling.
    t.bands << pageFooter(QStringLiteral("Printed by: [操作员]"), width);
    return t;
}
