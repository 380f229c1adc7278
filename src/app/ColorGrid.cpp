/*
 * A 4-by-4 grid of sixteen colours drawn as 22-pixel cells, with FG on the foreground cell and BG
 * on the background cell. A click finds the cell under the point, stores it as foreground or
 * background by mouse button, and emits changed. setColors sets both sides from colours without
 * emitting. An index of -1 means that side has no cell marked.
 */
#include "ColorGrid.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const TColor kColors[TColorGrid::Cells] = {
    Colors::clBlack, Colors::clMaroon, Colors::clGreen, Colors::clOlive,  Colors::clNavy,   Colors::clPurple,
    Colors::clTeal,  Colors::clGray,   Colors::clSilver, Colors::clRed,   Colors::clLime,   Colors::clYellow,
    Colors::clBlue,  Colors::clFuchsia, Colors::clAqua, Colors::clWhite,
};
constexpr int kColumns = 4;
constexpr int kCell = 22;

QColor toQColor(TColor c)
{
    const quint32 v = ColorText::ColorToRgb(c);
    // The RGB value holds red in bits 16–23, green in bits 8–15 and blue in bits 0–7.
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

} // namespace

TColorGrid::TColorGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorGrid"));
}

TColor TColorGrid::cellColor(int index)
{
    // Any index outside 0..15, including the -1 of an unchosen side, gives clNone.
    return index >= 0 && index < Cells ? kColors[index] : Colors::clNone;
}

int TColorGrid::indexOf(TColor colour)
{
    for (int i = 0; i < Cells; ++i) {
        if (kColors[i] == colour)
            return i;
    }
    return -1;
}

void TColorGrid::setColors(TColor foreground, TColor background)
{
    m_fore = indexOf(foreground);
    m_back = indexOf(background);
    update();
}

QRect TColorGrid::cellRect(int index) const
{
    // Index 5 is column 1, row 1, so its cell starts at (22, 22).
    return QRect((index % kColumns) * kCell, (index / kColumns) * kCell, kCell, kCell);
}

QSize TColorGrid::sizeHint() const
{
    // The extra pixel leaves room for the border lines on the right and bottom edges.
    return QSize(kColumns * kCell + 1, (Cells / kColumns) * kCell + 1);
}

void TColorGrid::clickCell(int index, Qt::MouseButton button)
{
    if (index < 0 || index >= Cells)
        return;
    if (button == Qt::RightButton)
        m_back = index;
    else
        m_fore = index;
    // A grid with only one side chosen keeps the other at the same cell.
    if (m_fore < 0)
        m_fore = index;
    if (m_back < 0)
        m_back = index;
    update();
    Q_EMIT changed();
}

void TColorGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    for (int i = 0; i < Cells; ++i) {
        if (cellRect(i).contains(p)) {
            clickCell(i, event->button());
            return;
        }
    }
}

void TColorGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < Cells; ++i) {
        const QRect r = cellRect(i);
        p.fillRect(r, toQColor(kColors[i]));
        p.setPen(Qt::gray);
        p.drawRect(r);
        // Marks are white on dark cells and black on light ones, judged by a gray level below 128.
        const QColor ink = qGray(toQColor(kColors[i]).rgb()) < 128 ? Qt::white : Qt::black;
        p.setPen(ink);
        // Both marks can sit in the same cell, in opposite corners.
        if (i == m_fore)
            p.drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("FG"));
        if (i == m_back)
            p.drawText(r.adjusted(0, 0, -2, -1), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("BG"));
    }
}
