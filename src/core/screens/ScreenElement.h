#pragma once

#include "ColorText.h"
#include "LineBuffer.h"
#include "ScreenControl.h"

#include <QStringList>

struct TKeyWords;

// TmText: a label or read field of a text screen.
class TmText : public TScreenControl
{
public:
    enum Kind { Label = 0, ReadField = 1 };

    static inline const QString ClassName = QStringLiteral("TmText");
    static inline const QString DefaultFontName = QStringLiteral("Microsoft Sans Serif");
    // The text attribute of a new element: the escape introducer and "0".
    static inline const QString NewElementField = QStringLiteral("\\033[0");
    // The command of a label's own code line: the caption is its one quoted
    // argument, printed as it is.
    static inline const QString PrintWord = QStringLiteral("printf '%s\\n'");

    TmText();
    QString className() const override { return ClassName; }

    TColor Color = Colors::clWhite;     // background
    QString Caption;                    // label text, or the variable a read field reads into
    QString Field;                      // text attribute: the escape sequence without its "m"
    QString fontName = DefaultFontName; // display only
    int fontSize = 10;                  // display only
    TColor fontColor = Colors::clBlack; // foreground
    // A label's $NAME and ${NAME} show the variable's value; off, the
    // caption prints exactly as typed. Stored as "ExpandVariables".
    bool expandVariables = false;

    // Memory only: the element's own code line, tagged as owned by it.
    TMemoryLineBuffer PrintCode;
    // Shell lines the user attached above and below the own code line in the
    // text dialog; stored with the layout and put around the generated code.
    QStringList BeforePrint;
    QStringList AfterPrint;
    bool autoSize = false;

    bool isLabel() const { return Tag == Label; }
    bool isReadField() const { return Tag == ReadField; }

    // The designer's set-up of an element made from the palette.
    void initNewElement();
    // The element's code line as the text dialog shows it.
    QString ownCodeLine(const TKeyWords &keys) const;
    // PrintCode becomes the own code line, tagged PEdit 1 with this element.
    void fillPrintCode(const TKeyWords &keys);

    // The caption an edited own code line stands for: the inverse of
    // ownCodeLine, so captionFromCodeLine(ownCodeLine(keys), keys) == Caption.
    // The line's quotes come off as the shell takes them off; leading spaces
    // beyond the element's column indent belong to the caption. A line in the
    // echo word's form of older projects reads the same way.
    QString captionFromCodeLine(const QString &line, const TKeyWords &keys) const;
    // The same for a line of either kind. Up to `indent` leading spaces of a
    // label's text are taken as the column indent; a negative indent (the
    // column unknown) takes them all.
    static QString captionFromCodeLine(const QString &line, bool readField, const TKeyWords &keys,
                                       int indent = -1);
};
