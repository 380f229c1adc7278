#include "AnsiCodes.h"

#include "AppPaths.h"
#include "ProfileFile.h"

namespace {

const QString kBg = QStringLiteral("BG");
const QString kFr = QStringLiteral("FR");
const QString kCode = QStringLiteral("CODE");
const QString kAttributes = QStringLiteral("ATTRIBUTES");
const QString kDefaultBg = QStringLiteral("48");
const QString kDefaultFr = QStringLiteral("37");

struct ColourName {
    TColor value;
    const char *bgKey;
    const char *frKey;
};

// The eight colours with a code; index 8 is every other value. White text
// takes the "NORMAL" foreground: there is no white foreground key.
const ColourName kColours[9] = {
    {Colors::clBlack, "BLACK_BG", "BLACK"},
    {Colors::clRed, "RED_BG", "RED"},
    {Colors::clGreen, "GREEN_BG", "GREEN"},
    {Colors::clYellow, "YELLOW_BG", "YELLOW"},
    {Colors::clBlue, "BLUE_BG", "BLUE"},
    {Colors::clFuchsia, "MAGENTA_BG", "MAGENTA"},
    {Colors::clAqua, "CYAN_BG", "CYAN"},
    {Colors::clWhite, "WHITE_BG", "NORMAL"},
    {0, "NORMAL_BG", "NORMAL"},
};

int colourIndex(TColor color)
{
    for (int i = 0; i < 8; ++i) {
        if (kColours[i].value == color)
            return i;
    }
    return 8;
}

} // namespace

TAnsiCodes::TAnsiCodes()
    : esc(QStringLiteral("\\033["))
    , sep(QStringLiteral(";"))
    , bold(QStringLiteral("1"))
    , underline(QStringLiteral("4"))
    , blink(QStringLiteral("5"))
    , revers(QStringLiteral("7"))
{
    for (int i = 0; i < 9; ++i) {
        m_bg[i] = kDefaultBg;
        m_fr[i] = kDefaultFr;
    }
}

TAnsiCodes TAnsiCodes::load()
{
    return load(AppPaths::findDataFile(FileName));
}

TAnsiCodes TAnsiCodes::load(const QString &path)
{
    TAnsiCodes t;
    const TProfileFile f(path);
    for (int i = 0; i < 9; ++i) {
        t.m_bg[i] = f.readString(kBg, QLatin1String(kColours[i].bgKey), kDefaultBg);
        t.m_fr[i] = f.readString(kFr, QLatin1String(kColours[i].frKey), kDefaultFr);
    }
    t.esc = f.readString(kCode, QStringLiteral("ESC"), t.esc);
    t.sep = f.readString(kCode, QStringLiteral("SEP"), t.sep);
    t.bold = f.readString(kAttributes, QStringLiteral("BOLD"), t.bold);
    t.underline = f.readString(kAttributes, QStringLiteral("UNDERLINE"), t.underline);
    t.blink = f.readString(kAttributes, QStringLiteral("BLINK"), t.blink);
    t.revers = f.readString(kAttributes, QStringLiteral("REVERS"), t.revers);
    return t;
}

QList<TColor> TAnsiCodes::tableColors()
{
    QList<TColor> out;
    for (int i = 0; i < 8; ++i)
        out << kColours[i].value;
    return out;
}

QString TAnsiCodes::backgroundKey(TColor color)
{
    return QLatin1String(kColours[colourIndex(color)].bgKey);
}

QString TAnsiCodes::foregroundKey(TColor color)
{
    return QLatin1String(kColours[colourIndex(color)].frKey);
}

QString TAnsiCodes::background(TColor color) const
{
    return m_bg[colourIndex(color)];
}

QString TAnsiCodes::foreground(TColor color) const
{
    return m_fr[colourIndex(color)];
}
