#pragma once

#include <QStringList>

class TProject;

// The project as one self-contained script: what runs where the page files
// are not, e.g. after an upload of the single file.
namespace ScriptBundle {

// The main script with each include line of a page (". ./" + its caption, as
// the program writes it) replaced by that page's text. A page is inlined at
// its first include; a later include of it becomes ":". Include lines the
// user changed stay as they are. Raises TKrvError for a box whose title or
// page caption is no name (PageCaption::Require).
QStringList Bundle(const TProject &project);

} // namespace ScriptBundle
