/*
 * Whole-word line search, the shared line-buffer helpers, and a memory buffer that holds a page
 * either as lines with tags or as packed bytes (each line ended by byte 01). setPackedLines keeps
 * the bytes as they are. The first call that reads or edits a line runs unpack, which decodes the
 * bytes into lines with null tags and then drops them. compact goes the other way when no line
 * carries a tag. While the bytes are held, count answers from the number of 01 bytes, so counting
 * needs no decoding.
 */
#include "LineBuffer.h"

#include "ByteText.h"

#include <algorithm>
#include <cstring>

namespace LineSearch {

bool isWordChar(QChar c)
{
    // Compares UTF-16 code units, so every non-ASCII unit, surrogates included, counts as a word
    // character.
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
           || u >= 0x80;
}

static bool isBlankChar(QChar c)
{
    // Space and every control character below it, byte 01 included.
    return c.unicode() <= ' ';
}

// A character just outside a match may touch it only when it is of another
// kind: a word character never touches the match, and punctuation may touch
// only a word character of the match. So "}" matches a closing brace line but
// not the end of "${x}", and "f" does not match inside "f2" yet does in "f( )".
static bool boundaryOk(QChar outside, QChar inside)
{
    if (isBlankChar(outside))
        return true;
    if (isWordChar(outside))
        return false;
    return isWordChar(inside);
}

qsizetype findWholeWord(const QString &text, const QString &what, qsizetype from)
{
    if (what.isEmpty())
        return -1;
    qsizetype pos = from;
    while ((pos = text.indexOf(what, pos, Qt::CaseSensitive)) >= 0) {
        const qsizetype end = pos + what.size();
        const bool startOk = pos == 0 || boundaryOk(text.at(pos - 1), what.front());
        const bool endOk = end >= text.size() || boundaryOk(text.at(end), what.back());
        if (startOk && endOk)
            return pos;
        // A rejected match resumes one character on, not after the match, so an overlapping later
        // occurrence is still tried.
        ++pos;
    }
    return -1;
}

} // namespace LineSearch

QStringList TLineBuffer::lines() const
{
    QStringList out;
    const int n = count();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << line(i);
    return out;
}

void TLineBuffer::setLines(const QStringList &lines)
{
    removeLines(0, count() - 1);
    insertLines(0, lines);
}

void TLineBuffer::removeLines(int first, int last)
{
    // Goes from the last index down so the indexes still to remove stay valid; an empty buffer
    // passes last = -1 and nothing runs.
    for (int i = last; i >= first; --i)
        removeLine(i);
}

void TLineBuffer::insertLines(int index, const QStringList &lines)
{
    // index++ puts each line after the one before it, keeping the list's order.
    for (const QString &l : lines)
        insertLine(index++, l);
}

TTextPos TLineBuffer::find(const QString &text, int fromLine, int fromColumn) const
{
    const int n = count();
    for (int i = qMax(0, fromLine); i < n; ++i) {
        const qsizetype col = LineSearch::findWholeWord(line(i), text, i == fromLine ? fromColumn : 0);
        if (col >= 0)
            return TTextPos{i, int(col), int(text.size())};
    }
    return TTextPos{};
}

TTextPos TLineBuffer::findAfter(const QString &what, const TTextPos &previous) const
{
    if (!previous.found())
        return find(what);
    // Resumes just past the previous match on its line, so successive matches never overlap; with
    // no previous match the search starts at the top.
    return find(what, previous.line, previous.column + previous.length);
}

QStringList TLineBuffer::unpackBytes(QByteArrayView packed)
{
    // Split before decoding: no UTF-8 sequence holds byte 01, so each piece
    // decodes as it would within the whole. Text after the last 01 is dropped.
    QStringList out;
    const char *p = packed.constData();
    const char *end = p + packed.size();
    while (p < end) {
        const char *sep = static_cast<const char *>(memchr(p, 0x01, size_t(end - p)));
        if (!sep)
            break;
        out << ByteText::decode(p, sep - p);
        p = sep + 1;
    }
    return out;
}

void TLineBuffer::setPackedLines(const QByteArray &packed)
{
    setLines(unpackBytes(packed));
}

void TLineBuffer::setPackedLines(const QByteArray &text, qsizetype from, qsizetype size)
{
    setLines(unpackBytes(QByteArrayView(text).sliced(from, size)));
}

void TMemoryLineBuffer::setPackedLines(const QByteArray &packed)
{
    setPackedLines(packed.isNull() ? QByteArray("") : packed, 0, packed.size());
}

void TMemoryLineBuffer::setPackedLines(const QByteArray &text, qsizetype from, qsizetype size)
{
    m_lines.clear();
    m_tags.clear();
    m_packed = text;
    m_packedFrom = from;
    m_packedSize = size;
    m_held = true;
    const QByteArrayView view = heldPackedView();
    // Each line ends with exactly one 01, so the number of 01 bytes is the line count:
    // "a\x01b\x01c" holds 2 lines.
    m_packedCount = int(std::count(view.begin(), view.end(), char(0x01)));
}

QByteArrayView TMemoryLineBuffer::heldPackedView() const
{
    if (!m_held)
        return QByteArrayView();
    return QByteArrayView(m_packed.constData() + m_packedFrom, m_packedSize);
}

QByteArray TMemoryLineBuffer::heldPacked() const
{
    if (!m_held)
        return QByteArray();
    // When the slice covers the whole array, the array itself is returned instead of a copy of the
    // slice.
    if (m_packedFrom == 0 && m_packedSize == m_packed.size())
        return m_packed;
    return heldPackedView().toByteArray();
}

void TMemoryLineBuffer::unpack() const
{
    if (!m_held)
        return;
    // Decodes from the held view before m_packed is released below, since the view points into it.
    m_lines = unpackBytes(heldPackedView());
    m_tags = QList<TEditObjectPtr>(m_lines.size());
    m_packed = QByteArray();
    m_held = false;
}

void TMemoryLineBuffer::compact()
{
    if (m_held)
        return;
    qsizetype size = 0;
    // size counts UTF-16 units plus one 01 per line; it only sizes the reservation.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // A tag is something a window attached; byte 01 cannot be packed.
        if (m_tags.at(i) || m_lines.at(i).contains(QChar(0x01)))
            return;
        size += m_lines.at(i).size() + 1;
    }
    QByteArray packed;
    packed.reserve(size);
    for (const QString &line : std::as_const(m_lines)) {
        ByteText::encodeAppend(line, packed);
        packed += char(0x01);
    }
    // setPackedLines clears the lines and tags and holds this local array whole.
    setPackedLines(packed.isNull() ? QByteArray("") : packed, 0, packed.size());
}

TMemoryLineBuffer::TMemoryLineBuffer(const QStringList &lines)
{
    setLines(lines);
}

void TMemoryLineBuffer::insertLine(int index, const QString &text)
{
    // Every edit first decodes a held buffer, since edits work only on the line list.
    unpack();
    m_lines.insert(index, text);
    m_tags.insert(index, nullptr);
}

void TMemoryLineBuffer::removeLine(int index)
{
    unpack();
    m_lines.removeAt(index);
    m_tags.removeAt(index);
}

void TMemoryLineBuffer::replaceLine(int index, const QString &text)
{
    unpack();
    // The line keeps its tag.
    m_lines[index] = text;
}

TEditObjectPtr TMemoryLineBuffer::tag(int index) const
{
    unpack();
    return m_tags.at(index);
}

void TMemoryLineBuffer::setTag(int index, TEditObjectPtr tag)
{
    unpack();
    m_tags[index] = std::move(tag);
}

void TMemoryLineBuffer::setCaret(int line, int column)
{
    m_caretLine = line;
    m_caretColumn = column;
}

void TMemoryLineBuffer::setLines(const QStringList &lines)
{
    m_packed = QByteArray();
    m_held = false;
    m_lines = lines;
    m_tags = QList<TEditObjectPtr>(lines.size());
}

void TMemoryLineBuffer::removeLines(int first, int last)
{
    unpack();
    // last < first removes nothing, yet a held buffer is still decoded by the call above.
    if (last < first)
        return;
    m_lines.remove(first, last - first + 1);
    m_tags.remove(first, last - first + 1);
}
