#pragma once
#include <QDateTime>

// The workstation clock, replaceable in tests (timers compare against it).
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    static const Clock &current();
    // Installs `clock` (not owned) and returns the previous one; nullptr
    // restores the system clock.
    static const Clock *install(const Clock *clock);
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime t) : m_t(std::move(t)) {}
    QDateTime now() const override { return m_t; }
    void set(const QDateTime &t) { m_t = t; }

private:
    QDateTime m_t;
};
