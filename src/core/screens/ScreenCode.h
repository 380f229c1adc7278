#pragma once

#include "ScriptAssembly.h"

#include <QString>
#include <QStringList>

class TAnsiCodes;
class TmPage;
class TmText;
class TProject;
struct TKeyWords;

// Shell code of a text screen: labels printed with printf, each caption a
// quoted %s argument and the ANSI escapes the only text of the format; read
// fields read with the read command.
namespace ScreenCode {

inline const QString CannotGenerate = QStringLiteral("ERROR: Cannot generate source screen.");
inline const QString CannotSaveReport = QStringLiteral("ERROR. Cannot save report to file: ");

// The escape introducer, "0", then the separator and the code of each flag
// set, in this order. Reads ansi.ini.
QString BuildTextAttribute(bool bold, bool underline, bool blink, bool revers);
QString BuildTextAttribute(const TAnsiCodes &codes, bool bold, bool underline, bool blink, bool revers);

// Field, separator, background code, separator, foreground code, "m".
QString BuildColourEscape(const TmText &element);
QString BuildColourEscape(const TAnsiCodes &codes, const TmText &element);

// The text key the elements are ordered by: 12 upper-case hexadecimal digits
// of the 32-bit value, so negative values sort after all others.
QString SortKey(int value);

// The status a screen or dialog function returns when the terminal is
// smaller than its page; dialog itself never returns it.
inline constexpr int TooSmallStatus = 100;

// Lines that compare the terminal's size (stty size, when standard input is
// a terminal) with columns x rows and, when it is smaller, print one line
// saying so and return TooSmallStatus. Each line starts with indent.
QStringList SizeCheck(int columns, int rows, const QString &indent);

// Fills the page's PageCode with the screen's lines (no indent). Each
// element's BeforePrint lines come right before its own line(s), its
// AfterPrint lines right after them (after the read of a read field); such an
// element, and one following after lines on its row, gets a printed line of
// its own that moves back to its row and column. Raises
// TKrvError CannotGenerate when the code table cannot be read; PageCode then
// holds the lines made so far.
void GenerateScreenCode(TmPage &page, const TKeyWords &keys);
void GenerateScreenCode(TmPage &page, const TKeyWords &keys, const TAnsiCodes &codes);

// GenerateScreenCode, then PutScreenSource. A generation failure leaves the
// box's page as it was. Returns the messages to show, in order; empty when
// all went well.
QStringList WriteScreenSource(TProject &project, const QString &boxName, TmPage &page,
                              const TKeyWords &keys, ScriptAssembly::TSourceUpdate *update = nullptr);
// The page's PageCode into the box's function in its page (nothing when the
// box has no page); code holding a byte the project file cannot store is
// refused and the page left as it was.
// update: as for dialog screens.
QStringList PutScreenSource(TProject &project, const QString &boxName, const TmPage &page,
                            const TKeyWords &keys, ScriptAssembly::TSourceUpdate *update = nullptr);

} // namespace ScreenCode
