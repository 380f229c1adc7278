#pragma once

#include <QString>
#include <QStringList>

// The classes that files and the design surface create by name.
namespace ClassRegistry {

enum class TClassGroup { DialogWidget, ScreenElement, ItemControl, Diagram, BoxKind };

// Registers the eighteen classes; done first at start-up.
void RegisterClasses();
bool isRegistered(const QString &className);
TClassGroup group(const QString &className);
QStringList registeredClasses();

} // namespace ClassRegistry
