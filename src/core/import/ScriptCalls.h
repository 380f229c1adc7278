#pragma once

#include "ShellScanner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// An option of a call with its arguments, as written.
struct TCallOption {
    QString name; // "--title"
    QList<TShellWord> args;
};

// One call of dialog or whiptail found in a script.
struct TScriptCall {
    enum class Answer { Terminal, Variable, File, Output };

    QString program;      // "dialog" or "whiptail"
    TShellWord programWord;
    int firstLine = 0;    // 1-based, the call's own words and redirections
    int lastLine = 0;
    qsizetype start = 0;  // byte span of the call
    qsizetype end = 0;
    // The text a replacement takes the place of: the whole NAME=$(call)
    // command when the capture is all it does, else the call itself.
    qsizetype stmtStart = 0;
    qsizetype stmtEnd = 0;
    int stmtFirstLine = 0;
    int stmtLastLine = 0;

    // Where the answer goes: a variable (captured), a file (2>"$f"), the
    // output of the command (--stdout, not captured), or the terminal.
    Answer answer = Answer::Terminal;
    QString variable;
    TShellWord answerFile;
    int answerFd = 2;
    bool captureAlone = false; // the capture is the whole command around it

    QList<TCallOption> options; // common options before the box, in order
    QString box;                 // "--menu", ...; empty when the call has none
    QList<TShellWord> boxArgs;   // every word after the box option
    // The box's arguments by position (present when the call wrote them).
    bool hasText = false;
    TShellWord text;
    QList<TShellWord> sizes;     // height, width, then the box's own numbers
    QList<TShellWord> extras;    // optional arguments after the numbers (an input box's initial text)
    QList<QList<TShellWord>> items; // complete items: tag, text, status, ...
    int itemArity = 0;
    // The first item word that may stand for several items ("${a[@]}",
    // $(ls)); empty raw when every item is written out.
    TShellWord itemsFrom;
    QList<TShellWord> rest;      // words after the items not taken (a second box, a stray word)

    QList<TShellRedirect> redirects;
    bool pipedIn = false;
    bool pipedOut = false;
    QStringList notes;           // what the import cannot represent, in plain words

    const TCallOption *option(const QString &name) const;
    bool hasOption(const QString &name) const { return option(name) != nullptr; }
};

// Finds the dialog and whiptail calls of a script, in the order they are
// written (a call inside a substitution before the command holding it is
// not possible: a call holds no call).
namespace ScriptCalls {
std::vector<TScriptCall> find(const QByteArray &script);
// From already scanned commands.
std::vector<TScriptCall> find(const QByteArray &script, const std::vector<TShellCommand> &commands);
// How many arguments an option takes; -1 for a box option, 0 for a flag.
int optionArity(const QString &program, const QString &option);
}
