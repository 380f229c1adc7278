#pragma once

#include "Qsci.h"
#include <QKeySequence>
#include <QList>

class QMenu;

// A source editor of the program: the shared shell highlighter, the right
// edge at column 255, the Tab key typed into the text, and the two options
// QScintilla lacks: smart tabs and a scroll hint.
class TSourceEditor : public QsciScintilla
{
    Q_OBJECT
public:
    // Gutter margins: line numbers, then the marks.
    static constexpr int NumberMargin = 0;
    static constexpr int MarkMargin = 1;

    explicit TSourceEditor(QWidget *parent = nullptr);

    // Tab moves to below the next word of the line above.
    void setSmartTabs(bool on) { m_smartTabs = on; }
    bool smartTabs() const { return m_smartTabs; }
    // While the scroll bar is dragged a tip shows the top line's number.
    void setScrollHint(bool on) { m_scrollHint = on; }
    bool scrollHint() const { return m_scrollHint; }
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }
    QMenu *contextMenu() const { return m_contextMenu; }
    // Keys of the main window's menus: the editor leaves them to the menus.
    void releaseKeys(const QList<QKeySequence> &keys);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool insertSmartTab();
    void showScrollHint(int value);

    bool m_smartTabs = true;
    bool m_scrollHint = true;
    QMenu *m_contextMenu = nullptr;
};
