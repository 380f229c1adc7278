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
    // A value quoted in a message, cut to about 80 characters so that a
    // huge value cannot make a huge message.
    static QString clip(const QString &value)
    {
        return value.size() <= 80 ? value : value.left(77) + QStringLiteral("...");
    }

private:
    QString m_message;
};
