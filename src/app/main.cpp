/*
 * Starts the desktop editor: it registers the classes, names the application and describes its
 * command line. A request for help or version is answered by a console-only application and ends
 * there. Otherwise a QApplication builds the main window behind a splash screen, shows it, and
 * opens each file named on the command line in a window of its own.
 */
#include "ClassRegistry.h"
#include "SharedResources.h"
#include "Splash.h"
#include "StartupProbe.h"
#include "MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <memory>

namespace {

// --help and --version print and end before any window exists, so they work
// without a display (man pages are written from them at build time).
bool onlyPrints(int argc, char *argv[])
{
    // Scans from argv[1] and stops at "--", since what follows is taken as file names: "korvalen
    // -- -h" opens a file named -h rather than printing help.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--")
            break;
        if (a == "-h" || a == "--help" || a == "--help-all" || a == "-v" || a == "--version")
            return true;
    }
    return false;
}

// The parser is described before either application exists, so both branches of main print the
// same help and version text.
void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Korvalen designs text-mode shell scripts: a project is a diagram of boxes (the main "
                       "script, ANSI text screens, dialog screens, functions) whose pages make one "
                       "Bourne-shell script.\n\n"
                       "Each FILE opens in its own window: a .krv file as a project, any other file in "
                       "text mode.\n\n"
                       "Settings (KRV.ini) live in $KORVALEN_HOME when set, else in the program's folder "
                       "when writable, else in $XDG_CONFIG_HOME/korvalen."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Project (.krv) or text files to open."),
                                 QStringLiteral("[FILE...]"));
}

} // namespace

int main(int argc, char *argv[])
{
    ClassRegistry::RegisterClasses();
    QCoreApplication::setApplicationName(QStringLiteral("Korvalen"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVALEN_VERSION));
    QCommandLineParser parser;
    describe(parser);
    // A QCoreApplication needs no display; process() answers the request with the options that
    // describe() added.
    if (onlyPrints(argc, argv)) {
        QCoreApplication app(argc, argv);
        parser.process(app);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Korvalen"));
    parser.process(app);

    // The splash shows while the main window and the data unit are constructed. It is destroyed
    // before window.show(), so the two are never on screen together.
    auto splash = std::make_unique<TSplashForm>();
    splash->showNow();
    TWindowMainForm window;
    TDataUnit dataUnit;
    splash.reset();

    window.show();
    TStartupProbe::watch(&window);
    // Each file is made absolute against the current directory before it is handed to the window.
    for (const QString &file : parser.positionalArguments())
        window.openFile(QFileInfo(file).absoluteFilePath());
    return app.exec();
}
