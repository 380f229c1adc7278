#pragma once

#include "ProfileFile.h"
#include "ProjectModel.h"
#include "Settings.h"

#include <functional>

enum class TOpenMode { Project, Text };

// The project file: deriving the project path, saving and loading.
namespace ProjectFile {

inline const QString CannotLoad = QStringLiteral("ERROR: Cannot load from file: ");
inline const QString LineBreakInName = QStringLiteral("A name must not hold a line break: ");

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
// Project mode over a project file already read: its name is the path.
void OpenProject(TProject &project, const TProfileFile &file, const Progress &progress = {});
// Writes the project and its held file (project.storedFile(): the layouts
// and the sections the model does not hold, as read or stored since) to the
// project path, whatever the file there holds now. Nothing reaches the disk
// unless the whole save succeeds. For each deleted screen whose layout the
// file holds, Count of its "CountFields" section becomes 0 (its other keys
// stay), so a new box of that name starts empty; the record of deleted
// screens is cleared after the write.
void SaveProject(TProject &project, bool overwriteChanged = false);
// The file at the project path was changed by someone else since the
// project read or wrote it (a vanished file is no change: the save writes
// it anew). SaveProject refuses such a file with ChangedOnDisk unless told
// to overwrite it, with TChangedOnDisk; the check is made again just before
// the new file is renamed into place.
bool FileChangedOnDisk(const TProject &project);
inline const QString ChangedOnDisk = QStringLiteral("%1 was changed on disk since it was opened.");
// The stamp of the file as it is now (invalid when there is none).
TProject::TDiskStamp StampOf(const QString &path);
// Reads what else a save stored (a layout) from the new file's text before
// it replaces the old one; raises TKrvError to refuse it.
using VerifyMore = std::function<void(const TProfileFile &written)>;
// The same into a file already read (it must be the one at the project path),
// which is then written when it changed; saves reading it again. A file read
// to be saved (TProfileFile::ReadToSave) that changed on disk since is
// refused with TChangedOnDisk. When the project needs it (verifySave) or more
// is given, the new file is read back before it replaces the old one and a
// file that would not open as this project is refused, nothing written.
void SaveProject(TProject &project, TProfileFile &file, const VerifyMore &more = {});
// Fills a fresh project from its file; the path form keeps the file as the
// project's held file, the form over a file already read leaves that to the
// caller (it saves with SaveProject(project, file)). Missing keys and sections take their
// defaults, and a count reads only the entries present. Raises TKrvError
// naming the file for what cannot be read without loss (binary data, a packed
// value cut off, a name used twice or holding a line break, an unknown class
// name, a colour that is none); the project is unchanged then. A file that
// had to be mended while read (a count claiming entries it lacks, an empty
// name, a page without its box, a link to no box) sets verifySave.
void LoadProject(TProject &project, const Progress &progress = {});
void LoadProject(TProject &project, const TProfileFile &file, const Progress &progress = {});

// The lines of a text file, with LF or CR LF line ends.
QStringList ReadTextLines(const QString &path, bool *ok);

} // namespace ProjectFile
