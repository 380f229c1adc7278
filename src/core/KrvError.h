#pragma once

#include <QString>
#include <stdexcept>

// A failure inside the engine, carrying the user-facing message (which names
// the file involved). Commands catch it at their boundary and show it.
class TKrvError : public std::runtime_error
{
public:
    explicit TKrvError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
