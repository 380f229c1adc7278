/*
 * Paints the program's pictures with QPainter on a 16-by-16 grid and scales that grid to the
 * pixmap size asked for. pixmap sets up the painter and calls paint. icon bundles a 16-pixel and a
 * 24-pixel pixmap, and imageList fills a fixed-length list from icon. dialogKindIcon looks up a
 * drawn picture by class name and otherwise paints the given glyph in a box.
 */
#include "Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace Icons {

namespace {

// Outlines with a dark 1-pixel pen and fills the rectangle. The pen stays set afterwards, so lines
// drawn after a frame use it.
void frame(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(fill);
    p.drawRect(r);
}

// Sets a bold font of the given pixel size and centres the text in the rectangle. The font and the
// black pen stay on the painter afterwards.
void text(QPainter &p, const QRectF &r, const QString &t, int px)
{
    QFont f = p.font();
    f.setPixelSize(px);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, t);
}

void paint(QPainter &p, TPicture picture)
{
    const QColor face(212, 208, 200);
    // Coordinates ending in .5 put frame's 1-pixel outlines on pixel centres at the 16-pixel size,
    // so each edge covers one pixel column.
    switch (picture) {
    // The path closes back to its first point, outlined in black and filled white.
    case TPicture::Arrow: {
        QPainterPath path;
        path.moveTo(4, 2);
        path.lineTo(4, 14);
        path.lineTo(7, 11);
        path.lineTo(9, 15);
        path.lineTo(11, 14);
        path.lineTo(9, 10);
        path.lineTo(13, 10);
        path.closeSubpath();
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawPath(path);
        break;
    }
    case TPicture::New:
    case TPicture::Document:
        frame(p, QRectF(3.5, 1.5, 9, 13), Qt::white);
        p.drawLine(QPointF(5, 5), QPointF(11, 5));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        p.drawLine(QPointF(5, 11), QPointF(9, 11));
        break;
    case TPicture::Open:
        frame(p, QRectF(1.5, 4.5, 13, 9), QColor(240, 200, 80));
        frame(p, QRectF(1.5, 3.5, 5, 2), QColor(240, 200, 80));
        break;
    case TPicture::Close:
        p.setPen(QPen(QColor(160, 0, 0), 2));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    case TPicture::Save:
        frame(p, QRectF(1.5, 1.5, 13, 13), QColor(40, 60, 160));
        frame(p, QRectF(4.5, 1.5, 7, 5), Qt::white);
        frame(p, QRectF(3.5, 9.5, 9, 5), face);
        break;
    case TPicture::Print:
        frame(p, QRectF(4.5, 1.5, 7, 5), Qt::white);
        frame(p, QRectF(1.5, 6.5, 13, 6), face);
        frame(p, QRectF(4.5, 10.5, 7, 4), Qt::white);
        break;
    case TPicture::Find:
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.drawLine(9, 9, 14, 14);
        break;
    case TPicture::ScreenBox:
        frame(p, QRectF(1.5, 2.5, 13, 9), QColor(0, 0, 128));
        p.fillRect(QRectF(6, 12, 4, 2), Qt::black);
        p.setPen(Qt::white);
        p.drawLine(3, 5, 9, 5);
        p.drawLine(3, 8, 7, 8);
        break;
    case TPicture::DialogBox:
        frame(p, QRectF(1.5, 1.5, 13, 13), QColor(0, 128, 128));
        frame(p, QRectF(4.5, 4.5, 7, 7), face);
        p.fillRect(QRectF(5, 9, 6, 2), QColor(0, 0, 160));
        break;
    case TPicture::FunctionBox:
        frame(p, QRectF(1.5, 1.5, 13, 13), face);
        text(p, QRectF(0, 0, 16, 16), QStringLiteral("f"), 12);
        break;
    case TPicture::Label:
        text(p, QRectF(0, 0, 16, 16), QStringLiteral("A"), 13);
        break;
    case TPicture::ReadField:
        frame(p, QRectF(1.5, 4.5, 13, 7), Qt::white);
        p.drawLine(10, 6, 10, 10);
        break;
    case TPicture::MenuDialog:
        frame(p, QRectF(1.5, 1.5, 13, 13), face);
        for (int y : {4, 7, 10})
            p.drawLine(4, y, 12, y);
        // Filled after the three lines, so the bar covers the middle one.
        p.fillRect(QRectF(3, 6, 10, 3), QColor(0, 0, 160));
        break;
    case TPicture::CheckListDialog:
        frame(p, QRectF(1.5, 1.5, 13, 13), face);
        frame(p, QRectF(3.5, 3.5, 4, 4), Qt::white);
        frame(p, QRectF(3.5, 9.5, 4, 4), Qt::white);
        p.drawLine(4, 5, 6, 7);
        p.drawLine(6, 7, 8, 3);
        break;
    case TPicture::RadioBoxDialog:
        frame(p, QRectF(1.5, 1.5, 13, 13), face);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3.5, 3.5, 4, 4));
        p.drawEllipse(QRectF(3.5, 9.5, 4, 4));
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(4.5, 4.5, 2, 2));
        break;
    case TPicture::TextBoxDialog:
        frame(p, QRectF(1.5, 1.5, 13, 13), Qt::white);
        for (int y : {4, 6, 8, 10, 12})
            p.drawLine(4, y, 12, y);
        break;
    case TPicture::YesNoDialog:
        frame(p, QRectF(1.5, 3.5, 13, 9), face);
        text(p, QRectF(0, 2, 16, 12), QStringLiteral("?"), 9);
        break;
    case TPicture::MsgDialog:
        frame(p, QRectF(1.5, 3.5, 13, 9), face);
        text(p, QRectF(0, 2, 16, 12), QStringLiteral("!"), 9);
        break;
    case TPicture::InfoDialog:
        frame(p, QRectF(1.5, 3.5, 13, 9), QColor(255, 255, 200));
        text(p, QRectF(0, 2, 16, 12), QStringLiteral("i"), 9);
        break;
    case TPicture::Project:
        frame(p, QRectF(1.5, 1.5, 6, 5), QColor(0, 128, 128));
        frame(p, QRectF(8.5, 9.5, 6, 5), QColor(0, 128, 128));
        p.drawLine(7, 4, 11, 4);
        p.drawLine(11, 4, 11, 9);
        break;
    case TPicture::Mark:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 0));
        p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(13, 8), QPointF(3, 13)}));
        break;
    }
}

} // namespace

QPixmap pixmap(TPicture picture, int size)
{
    QPixmap pm(size, size);
    // Starts transparent so only the drawn parts show. The scale makes the 16-unit drawing fill
    // the pixmap, a factor of 1.5 at size 24.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    paint(p, picture);
    return pm;
}

QIcon icon(TPicture picture)
{
    QIcon i;
    // Two sizes let QIcon pick the nearer one when a view asks for a 16-pixel or 24-pixel icon.
    i.addPixmap(pixmap(picture, 16));
    i.addPixmap(pixmap(picture, 24));
    return i;
}

QList<QIcon> imageList()
{
    QList<QIcon> list;
    // All 30 entries start as the document picture, and only entries 17, 23 and 27 are replaced.
    for (int i = 0; i < 30; ++i)
        list.append(icon(TPicture::Document));
    list[17] = icon(TPicture::Project);
    list[23] = icon(TPicture::FunctionBox);
    list[27] = icon(TPicture::ScreenBox);
    return list;
}

} // namespace Icons

namespace Icons {

QIcon dialogKindIcon(const QString &className, const QString &glyph)
{
    static const std::pair<const char *, TPicture> drawn[] = {
        {"MenuDialog", TPicture::MenuDialog},       {"CheckListDialog", TPicture::CheckListDialog},
        {"RadioBoxDialog", TPicture::RadioBoxDialog}, {"TextBoxDialog", TPicture::TextBoxDialog},
        {"YesNoDialog", TPicture::YesNoDialog},     {"MsgDialog", TPicture::MsgDialog},
        {"InfoDialog", TPicture::InfoDialog},
    };
    for (const auto &[name, picture] : drawn) {
        // mid(1) drops the first character of the class name, so "TMenuDialog" matches
        // "MenuDialog".
        if (className.mid(1) == QLatin1String(name))
            return icon(picture);
    }
    // The fallback is a single 16-pixel pixmap drawn with antialiasing off, so box edges and glyph
    // strokes have no blended pixels.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    frame(p, QRectF(0.5, 1.5, 15, 13), QColor(212, 208, 200));
    // Glyphs longer than two characters get the smaller 6-pixel font: "Abc" is drawn at 6 and "Ab"
    // at 8.
    text(p, QRectF(0, 1, 16, 14), glyph, glyph.size() > 2 ? 6 : 8);
    return QIcon(pm);
}

} // namespace Icons
