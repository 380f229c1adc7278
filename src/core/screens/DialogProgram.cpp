/*
 * Describes the dialog programs the generator can call and maps names, options and kinds onto
 * them. info() finds a program's row and falls back to the first row. fromName() reads a
 * user-given name, trimmed and case-insensitive, with blank meaning Default. ofProject() applies
 * fromName() to the project's setting and uses Default for an unknown name. offersKind() checks a
 * kind's box option against the program's widget list.
 */
#include "DialogProgram.h"

#include "ProjectModel.h"

namespace DialogProgram {

namespace {

const TDialogProgramInfo kPrograms[] = {
    {TDialogProgram::Dialog, QStringLiteral("dialog"), true, QString(), QStringLiteral("2>"), 0, 1, 255,
     QStringLiteral("DIALOGRC"), {}},
    // newt's whiptail: the box always centred (or top-left), statuses 0, 1
    // and 255 only, ten widgets.
    {TDialogProgram::Whiptail, QStringLiteral("whiptail"), false, QStringLiteral("--topleft"), QStringLiteral("2>"), 0, 1,
     255, QStringLiteral("NEWT_COLORS"),
     {QStringLiteral("--msgbox"), QStringLiteral("--yesno"), QStringLiteral("--infobox"),
      QStringLiteral("--inputbox"), QStringLiteral("--passwordbox"), QStringLiteral("--textbox"),
      QStringLiteral("--menu"), QStringLiteral("--checklist"), QStringLiteral("--radiolist"),
      QStringLiteral("--gauge")}},
};

} // namespace

const TDialogProgramInfo &info(TDialogProgram program)
{
    for (const TDialogProgramInfo &p : kPrograms) {
        if (p.program == program)
            return p;
    }
    // An enum value with no row gets the first row, dialog.
    return kPrograms[0];
}

bool fromName(const QString &name, TDialogProgram *program)
{
    const QString n = name.trimmed();
    // A blank or all-space name is accepted and means Default.
    if (n.isEmpty()) {
        *program = Default;
        return true;
    }
    for (const TDialogProgramInfo &p : kPrograms) {
        // " Whiptail " matches the whiptail row after trimming.
        if (p.name.compare(n, Qt::CaseInsensitive) == 0) {
            *program = p.program;
            return true;
        }
    }
    return false;
}

QString name(TDialogProgram program)
{
    return info(program).name;
}

TDialogProgram ofProject(const TProject &project)
{
    TDialogProgram p = Default;
    // An unknown name gives Default rather than an error.
    return fromName(project.dialogProgram, &p) ? p : Default;
}

const char *spelling(const TDialogOptionInfo &option, TDialogProgram program)
{
    // Only Whiptail reads the whiptail column. An empty result means the program has no such call
    // option.
    return program == TDialogProgram::Whiptail ? option.whiptail : option.dialog;
}

bool offersKind(TDialogProgram program, TDialogKind kind)
{
    const TDialogProgramInfo &p = info(program);
    const QString option = DialogKind::info(kind).option;
    // A kind with no box option is never offered. An empty widgets list, as in the dialog row,
    // offers every kind that has one.
    if (option.isEmpty())
        return false;
    return p.widgets.isEmpty() || p.widgets.contains(option);
}

} // namespace DialogProgram
