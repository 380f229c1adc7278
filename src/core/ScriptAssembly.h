#pragma once

#include "GeneratedFunctions.h"
#include "LineBuffer.h"
#include "Settings.h"

#include <functional>
#include <optional>

class TProject;

// The step-by-step building of a project's script text in its pages.
namespace ScriptAssembly {

// The include line of a box page: found in the script's own folder.
QString IncludeLine(const QString &caption);

// Index of the first line after the header block of comment and include lines.
int FindInsertionLine(const TLineBuffer &source, const TKeyWords &keys);
void NewProjectSource(TLineBuffer &source, const TKeyWords &keys);
void AddIncludeLine(TLineBuffer &source, const QString &caption, const TKeyWords &keys);
// Removes the include lines built for caption, left as the program wrote them.
void RemoveIncludeLine(TLineBuffer &source, const QString &caption);
// The include lines built for oldCaption now include newCaption; false when
// there was none.
bool RenameIncludeLine(TLineBuffer &source, const QString &oldCaption, const QString &newCaption);
void InitBoxSource(TLineBuffer &page, const QString &title, const TKeyWords &keys);
void AddFunctionSkeleton(TLineBuffer &source, const QString &title, const TKeyWords &keys);
// False when the function was not found.
bool RemoveFunctionText(TLineBuffer &source, const QString &title);
// Adds the skeleton when the title is missing; returns the caret line (the
// line two below the first occurrence) and puts the caret there.
int GotoFunction(TLineBuffer &source, const QString &title, const TKeyWords &keys);

// A function the user changed since it was generated: as the page holds it
// and as the design makes it now.
struct THandEdit {
    QString function;
    QStringList mine;
    QStringList design;
};

// Chooses, of the functions the user changed, those that stay as written
// (the others take the design's code); nullopt cancels the whole update.
using THandEditChoice = std::function<std::optional<QStringList>(const QList<THandEdit> &)>;

// How an update treats hand edits, and what it did with them.
struct TSourceUpdate {
    THandEditChoice choose; // none: every hand-edited function stays as written
    QStringList kept;       // out: the functions left as the user wrote them
    bool cancelled = false; // out: choose cancelled; the page is as it was
};

// The functions the user changed since they were generated that the design
// now makes otherwise than it made them.
QList<THandEdit> HandEdits(const TLineBuffer &page, const QList<GeneratedFunctions::TFunction> &functions);
// The functions the user changed whose design still makes what it made:
// nothing to ask, the user's code stays.
QStringList EditsTheDesignLeaves(const TLineBuffer &page, const QList<GeneratedFunctions::TFunction> &functions);
// Each function, marked, in place of its namesake (a missing one after the
// shell line), except those named in keep. Only the lines that differ change:
// an unchanged design leaves the page byte for byte.
void PutFunctions(TLineBuffer &page, const QList<GeneratedFunctions::TFunction> &functions,
                  const QStringList &keep, const TKeyWords &keys);
// The function of a text screen: its title, then the code lines indented.
GeneratedFunctions::TFunction ScreenFunction(const QString &title, const QStringList &code);
// The design's code, whatever the user changed (previews run what is designed).
void UpdateScreenFunction(TLineBuffer &page, const QString &title, const QStringList &code,
                          const TKeyWords &keys);
void UpdateDialogFunctions(TLineBuffer &page, const QStringList &code, const QStringList &headers,
                           const TKeyWords &keys);
// The box's generated functions out of a designer's code: a text screen's
// one function, a dialog screen's functions by their header lines.
QList<GeneratedFunctions::TFunction> BoxFunctions(const TProject &project, const QString &boxName,
                                                  const QStringList &code, const QStringList &headers);
// Puts a screen's generated code into its box's page; false when the box has
// no page or the update was cancelled. Without update, hand-edited functions
// stay as written.
bool UpdateBoxSource(TProject &project, const QString &boxName, const QStringList &code,
                     const QStringList &headers, const TKeyWords &keys, TSourceUpdate *update = nullptr);
// UpdateBoxSource, with the messages a user is shown: a box without a page
// says nothing (as before), functions kept without a choice are each named.
QStringList PutBoxSource(TProject &project, const QString &boxName, const QStringList &code,
                         const QStringList &headers, const TKeyWords &keys, TSourceUpdate *update);
// "NAME in the page of box BOX was edited by hand ..."
QString KeptMessage(const QString &function, const QString &boxName);

} // namespace ScriptAssembly
