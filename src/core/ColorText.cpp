/*
 * Translates colours between their stored 32-bit values, the names and numbers written in text,
 * and the RGB values used for painting. One name table feeds two maps built on first use: value to
 * name for writing, and lowercased name to value for reading. A named colour therefore reads back
 * as the value it was written from. Values without a name are written as "$" and eight hex digits.
 * System colours take their painting values from a fixed table indexed by their low byte.
 */
#include "ColorText.h"

#include "KrvError.h"

#include <QHash>

namespace {

struct NamedColor {
    const char *name;
    TColor value;
};

// Fixed names first, then the system colours in index order.
const NamedColor kNames[] = {
    {"clBlack", Colors::clBlack},       {"clMaroon", Colors::clMaroon},
    {"clGreen", Colors::clGreen},       {"clOlive", Colors::clOlive},
    {"clNavy", Colors::clNavy},         {"clPurple", Colors::clPurple},
    {"clTeal", Colors::clTeal},         {"clGray", Colors::clGray},
    {"clSilver", Colors::clSilver},     {"clRed", Colors::clRed},
    {"clLime", Colors::clLime},         {"clYellow", Colors::clYellow},
    {"clBlue", Colors::clBlue},         {"clFuchsia", Colors::clFuchsia},
    {"clAqua", Colors::clAqua},         {"clWhite", Colors::clWhite},
    {"clMoneyGreen", Colors::clMoneyGreen}, {"clSkyBlue", Colors::clSkyBlue},
    {"clCream", Colors::clCream},       {"clMedGray", Colors::clMedGray},
    {"clScrollBar", Colors::sys(0)},    {"clBackground", Colors::sys(1)},
    {"clActiveCaption", Colors::sys(2)}, {"clInactiveCaption", Colors::sys(3)},
    {"clMenu", Colors::sys(4)},         {"clWindow", Colors::sys(5)},
    {"clWindowFrame", Colors::sys(6)},  {"clMenuText", Colors::sys(7)},
    {"clWindowText", Colors::sys(8)},   {"clCaptionText", Colors::sys(9)},
    {"clActiveBorder", Colors::sys(10)}, {"clInactiveBorder", Colors::sys(11)},
    {"clAppWorkSpace", Colors::sys(12)}, {"clHighlight", Colors::sys(13)},
    {"clHighlightText", Colors::sys(14)}, {"clBtnFace", Colors::sys(15)},
    {"clBtnShadow", Colors::sys(16)},   {"clGrayText", Colors::sys(17)},
    {"clBtnText", Colors::sys(18)},     {"clInactiveCaptionText", Colors::sys(19)},
    {"clBtnHighlight", Colors::sys(20)}, {"cl3DDkShadow", Colors::sys(21)},
    {"cl3DLight", Colors::sys(22)},     {"clInfoText", Colors::sys(23)},
    {"clInfoBk", Colors::sys(24)},      {"clNone", Colors::clNone},
    {"clDefault", Colors::clDefault},
};

// Painting values of the system colours (0x00RRGGBB), a light grey desktop.
const quint32 kSystemRgb[] = {
    0xC8C8C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1,
};

const QHash<TColor, QString> &namesByValue()
{
    // Built once on first call and shared by every later lookup.
    static const QHash<TColor, QString> map = [] {
        QHash<TColor, QString> m;
        for (const NamedColor &c : kNames)
            m.insert(c.value, QString::fromLatin1(c.name));
        return m;
    }();
    return map;
}

const QHash<QString, TColor> &valuesByName()
{
    static const QHash<QString, TColor> map = [] {
        QHash<QString, TColor> m;
        for (const NamedColor &c : kNames)
            m.insert(QString::fromLatin1(c.name).toLower(), c.value);
        return m;
    }();
    return map;
}

} // namespace

namespace ColorText {

QString ColorToString(TColor color)
{
    const auto it = namesByValue().constFind(color);
    if (it != namesByValue().constEnd())
        return *it;
    // Uppercasing touches only the hex digits: 0x00123abc becomes "$00123ABC".
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

bool TryStringToColor(const QString &text, TColor *color)
{
    const QString t = text.trimmed();
    const auto it = valuesByName().constFind(t.toLower());
    if (it != valuesByName().constEnd()) {
        *color = *it;
        return true;
    }
    bool ok = false;
    qint64 v = 0;
    // Names were tried first, after trimming. What remains is hexadecimal after a "$" and decimal
    // otherwise.
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Both signed and unsigned 32-bit spellings are accepted, so "-16777211" and "$FF000005" both
    // give the value of sys(5).
    if (!ok || v < -2147483648LL || v > 0xFFFFFFFFLL)
        return false;
    *color = TColor(quint32(v));
    return true;
}

TColor StringToColor(const QString &text)
{
    TColor c = 0;
    if (!TryStringToColor(text, &c))
        throw TKrvError(QStringLiteral("'%1' is not a valid colour value").arg(TKrvError::clip(text)));
    return c;
}

quint32 ColorToRgb(TColor color)
{
    const quint32 v = quint32(color);
    // A high byte of FF marks a system colour. Its low byte indexes the 25 entries of kSystemRgb,
    // and any index past them gives 0.
    if ((v & 0xFF000000u) == 0xFF000000u) {
        const quint32 index = v & 0xFF;
        return index < std::size(kSystemRgb) ? kSystemRgb[index] : 0;
    }
    // clNone and clDefault name no RGB value, so they are painted white.
    if (color == Colors::clNone || color == Colors::clDefault)
        return 0xFFFFFF;
    // 0x00BBGGRR to 0x00RRGGBB
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

} // namespace ColorText
