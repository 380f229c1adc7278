#pragma once

#include "TerminalCell.h"

#include <QObject>
#include <QStringList>

#include <vector>

struct VTerm;
struct VTermScreen;

// The cell grid of a terminal, kept by libvterm: fed what the child prints,
// it tells which rows changed and turns key presses into the bytes a
// terminal sends (output()).
class TTerminalScreen : public QObject
{
    Q_OBJECT
public:
    // Keys beside the characters, as a terminal keyboard has them.
    enum class TKey {
        Enter, Tab, Backspace, Escape, Up, Down, Left, Right, Insert, Delete, Home, End, PageUp, PageDown,
        F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12
    };
    enum TModifier { NoModifier = 0, Shift = 1, Alt = 2, Ctrl = 4 };

    TTerminalScreen(int columns, int rows, QObject *parent = nullptr);
    ~TTerminalScreen() override;

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    void resize(int columns, int rows);
    // What the child printed.
    void feed(const QByteArray &bytes);

    // Typing: output() carries the bytes to the child.
    void typeCharacter(char32_t character, int modifiers = NoModifier);
    void typeKey(TKey key, int modifiers = NoModifier);
    void typeText(const QString &text);

    // A cell as a painter needs it, without allocations.
    struct TPaintCell {
        char32_t character; // 0 for the second cell of a wide character
        quint32 foreground; // reverse already applied
        quint32 background;
        bool bold, underline, blink;
    };
    // The row's cells into out (columns() of them).
    void paintCells(int row, TPaintCell *out) const;

    TTerminalCell cell(int row, int column) const;
    // Rows of text, trailing spaces kept, a wide character's second cell left out.
    QStringList textSnapshot() const;
    QString rowText(int row) const;
    std::vector<std::vector<TTerminalCell>> cellSnapshot() const;
    // The screen with SGR escapes, for a terminal to show as it was.
    QString ansiSnapshot() const;

    int cursorRow() const { return m_cursorRow; }
    int cursorColumn() const { return m_cursorColumn; }
    bool cursorVisible() const { return m_cursorVisible; }
    bool altScreen() const { return m_altScreen; }

    // The colour the terminal paints for palette index (0..15 the ANSI colours).
    quint32 paletteColor(int index) const;
    // The 16 ANSI colours the program paints with, and the default colours.
    static quint32 ansiColor(int index);
    static quint32 defaultForeground() { return 0xFFFFFF; }
    static quint32 defaultBackground() { return 0x000000; }

Q_SIGNALS:
    // Rows first..last (inclusive) need painting.
    void rowsDamaged(int first, int last);
    void cursorMoved(int row, int column);
    void output(const QByteArray &bytes);
    void bell();

private:
    friend struct TTerminalScreenCallbacks;
    VTerm *m_vt = nullptr;
    VTermScreen *m_screen = nullptr;
    int m_columns;
    int m_rows;
    int m_cursorRow = 0;
    int m_cursorColumn = 0;
    bool m_cursorVisible = true;
    bool m_altScreen = false;
};
