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

void TmText::fillPrintCode(const TKeyWords &keys)
{
    PrintCode.clear();
    PrintCode.appendLine(ownCodeLine(keys));
    PrintCode.setTag(0, std::make_shared<TEditObject>(1, this));
}
