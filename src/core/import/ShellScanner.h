#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// One word of a shell command as the shell splits it.
struct TShellWord {
    QString text;          // quotes removed; expansions kept as written ($MSG, $(ls))
    QByteArray raw;        // the word as written in the script
    bool literal = true;   // no expansion anywhere in it
    bool splits = false;   // may become several words or none: unquoted $x, "$@", "${a[@]}"
    int line = 0;          // 1-based line of its first character
    qsizetype start = 0;   // byte span in the script
    qsizetype end = 0;
};

// A redirection: fd is the number written before the operator, or -1.
struct TShellRedirect {
    int fd = -1;
    QByteArray op;         // ">", ">>", "<", ">&", "<&", "<<", "<<-", ...
    TShellWord target;
    // The file descriptor the operator applies to, default included.
    int targetFd() const;
};

// One simple command, with the context the import needs.
struct TShellCommand {
    QList<TShellWord> assignments; // NAME=value words before the command name
    QList<TShellWord> words;
    QList<TShellRedirect> redirects;
    int firstLine = 0;
    int lastLine = 0;
    qsizetype start = 0;
    qsizetype end = 0;
    int depth = 0;        // number of command substitutions around it
    bool pipedIn = false;  // fed by "|"
    bool pipedOut = false; // its output goes to "|"
    // Set when the command runs inside NAME=$(...) or NAME=`...` and that
    // substitution is the whole value: the variable, and the assignment word.
    QString captureVar;
    TShellWord captureWord;
    // The command that holds that assignment (index into the scan's list),
    // and whether that assignment is all the holder does.
    int captureHolder = -1;
    bool captureAlone = false;
};

// Splits a shell script into simple commands in one forward pass: quotes,
// escapes, line continuations, comments, here-documents, $(...) and
// backquote substitutions (their commands come first, then the command
// holding them). Never fails: an unterminated quote or substitution ends at
// the end of the text.
namespace ShellScanner {
std::vector<TShellCommand> scan(const QByteArray &script);
// A name the shell accepts as a variable name.
bool isName(const QByteArray &text);
}
