#pragma once

#include <QString>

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

} // namespace Messages
