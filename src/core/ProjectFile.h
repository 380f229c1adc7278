#pragma once

#include "ProjectModel.h"
#include "Settings.h"

#include <functional>

enum class TOpenMode { Project, Text };

// The project file: deriving the project path, saving and loading.
namespace ProjectFile {

inline const QString CannotLoad = QStringLiteral("ERROR: Cannot load from file: ");

using Progress = std::function<void(int position, int maximum)>;

// "RUN.SH" -> "RUN.krv"; a name without extension gets ".krv" appended.
QString TextModeProjectPath(const QString &path);
// ".krv" without regard to case.
bool IsProjectFileName(const QString &path);

// Initialises a fresh project. Project mode loads the file when it exists,
// else writes the skeleton script. Text mode loads the given file into the
// project source; when that fails the project stays set up with an empty
// source and TKrvError CannotLoad + path is raised for the caller to show.
void OpenProject(TProject &project, const QString &path, TOpenMode mode, const TKeyWords &keys,
                 const Progress &progress = {});
// Writes the project into the file at its project path, keeping sections it
// does not write. Nothing reaches the disk unless the whole save succeeds.
// For each deleted screen whose layout the file holds, Count of its
// "CountFields" section becomes 0 (its other keys stay), so a new box of that
// name starts empty; the record of deleted screens is cleared after the write.
void SaveProject(TProject &project);
// Fills a fresh project from its file. Raises TKrvError naming the file for
// a file that is not a whole, consistent project; the project is unchanged then.
void LoadProject(TProject &project, const Progress &progress = {});

// The lines of a text file, with LF or CR LF line ends.
QStringList ReadTextLines(const QString &path, bool *ok);

} // namespace ProjectFile
