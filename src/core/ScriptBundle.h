#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <functional>

class TProject;
struct TProjectPage;

// The project as one self-contained script: what runs where the page files
// are not, e.g. after an upload of the single file.
namespace ScriptBundle {

// The page a line includes: ". ./" + its caption, as the program writes it,
// or ". " + its caption, as older project files hold it. Null for any other
// line.
const TProjectPage *IncludedPage(const TProject &project, const QString &line);
// The caption such a line names, whether a page of it exists or not; empty
// for any other line.
QString IncludedCaption(const QString &line);

// The main script with each include line of a page replaced by that page's
// text. A page is inlined at its first include; a later include of it
// becomes ":". Include lines the user changed stay as they are. Raises
// TKrvError for a box whose title or page caption is no name
// (PageCaption::Require).
QStringList Bundle(const TProject &project);
// The same as bytes, each line followed by LF, handed to put in pieces: a
// page still held as the project file's bytes goes out as those bytes and
// never becomes a list of lines. Raises as Bundle does, before the first
// piece; false once put fails.
bool WriteBundle(const TProject &project, const std::function<bool(QByteArrayView)> &put);
QByteArray BundleBytes(const TProject &project);

// The main script with each include of a page in the ". Page" form written
// ". ./Page": sh looks for ". Page" on PATH, not beside the script.
QStringList WithLocalIncludes(const TProject &project);

} // namespace ScriptBundle
