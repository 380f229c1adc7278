/*
 * Builds the escape-code table for text screens from a profile file. A nine-entry table pairs each
 * of eight colours with its background and foreground keys; colourIndex maps any colour to a slot
 * in it, and slot 8 catches every unlisted value. The constructor fills all slots with defaults.
 * load opens the file, and fromProfile reads every key over those defaults, refusing control
 * characters. background and foreground then look codes up through the same index.
 */
#include "AnsiCodes.h"

#include "AppPaths.h"
#include "KrvError.h"
#include "ProfileFile.h"

#include <memory>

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

// Only the first eight entries are compared. A colour matching none of them, such as an arbitrary
// RGB value, falls to slot 8 and so gets the NORMAL_BG and NORMAL keys.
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
    // All nine slots start at "48" and "37", the catch-all slot included, so a table read later
    // only replaces what it names.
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
    std::unique_ptr<TProfileFile> file;
    // Only a failure to open the file is caught here and given the path. A control-character error
    // from fromProfile lies outside the try and passes through unchanged.
    try {
        file = std::make_unique<TProfileFile>(path);
    } catch (const TKrvError &) {
        throw TKrvError(QStringLiteral("ERROR: The escape-code table %1 cannot be read").arg(path));
    }
    return fromProfile(*file);
}

TAnsiCodes TAnsiCodes::fromProfile(const TProfileFile &f)
{
    TAnsiCodes t;
    // Reads one key with its fallback and rejects any character below 0x20 or 0x7F. A raw ESC byte
    // is refused, but the six-character text \033 is accepted. The fallback value goes through the
    // same check.
    auto code = [&](const QString &section, const QString &key, const QString &def) {
        const QString value = f.readString(section, key, def);
        for (QChar c : value) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                throw TKrvError(QStringLiteral("ERROR: The code of key %1 in section [%2] of %3 holds a control byte")
                                    .arg(key, section, f.fileName()));
        }
        return value;
    };
    for (int i = 0; i < 9; ++i) {
        t.m_bg[i] = code(kBg, QLatin1String(kColours[i].bgKey), kDefaultBg);
        t.m_fr[i] = code(kFr, QLatin1String(kColours[i].frKey), kDefaultFr);
    }
    // These defaults are the constructor's values already in t, so a missing key keeps them.
    t.esc = code(kCode, QStringLiteral("ESC"), t.esc);
    t.sep = code(kCode, QStringLiteral("SEP"), t.sep);
    t.bold = code(kAttributes, QStringLiteral("BOLD"), t.bold);
    t.underline = code(kAttributes, QStringLiteral("UNDERLINE"), t.underline);
    t.blink = code(kAttributes, QStringLiteral("BLINK"), t.blink);
    t.revers = code(kAttributes, QStringLiteral("REVERS"), t.revers);
    return t;
}

// The catch-all entry is left out, so the list always has exactly eight colours.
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
