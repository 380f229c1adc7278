/*
 * Turns a key notation into terminal strokes and types them. parse reads the text one code point
 * at a time: "<name>" becomes a named key, a function key or a modified character, and everything
 * else a literal character. type sends one stroke to the screen, and typeInto sends a whole list
 * through a session, pausing after keys. keyNames lists the names parse accepts.
 */
#include "TerminalKeys.h"

#include "TerminalSession.h"

namespace TerminalKeys {

namespace {

// Long enough for a program that ends on a key to hand the terminal to the
// next one, which would throw away keys typed before it is ready.
constexpr int KeyQuietMs = 250;

using TKey = TTerminalScreen::TKey;

struct Named {
    const char *name;
    TKey key;
};

// Names are matched ignoring case; several are aliases for one key.
constexpr Named kNames[] = {
    {"Enter", TKey::Enter},     {"Return", TKey::Enter},     {"CR", TKey::Enter},       {"Tab", TKey::Tab},
    {"BS", TKey::Backspace},    {"Backspace", TKey::Backspace}, {"Esc", TKey::Escape},  {"Escape", TKey::Escape},
    {"Up", TKey::Up},           {"Down", TKey::Down},        {"Left", TKey::Left},      {"Right", TKey::Right},
    {"Insert", TKey::Insert},   {"Ins", TKey::Insert},       {"Delete", TKey::Delete},  {"Del", TKey::Delete},
    {"Home", TKey::Home},       {"End", TKey::End},          {"PageUp", TKey::PageUp},  {"PageDown", TKey::PageDown},
    {"PgUp", TKey::PageUp},     {"PgDn", TKey::PageDown},
};

bool keyOf(const QString &name, TStroke *stroke)
{
    // Space and lt give characters rather than keys; lt lets a literal '<' be written.
    if (name.compare(QLatin1String("Space"), Qt::CaseInsensitive) == 0) {
        stroke->character = U' ';
        return true;
    }
    if (name.compare(QLatin1String("lt"), Qt::CaseInsensitive) == 0) {
        stroke->character = U'<';
        return true;
    }
    // "F1".."F12" count up from F1, so "F5" gives F1 + 4. "F13" falls through to the table and is
    // unknown.
    if (name.size() >= 2 && (name[0] == QLatin1Char('F') || name[0] == QLatin1Char('f'))) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12) {
            stroke->isKey = true;
            stroke->key = TKey(int(TKey::F1) + n - 1);
            return true;
        }
    }
    for (const Named &n : kNames) {
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            stroke->isKey = true;
            stroke->key = n.key;
            return true;
        }
    }
    // A single character with modifiers: <C-c>, <M-x>.
    const QList<uint> ucs = name.toUcs4();
    // A lone character is accepted only with a modifier, so a plain "<x>" is unknown.
    if (ucs.size() == 1 && stroke->modifiers != TTerminalScreen::NoModifier) {
        stroke->character = char32_t(ucs[0]);
        return true;
    }
    return false;
}

bool parseName(QString name, TStroke *stroke)
{
    for (;;) {
        // Prefixes are peeled in a loop: "C-S-Tab" gives Ctrl|Shift and then Tab, and "C--" gives
        // Ctrl with '-'. Requiring more than two characters keeps "C-" from leaving an empty name.
        if (name.size() > 2 && name[1] == QLatin1Char('-')) {
            const QChar m = name[0].toUpper();
            const int mod = m == QLatin1Char('C')   ? TTerminalScreen::Ctrl
                            : m == QLatin1Char('M') ? TTerminalScreen::Alt
                            : m == QLatin1Char('A') ? TTerminalScreen::Alt
                            : m == QLatin1Char('S') ? TTerminalScreen::Shift
                                                    : 0;
            // An unknown prefix letter such as "X-y" leaves the whole name to keyOf.
            if (mod) {
                stroke->modifiers |= mod;
                name = name.mid(2);
                continue;
            }
        }
        return keyOf(name, stroke);
    }
}

} // namespace

bool parse(const QString &keys, QList<TStroke> *strokes, QString *error)
{
    strokes->clear();
    const QList<uint> text = keys.toUcs4();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // '<' opens a name only when a '>' comes before any other '<' and the name is not empty.
        // In "<<Enter>" the first '<' stays literal and the second opens Enter.
        if (text[i] == '<') {
            qsizetype end = i + 1;
            while (end < text.size() && text[end] != '>' && text[end] != '<')
                ++end;
            if (end < text.size() && text[end] == '>' && end > i + 1) {
                const QString name = QString::fromUcs4(reinterpret_cast<const char32_t *>(text.constData() + i + 1),
                                                       end - i - 1);
                TStroke s;
                // An unknown name fails the whole parse, leaving the strokes read so far in the
                // list.
                if (!parseName(name, &s)) {
                    if (error)
                        *error = QStringLiteral("unknown key <%1>").arg(name);
                    return false;
                }
                strokes->append(s);
                // Skips past the closing '>'.
                i = end;
                continue;
            }
        }
        TStroke s;
        s.character = char32_t(text[i]);
        strokes->append(s);
    }
    return true;
}

void type(TTerminalScreen &screen, const TStroke &stroke)
{
    if (stroke.isKey)
        screen.typeKey(stroke.key, stroke.modifiers);
    else
        screen.typeCharacter(stroke.character, stroke.modifiers);
}

void typeInto(TTerminalSession &session, const QList<TStroke> &strokes)
{
    for (const TStroke &s : strokes) {
        type(*session.screen(), s);
        // Only keys and modified characters wait for the session to go quiet, since these can end
        // one program before the next takes the terminal; plain characters are typed back to back.
        if (s.isKey || s.modifiers != TTerminalScreen::NoModifier)
            session.waitForQuiet(KeyQuietMs, 5000);
    }
}

QStringList keyNames()
{
    QStringList out;
    for (const Named &n : kNames)
        out << QLatin1String(n.name);
    // These names are handled in keyOf, outside the table.
    out << QStringLiteral("Space") << QStringLiteral("lt") << QStringLiteral("F1..F12");
    return out;
}

} // namespace TerminalKeys
