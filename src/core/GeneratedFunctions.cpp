/*
 * Locates, checks and rewrites the generated functions of a page. Each generated function sits
 * between a begin mark holding 16 hex digits of a SHA-256 over its lines and an end mark. find
 * looks for those marks first and falls back to a bare header. state compares what find returns
 * with freshly generated lines, and replaceRange writes new lines over a region while leaving
 * equal lines alone.
 */
#include "GeneratedFunctions.h"

#include "LineBuffer.h"

#include <QCryptographicHash>

namespace GeneratedFunctions {

namespace {

const QString kBegin = QStringLiteral("#>>> ");
const QString kBeginTail = QStringLiteral(": generated from the design [");
const QString kEnd = QStringLiteral("#<<< ");
const QString kClose = QStringLiteral("}");
constexpr int kDigestLength = 16;

// Editors may leave trailing blanks; a line's meaning ignores them.
QString trimmedEnd(const QString &line)
{
    qsizetype n = line.size();
    while (n > 0 && line.at(n - 1).isSpace())
        --n;
    return line.left(n);
}

bool isHeaderOf(const QString &line, const QString &name)
{
    const QString l = trimmedEnd(line);
    return l == name + QStringLiteral("( )") || l == name + QStringLiteral(" ( )");
}

// The digest a begin mark holds, prefix being its text up to the digest;
// empty when the line is none.
QString markedDigest(const QString &line, const QString &prefix)
{
    // This cheap test on the raw line skips most lines before any trimming; a digest not exactly
    // 16 characters long makes the line no mark.
    if (!line.startsWith(prefix))
        return QString();
    const QString l = trimmedEnd(line);
    if (!l.startsWith(prefix) || !l.endsWith(QLatin1Char(']')))
        return QString();
    const QString d = l.mid(prefix.size(), l.size() - prefix.size() - 1);
    return d.size() == kDigestLength ? d : QString();
}

// From the header at line h to the first "}" alone; without one, the rest of
// the page: an opened "{" left behind would break the script.
int closeAfter(const TLineBuffer &page, int h)
{
    const int n = page.count();
    for (int i = h + 1; i < n; ++i) {
        if (trimmedEnd(page.line(i)) == kClose)
            return i;
    }
    return n - 1;
}

QStringList linesOf(const TLineBuffer &page, int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << page.line(i);
    return out;
}

} // namespace

QString digest(const QStringList &lines)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &l : lines) {
        // Each line is hashed with a trailing newline, so ["ab"] and ["a","b"] give different
        // digests.
        h.addData(l.toUtf8());
        h.addData(QByteArrayView("\n", 1));
    }
    return QString::fromLatin1(h.result().toHex().left(kDigestLength));
}

QString beginMark(const QString &name, const QString &digest)
{
    return kBegin + name + kBeginTail + digest + QLatin1Char(']');
}

QString endMark(const QString &name)
{
    return kEnd + name;
}

QStringList markedLines(const TFunction &function)
{
    QStringList out;
    out.reserve(function.lines.size() + 2);
    out << beginMark(function.name, digest(function.lines)) << function.lines << endMark(function.name);
    return out;
}

TRegion find(const TLineBuffer &page, const QString &name)
{
    TRegion r;
    const int n = page.count();
    const QString end = endMark(name);
    const QString prefix = kBegin + name + kBeginTail;
    for (int i = 0; i < n; ++i) {
        // The first begin mark for name wins, and later ones are never looked at.
        const QString stored = markedDigest(page.line(i), prefix);
        if (stored.isEmpty())
            continue;
        r.first = i;
        r.marked = true;
        r.stored = stored;
        for (int j = i + 1; j < n; ++j) {
            if (trimmedEnd(page.line(j)) == end) {
                r.last = j;
                r.text = linesOf(page, i + 1, j - 1);
                // Any changed, added or removed line between the marks changes the digest and so
                // sets edited.
                r.edited = digest(r.text) != stored;
                return r;
            }
        }
        // The end mark is gone: the user changed the region, which then runs
        // to the function's own end.
        int h = i + 1;
        while (h < n && !isHeaderOf(page.line(h), name))
            ++h;
        // With no header after the mark, the region is the mark line alone and its text is empty.
        r.last = h < n ? closeAfter(page, h) : i;
        r.text = linesOf(page, i + 1, r.last);
        r.edited = true;
        return r;
    }
    // Reached only when no begin mark for name exists. Here marked and edited stay false, and the
    // text includes the header line.
    for (int i = 0; i < n; ++i) {
        if (!isHeaderOf(page.line(i), name))
            continue;
        r.first = i;
        r.last = closeAfter(page, i);
        r.text = linesOf(page, i, r.last);
        return r;
    }
    return r;
}

QString nameOf(const QString &header)
{
    QString h = trimmedEnd(header);
    if (h.endsWith(QStringLiteral("( )")))
        h.chop(3);
    return trimmedEnd(h);
}

QList<TFunction> split(const QStringList &code, const QStringList &headers)
{
    QList<TFunction> out;
    for (const QString &header : headers) {
        qsizetype first = -1;
        for (qsizetype i = 0; i < code.size(); ++i) {
            // The first line equal to the header, ignoring letter case, starts the function; a
            // header missing from the code is skipped.
            if (code[i].compare(header, Qt::CaseInsensitive) == 0) {
                first = i;
                break;
            }
        }
        if (first < 0)
            continue;
        qsizetype last = first;
        // The function ends at the first line that is exactly "}", untrimmed, or else at the
        // code's last line.
        while (last < code.size() - 1 && code[last] != kClose)
            ++last;
        out.append({nameOf(code[first]), code.mid(first, last - first + 1)});
    }
    return out;
}

TState state(const TLineBuffer &page, const TFunction &function)
{
    const TRegion r = find(page, function.name);
    if (!r.found())
        return TState::OutOfDate;
    if (r.text == function.lines)
        return TState::Current;
    // An unmarked region never has edited set, so any difference there reads as out of date.
    return r.edited ? TState::EditedByHand : TState::OutOfDate;
}

void replaceRange(TLineBuffer &page, int first, int last, const QStringList &lines)
{
    const int oldCount = last - first + 1;
    const int newCount = int(lines.size());
    int head = 0;
    // Lines equal at the start (head) and at the end (tail) stay untouched, and tail is bounded by
    // what head leaves, so the two never overlap. With 5 old lines and 6 new, head 2 and tail 2
    // give oldMid 1 and newMid 2: one line is replaced at first+2 and one inserted at first+3.
    while (head < oldCount && head < newCount && page.line(first + head) == lines[head])
        ++head;
    int tail = 0;
    while (tail < oldCount - head && tail < newCount - head
           && page.line(last - tail) == lines[newCount - 1 - tail])
        ++tail;
    const int oldMid = oldCount - head - tail;
    const int newMid = newCount - head - tail;
    const int at = first + head;
    const int common = qMin(oldMid, newMid);
    for (int i = 0; i < common; ++i)
        page.replaceLine(at + i, lines[head + i]);
    if (oldMid > common)
        page.removeLines(at + common, at + oldMid - 1);
    for (int i = common; i < newMid; ++i)
        page.insertLine(at + i, lines[head + i]);
}

} // namespace GeneratedFunctions
