#pragma once

#include <QString>

class TmPage;

// The sections of a text screen inside the project file, named by
// concatenating the screen box's name with "Fields", "CountFields" and each
// element's name.
namespace ScreenLayout {

inline const QString CannotWriteConfig = QStringLiteral("ERROR. Can not write config file: ");

// Writes the sections of the page's elements into the project file; nothing
// is erased first. Raises TKrvError CannotWriteConfig + project file +
// box name when the file cannot be written.
void SaveScreenLayout(const QString &projectFile, const QString &boxName, const TmPage &page);

// Builds the page's elements from the sections. An error (a colour text that
// is neither a name nor a number, an unreadable file) ends the reading: the
// elements read so far stay. Returns false then.
bool LoadScreenLayout(const QString &projectFile, const QString &boxName, TmPage &page);

} // namespace ScreenLayout
