#include "DialogKind.h"

namespace DialogKind {

namespace {

const QString kOkCancel = QStringLiteral("< OK >        < CANCEL >");

const TDialogKindInfo kKinds[] = {
    // kind, class, option, buttons, palette, items, checked, file, initext, height
    {TDialogKind::None, QStringLiteral("TLinDialog"), QString(), QString(), false, false, false, false, false, 216},
    {TDialogKind::Menu, QStringLiteral("TMenuDialog"), QStringLiteral("--menu"), kOkCancel,
     true, true, false, false, false, 216},
    {TDialogKind::CheckList, QStringLiteral("TCheckListDialog"), QStringLiteral("--checklist"), kOkCancel,
     true, true, true, false, false, 216},
    {TDialogKind::RadioBox, QStringLiteral("TRadioBoxDialog"), QStringLiteral("--radiolist"),
     QLatin1Char(' ') + kOkCancel, true, true, true, false, false, 216},
    {TDialogKind::TextBox, QStringLiteral("TTextBoxDialog"), QStringLiteral("--textbox"),
     QStringLiteral(" < EXIT >"), true, false, false, true, false, 216},
    {TDialogKind::YesNo, QStringLiteral("TYesNoDialog"), QStringLiteral("--yesno"),
     QStringLiteral(" < YES >        < NO >"), true, false, false, false, false, 216},
    {TDialogKind::Msg, QStringLiteral("TMsgDialog"), QStringLiteral("--msgbox"), QStringLiteral(" < OK >"),
     true, false, false, false, false, 216},
    {TDialogKind::Info, QStringLiteral("TInfoDialog"), QStringLiteral("--infobox"), QString(),
     true, false, false, false, false, 216},
    {TDialogKind::Gauge, QStringLiteral("TGaugeDialog"), QString(), QString(),
     false, false, false, false, false, 171},
    {TDialogKind::Input, QStringLiteral("TInputDialog"), QString(), QLatin1Char(' ') + kOkCancel,
     false, false, false, false, true, 171},
};

} // namespace

const TDialogKindInfo *all(int *count)
{
    *count = int(std::size(kKinds));
    return kKinds;
}

const TDialogKindInfo &info(TDialogKind kind)
{
    for (const TDialogKindInfo &k : kKinds) {
        if (k.kind == kind)
            return k;
    }
    return kKinds[0];
}

bool fromClassName(const QString &className, TDialogKind *kind)
{
    for (const TDialogKindInfo &k : kKinds) {
        if (k.className == className) {
            *kind = k.kind;
            return true;
        }
    }
    return false;
}

bool generatesCode(TDialogKind kind)
{
    return !info(kind).option.isEmpty();
}

} // namespace DialogKind
