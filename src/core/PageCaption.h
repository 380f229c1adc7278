#pragma once

#include <QString>
#include <QStringList>

class TProject;
enum class TBoxKind;

// The title of a Screen, DialogScreen or Function box becomes a page
// caption, a file name, an include line and a function name: it must be a
// name, never code or a path. Captions reach the disk only through
// JoinToFolder, which keeps them inside their folder.
namespace PageCaption {

inline const QString NameRule = QStringLiteral(
    "a title must be a name: letters, digits and _, not starting with a digit, at most 64 bytes");
constexpr int MaxNameBytes = 64;

// Empty when title is such a name, else what is wrong, ending with the rule.
QString NameProblem(const QString &title);
// The kinds whose title is a name (the main box's "Main Function" is not).
bool TitleIsName(TBoxKind kind);

// One line per box whose title is no name and per box page whose caption is
// no portable file name (letters, digits, ".", "_", "-"), naming the box.
// box limits the check to that box; empty checks them all.
QStringList Problems(const TProject &project, const QString &box = QString());
// Raises TKrvError with the first of Problems(): what would use the caption
// as a path or as code refuses the box until it is renamed.
void Require(const TProject &project, const QString &box = QString());

// Why the caption names no file of its own in a folder; empty when it does.
QString FileProblem(const QString &caption);
// folder + "/" + caption, checked to name a file right inside folder.
// Raises TKrvError "ERROR. Cannot save to file: " + the reason otherwise.
QString JoinToFolder(const QString &folder, const QString &caption);

} // namespace PageCaption
