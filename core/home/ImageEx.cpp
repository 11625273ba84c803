/*
 * Shows a picture button and turns mouse events into signals. Entering and leaving flip m_active,
 * which picks the picture in Shown() and the lift in ImageExDestRect(); either flip asks for a
 * repaint, and paintEvent() then works out picture and rectangle afresh from the public fields.
 * Code that writes those fields directly has to call update() itself, as the two setters do.
 */
#include "core/home/ImageEx.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

QRect ImageExDestRect(QSize picture, QSize control, bool stretch, bool proportional, bool center, bool active)
{
    int w = picture.width();
    int h = picture.height();
    const int cw = control.width();
    const int ch = control.height();
    if (stretch || (proportional && (w > cw || h > ch))) {
        if (proportional && w > 0 && h > 0) {
            const double xyAspect = double(w) / double(h);
            if (w > h) {
                w = cw;
                h = int(std::lround(cw / xyAspect));
                // Fitting the width can still overflow a low control: 200x150 in 100x50 first
                // gives 100x75, so the height leads instead and the result is 67x50.
                if (h > ch) {
                    h = ch;
                    w = int(std::lround(ch * xyAspect));
                }
            } else {
                h = ch;
                w = int(std::lround(ch * xyAspect));
                if (w > cw) {
                    w = cw;
                    h = int(std::lround(cw / xyAspect));
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    QRect r(0, 0, w, h);
    // For an unscaled picture larger than the control the offsets are negative, so its middle part
    // shows.
    if (center)
        r.translate((cw - w) / 2, (ch - h) / 2);
    if (active)
        r.translate(-2, -2);
    return r;
}

TImageEx::TImageEx(QWidget *parent)
    : QWidget(parent)
{
    resize(105, 105);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TImageEx::setPicture(const QPixmap &picture)
{
    Picture = picture;
    update();
}

void TImageEx::setHotPicture(const QPixmap &picture)
{
    HotPicture = picture;
    update();
}

QPixmap TImageEx::Shown() const
{
    return m_active && !HotPicture.isNull() ? HotPicture : Picture;
}

QRect TImageEx::DestRect() const
{
    return ImageExDestRect(Shown().size(), size(), Stretch, Proportional, Center, m_active);
}

void TImageEx::paintEvent(QPaintEvent *)
{
    const QPixmap shown = Shown();
    if (shown.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(DestRect(), shown);
}

void TImageEx::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_active = true;
    update();
    Q_EMIT activeChanged(true);
}

void TImageEx::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_active = false;
    update();
    Q_EMIT activeChanged(false);
}

void TImageEx::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT pressed(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void TImageEx::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the button before letting go cancels the click, though pressed() has already
    // been sent.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}
