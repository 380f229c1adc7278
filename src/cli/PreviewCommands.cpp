/*
 * Provides the preview and render commands, which print a Screen or DialogScreen box of a project
 * as terminal text. Both parse the same arguments with parseArgs and read the project and the
 * box's layout through load. render draws the page's designed cells, or one dialog widget through
 * DialogCells or WhiptailCells, into a cell grid and passes it through a TTerminalScreen. preview
 * runs the generated function in a TTerminalSession and types the given keys. Both end the screen
 * with printScreen's "--" line, so the two outputs can be compared.
 */
#include "CliCommand.h"
#include "ScreenCommands.h"

#include "AnsiCodes.h"
#include "DialogCells.h"
#include "DialogProgram.h"
#include "WhiptailCells.h"
#include "DialogKind.h"
#include "DialogWidget.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenCells.h"
#include "ScreenMatch.h"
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
// cmdPreview passes this bound separately to each of its three waits.
constexpr int TimeoutMs = 15000;

// Zero columns or rows mean that no --size was given, and the page's own size is used. An empty
// widget means that only project and box were named.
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
    // Options may stand anywhere among the positional arguments; --size and --keys consume the
    // argument after them.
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
            // Only digits are accepted, so "80x24" gives 80 columns and 24 rows, and each side
            // must lie between 1 and 1000. A digit string too long for an int makes toInt return
            // 0, which the lower bound then refuses.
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
    // positional.value(2) yields an empty string when only two positionals were given.
    if (positional.size() < 2 || positional.size() > 3)
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
    a.project = positional[0];
    a.box = positional[1];
    a.widget = positional.value(2);
    return a;
}

// The screen's cells as text rows (trailing spaces dropped) or, with ansi,
// with their colours; then the "--" that ends the screen.
void printScreen(const TTerminalScreen &screen, bool ansi, QTextStream &out)
{
    if (ansi) {
        out << screen.ansiSnapshot();
    } else {
        for (const QString &row : screen.textSnapshot()) {
            QString line = row;
            // Dropping trailing spaces makes rows of different widths compare cleanly with diff.
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            out << line << Qt::endl;
        }
    }
    out << "--" << Qt::endl;
}

// box points at a box owned by project, so it is valid only as long as this TLoaded lives.
struct TLoaded {
    TProject project;
    TmPage page;
    const TMTableBox *box = nullptr;
};

// The project and the box's layout, read once from the same version.
void load(const TPreviewArgs &a, const QString &command, TLoaded &into, QTextStream &err)
{
    // The path is made absolute before the check, so the error message shows the full path.
    const QString path = Cli::absolutePath(a.project);
    if (!QFileInfo::exists(path))
        throw TKrvError(ProjectFile::CannotLoad + path);
    const TProfileFile file(path);
    ProjectFile::OpenProject(into.project, file);
    into.box = into.project.findBox(a.box);
    // A box that is missing and a Function box give the same error.
    if (!into.box || (into.box->kind != TBoxKind::Screen && into.box->kind != TBoxKind::ScreenDialog))
        throw TKrvError(QStringLiteral("ERROR: %1 is not a Screen or DialogScreen box of project file: %2")
                            .arg(a.box, path));
    const QString problem = Cli::loadScreenLayout(file, *into.box, into.page);
    // A layout problem is only a warning on err; the command goes on with whatever page was
    // loaded.
    if (!problem.isEmpty())
        err << "korvalen-cli " << command << ": warning: " << problem << Qt::endl;
}

int cmdRender(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const TPreviewArgs a = parseArgs(args);
    // render shows the screen before any key, so keys are refused rather than ignored.
    if (!a.keys.isEmpty())
        throw TCliUsageError{QStringLiteral("render takes no --keys")};
    TLoaded l;
    load(a, QStringLiteral("render"), l, err);
    // --size overrides the page size: with a page of 80x24, "--size 100x30" draws 100 columns by
    // 30 rows.
    const int columns = a.columns > 0 ? a.columns : l.page.columns;
    const int rows = a.rows > 0 ? a.rows : l.page.rows;
    TCellGrid grid(columns, rows);
    if (l.box->kind == TBoxKind::Screen) {
        // A text screen's labels are drawn with the colours from TAnsiCodes::load().
        for (const ScreenMatch::TDesignedCell &c : ScreenMatch::designedCells(l.page, TAnsiCodes::load())) {
            TCellLook look{c.foreground, c.background, c.bold, c.underline, c.reverse};
            grid.print(c.row, c.column, c.text, look);
        }
    } else {
        // The widget named, else the first one the screen's code calls: the
        // one a terminal shows first.
        const TLinDialog *shown = nullptr;
        for (const TLinDialog *w : l.page.widgets()) {
            const bool named = w->Name.compare(a.widget, Qt::CaseInsensitive) == 0
                               || w->functionName().compare(a.widget, Qt::CaseInsensitive) == 0;
            // With no widget named, the first widget whose kind generates code is chosen. With a
            // name, it is matched against Name or functionName, ignoring case, so "MENU1" finds a
            // widget named "menu1".
            if (a.widget.isEmpty() ? DialogKind::generatesCode(w->kind()) : named) {
                shown = w;
                break;
            }
        }
        // If no widget is named and none generates code, shown stays null and the empty grid
        // prints as a blank screen.
        if (!shown && !a.widget.isEmpty())
            throw TKrvError(QStringLiteral("%1 has no widget %2").arg(l.box->name, a.widget));
        // The project's dialog program picks the drawer: whiptail when set, dialog otherwise.
        if (shown && DialogProgram::ofProject(l.project) == TDialogProgram::Whiptail)
            grid = WhiptailCells::draw(*shown, columns, rows);
        else if (shown)
            grid = DialogCells::draw(*shown, columns, rows);
    }
    // Through a terminal of the same size: the cells print exactly as a
    // preview's do.
    TTerminalScreen screen(columns, rows);
    screen.feed(ScreenCells::toAnsi(grid));
    printScreen(screen, a.ansi, out);
    return 0;
}

int cmdPreview(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const TPreviewArgs a = parseArgs(args);
    // The keys are parsed before the project is read, so a bad key string fails before any file is
    // opened.
    QList<TerminalKeys::TStroke> strokes;
    QString keyError;
    if (!TerminalKeys::parse(a.keys, &strokes, &keyError))
        throw TCliUsageError{keyError};
    TLoaded l;
    load(a, QStringLiteral("preview"), l, err);
    const TKeyWords &keys = Settings::program().keys;
    TmPage &page = l.page;

    // The temporary folder is removed when dir goes out of scope, which is after readResult has
    // read the plan's files.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw TKrvError(QStringLiteral("ERROR: cannot make a temporary folder"));
    const ScreenPreview::TPlan plan = ScreenPreview::prepare(l.project, l.box->name, page, a.widget, keys,
                                                             Settings::readShellProgram(), dir.path());
    // The same size rule as render: --size first, then the page's size.
    TTerminalSession session(a.columns > 0 ? a.columns : page.columns, a.rows > 0 ? a.rows : page.rows);
    if (!session.start(plan.program, plan.arguments, plan.folder))
        throw TKrvError(QStringLiteral("ERROR: cannot start ") + plan.program);
    // Quiet only once the screen began: on a busy machine the function may
    // take longer than QuietMs to print anything, and keys typed before the
    // program reads them would be lost.
    session.waitForOutput(TimeoutMs);
    session.waitForQuiet(QuietMs, TimeoutMs);
    TerminalKeys::typeInto(session, strokes);
    // A second quiet wait lets the screen settle after the keys before it is printed.
    session.waitForQuiet(QuietMs, TimeoutMs);

    printScreen(*session.screen(), a.ansi, out);
    // A function that is still running is terminated with no status printed, and the command still
    // returns 0.
    if (!session.hasExited()) {
        out << "running: the function did not return" << Qt::endl;
        session.terminate();
        return 0;
    }
    const ScreenPreview::TResult result = ScreenPreview::readResult(plan);
    // The status from the function's result is used when it is complete; otherwise the terminal
    // process's own exit status is printed.
    out << "status " << (result.complete ? result.status : session.exitStatus()) << Qt::endl;
    // Each value the function set is printed as name=value.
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
        {QStringLiteral("render"), QStringLiteral("render PROJECT BOX [WIDGET] [--size COLSxROWS] [--ansi]"),
         QStringLiteral("Print the screen as its designer draws it, in the format of preview: a text screen's "
                        "labels, or the dialog widget named (else the first one the screen's code calls) as "
                        "dialog (or whiptail, when the project calls it) shows it before any key, on a terminal of the page's size. Compare the two with "
                        "diff."),
         cmdRender},
    };
}

} // namespace Cli
