#pragma once
#include <QString>

#include <ostream>

// Readable QString values in failed expectations (found by argument lookup).
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
