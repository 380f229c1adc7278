/*
 * Implements the import command. cmdImport takes an optional "--box NAME" pair out of the
 * arguments and checks the name with PageCaption::NameProblem. It then expects exactly a script
 * path and a project path, makes both absolute and hands them to ScriptImport::ImportFile with the
 * program's key words and link setting. Each report line is printed on its own line.
 */
#include "CliCommand.h"

#include "KrvError.h"
#include "PageCaption.h"
#include "ScriptImport.h"
#include "Settings.h"

namespace {

int cmdImport(const QStringList &args, QTextStream &out, QTextStream &)
{
    QStringList rest = args;
    QString title;
    // Only the first "--box" and its value are removed before the count; a second "--box" would
    // stay and count as a positional argument. Without "--box" the title stays empty.
    const qsizetype b = rest.indexOf(QStringLiteral("--box"));
    if (b >= 0) {
        if (b + 1 >= rest.size())
            throw TCliUsageError{QStringLiteral("--box needs a name")};
        title = rest[b + 1];
        rest.remove(b, 2);
        const QString problem = PageCaption::NameProblem(title);
        if (!problem.isEmpty())
            throw TCliUsageError{QStringLiteral("--box \"%1\" is refused: %2").arg(TKrvError::clip(title), problem)};
    }
    // After the pair is removed, "x.sh p.krv --box Menu" leaves exactly two arguments: the script,
    // then the project.
    if (rest.size() != 2)
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
    const TImportResult r = ScriptImport::ImportFile(Cli::absolutePath(rest[0]), Cli::absolutePath(rest[1]), title,
                                                     Settings::program().keys, Settings::readLinks());
    for (const QString &line : r.reportLines())
        out << line << Qt::endl;
    return 0;
}

} // namespace

namespace Cli {

std::vector<TCliCommand> importCommands()
{
    return {
        {QStringLiteral("import"), QStringLiteral("import SCRIPT PROJECT [--box NAME]"),
         QStringLiteral("Bring a shell script in: its dialog and whiptail calls become the widgets of a new "
                        "DialogScreen box (titled NAME) of the project, created when it does not exist, and the "
                        "rest of the script, each call replaced by its function, the main script. Lists every "
                        "call kept partly or as written, with its line."),
         cmdImport},
    };
}

} // namespace Cli
