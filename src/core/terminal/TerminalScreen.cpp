/*
 * Wraps a libvterm terminal as a Qt object that turns a child's printed bytes into a cell grid and
 * typed keys into the bytes a terminal would send. The constructor installs the program's 16
 * colours and default colours, then hooks the static callbacks in TTerminalScreenCallbacks so that
 * libvterm's damage, cursor, property and bell events come back as Qt signals. Callers feed()
 * output and read the grid through cell(), paintCells() or the text and ANSI snapshots. Typed keys
 * reach the child only through the output() signal, which someone must connect to the process.
 */
#include "TerminalScreen.h"

#include <utility>

extern "C" {
#include <vterm.h>
}

namespace {

// The program's own palette: the designers' eight colours first (the
// colours ansi.ini gives codes 30..37), then their bright forms.
constexpr quint32 kAnsi[16] = {
    0x000000, 0xFF0000, 0x008000, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    0x808080, 0xFF6060, 0x00FF00, 0xFFFF80, 0x6060FF, 0xFF80FF, 0x80FFFF, 0xFFFFFF,
};

// Splits a 0xRRGGBB value into its three bytes; for example 0x123456 gives red 0x12, green 0x34
// and blue 0x56.
VTermColor rgbColor(quint32 rgb)
{
    VTermColor c;
    vterm_color_rgb(&c, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    return c;
}

// Takes the colour by value because libvterm converts it in place, resolving indexed or default
// colours through the screen's palette, before it is packed back into 0xRRGGBB.
quint32 toRgb(const VTermScreen *screen, VTermColor c)
{
    vterm_screen_convert_color_to_rgb(screen, &c);
    return (quint32(c.rgb.red) << 16) | (quint32(c.rgb.green) << 8) | quint32(c.rgb.blue);
}

struct KeyEntry {
    TTerminalScreen::TKey key;
    VTermKey vterm;
};

constexpr KeyEntry kKeys[] = {
    {TTerminalScreen::TKey::Enter, VTERM_KEY_ENTER},       {TTerminalScreen::TKey::Tab, VTERM_KEY_TAB},
    {TTerminalScreen::TKey::Backspace, VTERM_KEY_BACKSPACE}, {TTerminalScreen::TKey::Escape, VTERM_KEY_ESCAPE},
    {TTerminalScreen::TKey::Up, VTERM_KEY_UP},             {TTerminalScreen::TKey::Down, VTERM_KEY_DOWN},
    {TTerminalScreen::TKey::Left, VTERM_KEY_LEFT},         {TTerminalScreen::TKey::Right, VTERM_KEY_RIGHT},
    {TTerminalScreen::TKey::Insert, VTERM_KEY_INS},        {TTerminalScreen::TKey::Delete, VTERM_KEY_DEL},
    {TTerminalScreen::TKey::Home, VTERM_KEY_HOME},         {TTerminalScreen::TKey::End, VTERM_KEY_END},
    {TTerminalScreen::TKey::PageUp, VTERM_KEY_PAGEUP},     {TTerminalScreen::TKey::PageDown, VTERM_KEY_PAGEDOWN},
};

// F1..F12 are the last enumerators, so any key from F1 on maps arithmetically; for example F3 is
// two past F1 and gives VTERM_KEY_FUNCTION(3). Every other key is looked up in kKeys, and a key
// missing from the table gives VTERM_KEY_NONE.
VTermKey vtermKey(TTerminalScreen::TKey key)
{
    if (key >= TTerminalScreen::TKey::F1)
        return VTermKey(VTERM_KEY_FUNCTION(1 + int(key) - int(TTerminalScreen::TKey::F1)));
    for (const KeyEntry &e : kKeys) {
        if (e.key == key)
            return e.vterm;
    }
    return VTERM_KEY_NONE;
}

} // namespace

// libvterm calls back into the screen through these.
struct TTerminalScreenCallbacks {
    static TTerminalScreen *self(void *user) { return static_cast<TTerminalScreen *>(user); }

    // libvterm's end_row is exclusive, while rowsDamaged() is inclusive; for example, a rect with
    // rows 2 to 5 exclusive is sent as rowsDamaged(2, 4).
    static int damage(VTermRect rect, void *user)
    {
        Q_EMIT self(user)->rowsDamaged(rect.start_row, rect.end_row - 1);
        return 1;
    }
    static int moveCursor(VTermPos pos, VTermPos oldPos, int visible, void *user)
    {
        TTerminalScreen *s = self(user);
        s->m_cursorRow = pos.row;
        s->m_cursorColumn = pos.col;
        s->m_cursorVisible = visible;
        // The old row is repainted so the cursor vanishes from it; the new row needs its own
        // signal only when it differs, since the first signal already covers a move within one
        // row.
        Q_EMIT s->rowsDamaged(oldPos.row, oldPos.row);
        if (pos.row != oldPos.row)
            Q_EMIT s->rowsDamaged(pos.row, pos.row);
        Q_EMIT s->cursorMoved(pos.row, pos.col);
        return 1;
    }
    // Only cursor visibility and the alternate screen are tracked; every other property is still
    // accepted by returning 1.
    static int setTermProp(VTermProp prop, VTermValue *value, void *user)
    {
        TTerminalScreen *s = self(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            s->m_cursorVisible = value->boolean;
            Q_EMIT s->rowsDamaged(s->m_cursorRow, s->m_cursorRow);
        } else if (prop == VTERM_PROP_ALTSCREEN) {
            s->m_altScreen = value->boolean;
        }
        return 1;
    }
    static int bell(void *user)
    {
        Q_EMIT self(user)->bell();
        return 1;
    }
    // Runs synchronously inside the vterm_keyboard_* calls, so each typing method has emitted its
    // bytes before it returns.
    static void output(const char *bytes, size_t length, void *user)
    {
        Q_EMIT self(user)->output(QByteArray(bytes, qsizetype(length)));
    }
};

namespace {
// Positional, in the order of libvterm's callback struct: damage, rectangle move, cursor move,
// property, bell, resize, scrollback push and pop. The null slots get no handler here.
const VTermScreenCallbacks kScreenCallbacks = {
    TTerminalScreenCallbacks::damage, nullptr, TTerminalScreenCallbacks::moveCursor,
    TTerminalScreenCallbacks::setTermProp, TTerminalScreenCallbacks::bell, nullptr, nullptr, nullptr,
};
}

TTerminalScreen::TTerminalScreen(int columns, int rows, QObject *parent)
    : QObject(parent)
    , m_columns(qMax(1, columns))
    , m_rows(qMax(1, rows))
{
    // Sizes are clamped to at least 1 before libvterm sees them, so a zero or negative request
    // still yields a one-cell grid.
    m_vt = vterm_new(m_rows, m_columns);
    vterm_set_utf8(m_vt, 1);
    vterm_output_set_callback(m_vt, TTerminalScreenCallbacks::output, this);
    VTermState *state = vterm_obtain_state(m_vt);
    for (int i = 0; i < 16; ++i) {
        const VTermColor c = rgbColor(kAnsi[i]);
        vterm_state_set_palette_color(state, i, &c);
    }
    const VTermColor fg = rgbColor(defaultForeground());
    const VTermColor bg = rgbColor(defaultBackground());
    vterm_state_set_default_colors(state, &fg, &bg);
    m_screen = vterm_obtain_screen(m_vt);
    // The callbacks are attached before the reset so that the reset's damage and cursor events
    // already reach this object.
    vterm_screen_set_callbacks(m_screen, &kScreenCallbacks, this);
    vterm_screen_enable_altscreen(m_screen, 1);
    // Row merging makes libvterm hold damage and report whole rows, which is why feed() and
    // resize() flush after each change.
    vterm_screen_set_damage_merge(m_screen, VTERM_DAMAGE_ROW);
    vterm_screen_reset(m_screen, 1);
}

TTerminalScreen::~TTerminalScreen()
{
    vterm_free(m_vt);
}

void TTerminalScreen::resize(int columns, int rows)
{
    m_columns = qMax(1, columns);
    m_rows = qMax(1, rows);
    // All rows are announced as damaged after the flush, because a resize can change every visible
    // row.
    vterm_set_size(m_vt, m_rows, m_columns);
    vterm_screen_flush_damage(m_screen);
    Q_EMIT rowsDamaged(0, m_rows - 1);
}

void TTerminalScreen::feed(const QByteArray &bytes)
{
    vterm_input_write(m_vt, bytes.constData(), size_t(bytes.size()));
    // Without this flush, merged damage could stay pending and rowsDamaged() would not fire before
    // feed() returns.
    vterm_screen_flush_damage(m_screen);
}

void TTerminalScreen::typeCharacter(char32_t character, int modifiers)
{
    vterm_keyboard_unichar(m_vt, uint32_t(character), VTermModifier(modifiers));
}

void TTerminalScreen::typeKey(TKey key, int modifiers)
{
    vterm_keyboard_key(m_vt, vtermKey(key), VTermModifier(modifiers));
}

void TTerminalScreen::typeText(const QString &text)
{
    for (const char32_t c : text.toUcs4())
        typeCharacter(c);
}

TTerminalCell TTerminalScreen::cell(int row, int column) const
{
    TTerminalCell out;
    VTermScreenCell c;
    // A failed read leaves the TTerminalCell at its defaults.
    if (!vterm_screen_get_cell(m_screen, VTermPos{row, column}, &c))
        return out;
    // The second cell of a wide character: libvterm marks it with -1 (or
    // leaves it empty); width 0 says so.
    bool continuation = c.chars[0] == uint32_t(-1);
    if (c.chars[0] == 0 && column > 0) {
        VTermScreenCell before;
        continuation = vterm_screen_get_cell(m_screen, VTermPos{row, column - 1}, &before) && before.width == 2;
    }
    if (continuation) {
        c.width = 0;
    } else {
        // Collects the base character and any combining characters, stopping at the first 0 or -1
        // or at libvterm's per-cell limit; a cell with none reads as a single space.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] && c.chars[i] != uint32_t(-1); ++i) {
            const char32_t ch = c.chars[i];
            out.text += QString::fromUcs4(&ch, 1);
        }
        if (out.text.isEmpty())
            out.text = QStringLiteral(" ");
    }
    out.width = c.width;
    out.defaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&c.fg);
    out.defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
    // Indexes are reported only for palette colours that are not the default, so a default colour
    // always has index -1. The RGB values below are filled in for every cell.
    out.foregroundIndex = VTERM_COLOR_IS_INDEXED(&c.fg) && !out.defaultForeground ? c.fg.indexed.idx : -1;
    out.backgroundIndex = VTERM_COLOR_IS_INDEXED(&c.bg) && !out.defaultBackground ? c.bg.indexed.idx : -1;
    out.foreground = toRgb(m_screen, c.fg);
    out.background = toRgb(m_screen, c.bg);
    out.bold = c.attrs.bold;
    out.underline = c.attrs.underline != VTERM_UNDERLINE_OFF;
    out.blink = c.attrs.blink;
    out.reverse = c.attrs.reverse;
    return out;
}

// out must hold columns() entries. A failed read paints a blank cell in the default colours.
void TTerminalScreen::paintCells(int row, TPaintCell *out) const
{
    VTermScreenCell c;
    for (int col = 0; col < m_columns; ++col) {
        TPaintCell &p = out[col];
        if (!vterm_screen_get_cell(m_screen, VTermPos{row, col}, &c)) {
            p = TPaintCell{U' ', defaultForeground(), defaultBackground(), false, false, false};
            continue;
        }
        p.character = c.chars[0] == uint32_t(-1) ? 0 : (c.chars[0] ? char32_t(c.chars[0]) : U' ');
        p.foreground = toRgb(m_screen, c.fg);
        p.background = toRgb(m_screen, c.bg);
        if (c.attrs.reverse)
            std::swap(p.foreground, p.background);
        p.bold = c.attrs.bold;
        p.underline = c.attrs.underline != VTERM_UNDERLINE_OFF;
        p.blink = c.attrs.blink;
        // The half is copied and the loop skips it, so a wide character's second column is never
        // read from libvterm. In the last column there is no second half to fill.
        if (c.width == 2 && col + 1 < m_columns) {
            // The second half paints as the first's background.
            out[col + 1] = p;
            out[col + 1].character = 0;
            ++col;
        }
    }
}

QString TTerminalScreen::rowText(int row) const
{
    QString line;
    for (int col = 0; col < m_columns; ++col) {
        const TTerminalCell c = cell(row, col);
        // Continuation cells are skipped so that a wide character appears once in the text.
        if (c.width != 0)
            line += c.text;
    }
    return line;
}

QStringList TTerminalScreen::textSnapshot() const
{
    QStringList out;
    for (int row = 0; row < m_rows; ++row)
        out << rowText(row);
    return out;
}

std::vector<std::vector<TTerminalCell>> TTerminalScreen::cellSnapshot() const
{
    std::vector<std::vector<TTerminalCell>> out;
    out.resize(static_cast<size_t>(m_rows));
    for (int row = 0; row < m_rows; ++row) {
        out[size_t(row)].reserve(size_t(m_columns));
        for (int col = 0; col < m_columns; ++col)
            out[size_t(row)].push_back(cell(row, col));
    }
    return out;
}

namespace {
// Picks the shortest SGR form. For example, foreground index 3 gives "33", background index 10
// gives "102", foreground index 200 gives "38;5;200", and a colour with no index gives
// "38;2;r;g;b". Default colours give 39 or 49.
QString colourCode(bool isDefault, int index, quint32 rgb, bool background)
{
    if (isDefault)
        return QString::number(background ? 49 : 39);
    if (index >= 0 && index < 8)
        return QString::number((background ? 40 : 30) + index);
    if (index >= 8 && index < 16)
        return QString::number((background ? 100 : 90) + index - 8);
    if (index >= 0)
        return QStringLiteral("%1;5;%2").arg(background ? 48 : 38).arg(index);
    return QStringLiteral("%1;2;%2;%3;%4")
        .arg(background ? 48 : 38)
        .arg((rgb >> 16) & 0xFF)
        .arg((rgb >> 8) & 0xFF)
        .arg(rgb & 0xFF);
}

QString sgrOf(const TTerminalCell &c)
{
    // Every escape starts with 0, so it resets whatever the previous escape set. For example, a
    // bold cell in index 1 on the default background gives "\x1b[0;1;31;49m".
    QStringList p{QStringLiteral("0")};
    if (c.bold)
        p << QStringLiteral("1");
    if (c.underline)
        p << QStringLiteral("4");
    if (c.blink)
        p << QStringLiteral("5");
    if (c.reverse)
        p << QStringLiteral("7");
    p << colourCode(c.defaultForeground, c.foregroundIndex, c.foreground, false);
    p << colourCode(c.defaultBackground, c.backgroundIndex, c.background, true);
    return QStringLiteral("\x1b[") + p.join(QLatin1Char(';')) + QLatin1Char('m');
}
} // namespace

QString TTerminalScreen::ansiSnapshot() const
{
    QString out;
    for (int row = 0; row < m_rows; ++row) {
        // current starts empty for each row, because the row before ended with a reset; the first
        // cell of every row therefore emits its escape again.
        QString current;
        for (int col = 0; col < m_columns; ++col) {
            const TTerminalCell c = cell(row, col);
            if (c.width == 0)
                continue;
            const QString sgr = sgrOf(c);
            // An escape is written only when a cell's attributes differ from the cell before it,
            // so a run of like cells shares one escape.
            if (sgr != current)
                out += sgr, current = sgr;
            out += c.text;
        }
        out += QStringLiteral("\x1b[0m\n");
    }
    return out;
}

quint32 TTerminalScreen::paletteColor(int index) const
{
    VTermColor c;
    // The index is cut to 8 bits before lookup.
    vterm_color_indexed(&c, uint8_t(index));
    return toRgb(m_screen, c);
}

quint32 TTerminalScreen::ansiColor(int index)
{
    // Out-of-range indexes are clamped; for example, -3 reads entry 0 and 20 reads entry 15.
    return kAnsi[qBound(0, index, 15)];
}
