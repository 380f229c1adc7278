#pragma once

#include "TerminalScreen.h"

#include <QList>
#include <QString>

class TTerminalSession;

// A small key syntax for typing into a terminal from a command line or a
// test: plain text is typed as it stands; a name in angle brackets is a key
// (<Enter>, <Down>, <Esc>, <Tab>, <Space>, <F2>, <PageUp>, ...), with C- for
// Ctrl, M- for Alt and S- for Shift before it (<C-c>, <M-x>, <S-Tab>); <lt>
// types "<".
namespace TerminalKeys {

struct TStroke {
    bool isKey = false;
    TTerminalScreen::TKey key = TTerminalScreen::TKey::Enter;
    char32_t character = 0;
    int modifiers = TTerminalScreen::NoModifier;
};

// The strokes of the text; false with the offending part in *error.
bool parse(const QString &keys, QList<TStroke> *strokes, QString *error);
void type(TTerminalScreen &screen, const TStroke &stroke);
// Types the strokes into a running session the way a person would: after
// each key beside the characters the child gets a moment to draw, so that
// an Escape is not read as the start of the next key's sequence.
void typeInto(TTerminalSession &session, const QList<TStroke> &strokes);
// The names <...> accepts, for help texts.
QStringList keyNames();

} // namespace TerminalKeys
