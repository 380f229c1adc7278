#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class TmPage;
class TScreenControl;
class TmText;
class TProfileFile;

// The sections of a text screen inside the project file, named by
// concatenating the screen box's name with "Fields", "CountFields" and each
// element's name.
namespace ScreenLayout {

inline const QString CannotWriteConfig = QStringLiteral("ERROR. Can not write config file: ");
// CannotWriteConfig with the file, the box and why: "... FILE (box BOX: REASON)".
QString CannotWriteConfigOf(const QString &file, const QString &boxName, const QString &reason);

// Writes the sections of the page's elements into the project file; nothing
// is erased first. Each element's section holds its 14 keys from Left to Tag,
// then BeforePrint and AfterPrint packed as box items are, then
// ExpandVariables; the "CountFields" section also holds the page's
// ClearScreen and CheckTerminalSize (1 or 0, 1 when missing). Raises TKrvError
// CannotWriteConfigOf when the file cannot be written, or an element has a
// StoreProblem or shares its name with another (nothing is written then).
// The path form holds the file's lock from its read to its rename and
// refuses a file changed meanwhile.
void SaveScreenLayout(const QString &projectFile, const QString &boxName, const TmPage &page);
// The same into a file held in memory (a project's held file), nothing
// written to disk; the file is left as it was when this raises.
void SaveScreenLayout(TProfileFile &file, const QString &boxName, const TmPage &page);

// Builds the page's elements from the sections of a project file already
// read; missing keys take their defaults, a count reads only the entries
// present. An error (a colour text that is neither a name nor a number, a
// packed value without its closing quote, a position or size beyond
// ScreenGeometry::MaxCells) ends the reading with TKrvError naming the file,
// the box and the element; the elements read so far stay, the refused one
// does not join the page.
// A damaged layout (CheckedNames) raises before any element is read, unless
// defaults is set: then a missing section reads as an element of default
// values and a negative count as none. An element section cut off at the
// end of a project file (RequireWhole) ends the reading like an error,
// unless defaults is set.
void ReadScreenLayout(const TProfileFile &file, const QString &boxName, TmPage &page, bool defaults = false);
// The same from the file on disk; an unreadable file is an error too.
// Returns false on an error, its message in *problem when given.
bool LoadScreenLayout(const QString &projectFile, const QString &boxName, TmPage &page,
                      QString *problem = nullptr, bool defaults = false);
// Why the box's stored layout is damaged (CheckedNames); empty when it is not.
QString DamageOf(const QString &projectFile, const QString &boxName);
QString DamageOf(const TProfileFile &file, const QString &boxName);

// The names a box's "Fields" section lists, in their order: the count reads
// only the entries present, and an empty entry names nothing.
QStringList StoredNames(const TProfileFile &file, const QString &boxName);
// The stored names as StoredNames gives them, once the list is known whole:
// a "Fields" or "CountFields" section without the count, a count above 0
// without "Fields", a negative count, a name whose section is absent or a
// count section cut off (RequireWhole) make the layout damaged, which raises
// TKrvError naming the file, the box and the element before any element is
// read. A box with neither section has no layout: no names.
QStringList CheckedNames(const TProfileFile &file, const QString &boxName);
// The file holds a layout for the box (its "Fields" or "CountFields"
// section): a box never designed has none.
bool IsStored(const TProfileFile &file, const QString &boxName);
// Raises TKrvError naming the file, the box and the element when section is
// the last section of a project file (one with a [Window] section) and lacks
// one of keys, or the file's last line has no line end: a file cut short
// keeps the section only in part. Other sections were written whole.
void RequireWhole(const TProfileFile &file, const QString &boxName, const QString &element, const QString &section,
                  const QStringList &keys);
// Writes the box's "Fields" list and its "CountFields" count.
void WriteNames(TProfileFile &file, const QString &boxName, const QStringList &names);

// The page's controls by name, the first of a name as TmPage::findChild
// gives it: a reader looks every stored name up in it, and a page of many
// thousand elements must not cost a scan for each.
QHash<QString, TScreenControl *> ControlsByName(const TmPage &page);

// What the designers and regen take on; the reader still loads more.
constexpr int MaxElements = 10000;
constexpr qsizetype MaxElementTextBytes = 64 * 1024;
// Why the page is too big to design or generate (more than MaxElements
// elements or widgets, or one whose texts together hold more than
// MaxElementTextBytes bytes, each line counting its line end), naming the
// file, the box and the element; empty when it is not.
QString SizeProblem(const QString &file, const QString &boxName, const TmPage &page);

// Why the element cannot be stored so that the reader takes it back as it
// is (a position or size beyond ScreenGeometry::MaxCells, a NUL byte or a
// line break in a one-line value, byte 01 in a before or after line); empty
// when it can.
QString StoreProblem(const TmText &t);

// The message of a layout that cannot be read whole.
QString LayoutError(const QString &file, const QString &boxName, const QString &control, const QString &reason);
// Raises TKrvError when a position or size (in pixels) lies beyond
// ScreenGeometry::MaxCells cells; what names the key.
void CheckCells(const QString &what, int pixels, bool columns);

} // namespace ScreenLayout
