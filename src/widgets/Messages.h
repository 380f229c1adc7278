#pragma once

#include "KrvError.h"

#include <QApplication>
#include <QString>
#include <exception>

class QWidget;

// The fixed message texts of the windows, and the one box that shows them.
namespace Messages {

inline const QString NotImplemented = QStringLiteral("Not implemented.");
inline const QString EmptyName = QStringLiteral("Name cannot to be Empty.");
inline const QString CannotFind = QStringLiteral("Can not find text: ");
inline const QString CannotRunScript = QStringLiteral("ERROR. Cannot run script program.");
inline const QString CannotOpenEditor = QStringLiteral("ERROR. Cannot open Editor Program.");
inline const QString CannotOpenTelnet = QStringLiteral("ERROR. Cannot open Telnet Program.");
inline const QString SizeRange = QStringLiteral("Size must be between 4 and 100");
inline const QString NotAnInteger = QStringLiteral("'%1' is not a valid integer value.");

// A modal box with the text and an OK button.
void show(QWidget *parent, const QString &text);

// Runs a command, showing the engine's failure in the one box: commands
// catch failures at their boundary.
template <typename F>
void guarded(QWidget *parent, F &&f)
{
    try {
        f();
    } catch (const TKrvError &e) {
        show(parent, e.message());
    } catch (const std::exception &e) {
        show(parent, QString::fromLocal8Bit(e.what()));
    }
}

// Shows the hourglass while it lives.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace Messages
