#pragma once
#include "platform/report/DesignerModel.h"
#include "platform/report/ReportPicture.h"

#include <QAbstractScrollArea>
#include <QPointF>
#include <QRectF>

#include <optional>

class DesignerRuler;

// The band canvas of the report designer: the page with its bands stacked
// inside the margins, each under a caption strip, the objects drawn on them,
// and rulers in millimetres along the top (from the left margin) and the left
// side (from the top of each band).
//
// With the select tool, a click selects (Ctrl adds), dragging moves the
// selection (into another band when one object is dropped there), the
// handles of a single selected object resize it, and dragging a band's
// lower edge changes its height. With an object tool, a click or a drag on a
// band adds an object. Positions snap to the model's grid unless Alt is held.
// Delete removes the selection, arrows move it (Ctrl: by 0.1 mm), Shift with
// arrows resizes. Every change goes through the model, once per gesture.
class DesignerCanvas : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit DesignerCanvas(ReportDesignerModel *model, QWidget *parent = nullptr);
    ~DesignerCanvas() override;

    // The object kind the next click adds; std::nullopt: select and move.
    void setTool(std::optional<ReportObject::Kind> tool);
    std::optional<ReportObject::Kind> tool() const { return m_tool; }

    void setZoom(double zoom); // 0.25 to 4
    double zoom() const { return m_zoom; }
    // Pixels per template unit at the current zoom.
    double scale() const;

    // Geometry in viewport coordinates (for the rulers and tests).
    QRectF bandRect(int band) const; // the band's area, below its caption
    QRectF bandCaptionRect(int band) const;
    QRectF objectRect(const DesignerObjectRef &ref) const;
    QRectF pageRect() const;
    // The band whose area or caption holds the viewport point; -1 for none.
    int bandAt(const QPointF &viewportPos) const;
    DesignerObjectRef objectAt(const QPointF &viewportPos) const;

    static constexpr int RulerSize = 22;
    static constexpr int CaptionHeight = 18;
    static constexpr int PageGap = 24;

signals:
    // An object was added with an object tool (the tool is back to select).
    void toolFinished();
    void zoomChanged(double zoom);
    // The pointer's position as text for a status bar ("Band MasterData1: 12.5, 3.0 mm").
    void pointerMoved(const QString &where);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Drag { None, Pending, Move, Resize, BandHeight, Create };
    enum Handle {
        NoHandle = -1,
        TopLeft,
        Top,
        TopRight,
        Right,
        BottomRight,
        Bottom,
        BottomLeft,
        Left,
        LineStart,
        LineEnd
    };

    struct BandGeometry {
        QRectF caption; // content coordinates, pixels
        QRectF area;
    };

    void relayout();
    void updateScrollBars();
    QPointF toContent(const QPointF &viewportPos) const;
    QPointF contentOffset() const;
    QRectF objectContentRect(int band, const ReportObject &o) const;
    QList<QRectF> handleRects(const DesignerObjectRef &ref) const; // content coordinates
    int handleAt(const QPointF &contentPos) const;
    int bandEdgeAt(const QPointF &contentPos) const;
    int snap(double units, bool free) const;
    QRect resizedRect(const QRect &start, int handle, const QPoint &delta, bool isLine) const;
    void paintBand(QPainter &p, int index);
    void paintObject(QPainter &p, const ReportObject &o, const QRectF &r) const;
    void paintHandles(QPainter &p);
    void commitDrag(const QPointF &contentPos);
    QRect defaultRect(ReportObject::Kind kind, const QPoint &at) const;
    void reportPointer(const QPointF &contentPos);

    friend class DesignerRuler;

    ReportDesignerModel *m_model;
    DesignerRuler *m_hRuler;
    DesignerRuler *m_vRuler;
    QWidget *m_corner;
    std::optional<ReportObject::Kind> m_tool;
    double m_zoom = 1.0;

    QList<BandGeometry> m_bands;
    QRectF m_page;    // content coordinates
    QSizeF m_content; // size of everything drawn

    Drag m_drag = Drag::None;
    QPointF m_pressPos; // content coordinates
    DesignerObjectRef m_dragObject;
    int m_dragHandle = NoHandle;
    int m_dragBand = -1;
    QPoint m_dragDelta;   // units (move)
    QRect m_dragRect;     // units, relative to the band (resize, create)
    int m_dragHeight = 0; // units (band height)

    // Pictures decoded at the size they are shown, so that a repaint decodes none again.
    mutable ReportPictureCache m_pictures{64 * 1024 * 1024};
};
