#pragma once

#include "DialogKind.h"
#include "DialogOption.h"

#include <QString>
#include <QStringList>

class TProject;

// The programs a dialog screen's functions may call: one row each, read by
// the generator, the checks, the designer and the preview, so that nothing
// one program lacks is ever written for it.
enum class TDialogProgram { Dialog, Whiptail };

struct TDialogProgramInfo {
    TDialogProgram program;
    QString name;           // the command, and the project file's value
    bool placesAt;          // takes a position (--begin y x); else it centres the box
    QString topLeftOption;  // its one placement option, or empty
    QString answerRedirect; // how the answer reaches the script: its output stream redirected
    int okStatus;
    int cancelStatus;
    int escapeStatus;
    QString colourSource;   // where it reads its colours
    QStringList widgets;    // the widget options it offers; empty: every kind's
};

namespace DialogProgram {

inline constexpr TDialogProgram Default = TDialogProgram::Dialog;

const TDialogProgramInfo &info(TDialogProgram program);
// The program of a stored or typed name (any letter case); an empty name
// is dialog; false for a name of no program.
bool fromName(const QString &name, TDialogProgram *program);
QString name(TDialogProgram program);
// The project's choice; a name of no program is dialog's (the checks
// report it).
TDialogProgram ofProject(const TProject &project);
// How the program spells the option; empty: it does not offer it.
const char *spelling(const TDialogOptionInfo &option, TDialogProgram program);
// Whether the program offers the widget kind at all.
bool offersKind(TDialogProgram program, TDialogKind kind);

} // namespace DialogProgram
