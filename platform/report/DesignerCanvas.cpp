/*
 * Shows a report template as an editable page: relayout turns the model's bands into pixel
 * rectangles, painting and hit testing read those, and the mouse handlers turn pointer travel back
 * into template units. During a drag the model stays untouched: the preview lives in the m_drag
 * fields, painting lays it over the stored objects, and commitDrag writes the result on release.
 * Three coordinate systems meet here: template units of a tenth of a millimetre, content pixels
 * that include the gray gap around the page, and viewport pixels, which are content pixels less
 * contentOffset.
 */
#include "platform/report/DesignerCanvas.h"

#include "platform/report/ReportBarcode.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace
{

// Sizes and reaches are in screen pixels, not template units, so handles and edges stay equally
// easy to hit at every zoom.
constexpr double HandleSize = 6.0;
constexpr double EdgeGrip = 3.0;
constexpr double LineGrip = 4.0;

const QColor BackgroundColor(0x9a, 0xa0, 0xa6);
const QColor CaptionColor(0xe6, 0xe8, 0xeb);
const QColor CurrentCaptionColor(0xc9, 0xdc, 0xf2);
const QColor GuideColor(0xb0, 0xb8, 0xc4);
const QColor SelectionColor(0x1e, 0x6f, 0xd9);

// Solid leaves the switch instead of returning, so a value outside the enum also ends up as a
// solid line.
Qt::PenStyle penStyle(ReportObject::LineStyle s)
{
    switch (s) {
    case ReportObject::LineStyle::Dash:
        return Qt::DashLine;
    case ReportObject::LineStyle::Dot:
        return Qt::DotLine;
    case ReportObject::LineStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}

// Projects p onto the line through a and b and clamps the foot to the segment, so a point beyond
// an end is measured to that end. With a (0,0), b (10,0) and p (13,4), t is 1.3, clamped to 1, and
// the distance is hypot(3,4) = 5. A segment of no length gives the distance to a.
double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p - a).x() * d.x() + (p - a).y() * d.y()) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// Template units are tenths of a millimetre: 125 becomes "12.5".
QString mm(int units)
{
    return QString::number(units / 10.0, 'f', 1);
}

} // namespace

// ---------------------------------------------------------------- rulers

class DesignerRuler : public QWidget
{
public:
    // The parent is the canvas, not its viewport, so the ruler sits in the viewport margin and is
    // not scrolled. It keeps no geometry of its own and reads the canvas's at each paint.
    DesignerRuler(DesignerCanvas *canvas, Qt::Orientation o)
        : QWidget(canvas), m_canvas(canvas), m_orientation(o)
    {
        setObjectName(o == Qt::Horizontal ? QStringLiteral("dsgRulerTop") : QStringLiteral("dsgRulerLeft"));
    }

protected:
    // The horizontal ruler counts from the left margin of the page, the vertical one starts again
    // at zero in each band, because object positions are relative to their band.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xf3, 0xf3, 0xf3));
        p.setPen(QColor(0x80, 0x80, 0x80));
        QFont f = font();
        f.setPixelSize(9);
        p.setFont(f);
        const double s = m_canvas->scale();
        const QPointF off = m_canvas->contentOffset();
        const ReportTemplate &t = m_canvas->m_model->reportTemplate();
        // Steps of 1 mm when they are at least 4 pixels apart, else 5 or 10 mm.
        int step = 10;
        // The step runs 10, 50, 100, 200 and so on until marks are far enough apart: at 0.3 pixels
        // per unit, 10 gives 3 pixels, which is too dense, and 50 gives 15. The upper limit ends
        // the loop even for a tiny scale.
        while (step * s < 4.0 && step < 1000)
            step = step == 10 ? 50 : step * 2;
        // Has to be a multiple of the step, or the marks would skip the labelled positions. A step
        // of 10 is labelled every 100 units (1 cm), a step of 50 every 500.
        const int labelEvery = step <= 10 ? 100 : step * 10;
        if (m_orientation == Qt::Horizontal) {
            // The ruler's left end lines up with the viewport's, so a content x less the scroll
            // offset is also an x on the ruler.
            const double origin = m_canvas->m_page.left() + t.page.marginLeft * s - off.x();
            const double end = origin + t.page.printableWidth() * s;
            p.fillRect(QRectF(0, 0, origin, height()), QColor(0xdd, 0xdd, 0xdd));
            p.fillRect(QRectF(end, 0, width() - end, height()), QColor(0xdd, 0xdd, 0xdd));
            // Starts at the last mark at or before the ruler's left end. With origin 105, scale 1
            // and step 10, floor(-10.5) is -11, so the first mark is -110, drawn at x = -5. Marks
            // in the page margin get negative numbers.
            const int first = int(std::floor(-origin / s / step)) * step;
            for (int u = first; origin + u * s < width(); u += step) {
                const double x = origin + u * s;
                const bool label = u % labelEvery == 0;
                // Labelled marks are the longest, those at each 5 mm are 8 pixels, the others 4.
                const double len = label ? height() - 4 : (u % 50 == 0 ? 8 : 4);
                p.drawLine(QPointF(x, height() - len), QPointF(x, height()));
                if (label)
                    p.drawText(QPointF(x + 2, 10), QString::number(u / 10));
            }
            p.drawLine(0, height() - 1, width(), height() - 1);
        } else {
            // Gray goes down first; the loop then lightens just the stretches that belong to a
            // band.
            p.fillRect(rect(), QColor(0xdd, 0xdd, 0xdd));
            for (int b = 0; b < t.bands.size(); ++b) {
                // The ruler starts where the viewport starts: same y.
                const QRectF area = m_canvas->bandRect(b);
                const QRectF caption = m_canvas->bandCaptionRect(b);
                p.fillRect(QRectF(0, caption.top(), width(), caption.height()), CaptionColor);
                p.fillRect(QRectF(0, area.top(), width(), area.height()), QColor(0xf3, 0xf3, 0xf3));
                // The half pixel of slack keeps the mark at the band's lower edge when rounding
                // puts it slightly past the height.
                for (int u = 0; u * s <= area.height() + 0.5; u += step) {
                    const double y = area.top() + u * s;
                    // Zero gets no label, since its text would run up into the band's caption
                    // strip.
                    const bool label = u % labelEvery == 0 && u > 0;
                    const double len = label ? width() - 4 : (u % 50 == 0 ? 8 : 4);
                    p.drawLine(QPointF(width() - len, y), QPointF(width(), y));
                    if (label) {
                        // Save and restore undo the move and the turn, which would otherwise add
                        // up from one label to the next.
                        p.save();
                        p.translate(10, y - 2);
                        p.rotate(-90);
                        p.drawText(QPointF(0, 0), QString::number(u / 10));
                        p.restore();
                    }
                }
            }
            p.drawLine(width() - 1, 0, width() - 1, height());
        }
    }

private:
    // Not owned: the canvas is this widget's parent and deletes it.
    DesignerCanvas *m_canvas;
    Qt::Orientation m_orientation;
};

// ---------------------------------------------------------------- canvas

DesignerCanvas::DesignerCanvas(ReportDesignerModel *model, QWidget *parent)
    : QAbstractScrollArea(parent), m_model(model)
{
    setObjectName(QStringLiteral("dsgCanvas"));
    viewport()->setObjectName(QStringLiteral("dsgCanvasViewport"));
    // Without tracking, move events arrive only while a button is down, and neither the hover
    // cursor nor the position display would follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    // Frees the strips above and left of the viewport that resizeEvent fills with the rulers.
    setViewportMargins(RulerSize, RulerSize, 0, 0);
    m_hRuler = new DesignerRuler(this, Qt::Horizontal);
    m_vRuler = new DesignerRuler(this, Qt::Vertical);
    m_corner = new QWidget(this);
    m_corner->setAutoFillBackground(true);
    connect(m_model, &ReportDesignerModel::templateChanged, this, &DesignerCanvas::relayout);
    // A selection change alters colours and handles but no geometry, so a repaint is enough here,
    // where a template change needs relayout.
    connect(m_model, &ReportDesignerModel::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    connect(m_model, &ReportDesignerModel::selectionChanged, m_vRuler, qOverload<>(&QWidget::update));
    // Fills the geometry before the first paint. The rulers must exist by now, because relayout
    // updates both.
    relayout();
}

// The rulers and the corner are child widgets, so Qt deletes them with the canvas.
DesignerCanvas::~DesignerCanvas() = default;

// An empty tool means selecting and dragging. toolFinished is not emitted here; the places that
// end a tool from inside the canvas emit it themselves after this call.
void DesignerCanvas::setTool(std::optional<ReportObject::Kind> tool)
{
    m_tool = tool;
    viewport()->setCursor(tool ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Keeps the factor between 25 % and 400 %. An unchanged value returns early without a signal, so a
// zoom control that feeds zoomChanged back here does not loop.
void DesignerCanvas::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.25, 4.0);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    relayout();
    emit zoomChanged(zoom);
}

// Pixels per template unit. The horizontal resolution serves both directions, which keeps the
// page's proportions.
double DesignerCanvas::scale() const
{
    return m_zoom * logicalDpiX() / ReportUnitsPerInch;
}

// Rebuilds the band rectangles, the page and the content size in content pixels. It has to run
// after any change to the template, the zoom or a band height being dragged, since painting and
// hit testing trust m_bands and m_page as they stand.
void DesignerCanvas::relayout()
{
    const ReportTemplate &t = m_model->reportTemplate();
    const double s = scale();
    const double x0 = PageGap;
    const double y0 = PageGap;
    const double left = x0 + t.page.marginLeft * s;
    const double width = t.page.printableWidth() * s;
    double y = y0 + t.page.marginTop * s;
    m_bands.clear();
    for (int i = 0; i < t.bands.size(); ++i) {
        BandGeometry g;
        // The caption strip exists only in the designer. It has a fixed pixel height and pushes
        // the band's area down, so vertical distances across bands are not those of the printed
        // page.
        g.caption = QRectF(left, y, width, CaptionHeight);
        y += CaptionHeight;
        // While a band edge is dragged, the height comes from the drag, so the bands below move
        // along although the model still holds the old height.
        const int h = m_drag == Drag::BandHeight && i == m_dragBand ? m_dragHeight : t.bands[i].height;
        g.area = QRectF(left, y, width, h * s);
        y += g.area.height();
        m_bands.append(g);
    }
    const double bottom = y + t.page.marginBottom * s;
    // A page is at least as tall as its paper and grows when the bands and their captions need
    // more. A continuous page has no paper height and ends with its bands.
    const double height = std::max(bottom - y0, t.page.isContinuous() ? 0.0 : t.page.pageHeight() * s);
    m_page = QRectF(x0, y0, t.page.pageWidth() * s, height);
    m_content = QSizeF(m_page.width() + 2 * PageGap, m_page.height() + 2 * PageGap);
    // Reads m_content, so it comes after the sizes are set.
    updateScrollBars();
    viewport()->update();
    m_hRuler->update();
    m_vRuler->update();
}

// The range is the part of the content that does not fit. Rounding up keeps the last fraction of a
// pixel reachable: content 1000.2 wide in a viewport of 800 gives 1001 - 800 = 201. Content that
// fits gives a range of 0.
void DesignerCanvas::updateScrollBars()
{
    const QSize vp = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_content.width())) - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_content.height())) - vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
    verticalScrollBar()->setSingleStep(20);
}

// The rulers and the corner lie outside the viewport, so they are placed by hand around it. Band
// geometry does not depend on the window size, but the scroll ranges do.
void DesignerCanvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const QRect vp = viewport()->geometry();
    m_hRuler->setGeometry(vp.left(), vp.top() - RulerSize, vp.width(), RulerSize);
    m_vRuler->setGeometry(vp.left() - RulerSize, vp.top(), RulerSize, vp.height());
    m_corner->setGeometry(vp.left() - RulerSize, vp.top() - RulerSize, RulerSize, RulerSize);
    updateScrollBars();
}

// Replaces the default pixel shifting with a full repaint, because painting applies contentOffset
// itself. The rulers read the same offset and must follow.
void DesignerCanvas::scrollContentsBy(int, int)
{
    viewport()->update();
    m_hRuler->update();
    m_vRuler->update();
}

// The amount to subtract from a content point to get a viewport point. With content 600 wide in a
// viewport of 1001, the spare 401 gives a shift of 200 and an offset of -200, so content x 0
// appears at 200. Rounding down keeps lines on whole pixels.
QPointF DesignerCanvas::contentOffset() const
{
    // A page narrower than the window is centred.
    const double spare = viewport()->width() - m_content.width();
    const double shift = spare > 0 ? std::floor(spare / 2) : 0.0;
    return QPointF(horizontalScrollBar()->value() - shift, verticalScrollBar()->value());
}

// The inverse of the translation that painting applies; every pointer position goes through it
// before hit testing.
QPointF DesignerCanvas::toContent(const QPointF &viewportPos) const
{
    return viewportPos + contentOffset();
}

// An index outside the laid out bands gives an empty rectangle, so a caller that loops over the
// template's bands cannot read past m_bands.
QRectF DesignerCanvas::bandRect(int band) const
{
    if (band < 0 || band >= m_bands.size())
        return {};
    return m_bands[band].area.translated(-contentOffset());
}

QRectF DesignerCanvas::bandCaptionRect(int band) const
{
    if (band < 0 || band >= m_bands.size())
        return {};
    return m_bands[band].caption.translated(-contentOffset());
}

QRectF DesignerCanvas::pageRect() const
{
    return m_page.translated(-contentOffset());
}

// Object positions count from the top left of their band's area. Negative widths and heights pass
// through unchanged, since a line uses them for its direction; callers that need a proper box
// normalize the result.
QRectF DesignerCanvas::objectContentRect(int band, const ReportObject &o) const
{
    if (band < 0 || band >= m_bands.size())
        return {};
    const double s = scale();
    const QPointF origin = m_bands[band].area.topLeft();
    return QRectF(origin.x() + o.x * s, origin.y() + o.y * s, o.width * s, o.height * s);
}

// Gives the place stored in the model, without the preview of a running drag. A reference the
// model does not know gives an empty rectangle.
QRectF DesignerCanvas::objectRect(const DesignerObjectRef &ref) const
{
    const ReportObject *o = m_model->object(ref);
    if (!o)
        return {};
    return objectContentRect(ref.band, *o).translated(-contentOffset());
}

// A band is hit on its caption as well as its area, and across the page's full width, margins
// included. The upper bound is exclusive, so neighbours do not both match; a band less than one
// pixel high gets one pixel more.
int DesignerCanvas::bandAt(const QPointF &viewportPos) const
{
    const QPointF c = toContent(viewportPos);
    for (int b = 0; b < m_bands.size(); ++b) {
        const QRectF whole = m_bands[b].caption.united(m_bands[b].area);
        if (c.y() >= whole.top() && c.y() < whole.bottom() + (m_bands[b].area.height() < 1 ? 1 : 0) &&
            c.x() >= m_page.left() && c.x() <= m_page.right())
            return b;
    }
    return -1;
}

// Searches from last to first, the reverse of the painting order, so the object seen on top wins.
// Lines are hit by their distance from the pointer, not by their bounding box, which for a slanted
// line is mostly empty. If nothing is hit, the result is a default reference, which callers test
// with isValid.
DesignerObjectRef DesignerCanvas::objectAt(const QPointF &viewportPos) const
{
    const QPointF c = toContent(viewportPos);
    const ReportTemplate &t = m_model->reportTemplate();
    for (int b = int(t.bands.size()) - 1; b >= 0; --b) {
        const QList<ReportObject> &objects = t.bands[b].objects;
        for (int i = int(objects.size()) - 1; i >= 0; --i) {
            const QRectF r = objectContentRect(b, objects[i]);
            if (objects[i].kind == ReportObject::Kind::Line) {
                if (distanceToSegment(c, r.topLeft(), r.topLeft() + QPointF(r.width(), r.height())) <=
                    LineGrip)
                    return DesignerObjectRef{b, i};
            } else if (r.normalized().adjusted(-2, -2, 2, 2).contains(c)) {
                // The two extra pixels on each side make a box of little or no height hittable.
                return DesignerObjectRef{b, i};
            }
        }
    }
    return {};
}

// The position in the list doubles as the handle number returned by handleAt, so the order of the
// boxes must agree with the handle constants: clockwise from the top left, or start then end for a
// line.
QList<QRectF> DesignerCanvas::handleRects(const DesignerObjectRef &ref) const
{
    QList<QRectF> out;
    const ReportObject *o = m_model->object(ref);
    if (!o)
        return out;
    QRectF r = objectContentRect(ref.band, *o);
    // The model still holds the old rectangle during a drag, so the handles take their place from
    // the drag fields to stay on the previewed object.
    if (m_drag == Drag::Resize && ref == m_dragObject) {
        ReportObject shown = *o;
        shown.setRect(m_dragRect);
        r = objectContentRect(ref.band, shown);
    } else if (m_drag == Drag::Move && m_model->isSelected(ref)) {
        r.translate(m_dragDelta.x() * scale(), m_dragDelta.y() * scale());
    }
    auto box = [](const QPointF &c) {
        return QRectF(c.x() - HandleSize / 2, c.y() - HandleSize / 2, HandleSize, HandleSize);
    };
    if (o->kind == ReportObject::Kind::Line) {
        out << box(r.topLeft()) << box(r.topLeft() + QPointF(r.width(), r.height()));
        return out;
    }
    // Normalizing comes after the line case, which needs the signs to tell its start from its end.
    r = r.normalized();
    const QPointF c = r.center();
    out << box(r.topLeft()) << box(QPointF(c.x(), r.top())) << box(r.topRight())
        << box(QPointF(r.right(), c.y())) << box(r.bottomRight()) << box(QPointF(c.x(), r.bottom()))
        << box(r.bottomLeft()) << box(QPointF(r.left(), c.y()));
    return out;
}

// Tests the current object's handles only, each grown by a pixel. Where the handles of a small
// object overlap, the lowest number wins.
int DesignerCanvas::handleAt(const QPointF &contentPos) const
{
    const DesignerObjectRef ref = m_model->currentObject();
    const ReportObject *o = m_model->object(ref);
    if (!o)
        return NoHandle;
    const QList<QRectF> handles = handleRects(ref);
    for (int i = 0; i < handles.size(); ++i)
        if (handles[i].adjusted(-1, -1, 1, 1).contains(contentPos))
            return o->kind == ReportObject::Kind::Line ? LineStart + i : i;
    return NoHandle;
}

// The grip reaches to both sides of the area's lower edge, so it also covers the first pixels of
// the next band's caption. A band of zero height can still be caught, at the bottom of its own
// caption.
int DesignerCanvas::bandEdgeAt(const QPointF &contentPos) const
{
    for (int b = 0; b < m_bands.size(); ++b) {
        const QRectF &a = m_bands[b].area;
        if (std::abs(contentPos.y() - a.bottom()) <= EdgeGrip && contentPos.x() >= a.left() &&
            contentPos.x() <= a.right())
            return b;
    }
    return -1;
}

int DesignerCanvas::snap(double units, bool free) const
{
    if (free)
        return int(std::lround(units));
    const int g = ReportDesignerModel::DefaultGrid;
    return int(std::lround(units / g)) * g;
}

// Applies the whole travel since the press to the starting rectangle, so start must be the
// rectangle from before the drag, not the result of an earlier call.
QRect DesignerCanvas::resizedRect(const QRect &start, int handle, const QPoint &delta, bool isLine) const
{
    int x = start.x();
    int y = start.y();
    int w = start.width();
    int h = start.height();
    if (isLine) {
        // Moving the start takes the travel off the size, so the far end stays where it is. The
        // size may turn negative; that is how a line runs left or up.
        if (handle == LineStart) {
            x += delta.x();
            y += delta.y();
            w -= delta.x();
            h -= delta.y();
        } else {
            w += delta.x();
            h += delta.y();
        }
        return QRect(x, y, w, h);
    }
    // The edges are worked out by hand because QRect::right() and bottom() are one less than
    // position plus size.
    int left = x, top = y, right = x + w, bottom = y + h;
    switch (handle) {
    case TopLeft:
        left += delta.x();
        top += delta.y();
        break;
    case Top:
        top += delta.y();
        break;
    case TopRight:
        right += delta.x();
        top += delta.y();
        break;
    case Right:
        right += delta.x();
        break;
    case BottomRight:
        right += delta.x();
        bottom += delta.y();
        break;
    case Bottom:
        bottom += delta.y();
        break;
    case BottomLeft:
        left += delta.x();
        bottom += delta.y();
        break;
    case Left:
        left += delta.x();
        break;
    default:
        break;
    }
    // An edge pulled past its opposite turns the box over instead of giving a negative size: left
    // 100 and right 150 with the left edge moved by 80 gives 180 and 150, so x 150 and width 30.
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QSize(std::abs(right - left), std::abs(bottom - top)));
}

// The size given to an object placed by a click without a real drag, in tenths of a millimetre: a
// text is 30 by 5 mm. A line gets height 0 and so lies flat.
QRect DesignerCanvas::defaultRect(ReportObject::Kind kind, const QPoint &at) const
{
    switch (kind) {
    case ReportObject::Kind::Text:
        return QRect(at, QSize(300, 50));
    case ReportObject::Kind::Line:
        return QRect(at, QSize(300, 0));
    case ReportObject::Kind::Rectangle:
        return QRect(at, QSize(300, 100));
    case ReportObject::Kind::Picture:
        return QRect(at, QSize(200, 200));
    case ReportObject::Kind::Barcode:
        return QRect(at, QSize(400, 150));
    }
    return QRect(at, QSize(300, 50));
}

// ---- painting

void DesignerCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), BackgroundColor);
    // From here on everything is drawn in content pixels. The background fill comes before, as it
    // covers the viewport wherever the page is scrolled.
    p.translate(-contentOffset());
    p.setRenderHint(QPainter::Antialiasing, false);

    // The offset copy is the page's shadow and must go down before the white page that covers most
    // of it.
    p.fillRect(m_page.translated(3, 3), QColor(0x70, 0x74, 0x78));
    p.fillRect(m_page, Qt::white);
    const ReportTemplate &t = m_model->reportTemplate();
    const double s = scale();
    const QRectF printable(m_page.left() + t.page.marginLeft * s, m_page.top() + t.page.marginTop * s,
                           t.page.printableWidth() * s,
                           m_page.height() - (t.page.marginTop + t.page.marginBottom) * s);
    p.setPen(QPen(GuideColor, 1, Qt::DotLine));
    p.drawRect(printable);

    // Both lists bound the loop, since paintBand indexes m_bands and the template's bands with the
    // same number.
    for (int b = 0; b < m_bands.size() && b < t.bands.size(); ++b)
        paintBand(p, b);

    if (m_drag == Drag::Create && m_dragBand >= 0 && m_dragBand < m_bands.size()) {
        // The new object does not exist in the model yet. A temporary one carries the dragged
        // rectangle through the usual conversion to pixels.
        ReportObject preview;
        preview.setRect(m_dragRect);
        p.setPen(QPen(SelectionColor, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        const QRectF r = objectContentRect(m_dragBand, preview);
        if (m_tool == ReportObject::Kind::Line)
            p.drawLine(r.topLeft(), r.topLeft() + QPointF(r.width(), r.height()));
        else
            p.drawRect(r.normalized());
    }
    // Comes last so that no object hides the selection marks.
    paintHandles(p);
}

// Paints the caption, the lower edge and then the objects in list order, so later objects cover
// earlier ones. Nothing clips an object to its band; where it hangs into the next band's caption,
// that caption is painted over it.
void DesignerCanvas::paintBand(QPainter &p, int index)
{
    const ReportBand &band = m_model->reportTemplate().bands[index];
    const BandGeometry &g = m_bands[index];
    const bool current = m_model->currentBand() == index;
    p.fillRect(g.caption, current ? CurrentCaptionColor : CaptionColor);
    QString caption = QStringLiteral("%1: %2").arg(ReportBand::typeName(band.type), band.name);
    if (!band.dataSource.isEmpty())
        caption += QStringLiteral("  \u2013  %1").arg(band.dataSource);
    if (!band.groupExpression.isEmpty())
        caption += QStringLiteral("  \u2013  %1").arg(band.groupExpression);
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(current);
    p.setFont(f);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(g.caption.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
    p.setPen(QPen(GuideColor, 1, Qt::DashLine));
    p.drawLine(g.area.bottomLeft(), g.area.bottomRight());

    const double s = scale();
    for (int i = 0; i < band.objects.size(); ++i) {
        const DesignerObjectRef ref{index, i};
        // Works on a copy, so the resize preview can replace the rectangle without changing the
        // model.
        ReportObject shown = band.objects[i];
        if (m_drag == Drag::Resize && ref == m_dragObject)
            shown.setRect(m_dragRect);
        QRectF r = objectContentRect(index, shown);
        // A move shifts every selected object by the same travel, converted from template units to
        // pixels.
        if (m_drag == Drag::Move && m_model->isSelected(ref))
            r.translate(m_dragDelta.x() * s, m_dragDelta.y() * s);
        paintObject(p, shown, r);
    }
}

// Takes the rectangle as converted, signs included: a line needs them, while the other kinds use
// the normalized copy. The clip, pen, brush and font set for one kind are undone by the restore at
// the end, so each case must leave through break, not return.
void DesignerCanvas::paintObject(QPainter &p, const ReportObject &o, const QRectF &r) const
{
    const double s = scale();
    const QRectF nr = r.normalized();
    p.save();
    auto drawFrame = [&](const ReportFrame &frame) {
        if (frame.sides == ReportFrame::None) {
            // Design-time outline so that an empty box can be found.
            p.setPen(QPen(GuideColor, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(nr);
            return;
        }
        // At least one pixel wide, so thin frames do not fade out at low zoom.
        p.setPen(QPen(frame.color, std::max(1.0, frame.width * s)));
        if (frame.sides & ReportFrame::Left)
            p.drawLine(nr.topLeft(), nr.bottomLeft());
        if (frame.sides & ReportFrame::Top)
            p.drawLine(nr.topLeft(), nr.topRight());
        if (frame.sides & ReportFrame::Right)
            p.drawLine(nr.topRight(), nr.bottomRight());
        if (frame.sides & ReportFrame::Bottom)
            p.drawLine(nr.bottomLeft(), nr.bottomRight());
    };
    auto textFont = [&](const ReportFont &rf) {
        QFont f(rf.family);
        // Points become template units and then pixels, so text scales with the page: 10 points at
        // 96 dpi and zoom 1 give 13.3, rounded to 13. Qt needs a pixel size above zero, hence the
        // minimum.
        f.setPixelSize(std::max(1, int(std::lround(rf.pointSize * ReportUnitsPerInch / 72.0 * s))));
        f.setBold(rf.bold);
        f.setItalic(rf.italic);
        f.setUnderline(rf.underline);
        return f;
    };

    switch (o.kind) {
    case ReportObject::Kind::Text: {
        if (o.background.isValid())
            p.fillRect(nr, o.background);
        drawFrame(o.frame);
        // Cuts off text that overflows its box. It is set after the frame is drawn, because a
        // thick frame reaches outside the box and would be trimmed too.
        p.setClipRect(nr.adjusted(-1, -1, 1, 1));
        p.setFont(textFont(o.font));
        p.setPen(o.font.color.isValid() ? o.font.color : QColor(Qt::black));
        int flags = o.alignment;
        if (o.wordWrap)
            flags |= Qt::TextWordWrap;
        p.drawText(nr.adjusted(1, 0, -1, 0), flags, o.text);
        break;
    }
    case ReportObject::Kind::Line:
        p.setPen(QPen(o.lineColor, std::max(1.0, o.lineWidth * s), penStyle(o.lineStyle)));
        p.drawLine(r.topLeft(), r.topLeft() + QPointF(r.width(), r.height()));
        break;
    case ReportObject::Kind::Rectangle:
        p.setPen(QPen(o.lineColor, std::max(1.0, o.lineWidth * s), penStyle(o.lineStyle)));
        p.setBrush(o.background.isValid() ? QBrush(o.background) : QBrush(Qt::NoBrush));
        p.drawRect(nr);
        break;
    case ReportObject::Kind::Picture: {
        QImage image;
        QRectF target = nr;
        // If no valid size comes back, the image stays null and the placeholder below is drawn.
        if (const QSize size = m_pictures.pictureSize(o.imageData); size.isValid()) {
            if (o.keepAspectRatio) {
                // Fits the picture into the box and centres it: 200 by 100 in a box of 100 by 100
                // becomes 100 by 50, with 25 pixels free above and below.
                QSizeF shown = size;
                shown.scale(nr.size(), Qt::KeepAspectRatio);
                target = QRectF(QPointF(0, 0), shown);
                target.moveCenter(nr.center());
            }
            // The picture is requested in device pixels, so it stays sharp on dense screens: a
            // target 100 wide at ratio 2 asks for 200.
            const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
            image = m_pictures.picture(o.imageData, QSize(int(std::ceil(target.width() * ratio)),
                                                          int(std::ceil(target.height() * ratio))));
        }
        if (!image.isNull()) {
            p.drawImage(target, image);
        } else {
            p.fillRect(nr, QColor(0xf2, 0xf4, 0xf7));
            p.setPen(QPen(GuideColor, 1));
            p.drawLine(nr.topLeft(), nr.bottomRight());
            p.drawLine(nr.topRight(), nr.bottomLeft());
            QFont f = font();
            f.setPixelSize(10);
            p.setFont(f);
            p.setPen(QColor(0x55, 0x55, 0x55));
            p.drawText(nr, Qt::AlignCenter | Qt::TextWordWrap,
                       o.text.isEmpty() ? QStringLiteral("Picture") : o.text);
        }
        // The check keeps drawFrame from adding its dotted design outline around a picture that
        // has no frame.
        if (o.frame.sides != ReportFrame::None)
            drawFrame(o.frame);
        break;
    }
    case ReportObject::Kind::Barcode: {
        QFont f = textFont(o.font);
        // A fixed code is drawn as it will print; one with [expressions]
        // gets a stand-in pattern, its value being known only when printing.
        if (!o.text.contains(QLatin1Char('['))) {
            QString error;
            if (const auto symbol = ReportBarcodeSymbol::encode(o.barcodeType, o.text, &error)) {
                symbol->paint(p, nr, o.showBarcodeText, f);
                break;
            }
        }
        QRectF bars = nr;
        const double textHeight = o.showBarcodeText ? QFontMetricsF(f).height() : 0.0;
        // The text line takes its height from the bottom of the box, so bars and text together
        // fill it.
        bars.setBottom(bars.bottom() - textHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The bars come from a hash of the text and type, so the same barcode keeps its pattern
        // from one repaint to the next.
        const QByteArray seed = o.text.toUtf8() + QByteArray::number(int(o.barcodeType));
        const size_t h = qHash(seed);
        double x = bars.left() + 2;
        const double unit = std::max(1.0, nr.width() / 95.0);
        // Even steps are bars and odd steps are gaps. Each is 1 to 3 units wide: one, plus one if
        // its hash bit is set, plus one at every third step. Step 0 with its bit set is 3 units,
        // step 1 with its bit clear is 1. The last bar is cut to keep two pixels free at the
        // right.
        for (int i = 0; x < bars.right() - 2; ++i) {
            const double w = unit * (1 + ((h >> (i % 48)) & 1) + (i % 3 == 0 ? 1 : 0));
            if (i % 2 == 0)
                p.drawRect(QRectF(x, bars.top(), std::min(w, bars.right() - 2 - x), bars.height()));
            x += w;
        }
        if (o.showBarcodeText) {
            p.setFont(f);
            p.setPen(o.font.color.isValid() ? o.font.color : QColor(Qt::black));
            p.drawText(QRectF(nr.left(), bars.bottom(), nr.width(), textHeight), Qt::AlignCenter, o.text);
        }
        break;
    }
    }
    p.restore();
}

// Outlines the selected boxes, but draws resize handles only for a single selection. It applies
// the same drag preview as paintBand, so the marks stay on the objects while they move.
void DesignerCanvas::paintHandles(QPainter &p)
{
    const QList<DesignerObjectRef> selected = m_model->selectedObjects();
    const double s = scale();
    for (const DesignerObjectRef &ref : selected) {
        const ReportObject *o = m_model->object(ref);
        if (!o)
            continue;
        ReportObject shown = *o;
        if (m_drag == Drag::Resize && ref == m_dragObject)
            shown.setRect(m_dragRect);
        QRectF r = objectContentRect(ref.band, shown);
        if (m_drag == Drag::Move)
            r.translate(m_dragDelta.x() * s, m_dragDelta.y() * s);
        p.setPen(QPen(SelectionColor, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // A line gets no outline, as its bounding box would suggest a frame that is not there.
        if (o->kind != ReportObject::Kind::Line)
            p.drawRect(r.normalized());
    }
    if (selected.size() == 1) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(SelectionColor);
        for (const QRectF &h : handleRects(selected.first()))
            p.drawRect(h);
    }
}

// ---- mouse and keys

void DesignerCanvas::reportPointer(const QPointF &contentPos)
{
    // Reports the position inside the band's area, the same origin that object coordinates use.
    // Over a caption, a margin or the gray surround the text is empty, which clears the display.
    const double s = scale();
    for (int b = 0; b < m_bands.size(); ++b) {
        if (m_bands[b].area.contains(contentPos)) {
            const QPointF u = (contentPos - m_bands[b].area.topLeft()) / s;
            emit pointerMoved(
                QStringLiteral("%1: %2, %3 mm")
                    .arg(m_model->reportTemplate().bands[b].name, mm(int(u.x())), mm(int(u.y()))));
            return;
        }
    }
    emit pointerMoved(QString());
}

// Decides what the press starts, in a fixed order: an active tool, a handle of the current object,
// a band edge, an object, and last the empty band. The order matters because these targets overlap
// on the screen.
void DesignerCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF c = toContent(event->position());
    // Kept in content pixels, so scrolling during the drag counts as travel and the object stays
    // under the pointer.
    m_pressPos = c;
    m_dragDelta = QPoint();
    const bool free = event->modifiers() & Qt::AltModifier;
    const double s = scale();

    if (m_tool) {
        const int band = bandAt(event->position());
        // A press outside the bands starts nothing and leaves the tool active for another try.
        if (band < 0)
            return;
        const QPointF u = (c - m_bands[band].area.topLeft()) / s;
        m_drag = Drag::Create;
        m_dragBand = band;
        // A press on the caption lies above the area and gives a negative y, which is raised to 0,
        // so the object starts at the top of the band.
        m_dragRect = QRect(QPoint(snap(u.x(), free), std::max(0, snap(u.y(), free))), QSize(0, 0));
        viewport()->update();
        return;
    }
    // Handles come before objects because they lie on the object's border, where the object test
    // would also hit.
    if (const int h = handleAt(c); h != NoHandle) {
        m_drag = Drag::Resize;
        m_dragObject = m_model->currentObject();
        m_dragHandle = h;
        // Set at once, since painting shows m_dragRect from the moment the drag is a resize. The
        // object exists, as handleAt finds handles only on one that does.
        m_dragRect = m_model->object(m_dragObject)->rect();
        return;
    }
    // An object lying on the edge wins, otherwise it could not be picked up there.
    if (const int edge = bandEdgeAt(c); edge >= 0 && !m_model->object(objectAt(event->position()))) {
        m_drag = Drag::BandHeight;
        m_dragBand = edge;
        // Starts from the present height, because relayout uses this value as soon as the drag is
        // on, and a release without movement writes it back.
        m_dragHeight = m_model->reportTemplate().bands[edge].height;
        m_model->selectBand(edge);
        return;
    }
    const DesignerObjectRef ref = objectAt(event->position());
    if (ref.isValid()) {
        // Ctrl adds the object to the selection or takes it out, and starts no drag.
        if (event->modifiers() & Qt::ControlModifier) {
            DesignerSelection sel = m_model->selection();
            if (sel.objects.contains(ref))
                sel.objects.removeAll(ref);
            else
                sel.objects.append(ref);
            sel.band = ref.band;
            m_model->setSelection(sel);
            m_drag = Drag::None;
            return;
        }
        // An object that is already selected leaves the selection alone, so a whole group can be
        // dragged by any of its members.
        if (!m_model->isSelected(ref))
            m_model->selectObject(ref);
        // Not a move yet: the pointer must first travel the system's drag distance, so a slightly
        // shaky click changes nothing.
        m_drag = Drag::Pending;
        m_dragObject = ref;
        return;
    }
    m_drag = Drag::None;
    m_model->selectBand(bandAt(event->position()));
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF c = toContent(event->position());
    reportPointer(c);
    const bool free = event->modifiers() & Qt::AltModifier;
    const double s = scale();
    // Measured from the press, not from the previous event, so rounding errors do not build up.
    const QPointF d = (c - m_pressPos) / s;
    // The travel is snapped, not the position, so an object off the grid keeps its offset: with a
    // grid of 5, x 12 and a travel of 9.4 give 12 + 10 = 22.
    const QPoint delta(snap(d.x(), free), snap(d.y(), free));
    switch (m_drag) {
    case Drag::None:
        // Tests in the same order as a press, so the cursor tells what a press would do. With a
        // tool active, the cross set by setTool stays.
        if (!m_tool) {
            const int h = handleAt(c);
            Qt::CursorShape shape = Qt::ArrowCursor;
            if (h == TopLeft || h == BottomRight)
                shape = Qt::SizeFDiagCursor;
            else if (h == TopRight || h == BottomLeft)
                shape = Qt::SizeBDiagCursor;
            else if (h == Left || h == Right)
                shape = Qt::SizeHorCursor;
            else if (h == Top || h == Bottom || (h == NoHandle && bandEdgeAt(c) >= 0))
                shape = Qt::SizeVerCursor;
            else if (h == LineStart || h == LineEnd)
                shape = Qt::CrossCursor;
            else if (objectAt(event->position()).isValid())
                shape = Qt::SizeAllCursor;
            viewport()->setCursor(shape);
        }
        return;
    case Drag::Pending:
        if ((c - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        m_drag = Drag::Move;
        // Falls through so that the event that starts the move already applies its full travel.
        [[fallthrough]];
    case Drag::Move:
        m_dragDelta = delta;
        break;
    case Drag::Resize: {
        // Looked up at each event, since a template change during the drag can remove the object;
        // the drag then ends.
        const ReportObject *o = m_model->object(m_dragObject);
        if (!o) {
            m_drag = Drag::None;
            return;
        }
        // The model still holds the rectangle from before the drag, so the total travel can be
        // applied to it.
        m_dragRect = resizedRect(o->rect(), m_dragHandle, delta, o->kind == ReportObject::Kind::Line);
        break;
    }
    case Drag::BandHeight: {
        const ReportBand *b = m_model->band(m_dragBand);
        if (!b) {
            m_drag = Drag::None;
            return;
        }
        m_dragHeight = std::max(0, b->height + delta.y());
        // The bands below shift with the height, so a repaint alone is not enough. relayout also
        // updates the viewport, hence the return.
        relayout();
        return;
    }
    case Drag::Create: {
        if (m_dragBand < 0 || m_dragBand >= m_bands.size())
            return;
        const QPointF u = (c - m_bands[m_dragBand].area.topLeft()) / s;
        const QPoint end(snap(u.x(), free), snap(u.y(), free));
        // The first corner stays fixed and the size may be negative while dragging up or left;
        // commitDrag puts that right for boxes.
        m_dragRect = QRect(m_dragRect.topLeft(), QSize(end.x() - m_dragRect.x(), end.y() - m_dragRect.y()));
        break;
    }
    }
    viewport()->update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    commitDrag(toContent(event->position()));
}

void DesignerCanvas::commitDrag(const QPointF &contentPos)
{
    // The drag is ended before the model is changed, because a change signal runs relayout, which
    // would otherwise still use the dragged height.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    const double s = scale();
    switch (drag) {
    case Drag::None:
    case Drag::Pending:
        break;
    case Drag::Move: {
        const QPoint delta = m_dragDelta;
        m_dragDelta = QPoint();
        // A travel that snapped back to zero is no change, so the model is not called.
        if (delta.isNull())
            break;
        const QList<DesignerObjectRef> selected = m_model->selectedObjects();
        // One object dropped on another band moves into it.
        int target = -1;
        // Only the areas count as drop targets. A drop on a caption or outside the page leaves the
        // object in its own band.
        for (int b = 0; b < m_bands.size(); ++b)
            if (m_bands[b].area.contains(contentPos))
                target = b;
        if (selected.size() == 1 && target >= 0 && target != selected.first().band) {
            const DesignerObjectRef ref = selected.first();
            const ReportObject *o = m_model->object(ref);
            // An object's y counts from its own band, so the distance between the two areas is
            // added. With area tops at 100 and 300 pixels and scale 1, the shift is -200; y 180
            // moved by 60 lands at 40 in the new band.
            const double shift = (m_bands[ref.band].area.top() - m_bands[target].area.top()) / s;
            // Rounds to whole units only: the travel was snapped already, and the distance between
            // bands need not fit the grid. The result never lies above the band's top.
            const int y = std::max(0, snap(o->y + delta.y() + shift, true));
            m_model->moveObjectToBand(ref, target, QPoint(o->x + delta.x(), y));
        } else {
            m_model->moveObjects(selected, delta);
        }
        break;
    }
    case Drag::Resize: {
        const ReportObject *o = m_model->object(m_dragObject);
        // A click on a handle without movement leaves the rectangle equal, and nothing is written.
        if (o && m_dragRect != o->rect())
            m_model->setObjectRect(m_dragObject, m_dragRect);
        break;
    }
    case Drag::BandHeight:
        m_model->setBandHeight(m_dragBand, m_dragHeight);
        break;
    case Drag::Create: {
        // The tool can be taken away by setTool between press and release; then no object is
        // added.
        if (!m_tool)
            break;
        const ReportObject::Kind kind = *m_tool;
        QRect r = m_dragRect;
        const int g = ReportDesignerModel::DefaultGrid;
        // Less than one grid step in both directions counts as a click and gives the default size.
        // One long side is enough to count as a drag, so a flat line keeps its drawn length.
        if (std::abs(r.width()) < g && std::abs(r.height()) < g)
            r = defaultRect(kind, r.topLeft());
        else if (kind != ReportObject::Kind::Line)
            r = QRect(
                QPoint(std::min(r.left(), r.left() + r.width()), std::min(r.top(), r.top() + r.height())),
                QSize(std::abs(r.width()), std::abs(r.height())));
        m_model->addObject(m_dragBand, kind, r);
        // A tool places one object. The kind was copied above because this call clears m_tool.
        setTool(std::nullopt);
        emit toolFinished();
        break;
    }
    }
    // Runs even when nothing changed, so every preview gives way to the geometry stored in the
    // model.
    relayout();
}

void DesignerCanvas::keyPressEvent(QKeyEvent *event)
{
    const QList<DesignerObjectRef> selected = m_model->selectedObjects();
    // Arrow keys go by a grid step, or by a single unit with Ctrl for fine placement.
    const int step = event->modifiers() & Qt::ControlModifier ? 1 : ReportDesignerModel::DefaultGrid;
    QPoint d;
    switch (event->key()) {
    case Qt::Key_Delete:
        if (!selected.isEmpty())
            m_model->removeObjects(selected);
        return;
    case Qt::Key_Escape:
        // Escape undoes one thing at a time: a running drag first, then the tool, then the
        // selection. Dropping the drag is enough to cancel it, since the model was not changed;
        // the later release finds no drag and commits nothing.
        if (m_drag != Drag::None) {
            m_drag = Drag::None;
            relayout();
        } else if (m_tool) {
            setTool(std::nullopt);
            emit toolFinished();
        } else {
            m_model->clearSelection();
        }
        return;
    case Qt::Key_Left:
        d = QPoint(-step, 0);
        break;
    case Qt::Key_Right:
        d = QPoint(step, 0);
        break;
    case Qt::Key_Up:
        d = QPoint(0, -step);
        break;
    case Qt::Key_Down:
        d = QPoint(0, step);
        break;
    default:
        // Keys not handled here go to the base class.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Keys are ignored during a drag, whose preview is computed from the stored rectangles and
    // would jump if they changed.
    if (selected.isEmpty() || m_drag != Drag::None)
        return;
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift: the lower right corner moves (a box never below zero size).
        const DesignerObjectRef ref = m_model->currentObject();
        if (const ReportObject *o = m_model->object(ref)) {
            // Only the current object is resized, even when several are selected. A line may get a
            // negative size, so its end can pass its start.
            QSize size = o->rect().size() + QSize(d.x(), d.y());
            if (o->kind != ReportObject::Kind::Line)
                size = size.expandedTo(QSize(0, 0));
            m_model->setObjectRect(ref, QRect(o->rect().topLeft(), size));
        }
        return;
    }
    m_model->moveObjects(selected, d);
}

void DesignerCanvas::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The two factors are each other's inverse, so one step in and one step out return to the
        // same zoom: 1.0, 1.25, 1.0.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        // Accepted here, so the same turn of the wheel does not also scroll.
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
