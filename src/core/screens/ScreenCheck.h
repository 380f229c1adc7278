#pragma once

#include <QList>
#include <QString>

#include "DialogProgram.h"
#include "ScriptCheck.h"

class TmPage;
class TmText;
class TLinDialog;
class TProject;
class TProfileFile;

// What a screen's design asks that its generated code cannot do as shown:
// a read field reading into no shell variable, an element past the page's
// last column, a dialog widget whose box leaves the page.
namespace ScreenCheck {

inline const QString DesignCode = QStringLiteral("design");

// The column after the last one the element fills: a label's caption in
// cells, a read field's width.
int endColumn(const TmText &element);
// Empty when the element fits; else "runs past column N".
QString pageEdgeNote(const TmText &element, int columns);
// The message for a read field whose variable name is not a shell name;
// empty when it is one.
QString readNameRefusal(const QString &element, const QString &name);

struct TDesignProblem {
    QString element;
    TCheckSeverity severity = TCheckSeverity::Warning;
    QString message; // "ScreenPP1: mText3 runs past column 80"
};
// A text screen's or a dialog screen's page. For whiptail a widget's box
// is centred, so only its size can leave the page; a widget kind or an
// option whiptail does not offer is an error naming the widget, a text
// holding a backslash-n a warning.
QList<TDesignProblem> Problems(const TmPage &page, const QString &boxName,
                               TDialogProgram program = DialogProgram::Default);

// Every Screen and DialogScreen box of the project, its layout read from
// file: each problem on the first line of the box's page. A layout that
// cannot be read is left to the designer's own message.
QList<TCheckProblem> ProjectProblems(const TProject &project, const TProfileFile &file);

} // namespace ScreenCheck
