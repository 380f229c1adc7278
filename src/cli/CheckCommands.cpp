/*
 * Runs the "check" command of korvalen-cli. It reads the options, loads the project and snapshots
 * its pages, then runs the script check, showing progress only on a terminal. It adds the problems
 * that the screens' stored layouts raise, prints everything as gcc-style lines or as JSON, and
 * turns the outcome into exit code 0, 1 or 2.
 */
#include "CliCommand.h"

#include "KrvError.h"
#include "ProjectFile.h"
#include "ProfileFile.h"
#include "ProjectModel.h"
#include "ScreenCheck.h"
#include "ScriptCheck.h"
#include "Settings.h"

#include <QFileInfo>

#include <unistd.h>

namespace {

// Exit codes a build pipeline gates on.
constexpr int NothingFound = 0;
constexpr int SomethingFound = 1;
constexpr int CouldNotRun = 2;

// Only the first occurrence is taken, and both it and its value leave args, so the rest are
// positionals. With {"p.krv", "--format", "json"} it returns "json" and leaves {"p.krv"}. An
// absent option gives a null string; an option in last place with no value is a usage error.
QString takeOption(QStringList &args, const QString &name)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return QString();
    if (at + 1 >= args.size())
        throw TCliUsageError{name + QStringLiteral(" needs a value")};
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

int cmdCheck(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    const QString severity = takeOption(args, QStringLiteral("--severity"));
    const QString format = takeOption(args, QStringLiteral("--format"));
    if (args.size() != 1)
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
    // The defaults come from the settings; a --severity given on the command line replaces only
    // options.lowest.
    TCheckOptions options = ScriptCheck::ReadOptions();
    if (!severity.isEmpty() && !ScriptCheck::severityFromName(severity, &options.lowest))
        throw TCliUsageError{QStringLiteral("unknown severity \"%1\" (error, warning, info or style)").arg(severity)};
    // An empty format means gcc lines.
    const bool json = format == QLatin1String("json");
    if (!format.isEmpty() && !json && format != QLatin1String("gcc"))
        throw TCliUsageError{QStringLiteral("unknown format \"%1\" (gcc or json)").arg(format)};

    const QString path = Cli::absolutePath(args[0]);
    TProject project;
    QList<TCheckPage> pages;
    // A project that cannot be loaded ends with 2 and a message on err, before anything is written
    // to out.
    try {
        if (!QFileInfo::exists(path))
            throw TKrvError(ProjectFile::CannotLoad + path);
        ProjectFile::OpenProject(project, path, TOpenMode::Project, Settings::program().keys);
        pages = ScriptCheck::Snapshot(project);
    } catch (const TKrvError &e) {
        err << e.message() << Qt::endl;
        return CouldNotRun;
    }
    // Progress only for a person watching: a pipe or a file gets the results alone.
    ScriptCheck::Progress progress;
    if (isatty(STDERR_FILENO)) {
        progress = [&err](int position, int maximum, const QString &label) {
            // "\r\033[K" returns to the start of the line and erases it, so the last progress line
            // does not stay on the terminal after the final step.
            if (position >= maximum) {
                err << "\r\033[K" << Qt::flush;
                return;
            }
            // The position is shown counted from 1, as in "Checking 1 of 5: page".
            err << "\r\033[KChecking " << (position + 1) << " of " << maximum << ": " << TKrvError::clip(label)
                << Qt::flush;
        };
    }
    TCheckResult result = ScriptCheck::CheckPages(pages, options, progress);
    // What the screens' designs ask that their code cannot print as shown:
    // the layouts as the file read once holds them.
    for (const TCheckProblem &p : ScreenCheck::ProjectProblems(project, project.storedFile())) {
        // A problem is kept when its severity is at or above the chosen lowest one, the same
        // filter the page check used, so both sources obey --severity.
        if (p.severity <= options.lowest)
            result.problems << p;
    }
    if (json) {
        out << QString::fromUtf8(ScriptCheck::FormatJson(result));
    } else {
        for (const TCheckProblem &p : result.problems)
            out << ScriptCheck::FormatGcc(p) << '\n';
    }
    // Flushing out before writing to err keeps the results ahead of the closing messages when both
    // streams go to the same terminal.
    out.flush();
    if (result.shellCheckMissing)
        err << ScriptCheck::ShellCheckMissing << Qt::endl;
    for (const QString &f : result.failures)
        err << f << Qt::endl;
    // A check that did not complete ends with 2 even when problems were found.
    if (!result.complete())
        return CouldNotRun;
    return result.found(options.lowest) ? SomethingFound : NothingFound;
}

} // namespace

namespace Cli {

std::vector<TCliCommand> checkCommands()
{
    // The one "check" entry, whose description holds the same exit codes as the constants above.
    return {
        {QStringLiteral("check"), QStringLiteral("check PROJECT [--severity LEVEL] [--format gcc|json]"),
         QStringLiteral("Check every page as Compile Script does: the shells' syntax check (dash -n, bash -n) "
                        "and ShellCheck. Prints page:line:column: severity: message [code], or JSON. LEVEL "
                        "(error, warning, info, style; default from KRV.ini [Check] Severity, else style) is the "
                        "lowest severity shown. Exits 0 when nothing at or above LEVEL was found, 1 when "
                        "something was, 2 when the check could not run."),
         cmdCheck},
    };
}

} // namespace Cli
