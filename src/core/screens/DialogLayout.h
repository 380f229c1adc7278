#pragma once

#include <QString>

class TmPage;

// The sections of a dialog screen inside the project file, named by
// concatenating the box's name with "Fields", "CountFields" and each
// widget's name. Lists of lines are stored packed (each line followed by the
// byte 01, the whole in double quotes).
namespace DialogLayout {

// Writes the sections of the page's widgets; nothing is erased first.
// Raises TKrvError "ERROR. Can not write config file: " + project file + box
// name when the file cannot be written or a line holds the byte 01; the file
// is then left as it was.
void SaveDialogLayout(const QString &projectFile, const QString &boxName, const TmPage &page);

// Builds the page's widgets from the sections. Raises TKrvError on a class
// name of no widget class, a colour or file error; the widgets read so far
// stay on the page.
void LoadDialogLayout(const QString &projectFile, const QString &boxName, TmPage &page);

} // namespace DialogLayout
