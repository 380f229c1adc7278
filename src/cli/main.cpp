/*
 * Entry point of korvalen-cli. It rejects any argument that is not valid UTF-8 and builds a GUI or
 * core application depending on the command. It then hands the remaining arguments to the first
 * command from allCommands whose name matches the first argument. Settings files are checked and
 * loaded only once a known command is found, just before it runs. A TKrvError gives 1; usage
 * errors, an unknown command or no arguments give 2; otherwise the command's own return value is
 * the exit code.
 */
#include "CliCommand.h"

#include "KrvError.h"
#include "ScreenCommands.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QUtf8StringView>
#include <memory>

namespace {

// The order here is the order of the help text, and main runs the first command whose name
// matches.
std::vector<TCliCommand> allCommands()
{
    std::vector<TCliCommand> all = Cli::projectCommands();
    for (const TCliCommand &c : Cli::screenCommands())
        all.push_back(c);
    for (const TCliCommand &c : Cli::ftpCommands())
        all.push_back(c);
    for (const TCliCommand &c : Cli::printCommands())
        all.push_back(c);
    for (const TCliCommand &c : Cli::checkCommands())
        all.push_back(c);
    for (const TCliCommand &c : Cli::previewCommands())
        all.push_back(c);
    for (const TCliCommand &c : Cli::importCommands())
        all.push_back(c);
    return all;
}

void printHelp(QTextStream &out)
{
    out << "Usage: korvalen-cli COMMAND ARGUMENTS..." << Qt::endl
        << "The headless front end of Korvalen: works on project files (.krv) with the same" << Qt::endl
        << "engine as the program's windows. Paths are relative to the current directory;" << Qt::endl
        << "settings come from KRV.ini in the application directory ($KORVALEN_HOME when set)." << Qt::endl
        << Qt::endl
        << "Commands:" << Qt::endl;
    for (const TCliCommand &c : allCommands()) {
        out << "  " << c.synopsis << Qt::endl << "      " << c.description << Qt::endl;
    }
    out << "  --help" << Qt::endl << "      Show this text." << Qt::endl;
    out << "  --version" << Qt::endl << "      Show the version." << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt would turn a byte that is not UTF-8 into U+FFFD: the path would name
    // another file.
    for (int i = 1; i < argc; ++i) {
        if (!QUtf8StringView(argv[i]).isValidUtf8()) {
            QTextStream(stderr) << "korvalen-cli: argument " << i << " is not valid UTF-8 text; "
                                << "name the file by a path that is (for example, rename it)." << Qt::endl;
            return 2;
        }
    }
    // Only a command for which needsGuiApplication says yes gets the GUI application; the test
    // uses the raw argv[1].
    std::unique_ptr<QCoreApplication> app(argc > 1 && Cli::needsGuiApplication(argv[1])
                                              ? Cli::createGuiApplication(argc, argv)
                                              : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("korvalen-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app->arguments().mid(1);
    // No arguments prints the help to err and exits 2; an explicit --help or -h prints it to out
    // and exits 0.
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        printHelp(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    if (args[0] == QLatin1String("--version")) {
        out << "korvalen-cli " << KORVALEN_VERSION << Qt::endl;
        return 0;
    }
    const QString name = args.takeFirst();
    for (const TCliCommand &c : allCommands()) {
        if (c.name != name)
            continue;
        try {
            // Settings are touched only here, so --help, --version and an unknown command never
            // read them.
            for (const QString &w : Settings::CheckSettingsFiles())
                err << "korvalen-cli: warning: " << w << Qt::endl;
            Settings::LoadStartupSettings(Settings::program());
            return c.run(args, out, err);
        } catch (const TCliUsageError &e) {
            err << "korvalen-cli " << name << ": " << e.message << Qt::endl
                << "Usage: korvalen-cli " << c.synopsis << Qt::endl;
            return 2;
        } catch (const TKrvError &e) {
            // out is flushed first so that whatever the command already printed appears before the
            // error message.
            out.flush();
            err << e.message() << Qt::endl;
            return 1;
        }
    }
    err << "korvalen-cli: unknown command \"" << name << "\"; see korvalen-cli --help" << Qt::endl;
    return 2;
}
