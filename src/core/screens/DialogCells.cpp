#include "DialogCells.h"

#include "DialogWidget.h"
#include "ScreenGeometry.h"
#include "TextWidth.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>

namespace DialogCells {

namespace {

// dialog's default colours: palette index, then bold.
constexpr TCellLook Body{0, 7, false};
constexpr TCellLook BorderLit{7, 7, true};   // top and left edges
constexpr TCellLook BorderDark{0, 7, false}; // bottom and right edges
constexpr TCellLook TitleLook{4, 7, true};
constexpr TCellLook TagFirst{1, 7, false};
constexpr TCellLook TagRest{4, 7, true};
constexpr TCellLook ChosenTagFirst{1, 4, true};
constexpr TCellLook ChosenTagRest{3, 4, true};
constexpr TCellLook ChosenText{7, 4, true};
constexpr TCellLook ChosenMark{7, 4, true};
constexpr TCellLook Arrow{2, 7, true};
constexpr TCellLook Percent{4, 7, true};
constexpr TCellLook ButtonEdge{7, 4, true};
constexpr TCellLook ButtonLabel{3, 4, true};
constexpr TCellLook ButtonKey{7, 4, true};
constexpr TCellLook IdleEdge{0, 7, false};
constexpr TCellLook IdleLabel{0, 7, true};
constexpr TCellLook IdleKey{1, 7, false};
constexpr TCellLook FieldChosen{7, 4, true};
constexpr TCellLook FieldIdle{7, 6, true};
constexpr TCellLook FieldFixed{6, 7, true};

const QString H = QStringLiteral("\u2500");
const QString V = QStringLiteral("\u2502");

using DialogKind::isList;

struct Button {
    QString label;
    const char *name; // as --default-button names it
};

// The buttons in dialog's order: OK (or Yes), Extra, Cancel (or No), Help.
QList<Button> buttonsOf(const TLinDialog &w)
{
    const auto button = [&w](TDialogOptionId labelOption, const char *fallback, const char *name) {
        const QString own = w.text(labelOption);
        const bool blank = TLinDialog::isBlank(own) || !w.hasOption(labelOption);
        return Button{blank ? QString::fromLatin1(fallback) : own, name};
    };
    const TDialogKindInfo &k = w.info();
    // A program's output shows no button while the program runs.
    if (w.kind() == TDialogKind::ProgramBox)
        return {};
    if (w.kind() == TDialogKind::TextBox || w.kind() == TDialogKind::TailBox)
        return k.buttonBar.isEmpty() ? QList<Button>{} : QList<Button>{{QStringLiteral("EXIT"), "ok"}};
    const bool yesNo = k.groups & DialogOptionGroup::YesNo;
    if (!yesNo && !(k.groups & DialogOptionGroup::Ok))
        return {};
    QList<Button> out;
    out << (yesNo ? button(TDialogOptionId::YesLabel, "Yes", "yes") : button(TDialogOptionId::OkLabel, "OK", "ok"));
    // An input menu's Rename is dialog's extra button, always there.
    if (w.kind() == TDialogKind::InputMenu)
        out << button(TDialogOptionId::ExtraLabel, "Rename", "extra");
    else if (w.hasOption(TDialogOptionId::ExtraButton) && w.flag(TDialogOptionId::ExtraButton))
        out << button(TDialogOptionId::ExtraLabel, "Extra", "extra");
    if (yesNo)
        out << button(TDialogOptionId::NoLabel, "No", "no");
    else if ((k.groups & DialogOptionGroup::Cancel) && !w.flag(TDialogOptionId::NoCancel))
        out << button(TDialogOptionId::CancelLabel, "Cancel", "cancel");
    if (w.hasOption(TDialogOptionId::HelpButton) && w.flag(TDialogOptionId::HelpButton))
        out << button(TDialogOptionId::HelpLabel, "Help", "help");
    return out;
}

// A frame's edges: the top and left in one look, the bottom and right in
// the other (a raised box, or a sunken list).
void frame(TCellGrid &g, int top, int left, int height, int width, const TCellLook &lit, const TCellLook &dark)
{
    const int right = left + width - 1;
    const int bottom = top + height - 1;
    for (int x = left + 1; x < right; ++x) {
        g.put(top, x, H, lit);
        g.put(bottom, x, H, dark);
    }
    for (int y = top + 1; y < bottom; ++y) {
        g.put(y, left, V, lit);
        g.put(y, right, V, dark);
    }
    g.put(top, left, QStringLiteral("\u250c"), lit);
    g.put(top, right, QStringLiteral("\u2510"), dark);
    g.put(bottom, left, QStringLiteral("\u2514"), lit);
    g.put(bottom, right, QStringLiteral("\u2518"), dark);
}

bool isForm(TDialogKind k)
{
    return k == TDialogKind::Form || k == TDialogKind::PasswordForm || k == TDialogKind::MixedForm;
}

bool lettersChoose(TDialogKind k)
{
    return DialogKind::info(k).look & DialogLook::LettersChoose;
}

// The buttons' cells: each as wide as the longest label, and a short one
// widened to five or six cells so that it centres evenly.
int buttonCells(const QList<Button> &buttons)
{
    int longest = 0;
    for (const Button &b : buttons)
        longest = qMax(longest, TextWidth::cells(b.label));
    if (longest < 5)
        longest = longest % 2 ? 5 : 6;
    return longest;
}

bool widensForButtons(TDialogKind k)
{
    return DialogKind::info(k).look & DialogLook::WidensForButtons;
}

// Writes cells one after the other as dialog writes into the box's window:
// past the window's right edge the text goes on at its left edge a row
// lower (a wide character that does not fit leaves a blank), and nothing
// is written past the window's last cell.
class TWindowPen
{
public:
    TWindowPen(TCellGrid &g, QPoint at, int left, int width, int bottom)
        : m_g(g), m_at(at), m_left(left), m_right(left + width), m_bottom(bottom)
    {
    }
    void write(const QString &text, const TCellLook &look)
    {
        for (const TextWidth::TCell &c : TextWidth::layout(text))
            put(c.text, c.width, look);
    }
    // Where the cell went.
    QPoint put(const QString &cell, int cells, const TCellLook &look)
    {
        if (m_at.y() > m_bottom)
            return m_at;
        if (m_at.x() + cells > m_right) {
            m_g.print(m_at.y(), m_at.x(), QStringLiteral(" "), look, 1);
            next();
        }
        const QPoint at = m_at;
        if (m_at.y() > m_bottom || m_at.x() + cells > m_right)
            return at;
        m_g.print(m_at.y(), m_at.x(), cell, look, cells);
        m_at.rx() += cells;
        if (m_at.x() >= m_right)
            next();
        return at;
    }

private:
    void next()
    {
        m_at = QPoint(m_left, m_at.y() + 1);
    }
    TCellGrid &m_g;
    QPoint m_at;
    const int m_left, m_right, m_bottom;
};

// The buttons spread over the box; the default button is the chosen one.
// Those that do not fit run on over the box's edges as dialog writes them:
// one that starts just past the right edge is written where the one before
// left the cursor (on its key), one that starts farther is not written.
void drawButtons(TCellGrid &g, int row, int left, int width, const TLinDialog &w)
{
    const QList<Button> buttons = buttonsOf(w);
    if (buttons.isEmpty())
        return;
    const TDialogKind kind = w.kind();
    const int longest = buttonCells(buttons);
    const QString wanted = w.text(TDialogOptionId::DefaultButton).trimmed().toLower();
    int chosenIndex = 0;
    for (int i = 0; i < int(buttons.size()); ++i) {
        if (w.hasOption(TDialogOptionId::DefaultButton) && wanted == QLatin1String(buttons[i].name))
            chosenIndex = i;
    }
    const int n = int(buttons.size());
    const int each = longest + 2;
    const int gap = qMax(0, (width - n * each) / (n + 3));
    int x = left + qMax(1, 2 * gap);
    // A list widget's letters choose items, so its buttons show no key.
    const bool keys = !lettersChoose(kind);
    // In a form or an edit box the focus is in the fields, not on a button.
    const bool focusOnButton = !isForm(kind) && kind != TDialogKind::EditBox;
    QPoint cursor(-1, -1);
    for (int i = 0; i < n; ++i, x += each + qMax(1, gap)) {
        if (x > left + width || (x == left + width && cursor.x() < 0))
            break;
        const bool chosen = i == chosenIndex && focusOnButton;
        const TCellLook label = chosen ? ButtonLabel : IdleLabel;
        const QString text = TextWidth::printable(buttons[i].label);
        const int pad = qMax(0, (longest - TextWidth::cells(text)) / 2);
        TWindowPen pen(g, x < left + width ? QPoint(x, row) : cursor, left, width, row + 1);
        pen.write(QStringLiteral("<"), chosen ? ButtonEdge : IdleEdge);
        pen.write(QString(pad, QLatin1Char(' ')), label);
        // The key is the label's first capital letter; the cursor stays on
        // it, or on the label's start when there is none.
        bool keyTaken = false;
        bool first = true;
        for (const TextWidth::TCell &c : TextWidth::layout(text)) {
            const QChar ch = c.text.at(0);
            const bool key = !keyTaken && ch >= QLatin1Char('A') && ch <= QLatin1Char('Z');
            const QPoint at = pen.put(c.text, c.width, key && keys ? (chosen ? ButtonKey : IdleKey) : label);
            if (first || key)
                cursor = at;
            keyTaken = keyTaken || key;
            first = false;
        }
        pen.write(QString(qMax(0, longest - pad - TextWidth::cells(text)), QLatin1Char(' ')), label);
        pen.write(QStringLiteral(">"), chosen ? ButtonEdge : IdleEdge);
    }
}

// The list of a menu, check list or radio list inside its sunken frame; the
// first item is the chosen one.
void drawList(TCellGrid &g, const TLinDialog &w, int top, int left, int height, int width)
{
    if (height < 2 || width < 2)
        return;
    frame(g, top, left, height, width, BorderDark, BorderLit);
    const int innerLeft = left + 1;
    const int inner = width - 2;
    const int rows = height - 2;
    const int items = int(w.Items_id.size());
    const bool marks = w.kind() != TDialogKind::Menu;
    int tagWidth = 0, textWidth = 0;
    for (int i = 0; i < items; ++i) {
        tagWidth = qMax(tagWidth, TextWidth::cells(w.Items_id[i]));
        textWidth = qMax(textWidth, TextWidth::cells(w.Items.value(i)));
    }
    const int markWidth = marks ? 4 : 0;
    const int content = markWidth + tagWidth + 2 + textWidth;
    const int start = innerLeft + qMax(0, (inner - content) / 2);
    const int edge = innerLeft + inner;
    auto room = [&](int at) { return qMax(0, edge - at); };
    for (int i = 0; i < items && i < rows; ++i) {
        const int row = top + 1 + i;
        const bool chosen = i == 0;
        int x = start;
        if (marks) {
            const bool on = w.RChecked.value(i) == QLatin1String("1");
            const QString mark = w.kind() == TDialogKind::CheckList
                                     ? (on ? QStringLiteral("[*]") : QStringLiteral("[ ]"))
                                     : (on ? QStringLiteral("(*)") : QStringLiteral("( )"));
            g.print(row, x, mark, chosen ? ChosenMark : Body, room(x));
            x += markWidth;
        }
        const QString tag = TextWidth::printable(w.Items_id[i]);
        const QList<TextWidth::TCell> tagCells = TextWidth::layout(tag);
        if (!tagCells.isEmpty()) {
            const int firstWidth = g.print(row, x, tagCells.first().text, chosen ? ChosenTagFirst : TagFirst, room(x));
            if (firstWidth > 0)
                g.print(row, x + firstWidth, tag.mid(tagCells.first().text.size()), chosen ? ChosenTagRest : TagRest,
                        room(x + firstWidth));
        }
        x += tagWidth + 2;
        g.print(row, x, w.Items.value(i), chosen ? ChosenText : Body, room(x));
    }
    if (items > rows) {
        // More below: an arrow and how much of the list shows.
        const int bottom = top + height - 1;
        // Under the tags of a check or radio list, near the left of a menu.
        const int arrow = marks ? start + markWidth : innerLeft + 4;
        g.print(bottom, arrow, QStringLiteral("\u2193(+)"), Arrow, qMax(0, left + width - 1 - arrow));
        const QString percent = QString::number(100 * rows / items) + QLatin1Char('%');
        const int at = left + width - 6 - TextWidth::cells(percent);
        if (at > left)
            g.print(bottom, at, percent, Percent, left + width - 1 - at);
    }
}

// A sunken frame as a list's: dark top and left, lit bottom and right.
void sunken(TCellGrid &g, int top, int left, int height, int width)
{
    frame(g, top, left, height, width, BorderDark, BorderLit);
}

// A tag or item text: the first cell in the key look, the rest in the other.
void printKeyed(TCellGrid &g, int row, int x, const QString &text, bool chosen, int room)
{
    const QString t = TextWidth::printable(text);
    const QList<TextWidth::TCell> cells = TextWidth::layout(t);
    if (cells.isEmpty() || room <= 0)
        return;
    const int first = g.print(row, x, cells.first().text, chosen ? ChosenTagFirst : TagFirst, room);
    if (first > 0)
        g.print(row, x + first, t.mid(cells.first().text.size()), chosen ? ChosenTagRest : TagRest,
                qMax(0, room - first));
}

// The form area: labels in the box's colours, the first editable field in
// the chosen look, the others lighter, read-only ones in their own; what a
// password form (or a hidden field) holds shows as nothing, or one "*" a
// character with --insecure.
void drawForm(TCellGrid &g, const TLinDialog &w, int top, int left, int height, int width)
{
    if (height < 2 || width < 2)
        return;
    sunken(g, top, left, height, width);
    const TDialogKind kind = w.kind();
    const int edge = left + width - 1;
    auto room = [&](int at) { return qMax(0, edge - at); };
    const bool insecure = w.hasOption(TDialogOptionId::Insecure) && w.flag(TDialogOptionId::Insecure);
    bool chosenTaken = false;
    for (const TDialogField &f : w.Fields) {
        const int row = top + f.row;
        if (row <= top || row >= top + height - 1 || f.column < 1)
            continue;
        g.print(row, left + f.column, TextWidth::printable(f.label), Body, room(left + f.column));
        const bool mixed = kind == TDialogKind::MixedForm;
        const bool readOnly = f.readOnly || (!mixed && f.length <= 0);
        const bool hidden = !readOnly && (kind == TDialogKind::PasswordForm || (mixed && f.hidden));
        QString shown = TextWidth::printable(f.value);
        const int length = readOnly && f.length == 0 && !mixed ? TextWidth::cells(shown)
                                                               : qMax(mixed ? 1 : 0, qAbs(f.length));
        const TCellLook look = readOnly ? FieldFixed : chosenTaken ? FieldIdle : FieldChosen;
        if (!readOnly)
            chosenTaken = true;
        if (hidden && !insecure)
            continue;
        if (hidden)
            shown = QString(shown.size(), QLatin1Char('*'));
        const int at = left + fieldColumn(f);
        const int cells = qMin(length, room(at));
        const int used = g.print(row, at, shown, look, cells);
        if (used < cells)
            g.print(row, at + used, QString(cells - used, QLatin1Char(' ')), look, cells - used);
    }
}

// Under a list longer than its frame: an arrow at `arrow` and how much of
// the list shows, on the frame's bottom edge (its right end at `right`).
void moreBelow(TCellGrid &g, int bottom, int arrow, int left, int right, int shown, int all)
{
    g.print(bottom, arrow, QStringLiteral("\u2193(+)"), Arrow, qMax(0, right - arrow));
    if (right - 8 > left && all > 0)
        g.print(bottom, right - 8, QString::number(100 * shown / all) + QLatin1Char('%'), Percent, 4);
}

// A tree: each item's state mark, a line a level of depth, its text; the
// whole centred in the frame, the first item chosen.
void drawTree(TCellGrid &g, const TLinDialog &w, int top, int left, int height, int width)
{
    if (height < 2 || width < 2)
        return;
    sunken(g, top, left, height, width);
    const int innerLeft = left + 1;
    const int inner = width - 2;
    const int items = int(w.Items_id.size());
    // dialog centres the widest text as if it stood at the deepest level.
    int widestText = 0, deepest = 0;
    for (int i = 0; i < items; ++i) {
        widestText = qMax(widestText, TextWidth::cells(w.Items.value(i)));
        deepest = qMax(deepest, w.Depth.value(i).toInt());
    }
    const int widest = widestText + 3 * deepest;
    const int start = innerLeft + qMax(0, (inner - 4 - widest) / 2);
    const int edge = innerLeft + inner;
    auto room = [&](int at) { return qMax(0, edge - at); };
    for (int i = 0; i < items && i < height - 2; ++i) {
        const int row = top + 1 + i;
        const bool chosen = i == 0;
        const bool on = w.RChecked.value(i) == QLatin1String("1");
        g.print(row, start, on ? QStringLiteral("(*)") : QStringLiteral("( )"), chosen ? ChosenMark : Body, room(start));
        int x = start + 4;
        for (int d = 0; d < w.Depth.value(i).toInt(); ++d, x += 3)
            g.print(row, x, V, Body, room(x));
        printKeyed(g, row, x, w.Items.value(i), chosen, room(x));
    }
    if (items > height - 2)
        moreBelow(g, top + height - 1, start + 4, left, left + width - 1, height - 2, items);
}

// A build list: the items not chosen in the left pane, the chosen ones in
// the right, each pane half the box. The texts of both panes start at one
// column, set by the widest text; the first item of the left pane is the
// chosen one (of the right pane when the left is empty).
void drawBuildList(TCellGrid &g, const TLinDialog &w, int top, int left, int height, int boxWidth)
{
    const int pane = (boxWidth - 4) / 2;
    if (height < 2 || pane < 2)
        return;
    const int inner = pane - 2;
    int widest = 0;
    bool leftEmpty = true;
    for (qsizetype i = 0; i < w.Items_id.size(); ++i) {
        widest = qMax(widest, TextWidth::cells(w.Items.value(i)));
        if (w.RChecked.value(i) != QLatin1String("1"))
            leftEmpty = false;
    }
    const int offset = qMax(0, inner - widest - 6) / 2;
    const int lefts[2] = {left, left + pane + 1};
    const int focus = leftEmpty ? 1 : 0;
    for (int side = 0; side < 2; ++side) {
        sunken(g, top, lefts[side], height, pane);
        const int innerLeft = lefts[side] + 1;
        const int edge = innerLeft + inner;
        const int x = innerLeft + offset;
        int row = top + 1;
        for (qsizetype i = 0; i < w.Items_id.size() && row < top + height - 1; ++i) {
            const bool on = w.RChecked.value(i) == QLatin1String("1");
            if (on != (side == 1))
                continue;
            printKeyed(g, row, x, w.Items.value(i), side == focus && row == top + 1, qMax(0, edge - x));
            ++row;
        }
    }
    // When the list starts with a chosen item, dialog marks the left pane
    // as scrolled: an up arrow over its texts and a full percentage under
    // them, the down arrow's place left as edge.
    if (leftEmpty || w.RChecked.value(0) != QLatin1String("1"))
        return;
    const int right = left + pane - 1;
    const int bottom = top + height - 1;
    const int arrow = left + 1 + offset + 4;
    g.print(top, arrow, QStringLiteral("\u2191(-)"), Arrow, qMax(0, right - arrow));
    if (right - 8 > left)
        g.print(bottom, right - 8, QStringLiteral("100%"), Percent, 4);
    for (int c = arrow; c < arrow + 4 && c < right; ++c)
        g.put(bottom, c, H, BorderLit);
}

// An input menu: each item three rows, its tag and its text in a box of its
// own; the first item chosen, its three rows in the chosen colours.
void drawInputMenu(TCellGrid &g, const TLinDialog &w, int top, int left, int height, int width)
{
    if (height < 2 || width < 2)
        return;
    sunken(g, top, left, height, width);
    const int innerLeft = left + 1;
    const int inner = width - 2;
    int tagWidth = 0;
    for (const QString &t : w.Items_id)
        tagWidth = qMax(tagWidth, TextWidth::cells(TextWidth::printable(t)));
    const int boxLeft = innerLeft + tagWidth + 2;
    const int boxWidth = inner - (tagWidth + 2) - 1;
    if (boxWidth < 2)
        return;
    for (qsizetype i = 0; i < w.Items_id.size(); ++i) {
        const int row = top + 1 + 3 * int(i);
        if (row + 2 >= top + height - 1)
            break;
        const bool chosen = i == 0;
        const TCellLook look = chosen ? ChosenText : Body;
        for (int r = row; r < row + 3; ++r)
            g.paint(r, innerLeft, inner, look);
        frame(g, row, boxLeft, 3, boxWidth, look, look);
        printKeyed(g, row + 1, innerLeft, w.Items_id[i], chosen, boxLeft - innerLeft);
        g.print(row + 1, boxLeft + 1, w.Items.value(i), look, boxWidth - 2);
    }
    const int items = int(w.Items_id.size());
    const int shown = (height - 2) / 3;
    if (items > shown)
        moreBelow(g, top + height - 1, left + 5, left, left + width - 1, shown, items);
}

// The body under the text of the kinds drawn here: its frame and content.
void drawKindBody(TCellGrid &g, const TLinDialog &w, int row, int x, int textEnd, int width)
{
    switch (w.kind()) {
    case TDialogKind::Form:
    case TDialogKind::PasswordForm:
    case TDialogKind::MixedForm:
        drawForm(g, w, row, x + 2, textEnd - row, width - 4);
        break;
    case TDialogKind::TreeView:
        drawTree(g, w, row, x + 1, textEnd - row, width - 2);
        break;
    case TDialogKind::BuildList:
        drawBuildList(g, w, row, x + 2, textEnd - row, width);
        break;
    case TDialogKind::InputMenu:
        drawInputMenu(g, w, row, x + 2, textEnd - row, width - 4);
        break;
    default:
        break;
    }
}

// ---- the input, choice, progress and file kinds ----------------------------

constexpr TCellLook Bar{4, 7, true, false, true}; // the filled part of a bar
constexpr TCellLook BarText{4, 7, true};
constexpr TCellLook Chosen{7, 4, true};

// The one-line field of an input or password box, sunken, over the
// separator; what it shows starts at its left.
void drawField(TCellGrid &g, int row, int left, int width, const QString &shown)
{
    if (width < 3)
        return;
    frame(g, row, left, 3, width, BorderDark, BorderLit);
    g.print(row + 1, left + 1, TextWidth::printable(shown), Body, width - 2);
}

void drawInput(TCellGrid &g, const TLinDialog &w, int y, int x, int, int width)
{
    QString shown = w.IniText;
    // dialog shows a password box's initial text as stars when insecure, else not at all.
    if (w.kind() == TDialogKind::Password)
        shown = w.flag(TDialogOptionId::Insecure) ? QString(TextWidth::cells(w.IniText), QLatin1Char('*')) : QString();
    // Right under the text, over the separator where the box is too low.
    QStringList text = wrap(w.DialogText, qMax(1, width - 4));
    if (text.size() == 1 && text.first().isEmpty())
        text.clear();
    drawField(g, y + 1 + int(text.size()), x + 2, width - 4, shown);
}

// A raised bar, its first `filled` cells in the bar's look, the label
// centred over it.
void drawBar(TCellGrid &g, int row, int left, int width, int filled, const QString &label)
{
    if (width < 3)
        return;
    frame(g, row, left, 3, width, BorderLit, BorderDark);
    const int inner = width - 2;
    const int at = left + 1 + qMax(0, (inner - TextWidth::cells(label)) / 2);
    g.print(row + 1, at, label, BarText, left + width - 1 - at);
    g.paint(row + 1, left + 1, qBound(0, filled, inner), Bar);
}

void drawGauge(TCellGrid &g, const TLinDialog &w, int y, int x, int height, int width)
{
    if (height < 5)
        return;
    const int percent = qBound(0, w.number(TDialogOptionId::Percent), 100);
    const int inner = width - 8;
    drawBar(g, y + height - 4, x + 3, width - 6, percent * inner / 100, QString::asprintf("%3d%%", percent));
}

// The whole time still to wait, counted down from the full bar.
void drawPause(TCellGrid &g, const TLinDialog &w, int y, int x, int height, int width)
{
    if (height < 7)
        return;
    drawBar(g, y + height - 6, x + 3, width - 6, width - 8,
            QString::asprintf("%3d", qMax(0, w.number(TDialogOptionId::Seconds))));
}

// A range of few values gives each value the same whole cells, the bar
// narrowed and centred to fit them; a longer one spreads over the room.
void drawRange(TCellGrid &g, const TLinDialog &w, int y, int x, int height, int width)
{
    const int low = qMin(w.number(TDialogOptionId::RangeMin), w.number(TDialogOptionId::RangeMax));
    const int high = qMax(w.number(TDialogOptionId::RangeMin), w.number(TDialogOptionId::RangeMax));
    const int value = qBound(low, w.number(TDialogOptionId::RangeValue), high);
    const int room = width - 6;
    const qint64 values = qint64(high) - low + 1;
    int inner = room;
    int filled = 0;
    if (values <= room) {
        const int each = room / int(values);
        inner = int(values) * each;
        filled = (value - low + 1) * each;
    } else {
        filled = qMax<qint64>(1, (qint64(value - low) * room + (high - low) - 1) / (high - low));
    }
    const int left = x + 2 + (room - inner) / 2;
    const int row = y + height - 6;
    if (inner < 1 || row <= y)
        return;
    frame(g, row, left, 3, inner + 2, BorderLit, BorderDark);
    const int digits = qMax(QString::number(low).size(), QString::number(high).size());
    const QString label = QString::number(value).rightJustified(digits);
    const int at = x + (width - digits) / 2 - 2;
    g.print(row + 1, at, label, BarText, qMax(0, left + inner + 1 - at));
    g.paint(row + 1, left + 1, qBound(0, filled, inner), Bar);
}

// Three two-digit fields joined by ":", centred above a blank row.
void drawTime(TCellGrid &g, const TLinDialog &w, int y, int x, int height, int width)
{
    const QTime now = QTime::currentTime();
    const int parts[] = {w.number(TDialogOptionId::Hour) < 0 ? now.hour() : w.number(TDialogOptionId::Hour),
                         w.number(TDialogOptionId::Minute) < 0 ? now.minute() : w.number(TDialogOptionId::Minute),
                         w.number(TDialogOptionId::Second) < 0 ? now.second() : w.number(TDialogOptionId::Second)};
    const int row = y + height - 7;
    if (row <= y)
        return;
    int left = x + qMax(1, (width - 16) / 2);
    for (int i = 0; i < 3; ++i) {
        frame(g, row, left, 3, 4, BorderDark, BorderLit);
        g.print(row + 1, left + 1, QString::asprintf("%02d", parts[i] % 100), Body, 2);
        if (i < 2)
            g.put(row + 1, left + 4, QStringLiteral(":"), Body);
        left += 5;
    }
}

// Month and year fields over a month's grid of days: the week's number,
// then Sunday to Saturday; the chosen day marked.
void drawCalendar(TCellGrid &g, const TLinDialog &w, int y, int x, int height, int width)
{
    const QDate today = QDate::currentDate();
    const int year = w.number(TDialogOptionId::Year) < 0 ? today.year() : w.number(TDialogOptionId::Year);
    const int month = qBound(1, w.number(TDialogOptionId::Month) < 0 ? today.month() : w.number(TDialogOptionId::Month), 12);
    const QDate first(year, month, 1);
    const int day = qBound(1, w.number(TDialogOptionId::Day) < 0 ? today.day() : w.number(TDialogOptionId::Day),
                           first.isValid() ? first.daysInMonth() : 28);
    const int sep = y + height - 3;
    // dialog grows a lower box to hold these; the designer leaves them out.
    if (sep - 13 <= y)
        return;
    const int left = x + 3;
    const int gridWidth = width - 6;
    const int half = gridWidth / 2;
    g.print(sep - 13, left, QStringLiteral("Month"), Body, gridWidth);
    g.print(sep - 13, left + half, QStringLiteral("Year"), Body, gridWidth - half);
    frame(g, sep - 12, left, 3, half, BorderLit, BorderDark);
    frame(g, sep - 12, left + half, 3, gridWidth - half, BorderLit, BorderDark);
    const QString monthName = first.isValid() ? QLocale::c().standaloneMonthName(month) : QString();
    g.print(sep - 11, left + 1, monthName, Body, half - 2);
    g.print(sep - 11, left + half + 1, QString::number(year), Body, gridWidth - half - 2);
    const int top = sep - 9;
    frame(g, top, left, 9, gridWidth, BorderLit, BorderDark);
    g.print(top, left + 6, QStringLiteral("\u2191(-)"), Arrow, gridWidth - 7);
    g.print(top + 8, left + 6, QStringLiteral("\u2193(+)"), Arrow, gridWidth - 7);
    g.print(top + 1, left + 1, QStringLiteral("    Sun Mon Tue Wed Thu Fri Sat"), Body, gridWidth - 2);
    if (!first.isValid())
        return;
    const int startColumn = first.dayOfWeek() % 7; // Sunday first
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const int cell = startColumn + d - 1;
        const int row = top + 2 + cell / 7;
        // A row's number is the week of its Monday.
        if (cell % 7 == 0 || d == 1) {
            const QDate monday = first.addDays(7 * (cell / 7) - startColumn + 1);
            g.print(row, left + 1, QString::asprintf("%3d", monday.weekNumber()), Body, gridWidth - 2);
        }
        const int at = left + 6 + 4 * (cell % 7);
        g.print(row, at, QString::asprintf("%2d", d), d == day ? Chosen : Body, left + gridWidth - 1 - at);
    }
}

// The folder list (and the file list of a file choice) over the path field;
// the lists show what the folder holds only where the script runs, so here
// only the two entries every folder has.
void drawPaths(TCellGrid &g, const TLinDialog &w, int y, int x, int height, int width)
{
    const bool files = w.kind() == TDialogKind::FSelect;
    const int sep = y + height - 3;
    const int listHeight = sep - 3 - (y + 2);
    if (sep - 3 <= y + 1)
        return;
    const int all = width - 4;
    const int dirs = files ? all / 2 : all;
    g.print(y + 1, x + 2, QStringLiteral("Directories"), Body, dirs);
    if (files)
        g.print(y + 1, x + 2 + dirs, QStringLiteral("Files"), Body, all - dirs);
    if (listHeight >= 2) {
        frame(g, y + 2, x + 2, listHeight, dirs, BorderDark, BorderLit);
        if (files)
            frame(g, y + 2, x + 2 + dirs, listHeight, all - dirs, BorderDark, BorderLit);
        if (listHeight >= 3)
            g.print(y + 3, x + 3, QStringLiteral("."), Chosen, dirs - 2);
        if (listHeight >= 4)
            g.print(y + 4, x + 3, QStringLiteral(".."), Body, dirs - 2);
    }
    drawField(g, sep - 3, x + 2, all, TLinDialog::isBlank(w.IniText) ? QStringLiteral("./") : w.IniText);
}

// The file's lines in a sunken editor: the cursor's line (the first, even
// of an empty file) in the chosen look, the file's other lines in the
// field look, each across the whole editor; an arrow and how much shows
// when the file is longer.
void drawEdit(TCellGrid &g, const TLinDialog &w, int y, int x, int height, int width)
{
    const int rows = height - 4;
    if (rows < 2 || width < 6)
        return;
    const int left = x + 2;
    const int right = x + width - 3;
    frame(g, y + 1, left, rows, width - 4, BorderDark, BorderLit);
    const int shown = rows - 2;
    const int lines = int(w.DialogText.size());
    for (int i = 0; i < shown; ++i) {
        if (i > 0 && i >= lines)
            break;
        const TCellLook look = i == 0 ? Chosen : FieldIdle;
        g.fill(y + 2 + i, left + 1, width - 6, 1, look);
        g.print(y + 2 + i, left + 1, TextWidth::printable(w.DialogText.value(i)), look, width - 6);
    }
    if (lines <= shown)
        return;
    moreBelow(g, y + rows, left + 5, left, right, shown, lines);
}

// A program's output: the text, a rule under it, the output below.
void drawProgram(TCellGrid &g, const TLinDialog &w, int y, int x, int height, int width)
{
    Q_UNUSED(height);
    if (std::all_of(w.DialogText.begin(), w.DialogText.end(), TLinDialog::isBlank))
        return;
    const int rule = y + 1 + int(wrap(w.DialogText, qMax(1, width - 4)).size());
    for (int c = x + 1; c < x + width - 1; ++c)
        g.put(rule, c, H, Body);
}

using FieldDrawer = void (*)(TCellGrid &g, const TLinDialog &w, int y, int x, int height, int width);
const std::pair<TDialogKind, FieldDrawer> kFieldDrawers[] = {
    {TDialogKind::Input, drawInput},     {TDialogKind::Password, drawInput},
    {TDialogKind::Gauge, drawGauge},     {TDialogKind::Pause, drawPause},
    {TDialogKind::RangeBox, drawRange},  {TDialogKind::TimeBox, drawTime},
    {TDialogKind::Calendar, drawCalendar}, {TDialogKind::FSelect, drawPaths},
    {TDialogKind::DSelect, drawPaths},   {TDialogKind::EditBox, drawEdit},
    {TDialogKind::ProgramBox, drawProgram}, {TDialogKind::ProgressBox, drawProgram},
};

void drawFields(TCellGrid &g, const TLinDialog &w, int y, int x, int height, int width)
{
    for (const auto &[kind, draw] : kFieldDrawers) {
        if (kind == w.kind())
            draw(g, w, y, x, height, width);
    }
}

bool showsNoText(TDialogKind k)
{
    return DialogKind::info(k).look & DialogLook::ShowsNoText;
}

} // namespace

QRect boxCells(const TLinDialog &w)
{
    int width = ScreenGeometry::column(w.Width);
    if (widensForButtons(w.kind())) {
        const QList<Button> buttons = buttonsOf(w);
        if (!buttons.isEmpty())
            width = qMax(width, int(buttons.size()) * (buttonCells(buttons) + 2) + 4);
    }
    return QRect(ScreenGeometry::column(w.Left), ScreenGeometry::rows(w.Top), width, ScreenGeometry::rows(w.Height));
}

QRect shadowedCells(const TLinDialog &w)
{
    const QRect box = boxCells(w);
    return w.flag(TDialogOptionId::No_shadow) ? box : box.adjusted(0, 0, 2, 1);
}

namespace {
QStringList shownLines(const TLinDialog &w, int width)
{
    QStringList lines;
    if (w.kind() == TDialogKind::TextBox || w.kind() == TDialogKind::TailBox) {
        for (const QString &l : w.DialogText)
            lines << TextWidth::printable(l);
    } else if (!showsNoText(w.kind())) {
        lines = wrap(w.DialogText, width);
    }
    // An empty text shows no row.
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    return lines;
}
} // namespace

int textRows(const TLinDialog &w)
{
    return int(shownLines(w, qMax(1, boxCells(w).width() - 4)).size());
}

int fieldColumn(const TDialogField &f)
{
    return f.column + TextWidth::cells(TextWidth::printable(f.label)) + 1;
}

int innerRows(const TLinDialog &w)
{
    // Top edge, the text, the frame's two edges, separator, buttons, bottom edge.
    return qMax(1, boxCells(w).height() - 6 - textRows(w));
}

QStringList wrap(const QStringList &text, int width)
{
    QStringList out;
    for (const QString &typed : text) {
        const QString line = TextWidth::printable(typed);
        QString current;
        bool started = false;
        for (const QString &word : line.split(QLatin1Char(' '))) {
            const QString candidate = started ? current + QLatin1Char(' ') + word : word;
            if (!started || TextWidth::cells(candidate) <= width) {
                current = candidate;
                started = true;
                continue;
            }
            out << current;
            current = word;
        }
        out << current;
    }
    return out;
}

void drawScreen(TCellGrid &grid, const QString &backTitle)
{
    grid.fill(0, 0, grid.columns(), grid.rows(), Screen);
    if (TLinDialog::isBlank(backTitle))
        return;
    grid.print(0, 1, backTitle, Screen, grid.columns() - 2);
    for (int x = 1; x < grid.columns() - 1; ++x)
        grid.put(1, x, H, Screen);
}

void drawBox(TCellGrid &grid, const TLinDialog &widget)
{
    const QRect box = boxCells(widget);
    drawBoxAt(grid, widget, box.top(), box.left());
}

void drawBoxAt(TCellGrid &g, const TLinDialog &w, int y, int x)
{
    const QRect box = boxCells(w);
    const int width = box.width(), height = box.height();
    if (width < 1 || height < 1)
        return;
    if (!w.flag(TDialogOptionId::No_shadow)) {
        for (int row = y + 1; row <= y + height; ++row)
            g.paint(row, x + width, 2, Shadow);
        g.paint(y + height, x + 2, width, Shadow);
    }
    g.fill(y, x, width, height, Body);
    frame(g, y, x, height, width, BorderLit, BorderDark);
    if (!TLinDialog::isBlank(w.Title)) {
        const int at = x + qMax(0, (width - TextWidth::cells(w.Title) - 2) / 2);
        g.print(y, at, w.Title, TitleLook, x + width - at);
    }

    const TDialogKind kind = w.kind();
    const bool buttons = !buttonsOf(w).isEmpty();
    // Rows of the text: under the top border down to the separator (or the
    // bottom border where there are no buttons).
    const int textEnd = buttons ? y + height - 3 : y + height - 1;
    const int textWidth = qMax(1, width - 4);
    const QStringList lines = shownLines(w, textWidth);
    int row = y + 1;
    for (const QString &l : lines) {
        if (row >= textEnd)
            break;
        g.print(row, x + 2, l, Body, qMax(0, width - 3));
        ++row;
    }
    if (isList(kind))
        drawList(g, w, row, x + 2, textEnd - row, width - 4);
    drawKindBody(g, w, row, x, textEnd, width);
    if (buttons && height >= 3) {
        const int sep = y + height - 3;
        for (int c = x + 1; c < x + width - 1; ++c)
            g.put(sep, c, H, BorderLit);
        g.put(sep, x, QStringLiteral("\u251c"), BorderLit);
        g.put(sep, x + width - 1, QStringLiteral("\u2524"), BorderDark);
        drawButtons(g, y + height - 2, x, width, w);
    }
    drawFields(g, w, y, x, height, width);
}

TCellGrid draw(const TLinDialog &widget, int columns, int rows)
{
    TCellGrid grid(columns, rows);
    drawScreen(grid, widget.MainTitle);
    drawBox(grid, widget);
    return grid;
}

} // namespace DialogCells
