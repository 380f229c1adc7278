/*
 * Implements the print command and decides which commands need a QGuiApplication. cmdPrint opens
 * the project and sends its source lines, set in the editor font, to the default printer or into a
 * PDF file through a TSourcePrintJob. It runs a local event loop until the job's finished signal
 * arrives, then reports the lines and pages printed.
 */
#include "CliCommand.h"

#include "AppPaths.h"
#include "KrvError.h"
#include "PrintSource.h"
#include "ProfileFile.h"
#include "ProjectFile.h"
#include "Settings.h"
#include "SourcePrintJob.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>

namespace {

// The font the source editors use.
QFont editorFont()
{
    // The font family and size are read from the settings file. An empty family falls back to
    // Courier New, and the size defaults to 10 and is clamped to 4..100, so a stored 200 prints at
    // 100 points.
    const TProfileFile settings(AppPaths::settingsFile());
    QString family = settings.readString(SettingsKeys::Options, OptionKeys::Font, QString());
    if (family.isEmpty())
        family = QStringLiteral("Courier New");
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(qBound(4, settings.readInteger(SettingsKeys::Options, OptionKeys::FontSize, 10), 100));
    return font;
}

int cmdPrint(const QStringList &args, QTextStream &out, QTextStream &)
{
    QStringList rest = args;
    QString pdf;
    // The "--pdf" pair is removed before the count, and its file name is made absolute.
    const qsizetype at = rest.indexOf(QStringLiteral("--pdf"));
    if (at >= 0) {
        if (at + 1 >= rest.size())
            throw TCliUsageError{QStringLiteral("--pdf needs a file name")};
        pdf = Cli::absolutePath(rest[at + 1]);
        rest.remove(at, 2);
    }
    if (rest.size() != 1)
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
    const QString projectPath = Cli::absolutePath(rest[0]);
    if (!QFileInfo::exists(projectPath))
        throw TKrvError(ProjectFile::CannotLoad + projectPath);
    TProject project;
    ProjectFile::OpenProject(project, projectPath, TOpenMode::Project, Settings::program().keys);

    std::unique_ptr<QPrinter> printer = pdf.isEmpty() ? PrintCommand::defaultPrinter() : PrintCommand::pdfPrinter(pdf);
    // A null printer from either factory raises the no-default-printer message.
    if (!printer)
        throw TKrvError(PrintCommand::NoDefaultPrinter);
    TSourcePrintJob job(std::move(printer), project.source().lines(), editorFont(), Qt::black);
    QEventLoop loop;
    bool ok = false;
    QString error;
    // The handler is connected before start, and it writes ok and error by reference; loop.exec()
    // returns only once it quits the loop.
    QObject::connect(&job, &TSourcePrintJob::finished, &loop, [&](bool success, const QString &message) {
        ok = success;
        error = message;
        loop.quit();
    });
    job.start();
    loop.exec();
    if (!ok)
        throw TKrvError(error);
    // Singular or plural words follow the counts: 1 line on 1 page, but 2 lines on 3 pages.
    out << "Printed " << job.linesPrinted() << (job.linesPrinted() == 1 ? " line" : " lines") << " on "
        << job.pageCount() << (job.pageCount() == 1 ? " page." : " pages.") << Qt::endl;
    return 0;
}

} // namespace

namespace Cli {

bool needsGuiApplication(const char *command)
{
    // Only "print" needs fonts and printers; every other command runs without a GUI application.
    return qstrcmp(command, "print") == 0;
}

QCoreApplication *createGuiApplication(int &argc, char **argv)
{
    // Fonts and printers need a GUI application; without a display it runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QT_QPA_PLATFORM that is already set is left as it is. The caller owns the returned
    // application.
    return new QGuiApplication(argc, argv);
}

std::vector<TCliCommand> printCommands()
{
    return {
        {QStringLiteral("print"), QStringLiteral("print PROJECT [--pdf FILE]"),
         QStringLiteral("Print the project source with the editor font on the default printer, or into a PDF file."),
         cmdPrint},
    };
}

} // namespace Cli
