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
};
