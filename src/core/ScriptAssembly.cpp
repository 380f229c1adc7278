#include "ScriptAssembly.h"

#include "ProjectModel.h"

namespace ScriptAssembly {

namespace {

const QString kOpen = QStringLiteral("{");
const QString kClose = QStringLiteral("}");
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
    const TTextPos close = buf.findAfter(kClose, header);
    buf.removeLines(header.line, close.found() ? close.line : buf.count() - 1);
}

void insertMissingFunction(TLineBuffer &buf, const QString &header, const TKeyWords &keys)
{
    const QStringList body = {header, kOpen, kTab + keys.endLine, kClose};
    const TTextPos shell = buf.find(keys.shell);
    if (!shell.found()) {
        buf.appendLine(keys.shell);
        buf.appendLine(QString());
        for (const QString &l : body)
            buf.appendLine(l);
        return;
    }
    // 1-based line s of the shell line: insert at 0-based s + 1 onwards.
    int at = shell.line + 2;
    if (at > buf.count())
        at = buf.count();
    buf.insertLine(at++, QString());
    for (const QString &l : body)
        buf.insertLine(at++, l);
}

} // namespace

QString IncludeLine(const QString &caption)
{
    return QStringLiteral(". ./") + caption;
}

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
    for (const QString &l : {keys.shell, QString(), QString(), keys.comment2, QString(),
                             kTab + keys.comment1, QString(), keys.comment3})
        source.appendLine(l);
}

void AddIncludeLine(TLineBuffer &source, const QString &caption, const TKeyWords &keys)
{
    source.insertLine(qMin(FindInsertionLine(source, keys), source.count()), IncludeLine(caption));
}

void RemoveIncludeLine(TLineBuffer &source, const QString &caption)
{
    const QString include = IncludeLine(caption);
    for (int i = source.count() - 1; i >= 0; --i) {
        if (source.line(i) == include)
            source.removeLine(i);
    }
}

bool RenameIncludeLine(TLineBuffer &source, const QString &oldCaption, const QString &newCaption)
{
    const QString include = IncludeLine(oldCaption);
    bool renamed = false;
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
    for (const QString &l : {keys.shell, QString(), title + kHeaderTail, kOpen, kTab + keys.endLine, kClose})
        page.appendLine(l);
}

void AddFunctionSkeleton(TLineBuffer &source, const QString &title, const TKeyWords &keys)
{
    const int n = qMin(FindInsertionLine(source, keys), source.count());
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
    TTextPos match = source.find(title);
    if (!match.found()) {
        AddFunctionSkeleton(source, title, keys);
        match = source.find(title);
    }
    const int line = qMin(match.line + 2, source.count() - 1);
    source.setCaret(line, 0);
    return line;
}

void UpdateScreenFunction(TLineBuffer &page, const QString &title, const QStringList &code,
                          const TKeyWords &keys)
{
    if (!findHeader(page, title).found())
        insertMissingFunction(page, title + kHeaderTail, keys);
    const TTextPos header = findHeader(page, title);
    if (!header.found())
        return;
    deleteFunctionAt(page, header);
    page.appendLine(title + kHeaderTail);
    page.appendLine(kOpen);
    for (const QString &l : code)
        page.appendLine(kTab + l);
    page.appendLine(kClose);
    page.setCaret(header.line, 0);
}

void UpdateDialogFunctions(TLineBuffer &page, QStringList code, const QStringList &headers,
                           const TKeyWords &keys)
{
    for (const QString &h : headers) {
        if (!page.find(h).found())
            insertMissingFunction(page, h, keys);
        const TTextPos header = page.find(h);
        if (header.found())
            deleteFunctionAt(page, header);

        qsizetype first = -1;
        for (qsizetype i = 0; i < code.size(); ++i) {
            if (code[i].compare(h, Qt::CaseInsensitive) == 0) {
                first = i;
                break;
            }
        }
        if (first < 0)
            continue;
        qsizetype last = first;
        while (last < code.size() - 1 && code[last] != kClose)
            ++last;
        for (qsizetype i = first; i <= last; ++i)
            page.appendLine(code[i]);
        code.remove(first, last - first + 1);
    }
}

bool UpdateBoxSource(TProject &project, const QString &boxName, const QStringList &code,
                     const QStringList &headers, const TKeyWords &keys)
{
    TProjectPage *page = project.findPage(boxName + ProjectNames::PageSuffix);
    TMTableBox *box = project.findBox(boxName);
    if (!page || !page->editor || !box)
        return false;
    if (box->kind == TBoxKind::ScreenDialog)
        UpdateDialogFunctions(*page->editor, code, headers, keys);
    else
        UpdateScreenFunction(*page->editor, box->title, code, keys);
    return true;
}

} // namespace ScriptAssembly
