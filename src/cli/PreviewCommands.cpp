#include "CliCommand.h"
#include "ScreenCommands.h"

#include "KrvError.h"
#include "ProfileFile.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenPage.h"
#include "ScreenPreview.h"
#include "Settings.h"
#include "TerminalKeys.h"
#include "TerminalScreen.h"
#include "TerminalSession.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// How long the screen must stay unchanged to count as drawn, and how long a
// preview may take at most.
constexpr int QuietMs = 300;
constexpr int TimeoutMs = 15000;

struct TPreviewArgs {
    QString project;
    QString box;
    QString widget;
    QString keys;
    int columns = 0;
    int rows = 0;
    bool ansi = false;
};

TPreviewArgs parseArgs(const QStringList &args)
{
    TPreviewArgs a;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--ansi")) {
            a.ansi = true;
        } else if (arg == QLatin1String("--size") || arg == QLatin1String("--keys")) {
            if (i + 1 >= args.size())
                throw TCliUsageError{arg + QStringLiteral(" needs a value")};
            const QString value = args[++i];
            if (arg == QLatin1String("--keys")) {
                a.keys = value;
                continue;
            }
            static const QRegularExpression size(QStringLiteral("^(\\d+)x(\\d+)$"));
            const QRegularExpressionMatch m = size.match(value);
            if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(2).toInt() < 1
                || m.captured(1).toInt() > 1000 || m.captured(2).toInt() > 1000)
                throw TCliUsageError{QStringLiteral("--size wants COLSxROWS, e.g. 80x24")};
            a.columns = m.captured(1).toInt();
            a.rows = m.captured(2).toInt();
        } else if (arg.startsWith(QLatin1String("--"))) {
            throw TCliUsageError{QStringLiteral("unknown option ") + arg};
        } else {
            positional << arg;
        }
    }
    if (positional.size() < 2 || positional.size() > 3)
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
    a.project = positional[0];
    a.box = positional[1];
    a.widget = positional.value(2);
    return a;
}

int cmdPreview(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const TPreviewArgs a = parseArgs(args);
    QList<TerminalKeys::TStroke> strokes;
    QString keyError;
    if (!TerminalKeys::parse(a.keys, &strokes, &keyError))
        throw TCliUsageError{keyError};
    const QString path = Cli::absolutePath(a.project);
    if (!QFileInfo::exists(path))
        throw TKrvError(ProjectFile::CannotLoad + path);
    // Read once: the project and the layout come from the same version.
    const TProfileFile file(path);
    TProject project;
    const TKeyWords &keys = Settings::program().keys;
    ProjectFile::OpenProject(project, file);
    const TMTableBox *box = project.findBox(a.box);
    if (!box || (box->kind != TBoxKind::Screen && box->kind != TBoxKind::ScreenDialog))
        throw TKrvError(QStringLiteral("ERROR: %1 is not a Screen or DialogScreen box of project file: %2")
                            .arg(a.box, path));
    TmPage page;
    const QString problem = Cli::loadScreenLayout(file, *box, page);
    if (!problem.isEmpty())
        err << "korvalen-cli preview: warning: " << problem << Qt::endl;

    QTemporaryDir dir;
    if (!dir.isValid())
        throw TKrvError(QStringLiteral("ERROR: cannot make a temporary folder"));
    const ScreenPreview::TPlan plan = ScreenPreview::prepare(project, box->name, page, a.widget, keys,
                                                             Settings::readShellProgram(), dir.path());
    TTerminalSession session(a.columns > 0 ? a.columns : page.columns, a.rows > 0 ? a.rows : page.rows);
    if (!session.start(plan.program, plan.arguments, plan.folder))
        throw TKrvError(QStringLiteral("ERROR: cannot start ") + plan.program);
    // Quiet only once the screen began: on a busy machine the function may
    // take longer than QuietMs to print anything, and keys typed before the
    // program reads them would be lost.
    session.waitForOutput(TimeoutMs);
    session.waitForQuiet(QuietMs, TimeoutMs);
    TerminalKeys::typeInto(session, strokes);
    session.waitForQuiet(QuietMs, TimeoutMs);

    const TTerminalScreen &screen = *session.screen();
    if (a.ansi) {
        out << screen.ansiSnapshot();
    } else {
        for (const QString &row : screen.textSnapshot()) {
            QString line = row;
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            out << line << Qt::endl;
        }
    }
    out << "--" << Qt::endl;
    if (!session.hasExited()) {
        out << "running: the function did not return" << Qt::endl;
        session.terminate();
        return 0;
    }
    const ScreenPreview::TResult result = ScreenPreview::readResult(plan);
    out << "status " << (result.complete ? result.status : session.exitStatus()) << Qt::endl;
    for (const auto &v : result.values)
        out << v.first << '=' << v.second << Qt::endl;
    return 0;
}

} // namespace

namespace Cli {

std::vector<TCliCommand> previewCommands()
{
    return {
        {QStringLiteral("preview"),
         QStringLiteral("preview PROJECT BOX [WIDGET] [--size COLSxROWS] [--keys KEYS] [--ansi]"),
         QStringLiteral("Run the screen's generated function (a dialog screen's widget's, or all its widgets' in "
                        "page order) in a terminal of the page's size, type KEYS (text, <Enter>, <Down>, <Esc>, "
                        "<Tab>, <Space>, <F2>, <C-c>, ...), wait until the screen is quiet or the function "
                        "returns, then print the screen (with colours: --ansi), \"--\", and the exit status "
                        "and the values it set, or that it is still running. The project is not changed."),
         cmdPreview},
    };
}

} // namespace Cli
