/*
 * Checks and runs script lines with external programs: a shell's -n parse, a real run in a given
 * directory, and ShellCheck. Each function first writes the lines to a file with
 * TestFiles::writeLines, then starts the program through QProcess and waits with a timeout.
 * Failure is reported as false or -1, with the reason in the out-parameter.
 */
#include "ShellRunner.h"

#include "TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

bool TShellRunner::syntaxOk(const QString &shell, const QStringList &lines, QString *error)
{
    // The temporary directory and its script are removed when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("check.sh"));
    if (!TestFiles::writeLines(path, lines)) {
        *error = QStringLiteral("cannot write ") + path;
        return false;
    }
    QProcess p;
    p.start(shell, {QStringLiteral("-n"), path});
    if (!p.waitForFinished(30000)) {
        *error = shell + QStringLiteral(" did not run");
        return false;
    }
    *error = QString::fromUtf8(p.readAllStandardError());
    // Any text on stderr counts as failure, even with exit code 0.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && error->isEmpty();
}

int TShellRunner::run(const QString &shell, const QStringList &lines, const QString &dir, QString *output)
{
    // The script is left in dir, replacing any earlier run.sh.
    const QString path = dir + QStringLiteral("/run.sh");
    if (!TestFiles::writeLines(path, lines))
        return -1;
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(shell, {path});
    // On timeout the shell is killed and reaped before -1 is returned, and output is left
    // untouched.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    *output = QString::fromUtf8(p.readAll());
    // A crash gives -1, the same as a script that never ran.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool TShellRunner::shellCheckClean(const QStringList &lines, QString *report, const QString &folder)
{
    QTemporaryDir dir;
    // With a folder, the script sits beside the files its include lines name, and ShellCheck runs
    // in that directory so that -x can follow them.
    const QString path = (folder.isEmpty() ? dir.path() : folder) + QStringLiteral("/shellcheck-this.sh");
    if (!TestFiles::writeLines(path, lines)) {
        *report = QStringLiteral("cannot write ") + path;
        return false;
    }
    QProcess p;
    p.setWorkingDirectory(QFileInfo(path).absolutePath());
    // -s sh checks the script as POSIX sh, -S warning drops info and style notes, -f gcc prints
    // one line per finding, and -e excludes the codes from generatedCodeWarnings().
    p.start(QStringLiteral("shellcheck"), {QStringLiteral("-s"), QStringLiteral("sh"), QStringLiteral("-S"),
                                           QStringLiteral("warning"), QStringLiteral("-x"), QStringLiteral("-f"),
                                           QStringLiteral("gcc"), QStringLiteral("-e"),
                                           generatedCodeWarnings().join(QLatin1Char(',')), path});
    const bool finished = p.waitForFinished(60000);
    // The script is removed from folder whether or not ShellCheck finished.
    if (!folder.isEmpty())
        QFile::remove(path);
    if (!finished) {
        *report = QStringLiteral("shellcheck did not run (is it installed?): ") + p.errorString();
        return false;
    }
    *report = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()) + QLatin1Char('\n')
              + lines.join(QLatin1Char('\n'));
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
