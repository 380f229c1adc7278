#pragma once

#include <QString>
#include <QStringList>

// Starting other programs: always with an argument list, never through a
// shell, and without waiting for them.
namespace ExternalPrograms {

// The program's full path: a path with a folder when it is an executable
// file, else the executable of that name on PATH; empty when there is none.
QString locate(const QString &program);
// False when the program cannot be found or started.
bool start(const QString &program, const QStringList &arguments = {}, const QString &workingDirectory = {});
// The shell program on the script, inside the terminal program, in the
// script's folder so that its ". ./page" include lines find their pages.
bool runScript(const QString &shell, const QString &script, const QString &terminal);

} // namespace ExternalPrograms
