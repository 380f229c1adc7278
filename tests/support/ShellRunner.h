#pragma once

#include <QString>
#include <QStringList>

// Runs generated text through the real shells.
class TShellRunner
{
public:
    // The shells every generated text must satisfy.
    static QStringList shells() { return {QStringLiteral("dash"), QStringLiteral("bash")}; }

    // `shell -n` on the lines; false with the shell's complaint in *error.
    static bool syntaxOk(const QString &shell, const QStringList &lines, QString *error);
    // Runs the lines as a script in dir; returns the exit code (-1: did not run).
    static int run(const QString &shell, const QStringList &lines, const QString &dir, QString *output);

    // The ShellCheck warnings that generated code may still give; README.md
    // lists them with the reason.
    static QStringList generatedCodeWarnings() { return {QStringLiteral("SC2034")}; }
    // ShellCheck on the lines as an sh script (files in folder, when given,
    // are where its include lines are followed): false, with ShellCheck's
    // report in *report, on any error or a warning not in
    // generatedCodeWarnings(); false too when ShellCheck is not installed.
    static bool shellCheckClean(const QStringList &lines, QString *report, const QString &folder = {});
};
