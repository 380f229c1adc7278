#include "ScreenElement.h"

#include "ScreenGeometry.h"
#include "Settings.h"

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
    const int indent = qMax(0, ScreenGeometry::column(Left));
    return keys.echo + QStringLiteral(" \"") + QString(indent, QLatin1Char(' ')) + Caption + QLatin1Char('"');
}

QString TmText::captionFromCodeLine(const QString &line, const TKeyWords &keys) const
{
    return captionFromCodeLine(line, isReadField(), keys, qMax(0, ScreenGeometry::column(Left)));
}

QString TmText::captionFromCodeLine(const QString &line, bool readField, const TKeyWords &keys, int indent)
{
    QString text = line;
    text.remove(QLatin1Char('\t'));
    // The command word goes only where it opens the line: a caption may
    // contain the same word elsewhere.
    const QString word = readField ? keys.read : keys.echo;
    if (text.startsWith(word + QLatin1Char(' ')))
        text.remove(0, word.size() + 1);
    else if (text == word)
        text.clear();
    if (readField)
        return text;

    const QChar quote = QLatin1Char('"');
    if (text.startsWith(quote))
        text.remove(0, 1);
    // Blanks typed after the closing quote are not part of the caption.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    if (end > 0 && text[end - 1] == quote)
        text.truncate(end - 1);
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
