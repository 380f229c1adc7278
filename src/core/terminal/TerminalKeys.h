#pragma once

#include "TerminalScreen.h"

#include <QList>
#include <QString>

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
// The names <...> accepts, for help texts.
QStringList keyNames();

} // namespace TerminalKeys
