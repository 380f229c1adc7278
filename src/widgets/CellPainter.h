#pragma once

#include "ScreenCells.h"
#include "TerminalScreen.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QSize>

// Terminal cells as pixels: one tile per character and look, painted once in
// a fixed-pitch font and copied into a frame. The terminal view paints a
// running program's screen with it, the dialog designer its widgets' cells,
// so both pictures are made the same way.
class TCellPainter
{
public:
    // A cell of the font's own size.
    explicit TCellPainter(const QFont &font);
    // A cell of the given size, the font fitted into it.
    TCellPainter(const QFont &font, QSize cell);

    QSize cellSize() const { return m_cell; }
    int ascent() const { return m_ascent; }
    const QFont &font() const { return m_font; }

    // The painted cell (two cells wide for a wide character). The reference
    // lives until the next call.
    const QImage &tile(char32_t character, bool wide, const TTerminalScreen::TPaintCell &look);
    // Copies a tile into an RGB32 frame with its top-left corner at (x, y).
    static void blit(QImage &frame, int x, int y, const QImage &tile);

    // A designed cell as the terminal paints it: the program's palette,
    // reverse applied.
    static TTerminalScreen::TPaintCell paintCell(const TScreenCell &cell);
    // The grid's cells within `cells` into a new RGB32 image of that many cells.
    QImage paintGrid(const TCellGrid &grid, const QRect &cells);

private:
    void setUp(const QFont &font, QSize cell);

    struct TTileKey {
        char32_t character;
        quint32 foreground;
        quint32 background;
        quint8 flags;
        bool operator==(const TTileKey &o) const
        {
            return character == o.character && foreground == o.foreground && background == o.background
                   && flags == o.flags;
        }
    };
    friend size_t qHash(const TTileKey &k, size_t hashSeed)
    {
        return qHashMulti(hashSeed, k.character, k.foreground, k.background, k.flags);
    }
    QFont m_font;
    QFont m_boldFont;
    QSize m_cell;
    int m_ascent = 12;
    bool m_centreWide = false;
    QHash<TTileKey, QImage> m_tiles;
};
