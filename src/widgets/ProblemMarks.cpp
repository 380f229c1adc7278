/*
 * Keeps one TProblemMarks object as a child of each editor and draws checker problems in it: a
 * marker under one of three numbers from FirstMarker, plus an indicator underline. Each mark
 * stores the caller's id and the marker handle, so later calls find the marker's current line
 * after edits. positionOf turns 1-based character columns into byte positions. The dwell signals
 * show every problem on the line under the mouse.
 */
#include "ProblemMarks.h"

#include "ByteText.h"
#include "Qsci.h"

#include <QToolTip>
#include <algorithm>

namespace {

struct TLook {
    QsciScintilla::MarkerSymbol symbol;
    QColor colour;
};

// Error, warning, and the notes (info and style).
const TLook kLooks[3] = {
    {QsciScintilla::Circle, QColor(220, 30, 30)},
    {QsciScintilla::RightTriangle, QColor(230, 150, 0)},
    {QsciScintilla::SmallRectangle, QColor(40, 110, 220)},
};

} // namespace

TProblemMarks *TProblemMarks::of(QsciScintilla *editor)
{
    // Only of creates marks, and it checks find first, so an editor holds at most one such child.
    // As a QObject child, it is deleted with the editor.
    if (TProblemMarks *marks = find(editor))
        return marks;
    return new TProblemMarks(editor);
}

TProblemMarks *TProblemMarks::find(const QsciScintilla *editor)
{
    return editor ? editor->findChild<TProblemMarks *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TProblemMarks::TProblemMarks(QsciScintilla *editor)
    : QObject(editor)
    , m_editor(editor)
{
    for (int i = 0; i < 3; ++i) {
        // Marker numbers FirstMarker, +1 and +2 carry the three looks. Each indicator number comes
        // back from indicatorDefine and is kept for the fill and clear calls.
        editor->markerDefine(kLooks[i].symbol, FirstMarker + i);
        editor->setMarkerBackgroundColor(kLooks[i].colour, FirstMarker + i);
        editor->setMarkerForegroundColor(kLooks[i].colour.darker(), FirstMarker + i);
        m_indicators[i] = editor->indicatorDefine(QsciScintilla::SquiggleLowIndicator);
        editor->setIndicatorForegroundColor(kLooks[i].colour, m_indicators[i]);
    }
    editor->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, 400);
    connect(editor, &QsciScintillaBase::SCN_DWELLSTART, this, &TProblemMarks::showToolTip);
    connect(editor, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
}

int TProblemMarks::level(TCheckSeverity severity)
{
    // Severity values 0 and 1 keep their own look, and every value from 2 up shares the third: a
    // value of 3 gives 2.
    return qMin(int(severity), 2);
}

long TProblemMarks::positionOf(int line, int column) const
{
    const long start = m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long end = m_editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    if (start < 0)
        return m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // The line's bytes as they are: the column counts a byte that is not
    // UTF-8 as one character, as the checkers do.
    QByteArray bytes(int(end - start) + 1, '\0');
    // The buffer has one extra byte for the terminating zero the text-range call writes, and chop
    // removes it. An empty line skips the call.
    if (end > start)
        m_editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.chop(1);
    const QString text = ByteText::decode(bytes);
    // The column is mapped to a character index, that prefix is re-encoded, and its byte length is
    // added to the line start.
    return start + long(ByteText::encode(text.left(ScriptCheck::TextIndex(text, column))).size());
}

void TProblemMarks::add(int id, const TCheckProblem &problem)
{
    const int lines = m_editor->lines();
    const int line = qBound(0, problem.line - 1, qMax(0, lines - 1));
    const int l = level(problem.severity);
    const int handle = m_editor->markerAdd(line, FirstMarker + l);
    m_marks.append({id, handle, problem});
    const long from = positionOf(line, problem.column);
    long to = positionOf(line, problem.endColumn);
    // A problem at a point still gets a character underlined.
    if (to <= from)
        to = qMin(from + 1, long(m_editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line)));
    // At a line's end, from+1 is cut back to the line end, so a point problem there gets no
    // underline.
    if (to > from) {
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, m_indicators[l]);
        m_editor->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, from, to - from);
    }
}

bool TProblemMarks::contains(int id) const
{
    return std::any_of(m_marks.begin(), m_marks.end(), [id](const TMark &m) { return m.id == id; });
}

int TProblemMarks::currentLine(int id) const
{
    for (const TMark &m : m_marks) {
        if (m.id == id)
            return m_editor->markerLine(m.handle);
    }
    return -1;
}

void TProblemMarks::remove(int id)
{
    for (qsizetype i = 0; i < m_marks.size(); ++i) {
        if (m_marks[i].id != id)
            continue;
        // The line is read while the handle still names a marker. The keep test runs after the
        // mark has left the list, so it does not count itself. The clear then covers the whole
        // line.
        const int line = m_editor->markerLine(m_marks[i].handle);
        m_editor->markerDeleteHandle(m_marks[i].handle);
        const int l = level(m_marks[i].problem.severity);
        m_marks.remove(i);
        // The line's underline of that kind goes unless another mark keeps it.
        const bool kept = std::any_of(m_marks.begin(), m_marks.end(), [&](const TMark &m) {
            return level(m.problem.severity) == l && m_editor->markerLine(m.handle) == line;
        });
        if (line >= 0 && !kept) {
            const long from = m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            const long to = m_editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
            m_editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, m_indicators[l]);
            m_editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, from, to - from);
        }
        return;
    }
}

void TProblemMarks::clear()
{
    // Clears each of the three indicators over the whole document, then drops every stored mark.
    for (int i = 0; i < 3; ++i) {
        m_editor->markerDeleteAll(FirstMarker + i);
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, m_indicators[i]);
        m_editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0,
                                m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    }
    m_marks.clear();
}

void TProblemMarks::moveCaretTo(int id) const
{
    for (const TMark &m : m_marks) {
        if (m.id != id)
            continue;
        // The marker's present line is used, so the caret follows the problem after edits above
        // it. The column is measured against the line's current text.
        const int line = m_editor->markerLine(m.handle);
        if (line < 0)
            return;
        const long pos = positionOf(line, m.problem.column);
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, pos);
        m_editor->ensureLineVisible(line);
        m_editor->setFocus();
        return;
    }
}

QString TProblemMarks::toolTipOfLine(int line) const
{
    QStringList text;
    for (const TMark &m : m_marks) {
        if (m_editor->markerLine(m.handle) == line)
            text << QStringLiteral("%1: %2 [%3]")
                        .arg(ScriptCheck::severityName(m.problem.severity), m.problem.message, m.problem.code);
    }
    return text.join(QLatin1Char('\n'));
}

int TProblemMarks::markerSeverityAt(int line) const
{
    const unsigned mask = unsigned(m_editor->markersAtLine(line));
    for (int i = 0; i < 3; ++i) {
        // The lowest set bit wins, so a line with both a warning and a note reports 1.
        if (mask & (1u << (FirstMarker + i)))
            return i;
    }
    return -1;
}

bool TProblemMarks::underlined(long position, TCheckSeverity severity) const
{
    return m_editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, m_indicators[level(severity)], position)
           != 0;
}

void TProblemMarks::showToolTip(int, int x, int y)
{
    // The dwell's own position argument is unused, and the position is recomputed from the mouse
    // point. An empty text shows no tooltip.
    const long pos = m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, x, y);
    const int line = int(m_editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos));
    const QString text = toolTipOfLine(line);
    if (!text.isEmpty())
        QToolTip::showText(m_editor->viewport()->mapToGlobal(QPoint(x, y)), text, m_editor);
}
