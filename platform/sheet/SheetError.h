#pragma once
#include <QString>

#include <stdexcept>

// A worksheet that could not be written (a value or size the format cannot
// hold, an unknown code page, a file that could not be created, written or
// put in place) or read (a damaged, foreign or oversized file). The message
// is meant for the user.
class SheetError : public std::runtime_error
{
public:
    explicit SheetError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
