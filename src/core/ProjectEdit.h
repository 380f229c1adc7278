#pragma once

#include "ProjectModel.h"
#include "Settings.h"

// Diagram changes with everything that follows them in the pages, shared by
// the diagram window and the command line.
namespace ProjectEdit {

inline const QString CannotDeleteMain = QStringLiteral("Can not delete Main Function !");
inline const QString LinkExists = QStringLiteral("Can not create link. Link already exists.");

// The class name without its leading "T": the prefix of new box names.
QString namePrefix(TBoxKind kind);

// A new box of the kind at (left, top), named by the first free number, with
// its title, tag, page and include line, box source or function skeleton, and
// the main link when `links` is on. Sets the modified flag.
// A non-empty title replaces the name as the box's first title.
TMTableBox &CreateBox(TProject &project, TBoxKind kind, int left, int top, const TKeyWords &keys,
                      bool links, const QString &title = QString());
// Removes a box with its page (or its function text) and its link; a Screen
// or DialogScreen box's name is recorded in the project's deleted screens. Raises
// TKrvError CannotDeleteMain for the main box and an error for an unknown name.
void DeleteBox(TProject &project, const QString &name);
// The link from the main box to the box; raises TKrvError LinkExists when
// there is one.
TMTableLink &CreateLink(TProject &project, const QString &boxName);

} // namespace ProjectEdit
