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
#include "ShellQuote.h"
#include "TextWidth.h"

#include <algorithm>

namespace ScreenCode {

namespace {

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

// One printf call: the program's own escapes, spaces and newlines in the
// format, each caption a %s of its own argument.
struct TPrintLine {
    QString format;
    QStringList args; // shell words, quoted already
};

// The program's own text in a format: % doubled.
QString fmt(const QString &programText)
{
    QString t = programText;
    return t.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

QString render(const TPrintLine &line)
{
    QString out = QStringLiteral("printf ") + ShellQuote::literal(line.format);
    for (const QString &a : line.args)
        out += SP + a;
    return out;
}

// A name that is no shell variable's is kept one quoted word: read refuses it
// at run time instead of the line running whatever it holds.
QString readName(const QString &caption)
{
    return ShellQuote::isName(caption) ? caption : ShellQuote::literal(caption);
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
    const QString &reset = TAnsiCodes::Reset;
    const QString newLine = QStringLiteral("\\n");
    int previousTop = 0;
    bool first = true;
    if (page.checkTerminalSize)
        code << SizeCheck(page.columns, page.rows, QString());
    if (page.clearScreen)
        code << render({fmt(codes.esc + QLatin1Char('H') + codes.esc + QStringLiteral("2J")), {}});
    // The terminal row the cursor stands on: every printed row ends with a
    // newline (a printed line or the Enter of a read), so a row k rows further
    // down needs k - 1 blank lines, not k.
    int cursorRow = 0;
    // Cells the current row's printed line fills, so a joined element lands
    // on its own column; unknown after a caption that expands variables.
    int rowWidth = 0;
    bool rowWidthKnown = true;
    // The last line cannot take the next element of its row: joining a read
    // command would print the command, and the user's own lines are not
    // printed lines at all.
    bool cannotJoin = false;
    // The last printed line while it is the last line of the code. Elements
    // joining it are rendered into code.last() once the line is done, not
    // at each join: a row of thousands of labels stays linear.
    TPrintLine last;
    bool unrendered = false;
    auto flush = [&] {
        if (unrendered)
            code.last() = render(last);
        unrendered = false;
    };
    // The line that prints the page's last row, while it is the last line.
    int bottomLine = -1;
    // A read field's line stops before its reset, so that the answer is typed
    // in the field's colours; the next line printed resets them first, or
    // they would colour the rest of the screen.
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
        const int column = qMax(0, ScreenGeometry::column(e.Left));
        // Only what fits the page prints: nothing wraps onto the next row.
        const QString shown = e.isLabel() ? TextWidth::clip(e.Caption, page.columns - column) : QString();
        const QString word = e.expandVariables ? ShellQuote::expanding(shown) : ShellQuote::literal(shown);
        const QString readLine = keys.read + SP + readName(e.Caption);
        // A label's piece of a printed line: colour, caption, reset.
        auto labelPiece = [&](TPrintLine &line, const QString &before) {
            line.format += fmt(before + colour) + QStringLiteral("%s") + fmt(reset);
            line.args << word;
        };
        auto readPiece = [&](TPrintLine &line, const QString &before) { line.format += fmt(before + colour); };
        if (newRow) {
            flush();
            const int row = ScreenGeometry::rows(e.Top);
            for (; cursorRow < row; ++cursorRow) {
                code << render({fmt(lead) + newLine, {}});
                lead.clear();
            }
            ++cursorRow;
            code << e.BeforePrint;
            last = TPrintLine{fmt(lead), {}};
            if (e.isLabel()) {
                labelPiece(last, spaces(column));
                last.format += newLine;
                code << render(last);
            } else {
                readPiece(last, spaces(column));
                code << render(last) << readLine;
            }
        } else if (cannotJoin || !e.BeforePrint.isEmpty()) {
            // A line of its own: the last line ended the row with a newline,
            // so the element goes back up to its row at its column.
            flush();
            code << e.BeforePrint;
            last = TPrintLine{fmt(lead), {}};
            if (e.isLabel()) {
                labelPiece(last, backToRow(codes, column));
                last.format += newLine;
                code << render(last);
            } else {
                readPiece(last, backToRow(codes, column));
                code << render(last) << readLine;
            }
        } else {
            // The last line keeps what it prints; padding by printed width
            // brings the element to its column. An element that starts left
            // of the cursor overlaps the text before it: the cursor goes back
            // to its column, so the element covers that text as it covers it
            // in the designer.
            last.format.chop(newLine.size());
            const QString place = rowWidthKnown && column >= rowWidth ? spaces(column - rowWidth)
                                                                      : toColumn(codes, column);
            unrendered = true;
            if (e.isLabel()) {
                labelPiece(last, place);
                last.format += newLine;
            } else {
                readPiece(last, place);
                flush();
                code << readLine;
            }
        }
        rowWidth = column + TextWidth::cells(shown);
        rowWidthKnown = !(e.isLabel() && e.expandVariables);
        if (!e.AfterPrint.isEmpty())
            flush();
        code << e.AfterPrint;
        cannotJoin = e.isReadField() || !e.AfterPrint.isEmpty();
        lead = e.isReadField() ? reset : QString();
        bottomLine = e.isLabel() && e.AfterPrint.isEmpty() && ScreenGeometry::rows(e.Top) == page.rows - 1
                         ? int(code.size()) - 1
                         : -1;
    }
    flush();
    // The newline after the page's last row would scroll the whole screen up
    // one line: that row ends where its text ends.
    if (bottomLine >= 0 && bottomLine == code.size() - 1 && last.format.endsWith(newLine)) {
        last.format.chop(newLine.size());
        code.last() = render(last);
    }
    if (!lead.isEmpty())
        code << render({fmt(lead), {}});
}

QStringList SizeCheck(int columns, int rows, const QString &indent)
{
    const QString need = QString::number(columns) + QChar(0x00D7) + QString::number(rows);
    const QString t = indent + QLatin1Char('\t');
    return {
        indent + QStringLiteral("krv_size=$(stty size 2>/dev/null) || krv_size="),
        indent + QStringLiteral("if [ -n \"$krv_size\" ] && { [ \"${krv_size%% *}\" -lt %1 ] || [ \"${krv_size#* }\" -lt %2 ]; }; then")
                     .arg(rows)
                     .arg(columns),
        t + QStringLiteral("printf 'This screen needs %s; the terminal is %s.\\n' ") + ShellQuote::literal(need)
            + QStringLiteral(" \"${krv_size#* }") + QChar(0x00D7) + QStringLiteral("${krv_size%% *}\""),
        t + QStringLiteral("return ") + QString::number(TooSmallStatus),
        indent + QStringLiteral("fi"),
    };
}

QStringList WriteScreenSource(TProject &project, const QString &boxName, TmPage &page, const TKeyWords &keys,
                              ScriptAssembly::TSourceUpdate *update)
{
    try {
        GenerateScreenCode(page, keys);
    } catch (const TKrvError &e) {
        // Half a screen would replace the whole one: the page stays as it was.
        return {e.message()};
    }
    return PutScreenSource(project, boxName, page, keys, update);
}

QStringList PutScreenSource(TProject &project, const QString &boxName, const TmPage &page, const TKeyWords &keys,
                            ScriptAssembly::TSourceUpdate *update)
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
        return ScriptAssembly::PutBoxSource(project, boxName, body, QStringList(), keys, update);
    } catch (const TKrvError &e) {
        return {CannotSaveReport + project.projectPath + QStringLiteral(" (box %1: %2)").arg(boxName, e.message())};
    } catch (const std::exception &e) {
        return {CannotSaveReport + project.projectPath
                + QStringLiteral(" (box %1: %2)").arg(boxName, QString::fromLocal8Bit(e.what()))};
    }
}

} // namespace ScreenCode
