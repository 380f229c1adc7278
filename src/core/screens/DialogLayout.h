#pragma once

#include <QString>

class TmPage;
class TLinDialog;
class TProfileFile;
enum class TBoxKind;

// The sections of a dialog screen inside the project file, named by
// concatenating the box's name with "Fields", "CountFields" and each
// widget's name. Lists of lines are stored packed (each line followed by the
// byte 01, the whole in double quotes).
namespace DialogLayout {

// Why the widget cannot be stored so that the reader takes it back as it is
// (a position or size beyond ScreenGeometry::MaxCells, a NUL byte or a line
// break in a one-line value, byte 01 in a line of a list); empty when it can.
QString StoreProblem(const TLinDialog &w);

// Writes the sections of the page's widgets; nothing is erased first.
// Raises TKrvError ScreenLayout::CannotWriteConfigOf (the project file, the
// box, the widget and the reason) when the file cannot be written, a widget
// has a StoreProblem or two widgets share a name; the file is then left as
// it was. The path form holds the file's lock from its read to its rename
// and refuses a file changed meanwhile.
void SaveDialogLayout(const QString &projectFile, const QString &boxName, const TmPage &page);
// The same into a file held in memory, nothing written to disk; the file is
// left as it was when this raises.
void SaveDialogLayout(TProfileFile &file, const QString &boxName, const TmPage &page);

// Builds the page's widgets from the sections of a project file already
// read; a count reads only the entries present. Raises TKrvError naming the
// file, the box and the widget on a class name of no widget class or a
// position or size beyond ScreenGeometry::MaxCells; the widgets read so far
// stay on the page, the refused one does not join it. A damaged layout
// (ScreenLayout::CheckedNames) raises before any widget is read unless
// defaults is set, as in ScreenLayout::ReadScreenLayout.
void ReadDialogLayout(const TProfileFile &file, const QString &boxName, TmPage &page, bool defaults = false);
// The same from the file on disk; an unreadable file is an error too.
void LoadDialogLayout(const QString &projectFile, const QString &boxName, TmPage &page, bool defaults = false);

// The layout of a Screen box (ScreenLayout::ReadScreenLayout) or a
// DialogScreen box (ReadDialogLayout), as its designer would read it.
void ReadBoxLayout(const TProfileFile &file, TBoxKind kind, const QString &boxName, TmPage &page);

} // namespace DialogLayout
