#pragma once

#include "ColorText.h"

#include <QList>
#include <QString>

class TProfileFile;

// The escape-code table ansi.ini: background and foreground codes by colour
// name, the escape introducer, the separator and the attribute codes. Every
// key has a default used when the file or the key is missing.
class TAnsiCodes
{
public:
    static inline const QString FileName = QStringLiteral("ansi.ini");
    // Ends every coloured text; fixed, not taken from the table.
    static inline const QString Reset = QStringLiteral("\\033[0;0m");

    // All defaults.
    TAnsiCodes();
    // The application directory's ansi.ini, else the shipped one. Raises
    // TKrvError naming the file when it exists but cannot be read, or when a
    // code holds a control byte (it would land in generated text).
    static TAnsiCodes load();
    static TAnsiCodes load(const QString &path);
    // From the table's text already read; the same refusals.
    static TAnsiCodes fromProfile(const TProfileFile &file);

    // The eight colours that have codes: black, red, green, yellow, blue,
    // magenta, cyan, white. Any other prints in the terminal's default colour.
    static QList<TColor> tableColors();
    // Keys of "BG" and "FR" for a colour, by exact value.
    static QString backgroundKey(TColor color);
    static QString foregroundKey(TColor color);

    QString background(TColor color) const;
    QString foreground(TColor color) const;

    QString esc;
    QString sep;
    QString bold;
    QString underline;
    QString blink;
    QString revers;

private:
    // Indexed as the colour table: black, red, green, yellow, blue, magenta,
    // cyan, white, any other.
    QString m_bg[9];
    QString m_fr[9];
};
