#pragma once
#include <QEvent>
#include <QString>

// The goods picker hands each chosen goods to the window that opened it as
// this event, sent synchronously (QCoreApplication::sendEvent), one per goods
// in the order they were selected. The key travels as text so long keys keep
// their leading zeros and never overflow.
// The event type is the number itself (a free user event number).
constexpr int WM_GOODSCHOSEN = 2136;

class GoodsChosenEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = static_cast<QEvent::Type>(WM_GOODSCHOSEN);

    // flag: 1 = more goods follow, 2 = this is the last one.
    GoodsChosenEvent(QString goodsKey, int flag)
        : QEvent(EventType), m_goodsKey(std::move(goodsKey)), m_flag(flag)
    {
    }

    const QString &goodsKey() const { return m_goodsKey; }
    int flag() const { return m_flag; }
    bool isLast() const { return m_flag == 2; }

private:
    QString m_goodsKey;
    int m_flag;
};
