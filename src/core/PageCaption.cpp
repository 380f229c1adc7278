/*
 * Checks that box titles are plain names and page captions plain file names, and builds a save
 * path that stays inside its folder. Problems walks the project's boxes, testing each name-kind
 * title with NameProblem and, for a box whose page has an editor, its caption. Require turns the
 * first problem into an error. JoinToFolder checks the caption with FileProblem and then compares
 * the joined path's folder with the given one.
 */
#include "PageCaption.h"

#include "ByteText.h"
#include "KrvError.h"
#include "ProjectModel.h"

#include <QDir>
#include <QFileInfo>

namespace PageCaption {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The portable file name characters: safe in a path and in an include line.
bool isPortableFileName(const QString &caption)
{
    // FileProblem also rules out "." and "..", which would pass the character test below.
    if (caption.isEmpty() || caption.startsWith(QLatin1Char('-')) || !FileProblem(caption).isEmpty())
        return false;
    for (const QChar c : caption) {
        if (!isAsciiLetter(c) && !isDigit(c) && c != QLatin1Char('.') && c != QLatin1Char('_') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

const TProjectPage *pageOf(const TProject &project, const QString &box)
{
    // A page is found by the box name plus the page suffix; the returned pointer refers into the
    // project's page list.
    const QString name = box + ProjectNames::PageSuffix;
    for (const TProjectPage &p : project.pages()) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

} // namespace

QString NameProblem(const QString &title)
{
    // Only the first failing test is reported, length (in encoded bytes) before the characters:
    // "2ab" gives "it starts with a digit", "a-b" gives "it holds "-"", each followed by "; " and
    // NameRule.
    QString what;
    if (title.isEmpty())
        what = QStringLiteral("it is empty");
    else if (ByteText::encode(title).size() > MaxNameBytes)
        what = QStringLiteral("it is longer than %1 bytes").arg(MaxNameBytes);
    else if (isDigit(title.front()))
        what = QStringLiteral("it starts with a digit");
    else {
        for (const QChar c : title) {
            if (!isAsciiLetter(c) && !isDigit(c) && c != QLatin1Char('_')) {
                what = QStringLiteral("it holds \"%1\"").arg(c);
                break;
            }
        }
    }
    return what.isEmpty() ? QString() : what + QStringLiteral("; ") + NameRule;
}

bool TitleIsName(TBoxKind kind)
{
    return kind == TBoxKind::Screen || kind == TBoxKind::ScreenDialog || kind == TBoxKind::Function;
}

QStringList Problems(const TProject &project, const QString &box)
{
    QStringList out;
    for (const auto &b : project.boxes()) {
        if (!TitleIsName(b->kind) || (!box.isEmpty() && b->name != box))
            continue;
        const QString problem = NameProblem(b->title);
        if (!problem.isEmpty())
            out << QStringLiteral("The title \"%1\" of box %2 is no name (%3); rename it first")
                       .arg(TKrvError::clip(b->title), b->name, problem);
        const TProjectPage *page = b->hasPage() ? pageOf(project, b->name) : nullptr;
        // Only a box whose page has an editor has its caption checked, so one box can yield two
        // lines.
        if (page && page->editor && !isPortableFileName(page->caption))
            out << QStringLiteral("The page caption \"%1\" of box %2 is no file name of letters, digits, "
                                  "\".\", \"_\" and \"-\"; save the page under such a name first")
                       .arg(TKrvError::clip(page->caption), b->name);
    }
    return out;
}

void Require(const TProject &project, const QString &box)
{
    const QStringList problems = Problems(project, box);
    if (!problems.isEmpty())
        throw TKrvError(QStringLiteral("ERROR: %1 (project file %2)").arg(problems.front(), project.projectPath));
}

QString FileProblem(const QString &caption)
{
    if (caption.isEmpty())
        return QStringLiteral("its caption is empty");
    if (caption == QLatin1String(".") || caption == QLatin1String(".."))
        return QStringLiteral("its caption \"%1\" names a folder").arg(caption);
    if (caption.contains(QLatin1Char('/')))
        return QStringLiteral("its caption \"%1\" holds a \"/\"").arg(TKrvError::clip(caption));
    if (caption.contains(QChar(0)))
        return QStringLiteral("its caption holds a NUL byte");
    return QString();
}

QString JoinToFolder(const QString &folder, const QString &caption)
{
    const QString problem = FileProblem(caption);
    const QString dir = QDir::cleanPath(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QString path = QDir::cleanPath(dir + QLatin1Char('/') + caption);
    // The cleaned path's folder must equal the cleaned folder: folder "" becomes ".", and caption
    // "x" gives path "x", whose folder is ".", so it passes.
    if (!problem.isEmpty() || QFileInfo(path).path() != dir)
        throw TKrvError(QStringLiteral("ERROR. Cannot save to file: %1 in folder %2: %3")
                            .arg(TKrvError::clip(caption), folder,
                                 problem.isEmpty() ? QStringLiteral("it leaves the folder") : problem));
    return path;
}

} // namespace PageCaption
