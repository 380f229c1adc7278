#pragma once

#include <QList>
#include <QString>

// A text's width in terminal cells, by the table of the terminal engine:
// East Asian wide characters and emoji take two cells, combining marks none.
// The designer's painting, the generator's padding and the terminal
// comparison all count with it.
namespace TextWidth {

inline constexpr int TabStop = 8;

// What a terminal is given for a typed text: a tab becomes spaces up to the
// next multiple of TabStop counted from the text's start; other control
// characters, and combining marks before the first character, are dropped
// (they would move the cursor or mark a cell outside the text).
QString printable(const QString &text);

// Cells of one character: 0, 1 or 2 (control characters 0).
int ofChar(char32_t c);
// Cells of printable(text).
int cells(const QString &text);

// One printed character with the combining marks that follow it.
struct TCell {
    int column = 0; // from the text's start
    int width = 1;  // 1 or 2
    QString text;
};
// The cells of printable(text), in order.
QList<TCell> layout(const QString &text);

// The longest start of printable(text) that fits in `cells` cells; a wide
// character that would straddle the edge is left out.
QString clip(const QString &text, int cells);

} // namespace TextWidth
