/*
 * Turns terminal cells into pixels. paintGrid walks a rectangle of a cell grid and converts each
 * cell to a look with paintCell. It then gets a tile for that character and look and copies it
 * into an RGB32 frame with blit. Tiles are cached in m_tiles, keyed by character, both colours and
 * a flags byte; setUp empties the cache whenever the font or cell size is set. The one-argument
 * constructor sizes cells from the font and draws glyphs left-aligned. The two-argument one takes
 * a fixed cell size, centres glyphs, and draws box-drawing characters as lines.
 */
#include "CellPainter.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
QColor rgb(quint32 value)
{
    // Forces the alpha byte to full, so a 24-bit value becomes an opaque colour: 0x112233 becomes
    // 0xFF112233.
    return QColor::fromRgb(QRgb(0xFF000000u | value));
}

// The light box-drawing characters as lines through the cell's middle to
// the edges they join; false for any other character.
bool drawLine(QPainter &p, char32_t c, int width, int height)
{
    // Bit flags for the edges a character's lines reach; each case below ORs together the edges
    // that character joins.
    enum { Left = 1, Right = 2, Up = 4, Down = 8 };
    int joins = 0;
    switch (c) {
    case U'\u2500': joins = Left | Right; break;
    case U'\u2502': joins = Up | Down; break;
    case U'\u250c': joins = Right | Down; break;
    case U'\u2510': joins = Left | Down; break;
    case U'\u2514': joins = Right | Up; break;
    case U'\u2518': joins = Left | Up; break;
    case U'\u251c': joins = Right | Up | Down; break;
    case U'\u2524': joins = Left | Up | Down; break;
    default: return false;
    }
    // Both bars overlap on the centre pixel so joined lines meet. With width 9: x = 4, the left
    // bar covers columns 0..4 and the right bar columns 4..8.
    const int x = width / 2, y = height / 2;
    // The lines take the pen colour, which tile sets to the cell's foreground before calling here.
    const QColor pen = p.pen().color();
    if (joins & Left)
        p.fillRect(0, y, x + 1, 1, pen);
    if (joins & Right)
        p.fillRect(x, y, width - x, 1, pen);
    if (joins & Up)
        p.fillRect(x, 0, 1, y + 1, pen);
    if (joins & Down)
        p.fillRect(x, y, 1, height - y, pen);
    return true;
}
} // namespace

TCellPainter::TCellPainter(const QFont &font)
{
    const QFontMetrics fm(font);
    // The cell is as wide as an 'M' and as high as the font's line height. Each is at least 1, so
    // a tile never has zero size.
    setUp(font, QSize(qMax(1, fm.horizontalAdvance(QLatin1Char('M'))), qMax(1, fm.height())));
}

TCellPainter::TCellPainter(const QFont &font, QSize cell)
{
    setUp(font, cell);
    // A glyph narrower or wider than its cells sits in their middle.
    m_centreWide = true;
    const QFontMetrics fm(font);
    // Places the baseline so the glyph's ascent and descent are centred vertically. For height 20,
    // ascent 12 and descent 4: (20 + 12 - 4) / 2 = 14, leaving 2 pixels above and 2 below. This
    // must follow setUp, which sets m_ascent from the font alone.
    m_ascent = (cell.height() + fm.ascent() - fm.descent()) / 2;
}

void TCellPainter::setUp(const QFont &font, QSize cell)
{
    m_font = font;
    m_font.setKerning(false);
    // Copied after kerning is switched off, so the bold font shares that setting.
    m_boldFont = m_font;
    m_boldFont.setBold(true);
    m_cell = cell;
    m_ascent = QFontMetrics(m_font).ascent();
    // Cached tiles were painted with the old font and size, so none may be reused.
    m_tiles.clear();
}

const QImage &TCellPainter::tile(char32_t character, bool wide, const TTerminalScreen::TPaintCell &look)
{
    // Flags bit 0 is bold, bit 1 underline, bit 2 wide. Blink is not in the key and not painted,
    // so looks that differ only in blink share a tile.
    const TTileKey key{character, look.foreground, look.background,
                       quint8((look.bold ? 1 : 0) | (look.underline ? 2 : 0) | (wide ? 4 : 0))};
    auto it = m_tiles.constFind(key);
    if (it != m_tiles.constEnd())
        return *it;
    // A screen that shows ever new looks must not grow the cache without end.
    if (m_tiles.size() > 8192)
        m_tiles.clear();
    // A wide tile is two cells across. RGB32 keeps one 32-bit word per pixel, which blit relies
    // on.
    QImage image(m_cell.width() * (wide ? 2 : 1), m_cell.height(), QImage::Format_RGB32);
    image.fill(rgb(look.background));
    QPainter p(&image);
    p.setPen(rgb(look.foreground));
    // Box characters become lines only in fixed-cell mode; in font-sized mode they go through
    // drawText like any glyph, and spaces get background only.
    if (m_centreWide && drawLine(p, character, image.width(), image.height())) {
        // Drawn edge to edge: a glyph narrower than the cell would leave gaps.
    } else if (character != U' ') {
        p.setFont(look.bold ? m_boldFont : m_font);
        const QString text = QString::fromUcs4(&character, 1);
        if (m_centreWide) {
            const int advance = QFontMetrics(p.font()).horizontalAdvance(text);
            // Centres the glyph in the tile: for a tile 20 wide and an advance of 14, it starts at
            // x = 3.
            p.drawText(QPointF((image.width() - advance) / 2.0, m_ascent), text);
        } else {
            p.drawText(QPointF(0, m_ascent), text);
        }
    }
    if (look.underline)
        p.drawLine(0, m_ascent + 2, image.width() - 1, m_ascent + 2);
    // The painter is ended before the image is stored in the cache.
    p.end();
    // The reference points into m_tiles, so it stays valid only until the next tile call inserts
    // into or clears the hash.
    return *m_tiles.insert(key, image);
}

void TCellPainter::blit(QImage &frame, int x, int y, const QImage &tile)
{
    // Cells are copied whole: a terminal's cells never overlap.
    const int w = qMin(tile.width(), frame.width() - x);
    const int h = qMin(tile.height(), frame.height() - y);
    if (w <= 0 || h <= 0 || x < 0 || y < 0)
        return;
    // Strides are counted in 32-bit pixels; bytesPerLine includes any row padding, so rows are
    // stepped by it rather than by width.
    const qsizetype srcStride = tile.bytesPerLine() / 4;
    const qsizetype dstStride = frame.bytesPerLine() / 4;
    const quint32 *src = reinterpret_cast<const quint32 *>(tile.constBits());
    // The destination starts at pixel (x, y) of the frame.
    quint32 *dst = reinterpret_cast<quint32 *>(frame.bits()) + qsizetype(y) * dstStride + x;
    for (int row = 0; row < h; ++row, src += srcStride, dst += dstStride) {
        for (int col = 0; col < w; ++col)
            dst[col] = src[col];
    }
}

TTerminalScreen::TPaintCell TCellPainter::paintCell(const TScreenCell &cell)
{
    // A negative index means the default colour; any other index is looked up in the ANSI palette.
    auto colour = [](int index, quint32 fallback) {
        return index < 0 ? fallback : TTerminalScreen::ansiColor(index);
    };
    TTerminalScreen::TPaintCell p;
    const QList<uint> ucs = cell.text.toUcs4();
    // A width-0 cell, the second half of a wide character, gets character 0. Empty text becomes a
    // space, and only the first code point is kept.
    p.character = cell.width == 0 ? 0 : (ucs.isEmpty() ? U' ' : char32_t(ucs.first()));
    p.foreground = colour(cell.look.foreground, TTerminalScreen::defaultForeground());
    p.background = colour(cell.look.background, TTerminalScreen::defaultBackground());
    // The swap happens after defaults are resolved, so a reversed cell with default colours shows
    // the default background as its foreground.
    if (cell.look.reverse)
        std::swap(p.foreground, p.background);
    p.bold = cell.look.bold;
    p.underline = cell.look.underline;
    p.blink = false;
    return p;
}

QImage TCellPainter::paintGrid(const TCellGrid &grid, const QRect &cells)
{
    // qMax turns an empty or inverted rectangle into a 0-pixel frame. Ten columns by three rows of
    // 8×16 cells give 80×48 pixels.
    QImage frame(qMax(0, cells.width()) * m_cell.width(), qMax(0, cells.height()) * m_cell.height(),
                 QImage::Format_RGB32);
    // Positions outside the grid are skipped below and keep this default background.
    frame.fill(rgb(TTerminalScreen::defaultBackground()));
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column) {
            if (!grid.contains(row, column))
                continue;
            const TScreenCell &c = grid.at(row, column);
            // The wide cell to the left has already painted its double tile over this place.
            if (c.width == 0)
                continue;
            // Wide only if the next column is inside the rectangle. At the right edge a wide
            // character gets a one-cell tile, so it doesn't run past the frame.
            const bool wide = c.width == 2 && column + 1 <= cells.right();
            const TTerminalScreen::TPaintCell look = paintCell(c);
            blit(frame, (column - cells.left()) * m_cell.width(), (row - cells.top()) * m_cell.height(),
                 tile(look.character, wide, look));
        }
    }
    return frame;
}
