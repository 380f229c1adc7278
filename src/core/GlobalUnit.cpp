/*
 * Helpers for the separated-field and packed-line text the program stores. They read the nth field
 * as text, integer or flag, pack lines into one quoted value and split them again, find characters
 * a stored value cannot hold, and strip quotes and echo text. The field readers go through
 * NthField and UnpackLines through SplitFields, so both count only fields that end in a separator.
 */
#include "GlobalUnit.h"

namespace GlobalUnit {

QString NthField(const QString &text, int n, QChar sep)
{
    if (n < 0)
        return QString();
    qsizetype start = 0;
    QString last;
    bool any = false;
    // Fields are trimmed, and text after the last separator is ignored. An n past the end gives
    // the last field: for "a;b" with ";", n 0 and n 1 both give "a".
    for (int i = 0;; ++i) {
        const qsizetype end = text.indexOf(sep, start);
        if (end < 0)
            return any ? last : QString();
        last = text.mid(start, end - start).trimmed();
        any = true;
        if (i == n)
            return last;
        start = end + 1;
    }
}

int IntField(const QString &text, int n, QChar sep, int def)
{
    const QString field = NthField(text, n, sep);
    bool ok = false;
    const int v = field.toInt(&ok);
    return ok ? v : def;
}

bool FlagField(const QString &text, int n, QChar sep, bool def)
{
    const QString field = NthField(text, n, sep);
    if (field.isEmpty())
        return def;
    bool ok = false;
    // Only a field that reads as the integer 1 is true; "0", "2" or "yes" give false, and only an
    // empty field gives def.
    return field.toInt(&ok) == 1 && ok;
}

QString PackLines(const QStringList &lines)
{
    // Two quotes, plus each line and its separator.
    qsizetype size = 2;
    for (const QString &l : lines)
        size += l.size() + 1;
    QString out;
    out.reserve(size);
    out += QLatin1Char('"');
    for (const QString &l : lines) {
        out += l;
        out += PackSeparator;
    }
    out += QLatin1Char('"');
    return out;
}

int FirstUnpackableLine(const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(PackSeparator))
            return i;
    }
    return -1;
}

int FirstUnstorableLine(const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        for (QChar c : lines[i]) {
            const char16_t u = c.unicode();
            if (u == 0 || u == '\r' || u == '\n' || u == PackSeparator)
                return i;
        }
    }
    return -1;
}

QString UnstorableIn(const QString &value, bool packed)
{
    for (const QChar c : value) {
        switch (c.unicode()) {
        case 0:
            return QStringLiteral("a NUL byte");
        case '\n':
            return QStringLiteral("a line break");
        case '\r':
            return QStringLiteral("a carriage return");
        // Character 1 is refused only in packed values.
        case 1:
            if (packed)
                return QStringLiteral("the byte 01");
            break;
        default:
            break;
        }
    }
    return QString();
}

QString UnstorableIn(const QStringList &lines, int *line)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString what = UnstorableIn(lines[i], true);
        if (!what.isEmpty()) {
            *line = int(i) + 1;
            return what;
        }
    }
    return QString();
}

QStringList SplitFields(const QString &value, QChar sep)
{
    QStringList out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = value.indexOf(sep, start);
        // Text after the last separator is dropped, so a value without separators gives an empty
        // list.
        if (end < 0)
            break;
        out << value.mid(start, end - start);
        start = end + 1;
    }
    return out;
}

QStringList UnpackLines(const QString &value)
{
    return SplitFields(value, PackSeparator);
}

QString ReplaceQuotes(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1Char(' '));
    return out;
}

QString RemoveLeadingEcho(const QString &text, const QString &echo)
{
    if (echo.isEmpty() || !text.contains(echo))
        return text;
    return text.mid(echo.size());
}

QString StripEcho(const QString &text, const QString &echo)
{
    QString out = text;
    out.remove(QLatin1Char('\t'));
    if (!echo.isEmpty())
        out.remove(echo, Qt::CaseInsensitive);
    return out;
}

} // namespace GlobalUnit
