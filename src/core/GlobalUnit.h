#pragma once

#include <QString>
#include <QStringList>

// Text helpers shared by the whole program.
namespace GlobalUnit {

// The separator that ends every line of a packed line list.
inline constexpr QChar PackSeparator = QChar(0x01);

// Field n (from 0) of a text whose fields each end with sep, trimmed of
// spaces. No separator at all: empty. Beyond the last: the last complete one.
QString NthField(const QString &text, int n, QChar sep);
// An empty or non-numeric field gives the default.
int IntField(const QString &text, int n, QChar sep, int def);
// True exactly when the field's number is 1; empty field: the default.
bool FlagField(const QString &text, int n, QChar sep, bool def);

// Every line followed by byte 01, the whole in double quotes.
QString PackLines(const QStringList &lines);
// The index of the first line that holds byte 01 (it cannot be packed), or -1.
int FirstUnpackableLine(const QStringList &lines);
// The first line that a project file cannot store in a page (it holds NUL,
// CR, LF or byte 01), or -1.
int FirstUnstorableLine(const QStringList &lines);
// What in a value a project file cannot store ("a NUL byte", "a line
// break", "a carriage return", and in a packed line "the byte 01"), for a
// message; empty when nothing.
QString UnstorableIn(const QString &value, bool packed);
// The same for the first line of a packed list that holds one, with its
// number from 1 in *line.
QString UnstorableIn(const QStringList &lines, int *line);
// Split at byte 01; the text after the last one is dropped.
QStringList UnpackLines(const QString &value);
// Split at a separator; the text after the last one is dropped.
QStringList SplitFields(const QString &value, QChar sep);

// Every double quote replaced by a space.
QString ReplaceQuotes(const QString &text);
// When the echo command occurs anywhere in the text, its first
// (length of the echo command) characters are cut off.
QString RemoveLeadingEcho(const QString &text, const QString &echo);
// Tabs removed, then every occurrence of the echo command, ignoring case.
QString StripEcho(const QString &text, const QString &echo);

} // namespace GlobalUnit
