/*
 * Keeps a terminal screen as a row-major vector of cells and writes into it as a terminal would.
 * print lays text out by TextWidth's cell widths, and every write first calls breakWide so no lone
 * half of a wide character remains. toAnsi turns the grid into escape sequences that redraw it,
 * emitting a new SGR only when a cell's look differs from the one before it in the row.
 */
#include "ScreenCells.h"

#include "TextWidth.h"

#include <QStringList>

// Negative sizes become 0, giving an empty grid on which contains is always false.
TCellGrid::TCellGrid(int columns, int rows, const TCellLook &look)
    : m_columns(qMax(0, columns))
    , m_rows(qMax(0, rows))
    , m_cells(size_t(m_columns) * size_t(m_rows))
{
    for (TScreenCell &c : m_cells)
        c.look = look;
}

// Example: a wide character fills columns 4 and 5. Writing at 5 (its width-0 half) turns column 4
// into a one-cell space, and writing at 4 turns column 5 into a space. The caller then overwrites
// the cell itself.
void TCellGrid::breakWide(int row, int column)
{
    TScreenCell &c = cell(row, column);
    if (c.width == 0 && column > 0) {
        TScreenCell &first = cell(row, column - 1);
        first.text = QStringLiteral(" ");
        first.width = 1;
    } else if (c.width == 2 && column + 1 < m_columns) {
        TScreenCell &second = cell(row, column + 1);
        second.text = QStringLiteral(" ");
        second.width = 1;
    }
}

// edge is the first column not written: with room 3 at column 10 on an 80-column grid it is 13.
// The first character that would end past the edge stops the whole print. Characters left of
// column 0 still count in taken but are not drawn.
int TCellGrid::print(int row, int column, const QString &text, const TCellLook &look, int room)
{
    if (row < 0 || row >= m_rows)
        return 0;
    const int edge = room < 0 ? m_columns : qMin(m_columns, column + room);
    int taken = 0;
    for (const TextWidth::TCell &t : TextWidth::layout(text)) {
        const int at = column + t.column;
        if (at + t.width > edge)
            break;
        taken = t.column + t.width;
        if (at < 0)
            continue;
        breakWide(row, at);
        TScreenCell &c = cell(row, at);
        c.text = t.text;
        c.width = t.width;
        c.look = look;
        // Because at + 2 ≤ edge ≤ columns, the second cell is on the grid. It gets width 0 and no
        // text, and toAnsi skips it.
        if (t.width == 2) {
            breakWide(row, at + 1);
            TScreenCell &second = cell(row, at + 1);
            second.text.clear();
            second.width = 0;
            second.look = look;
        }
    }
    return taken;
}

// Writes off the grid are ignored, and the width is set to 1 whatever the character's real width.
void TCellGrid::put(int row, int column, const QString &character, const TCellLook &look)
{
    if (!contains(row, column))
        return;
    breakWide(row, column);
    TScreenCell &c = cell(row, column);
    c.text = character;
    c.width = 1;
    c.look = look;
}

// The range is clipped to the grid. Text and widths stay, so a wide character keeps both halves.
void TCellGrid::paint(int row, int column, int width, const TCellLook &look)
{
    for (int x = qMax(0, column); x < qMin(m_columns, column + width); ++x) {
        if (row >= 0 && row < m_rows)
            cell(row, x).look = look;
    }
}

void TCellGrid::fill(int row, int column, int width, int height, const TCellLook &look)
{
    for (int y = qMax(0, row); y < qMin(m_rows, row + height); ++y) {
        for (int x = qMax(0, column); x < qMin(m_columns, column + width); ++x) {
            breakWide(y, x);
            TScreenCell &c = cell(y, x);
            c.text = QStringLiteral(" ");
            c.width = 1;
            c.look = look;
        }
    }
}

bool TCellGrid::operator==(const TCellGrid &o) const
{
    if (m_columns != o.m_columns || m_rows != o.m_rows)
        return false;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const TScreenCell &a = m_cells[i], &b = o.m_cells[i];
        if (a.text != b.text || a.width != b.width || !(a.look == b.look))
            return false;
    }
    return true;
}

namespace ScreenCells {

namespace {
// Example: foreground 3 gives 33, background 11 gives 103, foreground 200 gives 38;5;200, and -1
// gives the default code 39 or 49.
QString colourCode(int index, bool background)
{
    if (index < 0)
        return QString::number(background ? 49 : 39);
    if (index < 8)
        return QString::number((background ? 40 : 30) + index);
    if (index < 16)
        return QString::number((background ? 100 : 90) + index - 8);
    return QStringLiteral("%1;5;%2").arg(background ? 48 : 38).arg(index);
}

QString sgr(const TCellLook &l)
{
    // Every sequence starts with 0, so the previous cell's attributes are reset before this cell's
    // are set.
    QStringList p{QStringLiteral("0")};
    if (l.bold)
        p << QStringLiteral("1");
    if (l.underline)
        p << QStringLiteral("4");
    if (l.reverse)
        p << QStringLiteral("7");
    p << colourCode(l.foreground, false) << colourCode(l.background, true);
    return QStringLiteral("\x1b[") + p.join(QLatin1Char(';')) + QLatin1Char('m');
}
} // namespace

QByteArray toAnsi(const TCellGrid &grid)
{
    // The screen is cleared and the cursor homed first; the output ends with a reset and a home.
    QString out = QStringLiteral("\x1b[H\x1b[2J");
    for (int row = 0; row < grid.rows(); ++row) {
        // Each row placed on its own: nothing wraps into the next.
        out += QStringLiteral("\x1b[%1;1H").arg(row + 1);
        // current is empty at each row's start, so a row's first drawn cell always writes its
        // look.
        QString current;
        for (int column = 0; column < grid.columns(); ++column) {
            const TScreenCell &c = grid.at(row, column);
            if (c.width == 0)
                continue;
            const QString look = sgr(c.look);
            if (look != current)
                out += look, current = look;
            out += c.text;
        }
    }
    out += QStringLiteral("\x1b[0m\x1b[H");
    return out.toUtf8();
}

} // namespace ScreenCells
