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
// What the terminal runs: the shell program on the script, then the exit
// status and a wait for Enter, so that the output stays readable. A
// removeFolder (the run's private folder) is removed once the script ended.
QStringList scriptRunCommand(const QString &shellPath, const QString &script, const QString &removeFolder = {});
// The shell program on the script, inside the terminal program, in the
// script's folder so that its ". ./page" include lines find their pages.
// On failure, failedProgram (when given) names the program that could not
// be found or started.
bool runScript(const QString &shell, const QString &script, const QString &terminal,
               QString *failedProgram = nullptr, const QString &removeFolder = {});

} // namespace ExternalPrograms
