#pragma once

#include "LineBuffer.h"
#include "Settings.h"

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
void UpdateScreenFunction(TLineBuffer &page, const QString &title, const QStringList &code,
                          const TKeyWords &keys);
void UpdateDialogFunctions(TLineBuffer &page, QStringList code, const QStringList &headers,
                           const TKeyWords &keys);
// Puts a screen's generated code into its box's page; false when the box has
// no page.
bool UpdateBoxSource(TProject &project, const QString &boxName, const QStringList &code,
                     const QStringList &headers, const TKeyWords &keys);

} // namespace ScriptAssembly
