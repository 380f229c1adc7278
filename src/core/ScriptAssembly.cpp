/*
 * Builds and edits shell script text held in line buffers: the main source's header block of
 * comment and ". ./caption" include lines, plain function skeletons, and the marked functions a
 * box's screen design generates. Every function works on a TLineBuffer passed in, and only
 * constants are kept between calls. Generated code goes from BoxFunctions through HandEdits and
 * EditsTheDesignLeaves into PutFunctions, which rewrites each function's region in place or
 * appends it. UpdateBoxSource lets the caller's choose callback decide which hand-edited functions
 * stay, and PutBoxSource turns functions kept without a choice into messages.
 */
#include "ScriptAssembly.h"

#include "ProjectModel.h"

#include <algorithm>

namespace ScriptAssembly {

namespace {

const QString kOpen = QStringLiteral("{");
const QString kClose = QStringLiteral("}");
// kHeaderTail follows a title on a function header line; only findHeader also tries the spaced
// form.
const QString kHeaderTail = QStringLiteral("( )");
const QString kSpacedHeaderTail = QStringLiteral(" ( )");
const QChar kTab = QLatin1Char('\t');

// The header written with a space before "( )", else without.
TTextPos findHeader(const TLineBuffer &buf, const QString &title)
{
    const TTextPos spaced = buf.find(title + kSpacedHeaderTail);
    return spaced.found() ? spaced : buf.find(title + kHeaderTail);
}

// Deletes from the header line through the next "}" line. Without a closing
// brace the rest of the page goes: keeping an opened "{" would break the script.
void deleteFunctionAt(TLineBuffer &buf, const TTextPos &header)
{
    // The search starts after the header, so a "}" above it is never taken; removeLines takes an
    // inclusive range, so the closing line goes too, and without one count() - 1 is the last line.
    const TTextPos close = buf.findAfter(kClose, header);
    buf.removeLines(header.line, close.found() ? close.line : buf.count() - 1);
}

} // namespace

// Caption "Menu" gives ". ./Menu"; an empty caption gives just the ". ./" prefix, which
// ScriptBundle uses to recognise the local form.
QString IncludeLine(const QString &caption)
{
    return QStringLiteral(". ./") + caption;
}

// Walks from the top while lines start with the comment or dot keyword; an empty keyword is
// skipped, since every line starts with it. A first line that is not header gives 1, so insertion
// lands after it. An empty buffer, or one whose every line is header, gives 0.
int FindInsertionLine(const TLineBuffer &source, const TKeyWords &keys)
{
    const int n = source.count();
    for (int i = 0; i < n; ++i) {
        const QString l = source.line(i);
        const bool header = (!keys.comment.isEmpty() && l.startsWith(keys.comment))
                            || (!keys.dot.isEmpty() && l.startsWith(keys.dot));
        if (!header)
            return i == 0 ? 1 : i;
    }
    return 0;
}

void NewProjectSource(TLineBuffer &source, const TKeyWords &keys)
{
    // Appends to whatever the buffer already holds: shell line, two blanks, comment2, blank,
    // tab-indented comment1, blank, comment3.
    for (const QString &l : {keys.shell, QString(), QString(), keys.comment2, QString(),
                             kTab + keys.comment1, QString(), keys.comment3})
        source.appendLine(l);
}

void AddIncludeLine(TLineBuffer &source, const QString &caption, const TKeyWords &keys)
{
    // qMin clamps the index to count(), the last position insertLine can take.
    source.insertLine(qMin(FindInsertionLine(source, keys), source.count()), IncludeLine(caption));
}

void RemoveIncludeLine(TLineBuffer &source, const QString &caption)
{
    const QString include = IncludeLine(caption);
    // Walking from the bottom means a removal never shifts a line still to be visited. Every exact
    // copy goes; a line with extra spaces or text does not match.
    for (int i = source.count() - 1; i >= 0; --i) {
        if (source.line(i) == include)
            source.removeLine(i);
    }
}

bool RenameIncludeLine(TLineBuffer &source, const QString &oldCaption, const QString &newCaption)
{
    const QString include = IncludeLine(oldCaption);
    bool renamed = false;
    // Every exact match is replaced; the result says whether at least one was.
    for (int i = 0; i < source.count(); ++i) {
        if (source.line(i) == include) {
            source.replaceLine(i, IncludeLine(newCaption));
            renamed = true;
        }
    }
    return renamed;
}

void InitBoxSource(TLineBuffer &page, const QString &title, const TKeyWords &keys)
{
    // The header uses the unspaced form, the second one RemoveFunctionText tries.
    for (const QString &l : {keys.shell, QString(), title + kHeaderTail, kOpen, kTab + keys.endLine, kClose})
        page.appendLine(l);
}

void AddFunctionSkeleton(TLineBuffer &source, const QString &title, const TKeyWords &keys)
{
    const int n = qMin(FindInsertionLine(source, keys), source.count());
    // Nine lines framed by comment2 lines and blanks, with the header third, at n + 2.
    source.insertLines(n, {QString(), keys.comment2, title + kHeaderTail, kOpen, kTab + keys.comment1,
                           kTab + keys.endLine, kClose, keys.comment2, QString()});
}

bool RemoveFunctionText(TLineBuffer &source, const QString &title)
{
    const TTextPos header = findHeader(source, title);
    if (!header.found())
        return false;
    deleteFunctionAt(source, header);
    return true;
}

int GotoFunction(TLineBuffer &source, const QString &title, const TKeyWords &keys)
{
    // The first line containing the title counts. When there is none, the skeleton just added is
    // what the second search finds.
    TTextPos match = source.find(title);
    if (!match.found()) {
        AddFunctionSkeleton(source, title, keys);
        match = source.find(title);
    }
    // Two lines below the header, past "{", is a skeleton's first body line; qMin keeps the caret
    // inside the buffer when the match is near the end.
    const int line = qMin(match.line + 2, source.count() - 1);
    source.setCaret(line, 0);
    return line;
}

namespace {

using GeneratedFunctions::TFunction;
using GeneratedFunctions::TRegion;

// A missing function goes to the end of the page, after an empty line;
// with no shell line, a new one and an empty line come first.
void insertMissing(TLineBuffer &page, const TFunction &f, const TKeyWords &keys)
{
    if (!page.find(keys.shell).found()) {
        page.appendLine(keys.shell);
        page.appendLine(QString());
    } else if (page.count() > 0 && !page.line(page.count() - 1).trimmed().isEmpty()) {
        page.appendLine(QString());
    }
    page.insertLines(page.count(), GeneratedFunctions::markedLines(f));
}

} // namespace

QList<THandEdit> HandEdits(const TLineBuffer &page, const QList<TFunction> &functions)
{
    const TMemoryLineBuffer snapshot(page.lines());
    QList<THandEdit> out;
    for (const TFunction &f : functions) {
        const TRegion r = GeneratedFunctions::find(snapshot, f.name);
        // Listed only when the region is marked edited, its text differs from the new design, and
        // its stored digest is not the new lines' digest. That last test keeps this list apart
        // from EditsTheDesignLeaves, which takes the equal-digest case.
        if (r.found() && r.edited && r.text != f.lines && r.stored != GeneratedFunctions::digest(f.lines))
            out.append({f.name, r.text, f.lines});
    }
    return out;
}

QStringList EditsTheDesignLeaves(const TLineBuffer &page, const QList<TFunction> &functions)
{
    const TMemoryLineBuffer snapshot(page.lines());
    QStringList out;
    for (const TFunction &f : functions) {
        const TRegion r = GeneratedFunctions::find(snapshot, f.name);
        // The stored digest still equals the new lines' digest, so the design has not moved since
        // the user's change.
        if (r.found() && r.edited && r.stored == GeneratedFunctions::digest(f.lines))
            out << f.name;
    }
    return out;
}

void PutFunctions(TLineBuffer &page, const QList<TFunction> &functions, const QStringList &keep,
                  const TKeyWords &keys)
{
    // Regions are found on one snapshot and replaced from the bottom up, so
    // each replacement leaves the places of those above it as they were.
    const TMemoryLineBuffer snapshot(page.lines());
    QList<std::pair<TRegion, const TFunction *>> found;
    QList<const TFunction *> missing;
    QStringList seen;
    for (const TFunction &f : functions) {
        // Only the first function of each name is used; a later namesake is skipped.
        if (seen.contains(f.name))
            continue;
        seen << f.name;
        const TRegion r = GeneratedFunctions::find(snapshot, f.name);
        // A name in keep is still inserted when the page lacks it: keep only protects a region
        // that exists.
        if (!r.found())
            missing << &f;
        else if (!keep.contains(f.name))
            found.append({r, &f});
    }
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.first.first > b.first.first; });
    for (const auto &[r, f] : found)
        GeneratedFunctions::replaceRange(page, r.first, r.last, GeneratedFunctions::markedLines(*f));
    // Missing functions are appended after all replacements, in the given order.
    for (const TFunction *f : missing)
        insertMissing(page, *f, keys);
}

TFunction ScreenFunction(const QString &title, const QStringList &code)
{
    // Title "Menu" with code {"echo a"} gives "Menu( )", "{", "\techo a", "}".
    TFunction f{title, {title + kHeaderTail, kOpen}};
    for (const QString &l : code)
        f.lines << kTab + l;
    f.lines << kClose;
    return f;
}

void UpdateScreenFunction(TLineBuffer &page, const QString &title, const QStringList &code,
                          const TKeyWords &keys)
{
    // An empty keep rewrites even hand-edited regions. The region is then looked up again in the
    // page itself, since the rewrite may have moved it.
    PutFunctions(page, {ScreenFunction(title, code)}, {}, keys);
    const TRegion r = GeneratedFunctions::find(page, title);
    if (r.found())
        page.setCaret(r.marked ? r.first + 1 : r.first, 0);
}

void UpdateDialogFunctions(TLineBuffer &page, const QStringList &code, const QStringList &headers,
                           const TKeyWords &keys)
{
    PutFunctions(page, GeneratedFunctions::split(code, headers), {}, keys);
}

QList<TFunction> BoxFunctions(const TProject &project, const QString &boxName, const QStringList &code,
                              const QStringList &headers)
{
    const TMTableBox *box = project.findBox(boxName);
    // An unknown box gives no functions. A dialog screen's code is split at its headers; any other
    // kind becomes one function named by the box title, not by boxName.
    if (!box)
        return {};
    if (box->kind == TBoxKind::ScreenDialog)
        return GeneratedFunctions::split(code, headers);
    return {ScreenFunction(box->title, code)};
}

bool UpdateBoxSource(TProject &project, const QString &boxName, const QStringList &code,
                     const QStringList &headers, const TKeyWords &keys, TSourceUpdate *update)
{
    // The page is found by box name plus ProjectNames::PageSuffix; a page without an editor counts
    // as absent.
    TProjectPage *page = project.findPage(boxName + ProjectNames::PageSuffix);
    TMTableBox *box = project.findBox(boxName);
    if (!page || !page->editor || !box)
        return false;
    const QList<TFunction> functions = BoxFunctions(project, boxName, code, headers);
    QStringList keep;
    const QList<THandEdit> edits = HandEdits(*page->editor, functions);
    for (const THandEdit &e : edits)
        keep << e.function;
    // choose is asked only when some edit conflicts with the new design. Its answer replaces keep
    // entirely, so a name it leaves out takes the design's code; cancelling returns before
    // PutFunctions, leaving the page untouched.
    if (!edits.isEmpty() && update && update->choose) {
        const std::optional<QStringList> chosen = update->choose(edits);
        if (!chosen) {
            update->cancelled = true;
            return false;
        }
        keep = *chosen;
    }
    if (update)
        update->kept = keep;
    // Where the design makes what it made before, the user's edit stands unasked.
    PutFunctions(*page->editor, functions, keep + EditsTheDesignLeaves(*page->editor, functions), keys);
    // Only a box with a single function moves the caret, to the region of its title.
    if (box->kind != TBoxKind::ScreenDialog) {
        const TRegion r = GeneratedFunctions::find(*page->editor, box->title);
        if (r.found())
            page->editor->setCaret(r.marked ? r.first + 1 : r.first, 0);
    }
    return true;
}

QString KeptMessage(const QString &function, const QString &boxName)
{
    return QStringLiteral("%1 in the page of box %2 was edited by hand and stays as written; the design's code "
                          "for it was not written.")
        .arg(function, boxName);
}

QStringList PutBoxSource(TProject &project, const QString &boxName, const QStringList &code,
                         const QStringList &headers, const TKeyWords &keys, TSourceUpdate *update)
{
    TSourceUpdate own;
    // With no update given, a local one has no choose, so every conflicting hand edit is kept and
    // named. When choose exists, the user has already decided and no message is added. A box
    // without a page keeps nothing and so gives no messages.
    TSourceUpdate *u = update ? update : &own;
    UpdateBoxSource(project, boxName, code, headers, keys, u);
    QStringList out;
    if (!u->choose) {
        for (const QString &f : u->kept)
            out << KeptMessage(f, boxName);
    }
    return out;
}

} // namespace ScriptAssembly
