#pragma once

#include <QString>
#include <vector>

// A screen as a terminal shows it: rows of cells, each a character with its
// colours (palette indexes 0..15, -1 the terminal's default) and attributes.
// Designers draw into it, so what they show is what a terminal shows.
struct TCellLook {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool operator==(const TCellLook &o) const = default;
};

struct TScreenCell {
    QString text = QStringLiteral(" "); // a character and its combining marks
    int width = 1;                      // 2: a wide character; 0: its second cell
    TCellLook look;
};

class TCellGrid
{
public:
    TCellGrid() = default;
    TCellGrid(int columns, int rows, const TCellLook &look = {});

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    bool contains(int row, int column) const
    {
        return row >= 0 && column >= 0 && row < m_rows && column < m_columns;
    }
    const TScreenCell &at(int row, int column) const { return m_cells[size_t(row * m_columns + column)]; }

    // Prints text from (row, column) in the look, by the terminal's width
    // table, at most `room` cells (-1: to the grid's edge); a wide character
    // that would straddle the edge is left out. Returns the cells taken.
    int print(int row, int column, const QString &text, const TCellLook &look, int room = -1);
    // One cell's character (one cell wide) in the look.
    void put(int row, int column, const QString &character, const TCellLook &look);
    // The look of the cells, their text kept.
    void paint(int row, int column, int width, const TCellLook &look);
    // Blank cells in the look.
    void fill(int row, int column, int width, int height, const TCellLook &look);

    bool operator==(const TCellGrid &o) const;

private:
    TScreenCell &cell(int row, int column) { return m_cells[size_t(row * m_columns + column)]; }
    // Writing over half of a wide character blanks its other half.
    void breakWide(int row, int column);

    int m_columns = 0;
    int m_rows = 0;
    std::vector<TScreenCell> m_cells;
};

namespace ScreenCells {
// Escape text that draws the grid on a terminal of its size from the
// top-left corner: cursor moves, SGR codes, the characters.
QByteArray toAnsi(const TCellGrid &grid);
}
