/*
 * Draws a terminal screen's cells into an off-screen image, one row at a time, and copies that
 * image to the widget. On each paint it then draws the cursor, the red marks and the status line
 * over the image. Damage signals from the screen only widen a dirty row range and schedule a
 * repaint; paintEvent renders just the dirty rows that lie in the exposed area. The blink timer
 * flips the cursor and blinking text together and repaints only the rows that need it. Key presses
 * become keys, characters or text for the screen, and a left-button drag selects cells that are
 * copied to the clipboard on release.
 */
#include "TerminalView.h"

#include "TerminalScreen.h"
#include "TerminalSession.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {

// Pixels around the cell area on every side. The cell at column c, row r starts at (Margin + c ×
// width, Margin + r × height) in the widget, but at (c × width, r × height) in m_frame.
constexpr int Margin = 2;
// Half a blink period: each timeout flips the cursor between shown and hidden.
constexpr int BlinkMs = 500;

struct KeyMap {
    int qtKey;
    TTerminalScreen::TKey key;
};

// Looked up one entry at a time in keyPressEvent. Return and Enter both give Enter; Backtab gives
// Tab, to which keyPressEvent adds Shift.
constexpr KeyMap kKeys[] = {
    {Qt::Key_Return, TTerminalScreen::TKey::Enter},    {Qt::Key_Enter, TTerminalScreen::TKey::Enter},
    {Qt::Key_Tab, TTerminalScreen::TKey::Tab},         {Qt::Key_Backtab, TTerminalScreen::TKey::Tab},
    {Qt::Key_Backspace, TTerminalScreen::TKey::Backspace}, {Qt::Key_Escape, TTerminalScreen::TKey::Escape},
    {Qt::Key_Up, TTerminalScreen::TKey::Up},           {Qt::Key_Down, TTerminalScreen::TKey::Down},
    {Qt::Key_Left, TTerminalScreen::TKey::Left},       {Qt::Key_Right, TTerminalScreen::TKey::Right},
    {Qt::Key_Insert, TTerminalScreen::TKey::Insert},   {Qt::Key_Delete, TTerminalScreen::TKey::Delete},
    {Qt::Key_Home, TTerminalScreen::TKey::Home},       {Qt::Key_End, TTerminalScreen::TKey::End},
    {Qt::Key_PageUp, TTerminalScreen::TKey::PageUp},   {Qt::Key_PageDown, TTerminalScreen::TKey::PageDown},
};

// Only Shift, Alt and Control carry over and any other Qt modifier, such as Meta, is dropped;
// Ctrl+Shift gives Shift | Ctrl.
int modifiersOf(Qt::KeyboardModifiers m)
{
    int out = TTerminalScreen::NoModifier;
    if (m & Qt::ShiftModifier)
        out |= TTerminalScreen::Shift;
    if (m & Qt::AltModifier)
        out |= TTerminalScreen::Alt;
    if (m & Qt::ControlModifier)
        out |= TTerminalScreen::Ctrl;
    return out;
}

// QRgb keeps alpha in the top byte; forcing it to 0xFF makes a 24-bit value such as 0x102030 an
// opaque colour.
QColor rgb(quint32 value)
{
    return QColor::fromRgb(QRgb(0xFF000000u | value));
}

} // namespace

TTerminalView::TTerminalView(QWidget *parent)
    : QWidget(parent)
    , m_blinkTimer(new QTimer(this))
{
    // Strong focus lets both clicks and Tab give the view the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills every pixel of the area it is given, either from the frame or with the
    // background, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without input method handling, typed text arrives as plain key events for keyPressEvent.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAccessibleName(QStringLiteral("Terminal"));
    updateMetrics();
    m_blinkTimer->setInterval(BlinkMs);
    connect(m_blinkTimer, &QTimer::timeout, this, &TTerminalView::blink);
}

// Rebuilds the tile painter for the fixed-pitch font. Clearing m_frame makes the next paintEvent
// see a wrong size, allocate a new image and render every row again.
void TTerminalView::updateMetrics()
{
    m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // DejaVu Sans Mono is tried first, then the system's fixed font family.
    m_font.setFamilies({QStringLiteral("DejaVu Sans Mono"), m_font.family()});
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setKerning(false);
    m_cells = TCellPainter(m_font);
    m_cell = m_cells.cellSize();
    m_ascent = m_cells.ascent();
    m_frame = QImage();
    updateGeometry();
}

// Every earlier connection is dropped, including the one setSession made for a previous session.
// Any selection is cleared because its cells belonged to the old screen.
void TTerminalView::setScreen(TTerminalScreen *screen)
{
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_screen = screen;
    m_selectStart = m_selectEnd = QPoint(-1, -1);
    if (m_screen) {
        m_connections << connect(m_screen, &TTerminalScreen::rowsDamaged, this, &TTerminalView::updateRows);
        m_connections << connect(m_screen, &TTerminalScreen::cursorMoved, this, [this] {
            // A moving cursor stays visible, as in other terminals.
            m_cursorOn = true;
            // Restarting the timer puts the next flip a full BlinkMs away; without focus no
            // blinking starts.
            if (hasFocus())
                m_blinkTimer->start();
        });
    }
    updateGeometry();
    resize(sizeHint());
    updateAll();
}

// setScreen clears m_connections, so the finished connection must be added after it. It goes again
// with the next setScreen or setSession.
void TTerminalView::setSession(TTerminalSession *session)
{
    m_session = session;
    setScreen(session ? session->screen() : nullptr);
    if (!session)
        return;
    setStatusText(QString());
    m_connections << connect(session, &TTerminalSession::finished, this, [this](int status) {
        setStatusText(QStringLiteral("[exited with status %1]").arg(status));
    });
}

void TTerminalView::setStatusText(const QString &text)
{
    m_status = text;
    // Only the strip at the bottom is repainted: with a height of 404 and 16-pixel cells it spans
    // y 386 to 404.
    update(QRect(0, height() - m_cell.height() - Margin, width(), m_cell.height() + Margin));
}

void TTerminalView::setMarkedCells(const QSet<QPoint> &cells)
{
    m_marked = cells;
    updateAll();
}

QSize TTerminalView::sizeHint() const
{
    // Without a screen the view sizes itself for 80 × 24; with 8 × 16 cells that is 644 × 404
    // pixels, the extra row being the status line.
    const int columns = m_screen ? m_screen->columns() : 80;
    const int rows = m_screen ? m_screen->rows() : 24;
    // One more row below the cells for the status line.
    return QSize(columns * m_cell.width() + 2 * Margin, (rows + 1) * m_cell.height() + 2 * Margin);
}

QRect TTerminalView::rowRect(int first, int last) const
{
    // A full-width band for rows first..last inclusive: rows 2 to 3 with 16-pixel cells give y 34
    // and height 32.
    return QRect(0, Margin + first * m_cell.height(), width(), (last - first + 1) * m_cell.height());
}

void TTerminalView::updateAll()
{
    // Marks every row for rendering again, which selection changes need because selected cells are
    // painted into the frame with swapped colours.
    if (m_screen)
        invalidateRows(0, m_screen->rows() - 1);
    update();
}

void TTerminalView::updateRows(int first, int last)
{
    invalidateRows(first, last);
    update(rowRect(first, last));
}

void TTerminalView::blink()
{
    m_cursorOn = !m_cursorOn;
    // Blinking text follows the cursor's rhythm.
    m_blinkOn = m_cursorOn;
    if (!m_screen)
        return;
    // The cursor row, and every row in which renderRow found blinking cells, is rendered again
    // with the new m_blinkOn.
    updateRows(m_screen->cursorRow(), m_screen->cursorRow());
    for (int row = 0; row < int(m_blinkingRows.size()); ++row) {
        if (m_blinkingRows[size_t(row)])
            updateRows(row, row);
    }
}

void TTerminalView::focusInEvent(QFocusEvent *event)
{
    // The cursor shows at once when focus arrives, and blinking starts from there.
    m_cursorOn = true;
    m_blinkTimer->start();
    QWidget::focusInEvent(event);
    if (m_screen)
        updateRows(m_screen->cursorRow(), m_screen->cursorRow());
}

void TTerminalView::focusOutEvent(QFocusEvent *event)
{
    // Without focus nothing blinks. Cursor and blinking text stay shown, every row is rendered
    // again so blinking cells drawn blank reappear, and paintEvent then draws the cursor as an
    // outline.
    m_blinkTimer->stop();
    m_cursorOn = true;
    m_blinkOn = true;
    QWidget::focusOutEvent(event);
    updateAll();
}

// Returning false keeps Tab and Backtab from moving focus, so keyPressEvent receives them.
bool TTerminalView::focusNextPrevChild(bool)
{
    // Tab belongs to the program in the terminal.
    return false;
}

void TTerminalView::changeEvent(QEvent *event)
{
    // A font change rebuilds the metrics, which also resets the frame.
    if (event->type() == QEvent::FontChange)
        updateMetrics();
    QWidget::changeEvent(event);
}

// Selects the cells from the earlier end, in reading order, up to but not including the later end;
// points are (column, row). Start (5,1) and end (2,3) select row 1 from column 5, all of row 2,
// and columns 0 and 1 of row 3. No selection (x < 0), or a start equal to the end, selects
// nothing.
bool TTerminalView::selected(int row, int column) const
{
    if (m_selectStart.x() < 0 || m_selectStart == m_selectEnd)
        return false;
    auto before = [](QPoint a, QPoint b) { return a.y() < b.y() || (a.y() == b.y() && a.x() <= b.x()); };
    QPoint a = m_selectStart, b = m_selectEnd;
    if (!before(a, b))
        std::swap(a, b);
    const QPoint p(column, row);
    return before(a, p) && before(p, b) && p != b;
}

// Renders one row into m_frame at row × height, with the colours of selected cells swapped. It
// records whether the row holds blinking cells so blink() can refresh it.
void TTerminalView::renderRow(int row)
{
    const int columns = m_screen->columns();
    m_rowCells.resize(size_t(columns));
    m_screen->paintCells(row, m_rowCells.data());
    const int w = m_cell.width();
    const int h = m_cell.height();
    bool blinking = false;
    const QImage *last = nullptr;
    TTerminalScreen::TPaintCell lastLook{};
    char32_t lastCharacter = 0;
    bool lastWide = false;
    for (int column = 0; column < columns; ++column) {
        TTerminalScreen::TPaintCell c = m_rowCells[size_t(column)];
        if (selected(row, column))
            std::swap(c.foreground, c.background);
        // A cell followed by one whose character is 0 is drawn as one double-width tile, and the
        // loop then skips the following cell. A cell whose own character is 0 is drawn as a space.
        const bool wide = column + 1 < columns && m_rowCells[size_t(column + 1)].character == 0 && c.character != 0;
        // Blinking cells turn into spaces during the off half of the blink.
        char32_t ch = c.character == 0 || (c.blink && !m_blinkOn) ? U' ' : c.character;
        // The same look as the cell before needs no look-up.
        if (!last || ch != lastCharacter || wide != lastWide || c.foreground != lastLook.foreground
            || c.background != lastLook.background || c.bold != lastLook.bold || c.underline != lastLook.underline) {
            last = &m_cells.tile(ch, wide, c);
            lastCharacter = ch;
            lastWide = wide;
            lastLook = c;
        }
        TCellPainter::blit(m_frame, column * w, row * h, *last);
        blinking = blinking || c.blink;
        if (wide)
            ++column;
    }
    // The flag list grows to cover this row; rows never rendered count as not blinking.
    if (int(m_blinkingRows.size()) <= row)
        m_blinkingRows.resize(size_t(row) + 1);
    m_blinkingRows[size_t(row)] = blinking;
}

void TTerminalView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    if (!m_screen) {
        painter.fillRect(area, rgb(TTerminalScreen::defaultBackground()));
        return;
    }
    const int rows = m_screen->rows();
    const int w = m_cell.width();
    const int h = m_cell.height();
    const QSize frameSize(m_screen->columns() * w, rows * h);
    // A frame of a different size, as on the first paint or after a font change, is allocated anew
    // and all rows are marked dirty.
    if (m_frame.size() != frameSize) {
        m_frame = QImage(frameSize, QImage::Format_RGB32);
        m_dirtyFirst = 0;
        m_dirtyLast = rows - 1;
    }
    // Rows are rendered once when they change; an expose only copies them.
    const int first = qBound(0, (area.top() - Margin) / h, rows - 1);
    const int last = qBound(0, (area.bottom() - Margin) / h, rows - 1);
    // Only dirty rows among the exposed rows are rendered: with top 40, bottom 60, Margin 2 and
    // 16-pixel rows, first is 38 / 16 = 2 and last is 58 / 16 = 3.
    for (int row = qMax(first, m_dirtyFirst); row <= qMin(last, m_dirtyLast); ++row)
        renderRow(row);
    // The dirty range is cleared only when the exposed rows cover all of it. Otherwise it stays
    // whole, and rows already rendered here are rendered again later.
    if (first <= m_dirtyFirst && last >= m_dirtyLast) {
        m_dirtyFirst = rows;
        m_dirtyLast = -1;
    }
    const QRect cells(Margin, Margin, frameSize.width(), frameSize.height());
    // The margins and the status line lie outside the cells and are filled with the background
    // before the status text is drawn on it.
    const QRegion outside = QRegion(area) - QRegion(cells);
    for (const QRect &r : outside)
        painter.fillRect(r, rgb(TTerminalScreen::defaultBackground()));
    const QRect copy = area & cells;
    // The frame has no margin, so the source rectangle is shifted back by Margin.
    painter.drawImage(copy.topLeft(), m_frame, copy.translated(-Margin, -Margin));

    const int cursorRow = m_screen->cursorRow();
    // The cursor is drawn over the frame, not into it: a translucent block with focus, an outline
    // without. It is drawn only when its row is among the exposed rows.
    if (m_screen->cursorVisible() && m_cursorOn && cursorRow >= first && cursorRow <= last) {
        const QRect r(Margin + m_screen->cursorColumn() * w, Margin + cursorRow * h, w, h);
        if (hasFocus()) {
            painter.fillRect(r, QColor(255, 255, 255, 160));
        } else {
            painter.setPen(QColor(255, 255, 255));
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    painter.setPen(QColor(255, 40, 40));
    // Marks are (column, row) points, drawn as red outlines one pixel inside their cells, again
    // only in exposed rows.
    for (const QPoint &p : std::as_const(m_marked)) {
        if (p.y() >= first && p.y() <= last)
            painter.drawRect(Margin + p.x() * w, Margin + p.y() * h, w - 1, h - 1);
    }
    const int statusY = Margin + rows * h;
    if (!m_status.isEmpty() && area.bottom() >= statusY) {
        painter.setFont(m_font);
        painter.setPen(QColor(255, 255, 128));
        // The baseline of the status text sits m_ascent below the top of the row after the last
        // cell row.
        painter.drawText(Margin, statusY + m_ascent, m_status);
    }
}

// Widens the dirty range; the empty range (rows, -1) left by paintEvent becomes exactly
// first..last. The end is not clipped here; paintEvent limits it to the rows shown.
void TTerminalView::invalidateRows(int first, int last)
{
    m_dirtyFirst = qMin(m_dirtyFirst, qMax(0, first));
    m_dirtyLast = qMax(m_dirtyLast, last);
}

void TTerminalView::keyPressEvent(QKeyEvent *event)
{
    if (!m_screen) {
        QWidget::keyPressEvent(event);
        return;
    }
    // keyTyped is sent for every key once a screen is set, even for keys that end up passed to
    // QWidget.
    Q_EMIT keyTyped();
    const int mods = modifiersOf(event->modifiers());
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        // F1..F12 map by offset, so F5 gives F1 + 4. This holds only while the F keys of TKey
        // follow each other in order.
        m_screen->typeKey(TTerminalScreen::TKey(int(TTerminalScreen::TKey::F1) + key - Qt::Key_F1), mods);
        return;
    }
    for (const KeyMap &k : kKeys) {
        if (k.qtKey == key) {
            m_screen->typeKey(k.key, key == Qt::Key_Backtab ? mods | TTerminalScreen::Shift : mods);
            return;
        }
    }
    if ((mods & (TTerminalScreen::Ctrl | TTerminalScreen::Alt)) && key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        // Ctrl and Alt with a character: the character itself, not what the
        // keyboard layout made of it.
        const char32_t c = (mods & TTerminalScreen::Ctrl) && key >= Qt::Key_A && key <= Qt::Key_Z
                               ? char32_t(U'a' + (key - Qt::Key_A))
                               : char32_t(event->text().isEmpty() ? key : event->text().toUcs4().value(0));
        // With Ctrl, a letter key gives the lower-case letter, so Ctrl+Shift+C sends 'c' with
        // Ctrl. Other keys send the event's first character, or the key code when there is no
        // text. Shift is never passed on here.
        m_screen->typeCharacter(c, mods & ~TTerminalScreen::Shift);
        return;
    }
    const QString text = event->text();
    // Other printable text goes to the screen as typed; anything else, such as a lone modifier,
    // goes to QWidget.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        m_screen->typeText(text);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Columns are clamped to columns, one past the last, so a drag beyond the right edge still takes
// the last column even though the end cell is excluded. Rows stop at the last row. With Margin 2
// and 8-pixel cells, x = 645 gives 643 / 8 = 80.
QPoint TTerminalView::cellAt(const QPoint &position) const
{
    if (!m_screen)
        return QPoint(-1, -1);
    return QPoint(qBound(0, (position.x() - Margin) / m_cell.width(), m_screen->columns()),
                  qBound(0, (position.y() - Margin) / m_cell.height(), m_screen->rows() - 1));
}

void TTerminalView::mousePressEvent(QMouseEvent *event)
{
    // A click of any button takes focus. Only the left button starts a selection, which stays
    // empty until the mouse moves, and it repaints to clear the old highlight.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        m_selectStart = m_selectEnd = cellAt(event->position().toPoint());
        updateAll();
    }
}

void TTerminalView::mouseMoveEvent(QMouseEvent *event)
{
    // Drags count only while the left button is held and a selection was started in this widget.
    if (!(event->buttons() & Qt::LeftButton) || m_selectStart.x() < 0)
        return;
    m_selectEnd = cellAt(event->position().toPoint());
    updateAll();
}

void TTerminalView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_selectStart.x() < 0)
        return;
    // The selection stays shown after release. Its text goes to the clipboard and, where the
    // platform has one, to the primary selection.
    m_selectEnd = cellAt(event->position().toPoint());
    const QString text = selectedText();
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
        if (QApplication::clipboard()->supportsSelection())
            QApplication::clipboard()->setText(text, QClipboard::Selection);
    }
    updateAll();
}

// Rows without selected cells are left out. Cells of width 0 add nothing, so a wide character
// appears once, and trailing spaces are cut from each line.
QString TTerminalView::selectedText() const
{
    if (!m_screen)
        return QString();
    QStringList lines;
    for (int row = 0; row < m_screen->rows(); ++row) {
        QString line;
        bool any = false;
        for (int column = 0; column < m_screen->columns(); ++column) {
            if (!selected(row, column))
                continue;
            any = true;
            const TTerminalCell c = m_screen->cell(row, column);
            if (c.width != 0)
                line += c.text;
        }
        if (!any)
            continue;
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}
