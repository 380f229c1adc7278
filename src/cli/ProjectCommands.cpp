/*
 * Implements the project commands new, add, delete, info, export, unix and bundle, plus
 * absolutePath and writeBundle. Each command checks its argument count with requireArgs, then
 * reads the project through loadExisting, or for new starts from a path that does not exist yet.
 * Read-only commands print or write from the project. Editing commands change it with ProjectEdit
 * and save it back into the same TProfileFile opened with ReadToSave. nextBoxPlace puts each new
 * box to the right of all existing ones, so repeated add calls line boxes up from left to right.
 */
#include "CliCommand.h"

#include "KrvError.h"
#include "PageCaption.h"
#include "PageWriter.h"
#include "ProfileFile.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "ScreenCommands.h"
#include "ScriptBundle.h"
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

// BoxGap is the horizontal space between the rightmost box's right edge and a new box.
const int BoxGap = 40;

struct KindWord {
    const char *word;
    TBoxKind kind;
};
// Box kind words must match exactly and with the same case, so "Screen" is refused.
const KindWord kKinds[] = {
    {"screen", TBoxKind::Screen},
    {"dialog", TBoxKind::ScreenDialog},
    {"function", TBoxKind::Function},
};

TBoxKind kindOf(const QString &word)
{
    for (const KindWord &k : kKinds) {
        if (word == QLatin1String(k.word))
            return k.kind;
    }
    throw TCliUsageError{QStringLiteral("unknown box kind \"%1\" (screen, dialog or function)").arg(word)};
}

// The project file is read once; commands that save write into that copy,
// read under the file's lock and compared with the disk before the rename.
std::unique_ptr<TProfileFile> loadExisting(TProject &project, const QString &path,
                                           TProfileFile::Access access = TProfileFile::ReadOnly)
{
    // A missing file is refused before anything is opened. The default ReadOnly access serves the
    // commands that never save.
    if (!QFileInfo::exists(path))
        throw TKrvError(ProjectFile::CannotLoad + path);
    auto file = std::make_unique<TProfileFile>(path, access);
    ProjectFile::OpenProject(project, *file);
    return file;
}

// New boxes stand side by side to the right of the rightmost box.
QPoint nextBoxPlace(const TProject &project)
{
    // right starts at 0, so a project with no boxes gets its first box at (40, 5). Boxes at left
    // 10 with width 100 and at left 200 with width 50 give a right edge of 250, so the new box
    // goes to x 290.
    int right = 0;
    for (const auto &b : project.boxes())
        right = qMax(right, b->left + b->width());
    return QPoint(right + BoxGap, 5);
}

void requireArgs(const QStringList &args, int min, int max)
{
    // A negative max means there is no upper limit; cmdNew passes -1 to accept any number of kind
    // words.
    if (args.size() < min || (max >= 0 && args.size() > max))
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
}

int cmdNew(const QStringList &args, QTextStream &out, QTextStream &)
{
    requireArgs(args, 1, -1);
    const QString path = Cli::absolutePath(args[0]);
    if (QFileInfo::exists(path))
        throw TKrvError(QStringLiteral("ERROR: The file already exists: ") + path);
    std::vector<TBoxKind> kinds;
    // Every kind word is checked before the file is opened, so a bad word leaves no new file
    // behind.
    for (int i = 1; i < args.size(); ++i)
        kinds.push_back(kindOf(args[i]));
    TProject project;
    const TKeyWords &keys = Settings::program().keys;
    // Expects no file at the rename either: one made meanwhile is not replaced.
    TProfileFile file(path, TProfileFile::ReadToSave);
    ProjectFile::OpenProject(project, path, TOpenMode::Project, keys);
    const bool links = Settings::readLinks();
    QStringList names;
    for (TBoxKind kind : kinds) {
        // The place is worked out again on each pass, so each new box stands to the right of the
        // one made just before it.
        const QPoint at = nextBoxPlace(project);
        names << ProjectEdit::CreateBox(project, kind, at.x(), at.y(), keys, links).name;
    }
    // Names only once the file exists: a caller reading them relies on it.
    ProjectFile::SaveProject(project, file);
    for (const QString &name : names)
        out << name << Qt::endl;
    return 0;
}

int cmdAdd(const QStringList &args, QTextStream &out, QTextStream &)
{
    QStringList rest = args;
    QString title;
    // --title is handled like --box in import: the pair is taken out and checked before the
    // argument count.
    const qsizetype t = rest.indexOf(QStringLiteral("--title"));
    if (t >= 0) {
        if (t + 1 >= rest.size())
            throw TCliUsageError{QStringLiteral("--title needs a text")};
        title = rest[t + 1];
        rest.remove(t, 2);
        const QString problem = PageCaption::NameProblem(title);
        if (!problem.isEmpty())
            throw TCliUsageError{QStringLiteral("--title \"%1\" is refused: %2").arg(TKrvError::clip(title), problem)};
    }
    requireArgs(rest, 2, 2);
    const TBoxKind kind = kindOf(rest[1]);
    TProject project;
    const QString path = Cli::absolutePath(rest[0]);
    const auto file = loadExisting(project, path, TProfileFile::ReadToSave);
    const QPoint at = nextBoxPlace(project);
    const TMTableBox &b = ProjectEdit::CreateBox(project, kind, at.x(), at.y(), Settings::program().keys,
                                                 Settings::readLinks(), title);
    ProjectFile::SaveProject(project, *file);
    out << b.name << Qt::endl;
    return 0;
}

int cmdDelete(const QStringList &args, QTextStream &, QTextStream &)
{
    requireArgs(args, 2, 2);
    TProject project;
    const auto file = loadExisting(project, Cli::absolutePath(args[0]), TProfileFile::ReadToSave);
    ProjectEdit::DeleteBox(project, args[1]);
    ProjectFile::SaveProject(project, *file);
    return 0;
}

// Returns the name of the first link whose second box is this box, or "-" when there is none.
QString linkOf(const TProject &project, const QString &box)
{
    for (const auto &l : project.links()) {
        if (l->secondBox == box)
            return l->name;
    }
    return QStringLiteral("-");
}

int cmdInfo(const QStringList &args, QTextStream &out, QTextStream &err)
{
    requireArgs(args, 1, 1);
    TProject project;
    const auto file = loadExisting(project, Cli::absolutePath(args[0]));
    // Stored files stay readable; what would use such a title refuses it.
    for (const QString &problem : PageCaption::Problems(project))
        err << "korvalen-cli info: warning: " << problem << Qt::endl;
    out << "Pages:" << Qt::endl;
    // A page without an editor prints "-" and 0 lines.
    for (const TProjectPage &p : project.pages()) {
        out << "  " << p.name << "\t\"" << p.caption << "\"\t"
            << (p.editor ? p.editorName : QStringLiteral("-")) << '\t'
            << (p.editor ? p.editor->count() : 0) << " lines" << Qt::endl;
    }
    out << "Boxes:" << Qt::endl;
    for (const auto &b : project.boxes()) {
        out << "  " << b->name << '\t' << BoxClass::name(b->kind) << "\t\"" << b->title << "\"\t"
            << linkOf(project, b->name) << Qt::endl;
    }
    // Stored screen layouts are listed from the same file the project was read from.
    Cli::listScreens(project, *file, out);
    return 0;
}

int cmdExport(const QStringList &args, QTextStream &, QTextStream &)
{
    requireArgs(args, 2, 2);
    TProject project;
    // The returned file is dropped at once; export only reads the project.
    loadExisting(project, Cli::absolutePath(args[0]));
    const QString dir = Cli::absolutePath(args[1]);
    // The target folder must already exist; it is not created.
    if (!QFileInfo(dir).isDir())
        throw TKrvError(QStringLiteral("ERROR: No such folder: ") + dir);
    PageWriter::WritePageFiles(project, dir);
    return 0;
}

int cmdUnix(const QStringList &args, QTextStream &, QTextStream &)
{
    requireArgs(args, 2, 2);
    TProject project;
    loadExisting(project, Cli::absolutePath(args[0]));
    PageWriter::SaveUnixFile(project.source(), Cli::absolutePath(args[1]));
    return 0;
}

int cmdBundle(const QStringList &args, QTextStream &, QTextStream &)
{
    requireArgs(args, 2, 2);
    TProject project;
    loadExisting(project, Cli::absolutePath(args[0]));
    Cli::writeBundle(project, Cli::absolutePath(args[1]));
    return 0;
}

} // namespace

namespace Cli {

QString absolutePath(const QString &path)
{
    // A relative path is resolved against the current working directory.
    return QFileInfo(path).absoluteFilePath();
}

void writeBundle(const TProject &project, const QString &file)
{
    // Refused before the file is opened: the writing itself raises nothing.
    PageCaption::Require(project);
    // The writer receives a sink and emits the bundle through it, with each page's include line
    // replaced by the page's text.
    PageWriter::SaveStream(file, [&project](const PageWriter::Sink &put) { return ScriptBundle::WriteBundle(project, put); });
}

std::vector<TCliCommand> projectCommands()
{
    return {
        {QStringLiteral("new"), QStringLiteral("new PROJECT [screen|dialog|function]..."),
         QStringLiteral("Create a project file with the skeleton script, then one box per word, in order, "
                        "as the project palette creates them. Refuses an existing file. Prints the box names."),
         cmdNew},
        {QStringLiteral("add"), QStringLiteral("add PROJECT screen|dialog|function [--title TEXT]"),
         QStringLiteral("Add one box to an existing project and print its name."), cmdAdd},
        {QStringLiteral("delete"), QStringLiteral("delete PROJECT BOX"),
         QStringLiteral("Delete a box with its page or function text and its link. A deleted screen's stored "
                        "layout gets an element count of 0, so a new box of the same name starts empty."),
         cmdDelete},
        {QStringLiteral("info"), QStringLiteral("info PROJECT"),
         QStringLiteral("List the pages (name, caption, editor, line count), the boxes (name, class, title, link) "
                        "and each screen's stored elements or widgets."),
         cmdInfo},
        {QStringLiteral("export"), QStringLiteral("export PROJECT DIR"),
         QStringLiteral("Write every page as a text file named by its caption into DIR."), cmdExport},
        {QStringLiteral("unix"), QStringLiteral("unix PROJECT FILE"),
         QStringLiteral("Write the project source to FILE with UNIX line ends."), cmdUnix},
        {QStringLiteral("bundle"), QStringLiteral("bundle PROJECT FILE"),
         QStringLiteral("Write the project as one self-contained script to FILE: each page's include line "
                        "replaced by the page's text, UNIX line ends. What Send File to FTP Server uploads."),
         cmdBundle},
    };
}

} // namespace Cli
