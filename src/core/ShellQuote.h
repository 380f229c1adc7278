#pragma once

#include <QString>

// The one way a text the user typed enters generated shell code: as data
// the shell never expands, runs or reinterprets.
namespace ShellQuote {

// One shell word holding exactly text: single quotes, each ' as '\''.
QString literal(const QString &text);

// One shell word in double quotes in which only $NAME and ${NAME} expand;
// every other $, a backquote, " and \ stand for themselves.
QString expanding(const QString &text);

// A valid shell variable name: [A-Za-z_][A-Za-z0-9_]*.
bool isName(const QString &name);

} // namespace ShellQuote
