/*
 * Finds programs by path or on PATH, starts them detached, and builds the command that runs a
 * script inside a terminal window. runScript joins these steps: it locates the shell, wraps it
 * with scriptRunCommand, and starts the terminal with "-e" and that command.
 */
#include "ExternalPrograms.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ExternalPrograms {

QString locate(const QString &program)
{
    if (program.isEmpty())
        return QString();
    // A name with a slash is taken as a path, a relative one against the current folder, and is
    // never looked up on PATH.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo f(program);
        return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

bool start(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    const QString path = locate(program);
    // startDetached does not wait for the program; false means it could not be launched.
    return !path.isEmpty() && QProcess::startDetached(path, arguments, workingDirectory);
}

QStringList scriptRunCommand(const QString &shellPath, const QString &script, const QString &removeFolder)
{
    // $0 is the shell, $1 the script, $2 the folder to remove: the texts
    // need no quoting of their own.
    static const QString run = QStringLiteral("\"$0\" \"$1\"\n"
                                              "status=$?\n");
    // The status is saved before this removal, so the final exit reports the script's status
    // rather than that of rm.
    static const QString remove = QStringLiteral("rm -rf -- \"$2\"\n");
    static const QString wait = QStringLiteral("echo\n"
                                               "echo \"Exit status $status.\"\n"
                                               "printf '%s' 'Press Enter to close.'\n"
                                               "read -r reply\n"
                                               "exit \"$status\"\n");
    if (removeFolder.isEmpty())
        return {shellPath, QStringLiteral("-c"), run + wait, shellPath, script};
    return {shellPath, QStringLiteral("-c"), run + remove + wait, shellPath, script, removeFolder};
}

bool runScript(const QString &shell, const QString &script, const QString &terminal, QString *failedProgram,
               const QString &removeFolder)
{
    const QString shellPath = locate(shell);
    // An empty script is reported as a failure of the shell program too.
    if (shellPath.isEmpty() || script.isEmpty()) {
        if (failedProgram)
            *failedProgram = QStringLiteral("the shell program \"%1\"").arg(shell);
        return false;
    }
    // "-e program arguments..." is what every x-terminal-emulator accepts.
    if (start(terminal, QStringList{QStringLiteral("-e")} + scriptRunCommand(shellPath, script, removeFolder),
              QFileInfo(script).absolutePath()))
        return true;
    if (failedProgram)
        *failedProgram = QStringLiteral("the terminal program \"%1\"").arg(terminal);
    return false;
}

} // namespace ExternalPrograms
