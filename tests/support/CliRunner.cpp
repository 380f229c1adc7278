/*
 * Runs a program in a folder with KORVALEN_HOME overriding the inherited environment, returning
 * its exit code and UTF-8 output.
 */
#include "CliRunner.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace CliRunner {

TRun run(const QString &program, const QStringList &args, const QString &workDir, const QString &home, int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVALEN_HOME"), home);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    TRun r;
    // On timeout the process is killed and reaped; the default TRun returns, with code -1 and
    // empty output.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // Crashes also give -1.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace CliRunner
