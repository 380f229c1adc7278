#include "ScreenElement.h"

#include "ScreenGeometry.h"
#include "Settings.h"
#include "ShellQuote.h"

#include <memory>

TmText::TmText() = default;

void TmText::initNewElement()
{
    Height = ScreenGeometry::RowHeight;
    autoSize = true;
    Field = NewElementField;
    if (isReadField())
        Color = Colors::clGreen;
}

QString TmText::ownCodeLine(const TKeyWords &keys) const
{
    if (isReadField())
        return keys.read + QLatin1Char(' ') + Caption;
    const QString text = QString(qMax(0, ScreenGeometry::column(Left)), QLatin1Char(' ')) + Caption;
    return PrintWord + QLatin1Char(' ') + (expandVariables ? ShellQuote::expanding(text) : ShellQuote::literal(text));
}

QString TmText::captionFromCodeLine(const QString &line, const TKeyWords &keys) const
{
    return captionFromCodeLine(line, isReadField(), keys, qMax(0, ScreenGeometry::column(Left)));
}

namespace {

// The text a shell word stands for, quotes taken off: '...' as it is,
// "..." with \ before $ ` " \ dropped, a bare \ escaping the next
// character. An unclosed quote runs to the end.
QString unquoted(const QString &word)
{
    QString out;
    QChar quote;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        if (quote == QLatin1Char('\'')) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (quote == QLatin1Char('"')) {
            if (c == quote)
                quote = QChar();
            else if (c == QLatin1Char('\\') && i + 1 < word.size()
                     && QStringLiteral("$`\"\\").contains(word[i + 1]))
                out += word[++i];
            else
                out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('\\') && i + 1 < word.size()) {
            out += word[++i];
        } else {
            out += c;
        }
    }
    return out;
}

QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    return text.left(end);
}

} // namespace

QString TmText::captionFromCodeLine(const QString &line, bool readField, const TKeyWords &keys, int indent)
{
    QString text = line;
    if (readField) {
        text.remove(QLatin1Char('\t'));
        // The command word goes only where it opens the line: a caption may
        // contain the same word elsewhere.
        if (text.startsWith(keys.read + QLatin1Char(' ')))
            text.remove(0, keys.read.size() + 1);
        else if (text == keys.read)
            text.clear();
        return text;
    }
    // The code line's own indent and blanks typed after the line's end are
    // not part of the caption.
    while (text.startsWith(QLatin1Char('\t')))
        text.remove(0, 1);
    text = trimmedEnd(text);
    // The print word, or the echo word of a line written before it, goes
    // where it opens the line.
    for (const QString &word : {PrintWord, keys.echo}) {
        if (word.isEmpty())
            continue;
        if (text.startsWith(word + QLatin1Char(' '))) {
            text.remove(0, word.size() + 1);
            break;
        }
        if (text == word) {
            text.clear();
            break;
        }
    }
    text = unquoted(text);
    qsizetype lead = 0;
    while (lead < text.size() && (indent < 0 || lead < indent) && text[lead] == QLatin1Char(' '))
        ++lead;
    return text.mid(lead);
}

void TmText::fillPrintCode(const TKeyWords &keys)
{
    PrintCode.clear();
    PrintCode.appendLine(ownCodeLine(keys));
    PrintCode.setTag(0, std::make_shared<TEditObject>(1, this));
}
