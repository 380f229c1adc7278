#pragma once

#include "DialogProgram.h"
#include "ScriptAssembly.h"

#include <QString>
#include <QStringList>

class TLinDialog;
class TmPage;
class TProject;
struct TKeyWords;

// Shell functions that run the dialog utility, one per widget. The option
// spellings and the private temporary file are those dialog 1.3 and POSIX
// sh accept.
namespace DialogCode {

inline const QString CannotGenerate = QStringLiteral("ERROR: Cannot generate source screen.");
inline const QString BadVariable = QStringLiteral("Variable %1 of widget %2 is not a shell variable name.");
// dialog reads any argument starting with "--" as an option, wherever it stands.
inline const QString BadIniText = QStringLiteral("The initial text of widget %1 starts with \"--\", which dialog takes for an option.");
inline const QString CannotSaveFile = QStringLiteral("ERROR. Cannot save file: ");

// Whether and against which page size a widget's function checks the
// terminal before it calls dialog.
struct TSizeCheck {
    bool check = true;
    int columns = 80;
    int rows = 24;
};

// The widget's function text, header line first, "}" last. Empty for the
// kinds that produce no code (gauge, input, plain TLinDialog). Every text the
// user typed is one quoted argument shown as typed; the function returns
// dialog's status, and a list widget sets choice (empty unless OK) and runs
// the actions of the chosen items only on OK.
QStringList DialogFunctionText(const TLinDialog &widget, const TKeyWords &keys);
// For whiptail the call names whiptail, writes none of the options it
// lacks and leaves the box where whiptail puts it (centred).
QStringList DialogFunctionText(const TLinDialog &widget, const TKeyWords &keys, const TSizeCheck &size,
                               TDialogProgram program = DialogProgram::Default);

// The options set on the widget that the program does not offer, as dialog
// spells them ("--sleep"); a number option counts as set above 0.
QStringList UnofferedOptions(const TLinDialog &widget, TDialogProgram program);

// Fills the page's PageCode with every widget's function in page order, its
// Comments with their header lines, and each widget's PrintCode.
void GenerateDialogCode(TmPage &page, const TKeyWords &keys, TDialogProgram program = DialogProgram::Default);

// GenerateDialogCode for the project's dialog program, then the functions replace their namesakes in the
// box's page (nothing when the box has no page). A failed generation, or code
// holding a byte the project file cannot store, leaves the page as it was.
// Returns the messages to show, in order; empty when all went well.
// update says what to do with functions the user changed since they were
// generated (without one they stay as written, each named in a message).
QStringList WriteDialogSource(TProject &project, const QString &boxName, TmPage &page, const TKeyWords &keys,
                              ScriptAssembly::TSourceUpdate *update = nullptr);

} // namespace DialogCode
