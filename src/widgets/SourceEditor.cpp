/*
 * Sets up a QScintilla editor for shell text and adds smart tabs, a scroll hint, a replaceable
 * context menu and the freeing of keys taken by menus. keyPressEvent hands an unmodified Tab with
 * no selection to insertSmartTab, which lines the cursor up under the next word start of the
 * nearest non-blank line above; when there is no such word the key goes on to QScintilla. Dragging
 * the vertical scroll bar shows the top line's number when the hint is on.
 */
#include "SourceEditor.h"

#include "Qsci.h"
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolTip>

TSourceEditor::TSourceEditor(QWidget *parent)
    : QsciScintilla(parent)
{
    setUtf8(true);
    setEolMode(EolUnix);
    setEdgeMode(EdgeLine);
    // The edge line is drawn at column 255.
    setEdgeColumn(255);
    setMarginType(NumberMargin, QsciScintilla::NumberMargin);
    setMarginType(MarkMargin, SymbolMargin);
    // The line-number margin starts with no width, so it is hidden until a width is set.
    setMarginWidth(NumberMargin, 0);
    setTabIndents(false);
    // Only a drag of the slider shows the hint, not wheel or keyboard scrolling.
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, &TSourceEditor::showScrollHint);
}

void TSourceEditor::releaseKeys(const QList<QKeySequence> &keys)
{
    QsciCommandSet *commands = standardCommands();
    for (const QKeySequence &seq : keys) {
        if (seq.isEmpty())
            continue;
        // QScintilla names keys as Qt does: key code plus modifiers.
        const int key = seq[0].toCombined();
        // Only the first chord of each sequence is looked up; a key bound to no command is
        // skipped.
        QsciCommand *c = commands->boundTo(key);
        if (!c)
            continue;
        // The command's main and alternate keys are checked apart, so only the one equal to the
        // menu key is cleared.
        if (c->key() == key)
            c->setKey(0);
        if (c->alternateKey() == key)
            c->setAlternateKey(0);
    }
}

void TSourceEditor::keyPressEvent(QKeyEvent *event)
{
    // A smart tab needs an unmodified Tab, the option on and no selection; when insertSmartTab
    // finds no target the key reaches QScintilla.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier && m_smartTabs && !hasSelectedText()
        && insertSmartTab()) {
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

bool TSourceEditor::insertSmartTab()
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    // The visual column with tabs expanded, so it can be compared with the columns counted on the
    // line above.
    const int column = int(SendScintilla(SCI_GETCOLUMN, pos));
    // The nearest line above with text.
    int above = line - 1;
    // Blank lines are skipped; with none above, as on the first line, false hands the key back.
    while (above >= 0 && text(above).trimmed().isEmpty())
        --above;
    if (above < 0)
        return false;
    const QString prev = text(above);
    // A tab width of zero would break the tab-stop arithmetic, so 8 is used instead.
    const int tab = tabWidth() > 0 ? tabWidth() : 8;
    int col = 0;
    int target = -1;
    for (int i = 0; i < prev.size(); ++i) {
        const QChar c = prev.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        const bool blank = c == QLatin1Char(' ') || c == QLatin1Char('\t');
        const bool wordStart = !blank && (i == 0 || prev.at(i - 1) == QLatin1Char(' ') || prev.at(i - 1) == QLatin1Char('\t'));
        // The first word start right of the cursor wins: with the line above "ls -l  /tmp" and the
        // cursor at column 3, "-l" at 3 is not past it, and "/tmp" at 7 is the target.
        if (wordStart && col > column) {
            target = col;
            break;
        }
        // A tab moves to the next multiple of tab: with 8, column 3 goes to 8 and column 8 goes to
        // 16.
        col = c == QLatin1Char('\t') ? (col / tab + 1) * tab : col + 1;
    }
    if (target < 0)
        return false;
    QString fill;
    if (indentationsUseTabs()) {
        int c = column;
        // Tabs fill while a tab stop still fits, then spaces make up the rest: from column 3 to 17
        // with width 8, tabs reach 8 and 16, then one space.
        while ((c / tab + 1) * tab <= target) {
            fill += QLatin1Char('\t');
            c = (c / tab + 1) * tab;
        }
        fill += QString(target - c, QLatin1Char(' '));
    } else {
        fill = QString(target - column, QLatin1Char(' '));
    }
    insert(fill);
    // The cursor goes to the end of the inserted text, counted in characters from the old index.
    setCursorPosition(line, index + int(fill.size()));
    return true;
}

void TSourceEditor::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_contextMenu) {
        m_contextMenu->exec(event->globalPos());
        return;
    }
    QsciScintilla::contextMenuEvent(event);
}

void TSourceEditor::showScrollHint(int)
{
    if (!m_scrollHint)
        return;
    const int top = int(SendScintilla(SCI_GETFIRSTVISIBLELINE)) + 1;
    QToolTip::showText(mapToGlobal(QPoint(width() - 40, 10)), QStringLiteral("Top Line: %1").arg(top), this);
}
