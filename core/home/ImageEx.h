#pragma once
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QWidget>

// Where a picture of `picture` size is drawn in a control of `control` size:
// its own size, unless `stretch` is set (the whole control) or `proportional`
// is set and the picture is larger than the control (scaled to the control,
// aspect kept, to the nearest pixel); `center` moves it by half the free
// width and height; `active` (mouse over) lifts it 2 pixels up and left.
QRect ImageExDestRect(QSize picture, QSize control, bool stretch, bool proportional, bool center, bool active);

// A picture button: shows Picture, and HotPicture while the mouse is over it
// (slightly lifted); a click emits clicked(). An empty hot picture leaves the
// normal one shown.
class TImageEx : public QWidget
{
    Q_OBJECT
public:
    explicit TImageEx(QWidget *parent = nullptr);

    QPixmap Picture;
    QPixmap HotPicture;
    bool Stretch = false;
    bool Proportional = false;
    bool Center = false;

    void setPicture(const QPixmap &picture);
    void setHotPicture(const QPixmap &picture);
    bool Active() const { return m_active; }
    // The picture drawn now.
    QPixmap Shown() const;
    QRect DestRect() const;

Q_SIGNALS:
    void clicked();
    void pressed(const QPoint &globalPos);
    void activeChanged(bool active);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_active = false;
};
