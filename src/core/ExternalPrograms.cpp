#include "ExternalPrograms.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ExternalPrograms {

QString locate(const QString &program)
{
    if (program.isEmpty())
        return QString();
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo f(program);
        return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

bool start(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    const QString path = locate(program);
    return !path.isEmpty() && QProcess::startDetached(path, arguments, workingDirectory);
}

bool runScript(const QString &shell, const QString &script, const QString &terminal)
{
    const QString shellPath = locate(shell);
    if (shellPath.isEmpty() || script.isEmpty())
        return false;
    // "-e program arguments..." is what every x-terminal-emulator accepts.
    return start(terminal, {QStringLiteral("-e"), shellPath, script}, QFileInfo(script).absolutePath());
}

} // namespace ExternalPrograms
