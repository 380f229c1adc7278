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

// What a change did to a text, as the one stretch where before and after
// differ: from line `at`, `lines` became `keptCount` other lines. Putting
// `lines` back there makes the text what it was.
struct TLinesRemoved {
    int at = 0;
    QStringList lines;
    int keptCount = 0;
};
TLinesRemoved LinesRemoved(const QStringList &before, const QStringList &after);

// Everything DeleteBox takes out of a project, kept whole so that PutBack
// makes the project what it was: the box, its page's text, its include line
// or function text, its link, the ends of other links that named it and the
// deleted-screens record. Its layout sections never leave the held file.
struct TBoxRemoval {
    std::unique_ptr<TMTableBox> box;
    int boxIndex = -1;
    TProjectPage page;
    int pageIndex = -1;
    QStringList pageLines;
    QByteArray pagePacked;
    TLinesRemoved source;
    std::unique_ptr<TMTableLink> link;
    int linkIndex = -1;
    QList<std::pair<QString, int>> otherEnds; // link name, 1 first end, 2 second, 3 both
    QStringList deletedScreens;
    bool modified = false;
};
// DeleteBox, keeping what it removes; raises as DeleteBox does.
TBoxRemoval TakeBox(TProject &project, const QString &name);
void PutBack(TProject &project, TBoxRemoval &removal);

} // namespace ProjectEdit
