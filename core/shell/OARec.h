#pragma once
#include <QDateTime>
#include <QRect>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTimer;

// The pop-up of one internal message, caption "OA Msg": a plain window that
// stays on top, showing the subject, the text, the sender and the send time.
// Everything is shown as plain text: a message never renders as markup.
//
// The main window places it just below the lower right corner of the
// desktop (left edge at the desktop's width minus 310) and shows it; then
// Timer1 (150 ms) moves it up by RiseStep pixels a tick while its top is more
// than RiseTop pixels below the desktop's top, and stops.
class TfrmOARec : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RiseStep = 60;
    static constexpr int RiseTop = 525;
    static constexpr int RightMargin = 310;

    explicit TfrmOARec(QWidget *owner = nullptr);

    void Fill(const QString &sender, const QDateTime &sendTime, const QString &subject, const QString &message);
    // Puts the window below the desktop's lower edge, ready to rise.
    void PlaceBelow(const QRect &desktop);
    // One rise step; stops Timer1 once the top is at RiseTop or above.
    void Timer1Timer();

    QLabel *lblSubject = nullptr;
    QPlainTextEdit *ReceiveMsg = nullptr;
    QLabel *SendOperator = nullptr;
    QLabel *lblSendTime = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QRect m_desktop;
};
