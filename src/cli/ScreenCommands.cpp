/*
 * Implements the regen command and the screen listing for the command-line front end. cmdRegen
 * parses its arguments with regenOptions and opens the project once from a single TProfileFile. It
 * picks Screen and DialogScreen boxes with chosenBoxes, reads each box's stored layout with
 * readWhole and writes the generated code into the box's page through DialogCode or ScreenCode.
 * The project is saved only when no hand-edited function blocks it. The --check path, checkRegen,
 * reads the same way but only compares generated functions with the page text, and all text
 * screens share one code table that codeTable loads on first use and keeps for the process.
 */
#include "ScreenCommands.h"

#include "AnsiCodes.h"
#include "CodeStatus.h"
#include "ProfileFile.h"
#include "DialogCode.h"
#include "DialogLayout.h"
#include "DialogProgram.h"
#include "KrvError.h"
#include "LineBuffer.h"
#include "PageCaption.h"
#include "DialogWidget.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "ScreenGeometry.h"
#include "ScreenLayout.h"
#include "ScriptAssembly.h"
#include "Settings.h"
#include "ScreenPage.h"
#include "ScreenElement.h"
#include "ScriptAssembly.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

bool isScreenBox(const TMTableBox &box)
{
    // The two box kinds that regen rebuilds and listScreens shows; chosenBoxes rejects a named box
    // of any other kind.
    return box.kind == TBoxKind::Screen || box.kind == TBoxKind::ScreenDialog;
}

// The box's stored layout as its designer window would load it. Raises
// TKrvError naming the file, the box and the element when it cannot be read whole.
void readLayout(const TProfileFile &file, const TMTableBox &box, TmPage &page)
{
    DialogLayout::ReadBoxLayout(file, box.kind, box.name, page);
}

// Turns a read failure into its message, so a caller can report it and go on with the next box; an
// empty string means the layout was read without error.
QString loadLayout(const TProfileFile &file, const TMTableBox &box, TmPage &page)
{
    try {
        readLayout(file, box, page);
    } catch (const TKrvError &e) {
        return e.message();
    }
    return QString();
}

// With no names, every Screen and DialogScreen box in project order. With names, exactly those
// boxes in the order given, failing on the first name that is missing or of another kind. A name
// given twice is added twice.
std::vector<const TMTableBox *> chosenBoxes(const TProject &project, const QStringList &names)
{
    std::vector<const TMTableBox *> boxes;
    if (names.isEmpty()) {
        for (const auto &b : project.boxes()) {
            if (isScreenBox(*b))
                boxes.push_back(b.get());
        }
        return boxes;
    }
    for (const QString &name : names) {
        const TMTableBox *b = project.findBox(name);
        if (!b || !isScreenBox(*b))
            throw TKrvError(QStringLiteral("ERROR: %1 is not a Screen or DialogScreen box of project file: %2")
                                .arg(name, project.projectPath));
        boxes.push_back(b);
    }
    return boxes;
}

// The page a new box gets.
QStringList newBoxPage(const TMTableBox &box, const TKeyWords &keys)
{
    // Built in a memory buffer so the result can be compared with a page's lines; cmdRegen uses it
    // to tell a page that still holds only a new box's text from one holding code.
    TMemoryLineBuffer fresh;
    ScriptAssembly::InitBoxSource(fresh, box.title, keys);
    return fresh.lines();
}

// The text screens' code table, read once for all of them; a table that
// cannot be read fails each text screen box, naming the file. Null (the
// reason in problem) when it cannot be read.
const TAnsiCodes *codeTable(QString *problem)
{
    static std::optional<TAnsiCodes> codes;
    static QString failure;
    // Both statics live for the whole process. After one failed load, failure is non-empty and no
    // later call retries, so every text screen box reports the same message.
    if (!codes && failure.isEmpty()) {
        try {
            codes = TAnsiCodes::load();
        } catch (const TKrvError &e) {
            failure = ScreenCode::CannotGenerate + QLatin1Char(' ') + e.message();
        }
    }
    // problem is written only on failure; callers test either the returned pointer or whether
    // problem stayed empty.
    if (!codes)
        *problem = failure;
    return codes ? &*codes : nullptr;
}

QString generateScreen(TmPage &page, const TKeyWords &keys)
{
    // Fills page with the generated text-screen code unless the code table is missing; the
    // returned text is empty on success.
    QString problem;
    const TAnsiCodes *codes = codeTable(&problem);
    if (!codes)
        return problem;
    ScreenCode::GenerateScreenCode(page, keys, *codes);
    return QString();
}

// A text screen is generated first and then put into the project page. A code table failure comes
// back as a one-message list, so cmdRegen reports it like PutScreenSource's own messages.
QStringList regenScreen(TProject &project, const TMTableBox &box, TmPage &page, const TKeyWords &keys,
                        ScriptAssembly::TSourceUpdate *update)
{
    const QString problem = generateScreen(page, keys);
    if (!problem.isEmpty())
        return {problem};
    return ScreenCode::PutScreenSource(project, box.name, page, keys, update);
}

// path is made absolute, and an empty boxes list means every screen box. program is set only when
// --dialog-program was given. check excludes both overwrite and program.
struct TRegenOptions {
    QString path;
    QStringList boxes;
    std::optional<TDialogProgram> program;
    bool overwrite = false;
    bool check = false;
};

TRegenOptions regenOptions(const QStringList &given)
{
    // --dialog-program NAME stores the project's choice; every dialog
    // screen is then rebuilt for it.
    TRegenOptions o;
    QStringList args;
    for (qsizetype i = 0; i < given.size(); ++i) {
        if (given[i] == QLatin1String("--overwrite")) {
            o.overwrite = true;
            continue;
        }
        if (given[i] == QLatin1String("--check")) {
            o.check = true;
            continue;
        }
        if (given[i] != QLatin1String("--dialog-program")) {
            args << given[i];
            continue;
        }
        TDialogProgram p = DialogProgram::Default;
        // A missing or blank next argument is rejected before fromName is tried. The value is
        // consumed by ++i, so it is never taken as a box name.
        if (i + 1 >= given.size() || given[i + 1].trimmed().isEmpty() || !DialogProgram::fromName(given[i + 1], &p))
            throw TCliUsageError{QStringLiteral("--dialog-program takes dialog or whiptail")};
        o.program = p;
        ++i;
    }
    // Flags may stand anywhere; the first remaining argument is the project. Example: "p.krv
    // --overwrite A B" gives path p.krv made absolute, boxes [A, B] and overwrite true.
    if (args.isEmpty())
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
    if (o.check && (o.overwrite || o.program))
        throw TCliUsageError{QStringLiteral("--check writes nothing and takes neither --overwrite nor --dialog-program")};
    o.path = Cli::absolutePath(args[0]);
    o.boxes = args.mid(1);
    return o;
}

// The box's layout read whole and within bounds, or why not.
QString readWhole(const TProfileFile &file, const QString &path, const TMTableBox &box, TmPage &page)
{
    QString problem = loadLayout(file, box, page);
    // A layout read without error is then checked against the screen's size limits; only the first
    // problem found is returned.
    if (problem.isEmpty())
        problem = ScreenLayout::SizeProblem(path, box.name, page);
    return problem;
}

// --check: the code of each page against what its stored design generates.
// 0 all current, 1 a function edited by hand or out of date, 2 unreadable.
int checkRegen(const TRegenOptions &o, QTextStream &out, QTextStream &err)
{
    // held stays alive through the whole loop because every layout is read from this same file
    // object.
    std::unique_ptr<TProfileFile> held;
    TProject project;
    std::vector<const TMTableBox *> boxes;
    try {
        // A missing file is reported before TProfileFile is built, so it ends as exit 2 like any
        // other read failure.
        if (!QFileInfo::exists(o.path))
            throw TKrvError(ProjectFile::CannotLoad + o.path);
        held = std::make_unique<TProfileFile>(o.path);
        ProjectFile::OpenProject(project, *held);
        boxes = chosenBoxes(project, o.boxes);
    } catch (const TKrvError &e) {
        err << "korvalen-cli regen: " << e.message() << Qt::endl;
        return 2;
    }
    const TKeyWords &keys = Settings::program().keys;
    bool unreadable = false;
    bool stale = false;
    for (const TMTableBox *box : boxes) {
        TmPage page;
        QString problem = readWhole(*held, o.path, *box, page);
        // The page is found by box name plus PageSuffix; a box without that page or without an
        // editor counts as unreadable.
        const TProjectPage *source = project.findPage(box->name + ProjectNames::PageSuffix);
        if (problem.isEmpty() && (!source || !source->editor))
            problem = QStringLiteral("ERROR: Box %1 has no page in project file %2").arg(box->name, o.path);
        QList<GeneratedFunctions::TFunction> functions;
        if (problem.isEmpty()) {
            try {
                // Only text screens need the code table, and dialog screens pass null. A table
                // failure sets problem and skips generation.
                const TAnsiCodes *codes = box->kind == TBoxKind::Screen ? codeTable(&problem) : nullptr;
                if (problem.isEmpty())
                    functions = CodeStatus::Generate(project, *box, page, keys, codes);
            } catch (const TKrvError &e) {
                problem = e.message();
            }
        }
        // A failure marks the run unreadable, but the remaining boxes are still checked, so every
        // problem is listed.
        if (!problem.isEmpty()) {
            err << "korvalen-cli regen: box " << box->name << ": " << problem << Qt::endl;
            unreadable = true;
            continue;
        }
        // Each function that is not current goes to out with its line in the page; out carries the
        // findings, and err carries read failures.
        for (const CodeStatus::TFunctionStatus &st : CodeStatus::Compare(*source->editor, functions, keys)) {
            if (st.state == GeneratedFunctions::TState::Current)
                continue;
            stale = true;
            out << box->name << ": " << st.function
                << (st.state == GeneratedFunctions::TState::EditedByHand ? " edited by hand" : " out of date")
                << " (line " << st.line << ")" << Qt::endl;
        }
    }
    // Unreadable wins over stale: one unreadable box plus one stale box gives 2.
    return unreadable ? 2 : stale ? 1 : 0;
}

int cmdRegen(const QStringList &given, QTextStream &out, QTextStream &err)
{
    // A TCliUsageError from regenOptions reaches main, which prints it with the synopsis and exits
    // 2.
    const TRegenOptions o = regenOptions(given);
    if (o.check)
        return checkRegen(o, out, err);
    const QString &path = o.path;
    if (!QFileInfo::exists(path))
        throw TKrvError(ProjectFile::CannotLoad + path);
    // Read once: the project, every layout and the save all work on it.
    TProfileFile file(path, TProfileFile::ReadToSave);
    TProject project;
    const TKeyWords &keys = Settings::program().keys;
    ProjectFile::OpenProject(project, file);
    std::vector<const TMTableBox *> boxes = chosenBoxes(project, o.boxes);
    // A chosen program rebuilds every DialogScreen box even when names were given; boxes not
    // already named are added once, after the named ones. Default is stored as an empty name.
    if (o.program) {
        project.dialogProgram = *o.program == DialogProgram::Default ? QString() : DialogProgram::name(*o.program);
        for (const auto &b : project.boxes()) {
            if (b->kind == TBoxKind::ScreenDialog && std::find(boxes.begin(), boxes.end(), b.get()) == boxes.end())
                boxes.push_back(b.get());
        }
    }

    // A box whose layout or code is not whole keeps its page as it was; the
    // others are rebuilt. A function edited by hand is replaced only when
    // asked to: otherwise nothing at all is written.
    bool failed = false;
    bool rebuilt = false;
    // Hand-edited functions are gathered across all boxes; any entry stops the save at the end.
    QStringList edited;
    // A failure is reported at once and only makes the exit code 1; the other boxes are still
    // rebuilt and saved.
    auto report = [&](const QString &message) {
        err << "korvalen-cli regen: " << message << Qt::endl;
        failed = true;
    };
    for (const TMTableBox *box : boxes) {
        TmPage page;
        // The title is the screen's function name.
        const QStringList titles = PageCaption::Problems(project, box->name);
        // Title problems are checked before the layout is read, and only the first one is
        // reported.
        const QString problem = titles.isEmpty()
                                    ? readWhole(file, path, *box, page)
                                    : QStringLiteral("ERROR: %1 (project file %2)").arg(titles.front(), path);
        if (!problem.isEmpty()) {
            report(problem);
            continue;
        }
        TProjectPage *target = project.findPage(box->name + ProjectNames::PageSuffix);
        if (!target || !target->editor) {
            report(QStringLiteral("ERROR: Box %1 has no page in project file %2").arg(box->name, path));
            continue;
        }
        ScriptAssembly::TSourceUpdate update;
        // Called with the hand-edited functions found in the page. With --overwrite, an empty list
        // is returned. Otherwise each function is recorded for the final report and nullopt is
        // returned.
        update.choose = [&](const QList<ScriptAssembly::THandEdit> &edits) -> std::optional<QStringList> {
            if (o.overwrite)
                return QStringList();
            for (const ScriptAssembly::THandEdit &e : edits)
                edited << QStringLiteral("%1 in the page of box %2").arg(e.function, box->name);
            return std::nullopt;
        };
        // Without a stored layout only a page that a box never designed has
        // is rebuilt: other code there came from a layout the file lost.
        const bool stored = ScreenLayout::IsStored(file, box->name);
        // The page is captured only when no layout is stored, so it can be put back below.
        const QStringList before = stored ? QStringList() : target->editor->lines();
        const bool dialog = box->kind == TBoxKind::ScreenDialog;
        const QStringList messages = dialog ? DialogCode::WriteDialogSource(project, box->name, page, keys, &update)
                                            : regenScreen(project, *box, page, keys, &update);
        if (!messages.isEmpty()) {
            report(QStringLiteral("box %1: %2").arg(box->name, messages.join(QLatin1Char(' '))));
            continue;
        }
        // A box whose update was cancelled is neither counted as rebuilt nor printed.
        if (update.cancelled)
            continue;
        // A dialog screen rebuilt from no widgets leaves its functions as they were.
        if (!stored && before != newBoxPage(*box, keys) && (dialog || before != target->editor->lines())) {
            target->editor->setLines(before);
            report(QStringLiteral("ERROR: The layout of box %1 in file %2 cannot be read: it is not stored, and its "
                                  "page holds code; the page is left as it is")
                       .arg(box->name, path));
            continue;
        }
        rebuilt = true;
        // Held as lines only while it is rebuilt: one large page at a time.
        project.findPage(box->name + ProjectNames::PageSuffix)->editor->compact();
        // One line per box: name, tab, element or widget count, then the function count for a
        // dialog or the code line count for a text screen.
        out << box->name << '\t' << page.count() << (dialog ? " widgets\t" : " elements\t");
        if (dialog)
            out << page.Comments.size() << " functions" << Qt::endl;
        else
            out << page.PageCode.size() << " lines" << Qt::endl;
    }
    // Any hand edit without --overwrite returns 1 before saving, so boxes rebuilt in this run are
    // not written either.
    if (!edited.isEmpty()) {
        for (const QString &e : edited)
            err << "korvalen-cli regen: " << e << " was edited by hand" << Qt::endl;
        err << "korvalen-cli regen: nothing was written to " << path
            << "; --overwrite replaces the edited functions with the design's code" << Qt::endl;
        return 1;
    }
    // Saves when at least one box was rebuilt, when there were no boxes to rebuild, or when a
    // dialog program was chosen; a failed box alone still gives exit 1 after the save.
    if (rebuilt || boxes.empty() || o.program)
        ProjectFile::SaveProject(project, file);
    return failed ? 1 : 0;
}

QString position(const TScreenControl &c)
{
    // Top and Left go through ScreenGeometry to give the row and column shown to the user,
    // separated by a tab.
    return QStringLiteral("row %1\tcolumn %2").arg(ScreenGeometry::rows(c.Top)).arg(ScreenGeometry::column(c.Left));
}

void listText(const TmText &t, QTextStream &out)
{
    // Labels and read fields are named; any other text prints its Tag.
    const QString kind = t.isLabel()       ? QStringLiteral("label")
                         : t.isReadField() ? QStringLiteral("read field")
                                           : QStringLiteral("tag %1").arg(t.Tag);
    out << "    " << t.Name << '\t' << kind << '\t' << position(t) << "\t\"" << t.Caption << '"' << Qt::endl;
}

void listWidget(const TLinDialog &w, QTextStream &out)
{
    out << "    " << w.Name << '\t' << w.className() << '\t' << position(w) << "\t\"" << w.Title << '"';
    // Only widget kinds that generate code show the function they generate.
    if (DialogKind::generatesCode(w.kind()))
        out << '\t' << w.functionName() << "( )";
    if (w.hasItems())
        out << '\t' << w.Items.size() << " items";
    if (w.hasFields())
        out << '\t' << w.Fields.size() << (w.Fields.size() == 1 ? " field" : " fields");
    // Where the answer goes when it is not the list widgets' usual choice,
    // and the outcomes that run lines of their own.
    // (A form's answers go to its fields' own variables.)
    if (w.info().answer != TDialogAnswer::None && w.info().answer != TDialogAnswer::Fields
        && (w.info().answer != TDialogAnswer::Choice || !TLinDialog::isBlank(w.text(TDialogOptionId::Variable))))
        out << "\tsets " << w.answerVariable();
    // An outcome is listed by its key only when the option is enabled and has at least one
    // non-blank line; an option with no lines is left out.
    for (TDialogOptionId id : {TDialogOptionId::OnCancel, TDialogOptionId::OnEscape, TDialogOptionId::OnHelp,
                               TDialogOptionId::OnExtra}) {
        const QStringList lines = w.lines(id);
        if (w.hasOption(id) && !std::all_of(lines.begin(), lines.end(), TLinDialog::isBlank))
            out << '\t' << DialogOption::info(id).key;
    }
    out << Qt::endl;
}

} // namespace

namespace Cli {

// Lets other commands read layouts the same way that regen and the listing do.
QString loadScreenLayout(const TProfileFile &file, const TMTableBox &box, TmPage &page)
{
    return loadLayout(file, box, page);
}

void listScreens(const TProject &project, const TProfileFile &file, QTextStream &out)
{
    out << "Screens:" << Qt::endl;
    for (const auto &b : project.boxes()) {
        if (!isScreenBox(*b))
            continue;
        TmPage page;
        // A box whose layout fails still prints with the page's count and the problem in
        // parentheses, followed by whatever texts and widgets the page holds.
        const QString problem = loadLayout(file, *b, page);
        const bool dialog = b->kind == TBoxKind::ScreenDialog;
        out << "  " << b->name << '\t' << BoxClass::name(b->kind) << '\t' << page.count()
            << (dialog ? " widgets" : " elements");
        if (!problem.isEmpty())
            out << "\t(" << problem << ')';
        out << Qt::endl;
        for (const TmText *t : page.texts())
            listText(*t, out);
        for (const TLinDialog *w : page.widgets())
            listWidget(*w, out);
    }
}

// Only the regen entry; its description is the text printHelp shows.
std::vector<TCliCommand> screenCommands()
{
    return {
        {QStringLiteral("regen"), QStringLiteral("regen PROJECT [BOX]... [--dialog-program dialog|whiptail] [--overwrite] [--check]"),
         QStringLiteral("Rebuild the code of every Screen and DialogScreen box (or of the boxes named) from its "
                        "stored layout into the box's page, as the designer does on \"Write changes ?\" OK, "
                        "then save the project. Prints each box with its element or widget count. "
                        "--dialog-program stores the program the dialog screens call and rebuilds every "
                        "DialogScreen box for it. A generated function edited by hand since it was generated "
                        "stops the command (exit 1, each named, nothing written) unless --overwrite replaces it. "
                        "--check writes nothing and exits 0 when every page's code is what its design generates, "
                        "1 naming each function edited by hand or out of date, 2 when the project or a layout "
                        "cannot be read."),
         cmdRegen},
    };
}

} // namespace Cli
