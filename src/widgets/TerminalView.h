#pragma once

#include "CellPainter.h"
#include "TerminalScreen.h"
#include "TerminalSession.h"

#include <QHash>
#include <QPointer>
#include <QImage>
#include <QSet>
#include <QWidget>

#include <vector>

class QTimer;

// A terminal on the screen: paints a terminal screen's cells in a
// fixed-pitch font, blinks its cursor, sends key presses to it, and copies
// the text selected with the mouse to the clipboard. It is as large as the
// screen's columns × rows, with a line below for the child's end. Only the
// rows the terminal reports changed are repainted.
class TTerminalView : public QWidget
{
    Q_OBJECT
public:
    explicit TTerminalView(QWidget *parent = nullptr);

    // The screen to show and type into; the view owns neither.
    void setScreen(TTerminalScreen *screen);
    // The session's screen, and its end shown as "[exited with status N]".
    void setSession(TTerminalSession *session);
    TTerminalScreen *screen() const { return m_screen; }

    // Text shown on the line below the cells (the end of the child, the
    // values a preview set); empty hides nothing, the line stays.
    void setStatusText(const QString &text);
    QString statusText() const { return m_status; }
    // Cells drawn with a red frame: where the designer and the terminal differ.
    void setMarkedCells(const QSet<QPoint> &cells);
    const QSet<QPoint> &markedCells() const { return m_marked; }

    QSize cellSize() const { return m_cell; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The selected text, rows joined by new lines, trailing spaces dropped.
    QString selectedText() const;

Q_SIGNALS:
    // A key was pressed for the program in the terminal.
    void keyTyped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;

private:
    void updateMetrics();
    void updateRows(int first, int last);
    void invalidateRows(int first, int last);
    void blink();
    QRect rowRect(int first, int last) const;
    QPoint cellAt(const QPoint &position) const;
    bool selected(int row, int column) const;
    void updateAll();
    void renderRow(int row);

    QPointer<TTerminalScreen> m_screen;
    QPointer<TTerminalSession> m_session;
    QFont m_font;
    // One painted cell per character and look, copied into the frame.
    TCellPainter m_cells{QFont()};
    // The cells as painted; rows m_dirtyFirst..m_dirtyLast wait to be rendered again.
    QImage m_frame;
    int m_dirtyFirst = 0;
    int m_dirtyLast = -1;
    std::vector<bool> m_blinkingRows;
    std::vector<TTerminalScreen::TPaintCell> m_rowCells;
    QSize m_cell{8, 16};
    int m_ascent = 12;
    QTimer *m_blinkTimer;
    bool m_cursorOn = true;
    bool m_blinkOn = true;
    QString m_status;
    QSet<QPoint> m_marked;
    QPoint m_selectStart{-1, -1};
    QPoint m_selectEnd{-1, -1};
    QList<QMetaObject::Connection> m_connections;
};
