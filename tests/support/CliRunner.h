#pragma once

#include <QString>
#include <QStringList>

// korvalen-cli run as a test runs it: in a working folder, with its own
// application directory.
namespace CliRunner {

struct TRun {
    int code = -1; // -1 when it crashed or did not finish
    QString out;
    QString err;
};

// Runs program (the korvalen-cli the test was built with) with args in
// workDir, KORVALEN_HOME set to home; at most timeoutMs.
TRun run(const QString &program, const QStringList &args, const QString &workDir, const QString &home,
         int timeoutMs = 60000);

} // namespace CliRunner
