#include "ScreenCode.h"

#include "AnsiCodes.h"
#include "GlobalUnit.h"
#include "KrvError.h"
#include "ProjectModel.h"
#include "ScreenGeometry.h"
#include "ScriptAssembly.h"
#include "Settings.h"
#include "ScreenPage.h"
#include "ScreenElement.h"

#include <algorithm>

namespace ScreenCode {

namespace {

const QChar Q = QLatin1Char('"');
const QChar SP = QLatin1Char(' ');

QString spaces(int k)
{
    return k > 0 ? QString(k, SP) : QString();
}

struct Ordered {
    QString topKey;
    QString leftKey;
    const TmText *element;
};

std::vector<Ordered> inScreenOrder(const TmPage &page)
{
    std::vector<Ordered> order;
    for (const TmText *t : page.texts())
        order.push_back({SortKey(t->Top), SortKey(t->Left), t});
    // By Top, then each group of equal Top by Left; equal places keep page order.
    std::stable_sort(order.begin(), order.end(), [](const Ordered &a, const Ordered &b) {
        const int c = a.topKey.compare(b.topKey);
        return c != 0 ? c < 0 : a.leftKey < b.leftKey;
    });
    return order;
}

// Puts the cursor back on the row the last printed line ended (its newline,
// or the Enter of a read, moved it down) at the element's column: cursor up,
// then column absolute.
QString toColumn(const TAnsiCodes &codes, int column)
{
    return codes.esc + QString::number(qMax(0, column) + 1) + QLatin1Char('G');
}

QString backToRow(const TAnsiCodes &codes, int column)
{
    return codes.esc + QStringLiteral("1A") + toColumn(codes, column);
}

} // namespace

QString BuildTextAttribute(bool bold, bool underline, bool blink, bool revers)
{
    return BuildTextAttribute(TAnsiCodes::load(), bold, underline, blink, revers);
}

QString BuildTextAttribute(const TAnsiCodes &codes, bool bold, bool underline, bool blink, bool revers)
{
    QString out = codes.esc + QLatin1Char('0');
    if (bold)
        out += codes.sep + codes.bold;
    if (underline)
        out += codes.sep + codes.underline;
    if (blink)
        out += codes.sep + codes.blink;
    if (revers)
        out += codes.sep + codes.revers;
    return out;
}

QString BuildColourEscape(const TmText &element)
{
    return BuildColourEscape(TAnsiCodes::load(), element);
}

QString BuildColourEscape(const TAnsiCodes &codes, const TmText &element)
{
    return element.Field + codes.sep + codes.background(element.Color) + codes.sep
           + codes.foreground(element.fontColor) + QLatin1Char('m');
}

QString SortKey(int value)
{
    return QString::number(quint32(value), 16).toUpper().rightJustified(12, QLatin1Char('0'));
}

void GenerateScreenCode(TmPage &page, const TKeyWords &keys)
{
    page.PageCode.clear();
    TAnsiCodes codes;
    try {
        codes = TAnsiCodes::load();
    } catch (const TKrvError &e) {
        throw TKrvError(CannotGenerate + QLatin1Char(' ') + e.message());
    }
    GenerateScreenCode(page, keys, codes);
}

void GenerateScreenCode(TmPage &page, const TKeyWords &keys, const TAnsiCodes &codes)
{
    QStringList &code = page.PageCode;
    code.clear();
    const QString &echo = keys.echo;
    const QString blank = echo + SP + Q + SP + Q;
    const QString &reset = TAnsiCodes::Reset;
    const QString open = echo + SP + Q;
    int previousTop = 0;
    bool first = true;
    // The terminal row the cursor stands on: every printed row ends with a
    // newline (an echo line or the Enter of a read), so a row k rows further
    // down needs k - 1 blank lines, not k.
    int cursorRow = 0;
    // Printed width of the current row's echo line, escapes not counted, so a
    // joined element lands on its own column.
    int rowWidth = 0;
    // The last line cannot take the next element of its row: joining a read
    // command would print the command, and the user's own lines are not echo
    // lines at all.
    bool cannotJoin = false;
    // The line that prints the page's last row, while it is the last line.
    int bottomLine = -1;
    // A read field's line stops at the no-newline marker, before its reset,
    // so that the answer is typed in the field's colours; the next line
    // printed resets them first, or they would colour the rest of the screen.
    QString lead;

    for (const Ordered &o : inScreenOrder(page)) {
        const TmText &e = *o.element;
        if (!e.isLabel() && !e.isReadField())
            continue;
        // Only coded elements count: one that prints nothing must not make
        // the next element of its row join the row above.
        const bool newRow = first || e.Top > previousTop;
        first = false;
        previousTop = e.Top;

        const QString colour = BuildColourEscape(codes, e);
        const int column = ScreenGeometry::column(e.Left);
        const QString caption = e.isLabel() ? e.Caption : QString();
        bool bareRead = false;
        if (newRow) {
            const int row = ScreenGeometry::rows(e.Top);
            for (; cursorRow < row; ++cursorRow) {
                code << (lead.isEmpty() ? blank : open + lead + SP + Q);
                lead.clear();
            }
            ++cursorRow;
            code << e.BeforePrint;
            if (e.isLabel())
                code << open + lead + spaces(column) + colour + e.Caption + reset + Q;
            else if (column > 0)
                code << open + lead + spaces(column) + colour + keys.line + reset + Q << keys.read + SP + e.Caption;
            else {
                if (!lead.isEmpty())
                    code << open + lead + keys.line + Q;
                code << keys.read + SP + e.Caption;
                bareRead = true;
            }
            rowWidth = column + int(caption.size());
        } else if (cannotJoin || !e.BeforePrint.isEmpty()) {
            // A line of its own: the last line ended the row with a newline,
            // so the element goes back up to its row at its column.
            code << e.BeforePrint;
            const QString place = lead + backToRow(codes, column);
            if (e.isLabel())
                code << open + place + colour + e.Caption + reset + Q;
            else
                code << open + place + colour + keys.line + reset + Q << keys.read + SP + e.Caption;
            rowWidth = column + int(caption.size());
        } else {
            // The text between the last line's quotes keeps its place; padding
            // by printed width brings the element to its column.
            const QString last = code.last();
            const QString inner = last.mid(open.size(), last.size() - open.size() - 1);
            // An element that starts left of the cursor overlaps the text
            // before it: the cursor goes back to its column, so the element
            // covers that text as it covers it in the designer.
            const QString place = column >= rowWidth ? spaces(column - rowWidth) : toColumn(codes, column);
            if (e.isLabel()) {
                code.last() = open + inner + place + colour + e.Caption + reset + Q;
            } else {
                code.last() = open + inner + place + colour + keys.line + reset + Q;
                code << keys.read + SP + e.Caption;
            }
            rowWidth = column + int(caption.size());
        }
        code << e.AfterPrint;
        cannotJoin = e.isReadField() || !e.AfterPrint.isEmpty();
        // A bare read printed no colours.
        lead = e.isReadField() && !bareRead ? reset : QString();
        bottomLine = e.isLabel() && e.AfterPrint.isEmpty() && ScreenGeometry::rows(e.Top) == page.rows - 1
                         ? int(code.size()) - 1
                         : -1;
    }
    // The newline after the page's last row would scroll the whole screen up
    // one line: that row ends where its text ends.
    if (bottomLine >= 0 && bottomLine == code.size() - 1 && code.last().endsWith(Q))
        code.last().insert(code.last().size() - 1, keys.line);
    if (!lead.isEmpty())
        code << open + lead + keys.line + Q;
}

QStringList WriteScreenSource(TProject &project, const QString &boxName, TmPage &page, const TKeyWords &keys)
{
    try {
        GenerateScreenCode(page, keys);
    } catch (const TKrvError &e) {
        // Half a screen would replace the whole one: the page stays as it was.
        return {e.message()};
    }
    return PutScreenSource(project, boxName, page, keys);
}

QStringList PutScreenSource(TProject &project, const QString &boxName, const TmPage &page, const TKeyWords &keys)
{
    const int bad = GlobalUnit::FirstUnstorableLine(page.PageCode);
    if (bad >= 0)
        return {CannotGenerate
                + QStringLiteral(" Line %1 of the code of box %2 holds a byte a project file cannot store.")
                      .arg(bad + 1)
                      .arg(boxName)};
    // A function with an empty body does not parse: an empty screen keeps the
    // placeholder statement a new box page has.
    const QStringList body = page.PageCode.isEmpty() ? QStringList{keys.endLine} : page.PageCode;
    try {
        ScriptAssembly::UpdateBoxSource(project, boxName, body, QStringList(), keys);
    } catch (const std::exception &) {
        return {CannotSaveReport + project.projectPath + boxName};
    }
    return {};
}

} // namespace ScreenCode
