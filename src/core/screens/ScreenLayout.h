#pragma once

#include <QString>

class TmPage;

// The sections of a text screen inside the project file, named by
// concatenating the screen box's name with "Fields", "CountFields" and each
// element's name.
namespace ScreenLayout {

inline const QString CannotWriteConfig = QStringLiteral("ERROR. Can not write config file: ");

// Writes the sections of the page's elements into the project file; nothing
// is erased first. Each element's section holds its 14 keys from Left to Tag,
// then BeforePrint and AfterPrint packed as box items are. Raises TKrvError
// CannotWriteConfig + project file + box name when the file cannot be
// written, or a before or after line holds byte 01 (nothing is written then).
void SaveScreenLayout(const QString &projectFile, const QString &boxName, const TmPage &page);

// Builds the page's elements from the sections; missing BeforePrint and
// AfterPrint keys give no lines. An error (a colour text that is neither a
// name nor a number, a packed value without its closing quote, an unreadable
// file) ends the reading: the elements read so far stay. Returns false then.
bool LoadScreenLayout(const QString &projectFile, const QString &boxName, TmPage &page);

} // namespace ScreenLayout
