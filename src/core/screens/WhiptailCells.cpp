/*
 * Paints a preview of a whiptail dialog into a TCellGrid of character cells. draw fills the screen
 * and the back title and places the box through boxCells. drawBoxAt then paints the shadow, frame
 * and title, and, by the dialog kind, the wrapped text with a list, an entry line, a gauge bar or
 * plain text, and finally the buttons. The back title is printed again at the end. Widths are
 * counted in cells by TextWidth rather than in characters, and every look comes from the fixed
 * TCellLook values below.
 */
#include "WhiptailCells.h"

#include "DialogPreview.h"
#include "DialogWidget.h"
#include "ScreenGeometry.h"
#include "TextWidth.h"

namespace WhiptailCells {

namespace {

// newt's default colours: palette index, then bold.
constexpr TCellLook Window{0, 7, false};
constexpr TCellLook TitleLook{1, 7, false};
constexpr TCellLook BackTitle{7, 4, false};
constexpr TCellLook Item{0, 7, false};
constexpr TCellLook ChosenItem{7, 1, false};
constexpr TCellLook Button{0, 7, false};
constexpr TCellLook ChosenButton{7, 1, false};
constexpr TCellLook Entry{7, 4, false};
constexpr TCellLook BarFull{15, 1, false};
constexpr TCellLook BarEmpty{15, 4, false};
constexpr TCellLook CheckRow{7, 4, false};
constexpr TCellLook Cursor{7, 1, false};

// H and V are the frame's line glyphs, put one cell at a time along the box edges.
const QString H = QStringLiteral("\u2500");
const QString V = QStringLiteral("\u2502");

using DialogKind::isList;

// Input and password boxes carry an entry line, which also keeps the focus away from the buttons
// in drawButtons.
bool hasEntry(TDialogKind k)
{
    return k == TDialogKind::Input || k == TDialogKind::Password;
}

QStringList buttonsOf(TDialogKind k)
{
    switch (k) {
    case TDialogKind::Menu:
    case TDialogKind::CheckList:
    case TDialogKind::RadioBox:
    case TDialogKind::Input:
    case TDialogKind::Password:
        return {QStringLiteral("<Ok>"), QStringLiteral("<Cancel>")};
    case TDialogKind::YesNo:
        return {QStringLiteral("<Yes>"), QStringLiteral("<No>")};
    case TDialogKind::Msg:
    case TDialogKind::TextBox:
        return {QStringLiteral("<Ok>")};
    // Kinds not listed, such as the gauge, get no buttons, and drawButtons then draws nothing.
    default:
        return {};
    }
}

// The cells the buttons start at, from the box's inner left edge, as newt
// spreads them over `inner` cells (measured on whiptail: one button is
// centred as if two cells wider; of two, the second starts eight cells and
// two gaps after the first gap, the gap growing by one every three cells).
QList<int> buttonColumns(const QStringList &labels, int inner)
{
    // With one button, inner 56 and the four-cell "<Ok>", the button starts at (56 - 4 - 2) / 2 =
    // 25.
    if (labels.size() == 1)
        return {qMax(0, (inner - TextWidth::cells(labels[0]) - 2) / 2)};
    const int fixed = labels[0] == QLatin1String("<Yes>") ? 13 : 15;
    // With two buttons, "<Ok>" first and inner 56, the gap is (56 - 15) / 3 = 13, so the buttons
    // start at 13 and 34. The gap never drops below 1.
    const int gap = qMax(1, (inner - fixed) / 3);
    return {gap, 2 * gap + 8};
}

// Text cut to `room` cells.
QString cut(const QString &text, int room)
{
    QString out;
    // Stops at the first cell whose right edge passes room, so a wide character straddling the
    // limit is dropped whole, not split.
    for (const TextWidth::TCell &c : TextWidth::layout(text)) {
        if (c.column + c.width > room)
            break;
        out += c.text;
    }
    return out;
}

// The scroll bar's glyph at row r of a list `height` rows high: arrows at
// the ends, the thumb under the top arrow, shading between.
QString scrollGlyph(int r, int height)
{
    // The height-1 and row-1 tests come first. A list five rows high shows up arrow, thumb, shade,
    // shade, down arrow; one two rows high shows an up arrow and a thumb.
    if (height == 1 || r == 1)
        return QStringLiteral("\u25ae");
    if (r == 0)
        return QStringLiteral("\u2191");
    if (r == height - 1)
        return QStringLiteral("\u2193");
    return QStringLiteral("\u2592");
}

void drawList(TCellGrid &g, const TLinDialog &w, int top, int boxLeft, int boxWidth, int height)
{
    const int items = int(w.Items_id.size());
    // Nothing is drawn for an empty list or for no room. Items may be shorter than Items_id, and
    // value() then gives an empty text.
    if (height < 1 || items < 1)
        return;
    const bool menu = w.kind() == TDialogKind::Menu;
    int tagWidth = 0, textWidth = 0;
    // Column widths are taken over all items, not only the visible ones, so the rows keep the same
    // width whatever part is shown.
    for (int i = 0; i < items; ++i) {
        tagWidth = qMax(tagWidth, TextWidth::cells(TextWidth::printable(w.Items_id[i])));
        textWidth = qMax(textWidth, TextWidth::cells(TextWidth::printable(w.Items.value(i))));
    }
    const int gap = menu ? 1 : 2;
    const int markWidth = menu ? 0 : 4;
    const bool scrolls = items > height;
    const int rowWidth = markWidth + tagWidth + gap + textWidth;
    // A menu is centred, its scroll bar two cells after it; a check or
    // radio list starts three cells in, its scroll bar five from the right.
    int left = 0, bar = 0;
    if (menu) {
        // Example: boxWidth 60, rowWidth 30, scrolling: left = boxLeft + (60 - 30 - 3) / 2 =
        // boxLeft + 13, and the bar sits at left + 32. The offset is at least 1, off the border
        // column.
        left = boxLeft + qMax(1, (boxWidth - rowWidth - (scrolls ? 3 : 0)) / 2);
        bar = left + rowWidth + 2;
    } else {
        left = boxLeft + 3;
        bar = boxLeft + boxWidth - 5;
    }
    const TCellLook rowLook = menu ? Item : CheckRow;
    // A check or radio list is coloured down to its last row.
    g.fill(top, left, rowWidth, height, rowLook);
    // Only the first height items are drawn; when there are more, the scroll bar shows the
    // overflow.
    for (int i = 0; i < height && i < items; ++i) {
        const int row = top + i;
        // The first item has the cursor.
        const bool current = i == 0;
        QString line;
        if (!menu) {
            // An item counts as checked only when its RChecked entry is exactly "1"; a missing
            // entry reads as unchecked.
            const bool on = w.RChecked.value(i) == QLatin1String("1");
            line = w.kind() == TDialogKind::CheckList ? (on ? QStringLiteral("[*] ") : QStringLiteral("[ ] "))
                                                      : (on ? QStringLiteral("(*) ") : QStringLiteral("( ) "));
        }
        const QString tag = TextWidth::printable(w.Items_id[i]);
        // Pads the tag to the widest tag plus the gap, so the item texts line up in one column.
        line += tag + QString(tagWidth - TextWidth::cells(tag) + gap, QLatin1Char(' '));
        line += TextWidth::printable(w.Items.value(i));
        const TCellLook look = menu && current ? ChosenItem : rowLook;
        g.fill(row, left, rowWidth, 1, look);
        g.print(row, left, line, look);
        // The cursor cell is the mark's inner cell, between its brackets.
        if (!menu && current)
            g.paint(row, left + 1, 1, Cursor);
        if (scrolls)
            g.put(row, bar, scrollGlyph(i, height), menu ? Item : CheckRow);
    }
}

void drawButtons(TCellGrid &g, const TLinDialog &w, int row, int boxLeft, int boxWidth)
{
    const QStringList labels = buttonsOf(w.kind());
    if (labels.isEmpty())
        return;
    // inner is the width between the two border columns.
    const QList<int> at = buttonColumns(labels, boxWidth - 2);
    // The list or the entry has the focus; else the first button.
    const bool buttonFocus = !isList(w.kind()) && !hasEntry(w.kind());
    const int edge = boxLeft + boxWidth - 1;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const int x = boxLeft + 1 + at[i];
        // Each label is clipped so it stops before the right border column; a label starting on or
        // past that column prints nothing.
        g.print(row, x, labels[i], buttonFocus && i == 0 ? ChosenButton : Button, qMax(0, edge - x));
    }
}

} // namespace

int listHeight(const TLinDialog &w)
{
    return ScreenGeometry::rows(TDialogPreviewLayout::ListAreaHeight(w.Height, int(w.DialogText.size())));
}

QRect boxCells(const TLinDialog &w, int columns, int rows, TPlacement placement)
{
    const int width = ScreenGeometry::column(w.Width);
    const int height = ScreenGeometry::rows(w.Height);
    if (placement == TPlacement::TopLeft)
        return QRect(0, 0, width, height);
    // Centred and clamped at 0: a 60-column box on an 80-column screen starts at column 10, and a
    // box wider than the screen starts at 0.
    return QRect(qMax(0, (columns - width) / 2), qMax(0, (rows - height) / 2), width, height);
}

QStringList wrap(const QStringList &text, int width)
{
    QStringList out;
    // A width below 1 is raised to 1, so the cutting loop always has room to work with.
    width = qMax(1, width);
    QStringList rows;
    // whiptail breaks the text at every backslash-n it holds.
    for (const QString &typed : text)
        rows += typed.split(QStringLiteral("\\n"));
    // Each row yields at least one line, an empty line for an empty row.
    for (const QString &row : rows) {
        const QString line = TextWidth::printable(row);
        QString current;
        bool started = false;
        // Words are split on single spaces, so runs of spaces give empty words; they are joined
        // back with one space each and are kept as long as they fit on the row.
        for (QString word : line.split(QLatin1Char(' '))) {
            if (started && TextWidth::cells(current) + 1 + TextWidth::cells(word) <= width) {
                current += QLatin1Char(' ') + word;
                continue;
            }
            if (started)
                out << current;
            // A word wider than the row is cut into rows of its own.
            while (TextWidth::cells(word) > width) {
                const QString head = cut(word, width);
                // A first cell wider than the row leaves head empty. The loop then stops, and the
                // rest of the word stays whole on a row of its own.
                if (head.isEmpty())
                    break;
                out << head;
                word = word.mid(head.size());
            }
            current = word;
            started = true;
        }
        out << current;
    }
    return out;
}

void drawScreen(TCellGrid &grid, const QString &backTitle)
{
    // The whole grid takes the screen look first, so every cell outside the box keeps it.
    grid.fill(0, 0, grid.columns(), grid.rows(), Screen);
    drawBackTitle(grid, backTitle);
}

void drawBackTitle(TCellGrid &grid, const QString &backTitle)
{
    if (!TLinDialog::isBlank(backTitle))
        grid.print(0, 0, TextWidth::printable(backTitle), BackTitle);
}

void drawBoxAt(TCellGrid &g, const TLinDialog &w, int y, int x, int percent)
{
    const int width = ScreenGeometry::column(w.Width);
    const int height = ScreenGeometry::rows(w.Height);
    // A box narrower or lower than two cells has no room for its frame and is not drawn.
    if (width < 2 || height < 2)
        return;
    // The shadow: one column right, one row down.
    for (int row = y + 1; row <= y + height; ++row)
        g.fill(row, x + width, 1, 1, Shadow);
    g.fill(y + height, x + 1, width, 1, Shadow);

    g.fill(y, x, width, height, Window);
    const int right = x + width - 1, bottom = y + height - 1;
    for (int c = x + 1; c < right; ++c) {
        g.put(y, c, H, Window);
        g.put(bottom, c, H, Window);
    }
    for (int r = y + 1; r < bottom; ++r) {
        g.put(r, x, V, Window);
        g.put(r, right, V, Window);
    }
    g.put(y, x, QStringLiteral("\u250c"), Window);
    g.put(y, right, QStringLiteral("\u2510"), Window);
    g.put(bottom, x, QStringLiteral("\u2514"), Window);
    g.put(bottom, right, QStringLiteral("\u2518"), Window);
    if (!TLinDialog::isBlank(w.Title)) {
        const QString title = TextWidth::printable(w.Title);
        // The 4 cells are the two tee glyphs and the two spaces around the title. A 10-cell title
        // in a 60-cell box puts its left tee at x + 23.
        const int at = x + qMax(0, (width - TextWidth::cells(title) - 4) / 2);
        g.put(y, at, QStringLiteral("\u2524"), Window);
        g.put(y, at + 1, QStringLiteral(" "), Window);
        // The title is clipped before the top-right corner. taken is the number of cells it used,
        // which places the closing space and tee.
        const int taken = g.print(y, at + 2, title, TitleLook, qMax(0, right - at - 2));
        g.put(y, at + 2 + taken, QStringLiteral(" "), Window);
        g.put(y, at + 3 + taken, QStringLiteral("\u251c"), Window);
    }

    const TDialogKind kind = w.kind();
    const int textWidth = qMax(1, width - 4);
    auto printText = [&](const QStringList &lines, int row, int count) {
        for (int i = 0; i < count && i < lines.size(); ++i)
            g.print(row + i, x + 2, lines[i], Window, textWidth);
    };
    // Text boxes show their lines unwrapped and only made printable; every other kind wraps its
    // text to the inner width.
    QStringList lines = kind == TDialogKind::TextBox ? QStringList() : wrap(w.DialogText, textWidth);
    if (kind == TDialogKind::TextBox) {
        for (const QString &l : w.DialogText)
            lines << TextWidth::printable(l);
    }
    // An empty dialog text wraps to one empty line, which is dropped here so it takes no row.
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    const int buttonRow = y + height - 3;

    if (isList(kind)) {
        const int list = listHeight(w);
        const int room = height - list - 6;
        // At most room - 1 text lines are shown. When room is at least 1, the row after them stays
        // blank and the list starts below it.
        const int shown = qMin(int(lines.size()), qMax(0, room - 1));
        printText(lines, y + 1, shown);
        const int top = y + 1 + shown + (room >= 1 ? 1 : 0);
        drawList(g, w, top, x, width, list);
    } else if (hasEntry(kind)) {
        const int shown = qMin(int(lines.size()), qMax(0, height - 7));
        printText(lines, y + 1, shown);
        const int row = y + 1 + shown + 1;
        // A password box shows a star for each character.
        const QString initial = kind == TDialogKind::Password ? QString(w.IniText.size(), QLatin1Char('*'))
                                                              : TextWidth::printable(w.IniText);
        // The entry row is filled with underscores over textWidth cells. The initial value is then
        // printed over them, clipped to the same width.
        g.fill(row, x + 2, textWidth, 1, Entry);
        for (int c = x + 2; c < x + 2 + textWidth; ++c)
            g.put(row, c, QStringLiteral("_"), Entry);
        g.print(row, x + 2, initial, Entry, textWidth);
    } else if (kind == TDialogKind::Gauge) {
        const int shown = qMin(int(lines.size()), qMax(0, height - 6));
        printText(lines, y + 1, shown);
        const int barWidth = qMax(0, width - 6);
        // Example: width 60 gives a 54-cell bar. percent is clamped to 0..100 first, and 40 then
        // fills 54 * 40 / 100 = 21 cells.
        const int full = barWidth * qBound(0, percent, 100) / 100;
        g.fill(buttonRow, x + 3, barWidth, 1, BarEmpty);
        g.fill(buttonRow, x + 3, full, 1, BarFull);
        // whiptail right-aligns the number in three cells: "  0%", " 40%".
        const QString label = QStringLiteral("%1%").arg(percent, 3);
        // The label is centred on the bar: " 40%" starts at x + 3 + (54 - 4 + 1) / 2 = x + 28.
        // Each of its cells takes the filled look when it lies inside the filled part.
        const int at = x + 3 + (barWidth - TextWidth::cells(label) + 1) / 2;
        for (int i = 0; i < label.size(); ++i)
            g.put(buttonRow, at + i, label.mid(i, 1), at + i < x + 3 + full ? BarFull : BarEmpty);
    } else {
        // Other kinds, such as message and yes/no boxes, print their text from the second row
        // inside the box.
        printText(lines, y + 2, qMax(0, height - 6));
    }
    // Buttons go on the third row from the bottom border. The gauge bar uses the same row, and a
    // gauge has no buttons.
    drawButtons(g, w, buttonRow, x, width);
}

TCellGrid draw(const TLinDialog &widget, int columns, int rows, TPlacement placement, int percent)
{
    TCellGrid grid(columns, rows);
    // The back title is also printed here, before the box. Then the box covers it wherever they
    // overlap, until the back title is printed once more below.
    drawScreen(grid, widget.MainTitle);
    const QRect box = boxCells(widget, columns, rows, placement);
    drawBoxAt(grid, widget, box.top(), box.left(), percent);
    // The back title is printed last: a box in the top-left corner lies
    // under it.
    drawBackTitle(grid, widget.MainTitle);
    return grid;
}

} // namespace WhiptailCells
