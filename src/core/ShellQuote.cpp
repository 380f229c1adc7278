/*
 * Turns user text into shell words for generated scripts in two ways: a fully literal
 * single-quoted word, or a double-quoted word in which only plain and braced variable references
 * still expand. A private scanner measures shell names, and both expanding and isName are built on
 * it.
 */
#include "ShellQuote.h"

namespace ShellQuote {

namespace {

bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Length of the name starting at from; 0 when none starts there.
qsizetype nameLength(const QString &text, qsizetype from)
{
    if (from >= text.size() || !isNameStart(text[from]))
        return 0;
    qsizetype end = from + 1;
    while (end < text.size() && isNameChar(text[end]))
        ++end;
    return end - from;
}

} // namespace

QString literal(const QString &text)
{
    QString t = text;
    // Nothing can be escaped inside single quotes, so each quote closes the word, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    t.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString expanding(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('$')) {
            // For "$HOME/x" nameLength is 4, so "$HOME" is copied as is and i skips to the E; the
            // loop's ++i then moves to the slash.
            const qsizetype plain = nameLength(text, i + 1);
            if (plain > 0) {
                out += text.mid(i, plain + 1);
                i += plain;
                continue;
            }
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
                const qsizetype braced = nameLength(text, i + 2);
                // For "${A}" braced is 1 and the closing brace must sit at i+3; four characters
                // are copied. "${A" without a brace falls through to an escaped dollar.
                if (braced > 0 && i + 2 + braced < text.size() && text[i + 2 + braced] == QLatin1Char('}')) {
                    out += text.mid(i, braced + 3);
                    i += braced + 2;
                    continue;
                }
            }
            // Any other dollar, as in "$1", "$$" or "$(", is escaped so the shell prints it.
            out += QStringLiteral("\\$");
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('`')) {
            out += QLatin1Char('\\');
            out += c;
        } else {
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

bool isName(const QString &name)
{
    // The empty check is needed because nameLength of an empty text is 0, which equals its size;
    // "a-b" fails since the name stops at 1 of 3.
    return !name.isEmpty() && nameLength(name, 0) == name.size();
}

} // namespace ShellQuote
