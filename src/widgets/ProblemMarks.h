#pragma once

#include "ScriptCheck.h"

#include <QList>
#include <QObject>

class QsciScintilla;

// The problems of a check marked in one editor: a gutter mark by severity and
// an underline of the problem's range, the message as the tooltip. Marks move
// with the text as it is edited.
class TProblemMarks : public QObject
{
    Q_OBJECT
public:
    // Marker numbers, clear of those other editor windows use.
    static constexpr int FirstMarker = 20; // error, warning, note (info and style)

    // The editor's marks, made when asked for the first time.
    static TProblemMarks *of(QsciScintilla *editor);
    // The editor's marks if it has any.
    static TProblemMarks *find(const QsciScintilla *editor);

    // Marks the problem; its id is how the main window names it again.
    void add(int id, const TCheckProblem &problem);
    void remove(int id);
    void clear();
    int count() const { return int(m_marks.size()); }
    bool contains(int id) const;
    // Where the problem's line stands now (0-based), -1 when not marked.
    int currentLine(int id) const;
    // Puts the caret at the problem's spot and shows it.
    void moveCaretTo(int id) const;
    // The messages shown for a line (0-based), one per line of text.
    QString toolTipOfLine(int line) const;
    // Severity of the marker on that line, -1 for none (for tests).
    int markerSeverityAt(int line) const;
    // Whether the underline of that severity covers the byte position.
    bool underlined(long position, TCheckSeverity severity) const;

private:
    explicit TProblemMarks(QsciScintilla *editor);
    struct TMark {
        int id;
        int handle;
        TCheckProblem problem;
    };
    static int level(TCheckSeverity severity);
    // Byte position of a 1-based character column on the 0-based line.
    long positionOf(int line, int column) const;
    void showToolTip(int position, int x, int y);

    QsciScintilla *m_editor;
    QList<TMark> m_marks;
    int m_indicators[3] = {-1, -1, -1};
};
