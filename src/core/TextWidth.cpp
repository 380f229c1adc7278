#include "TextWidth.h"

#include <QHash>

#include <vterm.h>

#include <memory>

namespace TextWidth {

namespace {

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

// The embedded terminal's own answer: a one-row libvterm screen is given
// "A", the character and "B"; where "B" lands tells the character's cells.
class TMeasure
{
public:
    TMeasure()
        : m_vt(vterm_new(1, 16), &vterm_free)
    {
        vterm_set_utf8(m_vt.get(), 1);
        m_screen = vterm_obtain_screen(m_vt.get());
        vterm_screen_reset(m_screen, 1);
    }

    int width(char32_t c)
    {
        const auto known = m_cache.constFind(c);
        if (known != m_cache.cend())
            return *known;
        vterm_screen_reset(m_screen, 1);
        const QByteArray bytes = "\r\x1b[2KA" + QString::fromUcs4(&c, 1).toUtf8() + "B";
        vterm_input_write(m_vt.get(), bytes.constData(), size_t(bytes.size()));
        int w = 1;
        for (int column = 1; column < 4; ++column) {
            VTermScreenCell cell;
            if (vterm_screen_get_cell(m_screen, VTermPos{0, column}, &cell) && cell.chars[0] == U'B') {
                w = column - 1;
                break;
            }
        }
        m_cache.insert(c, w);
        return w;
    }

private:
    std::unique_ptr<VTerm, void (*)(VTerm *)> m_vt;
    VTermScreen *m_screen = nullptr;
    QHash<char32_t, int> m_cache;
};

} // namespace

QString printable(const QString &text)
{
    QString out;
    int column = 0;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\t') {
            const int next = (column / TabStop + 1) * TabStop;
            out += QString(next - column, QLatin1Char(' '));
            column = next;
            continue;
        }
        if (isControl(c))
            continue;
        const int w = ofChar(c);
        // A mark that opens the text has no character to sit on: the
        // terminal would put it on whatever cell came before.
        if (w == 0 && out.isEmpty())
            continue;
        out += QString::fromUcs4(&c, 1);
        column += w;
    }
    return out;
}

int ofChar(char32_t c)
{
    if (isControl(c))
        return 0;
    // Below the combining marks every character takes one cell.
    if (c < 0x300)
        return 1;
    static thread_local TMeasure measure;
    return measure.width(c);
}

int cells(const QString &text)
{
    int n = 0;
    for (const char32_t c : printable(text).toUcs4())
        n += ofChar(c);
    return n;
}

QList<TCell> layout(const QString &text)
{
    QList<TCell> out;
    int column = 0;
    for (const char32_t c : printable(text).toUcs4()) {
        const int w = ofChar(c);
        if (w == 0) {
            // A mark joins the character before it.
            if (!out.isEmpty())
                out.last().text += QString::fromUcs4(&c, 1);
            continue;
        }
        out << TCell{column, w, QString::fromUcs4(&c, 1)};
        column += w;
    }
    return out;
}

QString clip(const QString &text, int cells)
{
    const QString p = printable(text);
    QString out;
    int used = 0;
    for (const char32_t c : p.toUcs4()) {
        const int w = ofChar(c);
        if (used + w > cells)
            break;
        out += QString::fromUcs4(&c, 1);
        used += w;
    }
    return out;
}

} // namespace TextWidth
