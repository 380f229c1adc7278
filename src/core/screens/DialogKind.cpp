/*
 * Describes every dialog widget kind in one static table and answers lookups on it. The table
 * gives each kind its class name, its dialog option, the preview button texts, its palette place
 * and its option groups. Each lookup (by kind, by class name or by option) scans the table in
 * order, and the first matching row wins. Project reading and the code generator both depend on
 * these rows, so a change to a class name or an option string changes what those callers accept.
 */
#include "DialogKind.h"

#include "DialogOption.h"

namespace DialogKind {

namespace {

// Preview button bars. The wide variant is the same text shifted one cell right and is used by
// most asking kinds; the list kinds Menu and CheckList use the narrow one.
const QString kOkCancel = QStringLiteral("< OK >        < CANCEL >");
const QString kOkCancelWide = QLatin1Char(' ') + kOkCancel;
const QString kOk = QStringLiteral(" < OK >");
const QString kExit = QStringLiteral(" < EXIT >");

namespace G = DialogOptionGroup;
namespace L = DialogLook;
// Option group sets shared by many rows. kAsk is kShow plus Cancel and Answer, so a kind that
// takes input gets both buttons and an answer; kShow fits kinds that only show something and close
// with OK.
constexpr unsigned kAsk = G::Common | G::Ok | G::Cancel | G::Buttons | G::Answer;
constexpr unsigned kShow = G::Common | G::Ok | G::Buttons;
using A = TDialogAnswer;
using K = TDialogKind;
// Short aliases so each table row stays on a line or two.
constexpr TPaletteSlot PaletteOff = TPaletteSlot::None;
constexpr TPaletteSlot PaletteBar = TPaletteSlot::Bar;
constexpr TPaletteSlot PaletteMore = TPaletteSlot::More;

// Turns a UTF-8 literal into a QString, keeping the table rows short.
QString s(const char *text) { return QString::fromUtf8(text); }

// One row per TDialogKind, in the enum's order, with fields in TDialogKindInfo's declaration
// order. Row 0 is the plain TLinDialog, which has no option and is not generated. info() falls
// back to row 0, so it must stay first.
const TDialogKindInfo kKinds[] = {
    // kind, class, option, buttons, palette place, items, checked, file, initext, height, generated,
    // word, hint, glyph, option groups, answer, look, rows dialog adds
    {K::None, s("TLinDialog"), QString(), QString(), PaletteOff, false, false, false, false, 216, false,
     s("Dialog"), QString(), QString(), G::Common, A::None, 0, 0},
    {K::Menu, s("TMenuDialog"), s("--menu"), kOkCancel, PaletteBar, true, false, false, false, 216, true,
     s("Menu"), QString(), QString(), kAsk, A::Choice, L::LettersChoose | L::WidensForButtons, 0},
    {K::CheckList, s("TCheckListDialog"), s("--checklist"), kOkCancel, PaletteBar, true, true, false, false, 216, true,
     s("Check List"), QString(), QString(), kAsk, A::Choice, L::LettersChoose | L::WidensForButtons, 0},
    {K::RadioBox, s("TRadioBoxDialog"), s("--radiolist"), kOkCancelWide, PaletteBar, true, true, false, false, 216, true,
     s("Radio List"), QString(), QString(), kAsk, A::Choice, L::LettersChoose | L::WidensForButtons, 0},
    {K::TextBox, s("TTextBoxDialog"), s("--textbox"), kExit, PaletteBar, false, false, true, false, 216, true,
     s("Text Box"), s("Text Box Dialog"), QString(), G::Common, A::None, 0, 0},
    {K::YesNo, s("TYesNoDialog"), s("--yesno"), s(" < YES >        < NO >"), PaletteBar, false, false, false, false, 216,
     true, s("Yes/No"), s("Yes/No Dialog"), QString(), G::Common | G::YesNo | G::Buttons, A::None, 0, 0},
    {K::Msg, s("TMsgDialog"), s("--msgbox"), kOk, PaletteBar, false, false, false, false, 216, true,
     s("Message Box"), s("Message Dialog"), QString(), kShow, A::None, 0, 0},
    {K::Info, s("TInfoDialog"), s("--infobox"), QString(), PaletteBar, false, false, false, false, 216, true,
     s("Info Box"), s("Info Box"), QString(), G::Common, A::None, 0, 0},
    {K::Gauge, s("TGaugeDialog"), s("--gauge"), QString(), PaletteBar, false, false, false, false, 171, true,
     s("Gauge"), s("Gauge Dialog"), s("%"), G::Common | G::Feed | G::GaugeStart, A::None, 0, 0},
    {K::Input, s("TInputDialog"), s("--inputbox"), kOkCancelWide, PaletteBar, false, false, false, true, 171, true,
     s("Input Box"), s("Input Box Dialog"), s("ab|"), kAsk, A::Text, L::WidensForButtons, 0},
    {K::Password, s("TPasswordDialog"), s("--passwordbox"), kOkCancelWide, PaletteBar, false, false, false, true, 171,
     true, s("Password Box"), s("Password Box Dialog"), s("**"), kAsk | G::Secret, A::Text, L::WidensForButtons, 0},
    {K::Calendar, s("TCalendarDialog"), s("--calendar"), kOkCancelWide, PaletteMore, false, false, false, false, 333, true,
     s("Calendar"), s("Calendar Dialog"), s("31"), kAsk | G::Date, A::Text, 0, 16},
    {K::TimeBox, s("TTimeBoxDialog"), s("--timebox"), kOkCancelWide, PaletteMore, false, false, false, false, 171, true,
     s("Time Box"), s("Time Box Dialog"), s("12:"), kAsk | G::Time, A::Text, L::WidensForButtons, 7},
    {K::FSelect, s("TFSelectDialog"), s("--fselect"), kOkCancelWide, PaletteMore, false, false, false, true, 216, true,
     s("File Select"), s("File Select Dialog"), s("/f"), kAsk, A::Text, L::ShowsNoText, 10},
    {K::DSelect, s("TDSelectDialog"), s("--dselect"), kOkCancelWide, PaletteMore, false, false, false, true, 216, true,
     s("Directory Select"), s("Directory Select Dialog"), s("/d"), kAsk, A::Text, L::ShowsNoText, 10},
    {K::Form, s("TFormDialog"), s("--form"), kOkCancelWide, PaletteBar, false, false, false, false, 216, true,
     s("Form"), s("Form Dialog"), s("F"), kAsk, A::Fields, 0, 0},
    {K::PasswordForm, s("TPasswordFormDialog"), s("--passwordform"), kOkCancelWide, PaletteBar, false, false, false,
     false, 216, true, s("Password Form"), s("Password Form Dialog"), s("F*"), kAsk | G::Secret, A::Fields, 0, 0},
    {K::MixedForm, s("TMixedFormDialog"), s("--mixedform"), kOkCancelWide, PaletteBar, false, false, false, false, 216,
     true, s("Mixed Form"), s("Mixed Form Dialog"), s("F+"), kAsk | G::Secret, A::Fields, 0, 0},
    {K::RangeBox, s("TRangeBoxDialog"), s("--rangebox"), kOkCancelWide, PaletteMore, false, false, false, false, 171,
     true, s("Range Box"), s("Range Box Dialog"), s("<>"), kAsk | G::Range, A::Text, L::WidensForButtons, 0},
    {K::Pause, s("TPauseDialog"), s("--pause"), kOkCancelWide, PaletteBar, false, false, false, false, 171, true,
     s("Pause"), s("Pause Dialog"), s("||"), G::Common | G::Ok | G::Cancel | G::Buttons | G::PauseTime, A::None, L::WidensForButtons, 0},
    {K::BuildList, s("TBuildListDialog"), s("--buildlist"), kOkCancelWide, PaletteBar, true, true, false, false, 216,
     true, s("Build List"), s("Build List Dialog"), s("<<"), kAsk, A::Choice, L::LettersChoose | L::WidensForButtons, 0},
    {K::TreeView, s("TTreeViewDialog"), s("--treeview"), kOkCancelWide, PaletteBar, true, true, false, false, 216, true,
     s("Tree View"), s("Tree View Dialog"), s("+-"), kAsk, A::Choice, L::LettersChoose | L::WidensForButtons, 0},
    {K::InputMenu, s("TInputMenuDialog"), s("--inputmenu"), kOkCancelWide, PaletteBar, true, false, false, false, 216,
     true, s("Input Menu"), s("Input Menu Dialog"), s("M|"), kAsk, A::Choice, L::LettersChoose | L::WidensForButtons, 0},
    {K::EditBox, s("TEditBoxDialog"), s("--editbox"), kOkCancelWide, PaletteBar, false, false, true, false, 216, true,
     s("Edit Box"), s("Edit Box Dialog"), s("ed"), kAsk | G::EditSave, A::Text, L::ShowsNoText, 0},
    {K::TailBox, s("TTailBoxDialog"), s("--tailbox"), kExit, PaletteMore, false, false, true, false, 216, true,
     s("Tail Box"), s("Tail Box Dialog"), s("tl"), kShow, A::None, 0, 0},
    {K::ProgramBox, s("TProgramBoxDialog"), s("--programbox"), kOk, PaletteMore, false, false, false, false, 216, true,
     s("Program Box"), s("Program Box Dialog"), s(">_"), kShow | G::Feed, A::None, 0, 0},
    {K::ProgressBox, s("TProgressBoxDialog"), s("--progressbox"), QString(), PaletteMore, false, false, false, false, 216,
     true, s("Progress Box"), s("Progress Box Dialog"), s(">."), G::Common | G::Feed, A::None, 0, 0},
};

} // namespace

// Returns the static table itself, so the pointer stays valid for the whole run. count must point
// somewhere, as it is written without a check.
const TDialogKindInfo *all(int *count)
{
    *count = int(std::size(kKinds));
    return kKinds;
}

// Linear scan. A value with no row of its own gets row 0, the TLinDialog row, whose empty option
// and false generated flag make callers treat it as a widget without code.
const TDialogKindInfo &info(TDialogKind kind)
{
    for (const TDialogKindInfo &k : kKinds) {
        if (k.kind == kind)
            return k;
    }
    return kKinds[0];
}

// Uses exact, case-sensitive QString comparison. On false, *kind is left as the caller set it.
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

// The isEmpty test keeps an empty option from matching row 0, whose option is empty. For example,
// fromOption("") returns false instead of TDialogKind::None.
bool fromOption(const QString &option, TDialogKind *kind)
{
    for (const TDialogKindInfo &k : kKinds) {
        if (!k.option.isEmpty() && k.option == option) {
            *kind = k.kind;
            return true;
        }
    }
    return false;
}

// Needs both the generated flag and an option. Menu has true and "--menu", so it gives true; None
// has false and an empty option, so it gives false.
bool generatesCode(TDialogKind kind)
{
    const TDialogKindInfo &k = info(kind);
    return k.generated && !k.option.isEmpty();
}

// BuildList, TreeView and InputMenu also have items (hasItems is true) but are not counted here.
bool isList(TDialogKind kind)
{
    return kind == TDialogKind::Menu || kind == TDialogKind::CheckList || kind == TDialogKind::RadioBox;
}

} // namespace DialogKind
