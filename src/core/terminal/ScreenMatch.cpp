/*
 * Checks a terminal's painted screen against the cells a design expects there. designedCells turns
 * a page's labels into cells with palette colours and attributes, in printing order so later
 * labels overwrite earlier ones. The list overload of compare checks each designed cell against
 * the terminal cell at its place, and the page overload then sweeps every unclaimed cell for stray
 * text or colour. The grid overload compares a whole drawn TCellGrid. Every check yields
 * TDifference records holding row, column, element, the attribute and both values as text, so
 * unlike values are compared and reported as strings.
 */
#include "ScreenMatch.h"

#include "AnsiCodes.h"
#include "ScreenCells.h"
#include "ScreenElement.h"
#include "ScreenGeometry.h"
#include "ScreenPage.h"
#include "TerminalScreen.h"
#include "TextWidth.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace ScreenMatch {

namespace {

// An SGR colour code as a palette index: 30..37/40..47 the ANSI colours,
// 90..97/100..107 their bright forms, anything else the default.
int paletteIndex(const QString &code, bool background)
{
    // Anything that does not parse as a number gives -1. Example: foreground "91" is outside
    // 30..37 but inside 90..97, so it maps to 91 - 30 - 60 + 8 = 9; background "44" maps to 4.
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    if (!ok)
        return -1;
    const int base = background ? 40 : 30;
    if (n >= base && n <= base + 7)
        return n - base;
    if (n >= base + 60 && n <= base + 67)
        return n - base - 60 + 8;
    return -1;
}

struct Attributes {
    bool bold = false, underline = false, blink = false, reverse = false;
};

// The element's text attribute: the escape introducer, "0", then the codes.
Attributes attributesOf(const QString &field, const TAnsiCodes &codes)
{
    Attributes a;
    // Only the introducer prefix is stripped. The rest is split on codes.sep (or kept whole when
    // sep is empty), and a part sets a flag only when it equals one of the codes exactly, so "0"
    // and colour parts are ignored.
    QString rest = field;
    if (rest.startsWith(codes.esc))
        rest = rest.mid(codes.esc.size());
    const QStringList parts = codes.sep.isEmpty() ? QStringList{rest} : rest.split(codes.sep);
    for (const QString &p : parts) {
        if (p == codes.bold)
            a.bold = true;
        else if (p == codes.underline)
            a.underline = true;
        else if (p == codes.blink)
            a.blink = true;
        else if (p == codes.revers)
            a.reverse = true;
    }
    return a;
}

QString colourName(int index)
{
    // Every negative index prints as "default", so a designed default and a shown default or RGB
    // colour compare equal as text.
    return index < 0 ? QStringLiteral("default") : QString::number(index);
}

QString flag(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

QString TDifference::describe() const
{
    // An empty element marks a stray cell that no label claims.
    return QStringLiteral("row %1 column %2 (%3): %4 designed %5, shown %6")
        .arg(row)
        .arg(column)
        .arg(element.isEmpty() ? QStringLiteral("nothing designed") : element, what,
             designed.isEmpty() ? QStringLiteral("nothing") : designed, shown);
}

QList<TDesignedCell> designedCells(const TmPage &page, const TAnsiCodes &codes)
{
    // Only labels are collected; read fields have no designed text.
    std::vector<const TmText *> labels;
    for (const TmText *t : page.texts()) {
        if (t->isLabel())
            labels.push_back(t);
    }
    // The code prints row by row, left to right.
    std::stable_sort(labels.begin(), labels.end(), [](const TmText *a, const TmText *b) {
        // stable_sort keeps page order among labels at the same row and column, so the later label
        // still wins when both are inserted below.
        const int ra = ScreenGeometry::rows(a->Top), rb = ScreenGeometry::rows(b->Top);
        return ra != rb ? ra < rb : ScreenGeometry::column(a->Left) < ScreenGeometry::column(b->Left);
    });
    // Keyed by (row, column): inserting at a taken key replaces the earlier label's cell, and
    // values() then returns the cells in row, then column, order.
    QMap<QPair<int, int>, TDesignedCell> cells;
    for (const TmText *t : labels) {
        const Attributes a = attributesOf(t->Field, codes);
        const int row = ScreenGeometry::rows(t->Top);
        // A label left of the screen starts at column 0.
        const int start = qMax(0, ScreenGeometry::column(t->Left));
        // Cells by the terminal's width table; what passes the page's edge
        // is not printed.
        for (const TextWidth::TCell &cell : TextWidth::layout(TextWidth::clip(t->Caption, page.columns - start))) {
            TDesignedCell c;
            c.row = row;
            c.column = start + cell.column;
            c.text = cell.text;
            c.width = cell.width;
            // Colours go through the codes' lookups; a code paletteIndex cannot read leaves -1,
            // the default colour.
            c.foreground = paletteIndex(codes.foreground(t->fontColor), false);
            c.background = paletteIndex(codes.background(t->Color), true);
            c.bold = a.bold;
            c.underline = a.underline;
            c.blink = a.blink;
            c.reverse = a.reverse;
            c.element = t->Name;
            // A later character over either half of a wide one replaces it.
            const auto before = cells.constFind(qMakePair(row, c.column - 1));
            // Example: a wide character at column 4 also covers 5; a later character at 5 finds
            // the width-2 cell at 4 and removes it.
            if (before != cells.cend() && before->width == 2)
                cells.remove(qMakePair(row, c.column - 1));
            // Likewise a new wide character at 3 removes whatever sits at 4, its right half.
            if (c.width == 2)
                cells.remove(qMakePair(row, c.column + 1));
            cells.insert(qMakePair(row, c.column), c);
        }
    }
    return cells.values();
}

QList<TDifference> compare(const QList<TDesignedCell> &designed, const TTerminalScreen &screen)
{
    QList<TDifference> out;
    for (const TDesignedCell &d : designed) {
        // Only unequal values are recorded.
        auto differ = [&](const QString &what, const QString &want, const QString &got) {
            if (want != got)
                out << TDifference{d.row, d.column, d.element, what, want, got};
        };
        // A cell past the screen's edge is reported once as "place", and its attributes are not
        // checked.
        if (d.row >= screen.rows() || d.column >= screen.columns()) {
            out << TDifference{d.row, d.column, d.element, QStringLiteral("place"), d.text,
                               QStringLiteral("off the screen")};
            continue;
        }
        const TTerminalCell c = screen.cell(d.row, d.column);
        differ(QStringLiteral("text"), d.text, c.text);
        differ(QStringLiteral("foreground"), colourName(d.foreground), colourName(c.foregroundIndex));
        differ(QStringLiteral("background"), colourName(d.background), colourName(c.backgroundIndex));
        differ(QStringLiteral("bold"), flag(d.bold), flag(c.bold));
        differ(QStringLiteral("underline"), flag(d.underline), flag(c.underline));
        differ(QStringLiteral("blink"), flag(d.blink), flag(c.blink));
        differ(QStringLiteral("reverse"), flag(d.reverse), flag(c.reverse));
    }
    return out;
}

QList<TDifference> compare(const TmPage &page, const TAnsiCodes &codes, const TTerminalScreen &screen)
{
    const QList<TDesignedCell> designed = designedCells(page, codes);
    // The designed cells are checked first; the sweep below adds only the cells no label claims.
    QList<TDifference> out = compare(designed, screen);
    // Where no label is designed the terminal shows nothing: no text and no
    // colour left over from an element. A read field's row is typed into
    // from its column on.
    QSet<QPair<int, int>> taken;
    for (const TDesignedCell &d : designed) {
        taken.insert(qMakePair(d.row, d.column));
        if (d.width == 2)
            taken.insert(qMakePair(d.row, d.column + 1));
    }
    // For each row, the leftmost read field's column. value(row, column) falls back to column
    // itself on the first field, so fields at 10 and 4 on one row leave 4.
    QHash<int, int> typedFrom;
    for (const TmText *t : page.texts()) {
        if (!t->isReadField())
            continue;
        const int row = ScreenGeometry::rows(t->Top);
        const int column = qMax(0, ScreenGeometry::column(t->Left));
        typedFrom.insert(row, qMin(typedFrom.value(row, column), column));
    }
    for (int row = 0; row < screen.rows(); ++row) {
        for (int column = 0; column < screen.columns(); ++column) {
            const auto typed = typedFrom.constFind(row);
            // Skips claimed cells and everything from a read field's column to the row's end.
            if (taken.contains(qMakePair(row, column)) || (typed != typedFrom.cend() && column >= *typed))
                continue;
            const TTerminalCell c = screen.cell(row, column);
            // Whitespace counts as blank.
            if (!c.text.trimmed().isEmpty())
                out << TDifference{row, column, QString(), QStringLiteral("text"), QString(), c.text};
            // Only an indexed background (index 0 or more) or reverse counts as stray colour; the
            // designed side is always "default".
            if (c.backgroundIndex >= 0 || c.reverse)
                out << TDifference{row, column, QString(), QStringLiteral("background"), colourName(-1),
                                   c.reverse ? QStringLiteral("reverse") : colourName(c.backgroundIndex)};
        }
    }
    return out;
}

QList<TDifference> compare(const TCellGrid &designed, const TTerminalScreen &screen, const QString &element)
{
    QList<TDifference> out;
    for (int row = 0; row < designed.rows(); ++row) {
        for (int column = 0; column < designed.columns(); ++column) {
            const TScreenCell &d = designed.at(row, column);
            // Width 0 is the right half of a wide character, already covered by its left half.
            if (d.width == 0)
                continue;
            // A grid larger than the screen reports each of its outside cells as "place".
            if (row >= screen.rows() || column >= screen.columns()) {
                out << TDifference{row, column, element, QStringLiteral("place"), d.text, QStringLiteral("off the screen")};
                continue;
            }
            const TTerminalCell c = screen.cell(row, column);
            auto differ = [&](const QString &what, const QString &want, const QString &got) {
                if (want != got)
                    out << TDifference{row, column, element, what, want, got};
            };
            differ(QStringLiteral("text"), d.text, c.text);
            // Background and reverse show on blanks too, so they are compared for every cell.
            differ(QStringLiteral("background"), colourName(d.look.background), colourName(c.backgroundIndex));
            differ(QStringLiteral("reverse"), flag(d.look.reverse), flag(c.reverse));
            // A blank's foreground and boldness show nowhere.
            if (!d.text.trimmed().isEmpty() || !c.text.trimmed().isEmpty()) {
                differ(QStringLiteral("foreground"), colourName(d.look.foreground), colourName(c.foregroundIndex));
                differ(QStringLiteral("bold"), flag(d.look.bold), flag(c.bold));
            }
            // Underline is compared on blanks as well; blink is not compared in this overload.
            differ(QStringLiteral("underline"), flag(d.look.underline), flag(c.underline));
        }
    }
    return out;
}

} // namespace ScreenMatch
