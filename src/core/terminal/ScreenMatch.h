#pragma once

#include <QList>
#include <QString>

class TAnsiCodes;
class TCellGrid;
class TmPage;
class TTerminalScreen;

// What you design is what the terminal shows: the cells a text screen's
// labels are designed to fill, and where a terminal that ran the screen's
// code differs from them.
namespace ScreenMatch {

// A designed cell. Colours are terminal palette indexes as the codes of
// ansi.ini select them; -1 is the terminal's default colour.
struct TDesignedCell {
    int row = 0;
    int column = 0;
    QString text; // a character and its combining marks
    int width = 1; // a wide character takes this cell and the next
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    QString element;
};

struct TDifference {
    int row = 0;
    int column = 0;
    QString element;
    QString what; // "text", "foreground", "background", "bold", ...
    QString designed;
    QString shown;
    QString describe() const;
};

// The labels' cells in the order the code prints them, later ones over
// earlier ones; read fields are typed into and have no designed text.
QList<TDesignedCell> designedCells(const TmPage &page, const TAnsiCodes &codes);
// Every designed cell against the terminal's cell at its place.
QList<TDifference> compare(const QList<TDesignedCell> &designed, const TTerminalScreen &screen);
// The page's labels, and every other cell blank in the default colours (a
// read field's row from its column on excepted: it is typed into); such a
// stray cell's difference names no element.
QList<TDifference> compare(const TmPage &page, const TAnsiCodes &codes, const TTerminalScreen &screen);

// A whole designed screen (a dialog widget as dialog shows it) against the
// terminal, cell by cell: text, background and reverse everywhere, the
// foreground and boldness where a character shows them. Differences name
// the element.
QList<TDifference> compare(const TCellGrid &designed, const TTerminalScreen &screen, const QString &element);

} // namespace ScreenMatch
