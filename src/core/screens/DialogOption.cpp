/*
 * Holds the one table of dialog widget options and the lookups over it. info() indexes the table
 * by id, so it relies on rows being listed in id order; that is checked once per run by a debug
 * assertion. fromKey() and fromSpelling() scan the rows one by one. storedOrder() re-sorts the
 * rows by store rank for writing a section. appliesTo() tests an option's group bits against the
 * groups a kind lists. isShellName() checks variable names and does not use the table.
 */
#include "DialogOption.h"

#include "DialogKind.h"

#include <QStringList>
#include <algorithm>

namespace DialogOption {

namespace {

using T = TDialogOptionType;
using I = TDialogOptionId;
namespace G = DialogOptionGroup;

// Defaults shared by several rows. Each row's default has the type its TDialogOptionType expects:
// false for Flag, an int for Number, an empty QString for Text and Words, and an empty QStringList
// for Lines.
const QVariant kOff(false);
const QVariant kZero(0);
const QVariant kTen(10);
const QVariant kHundred(100);
const QVariant kUnset(-1);
const QVariant kNone{QString()};
const QVariant kNoLines{QStringList()};

// In the order of the call's option lines and the inspector's rows.
const TDialogOptionInfo kOptions[] = {
    // id, key, dialog, whiptail, type, default, group, store rank, stored always
    {I::Clear, "Clear", "--clear", "--clear", T::Flag, kOff, G::Common, 2, true},
    {I::Sleep, "Sleep", "--sleep", "", T::Number, kZero, G::Common, 14, true},
    {I::Beep, "Beep", "--beep", "", T::Flag, kOff, G::Common, 0, true},
    {I::Beep_after, "Beep_after", "--beep-after", "", T::Flag, kOff, G::Common, 1, true},
    {I::Aspect, "Aspect", "--aspect", "", T::Number, kZero, G::Common, 15, true},
    {I::Print_size, "Print_size", "--print-size", "", T::Flag, kOff, G::Common, 3, true},
    {I::Print_maxsize, "Print_maxsize", "--print-maxsize", "", T::Flag, kOff, G::Common, 4, true},
    {I::Size_err, "Size_err", "--size-err", "", T::Flag, kOff, G::Common, 5, true},
    {I::Separate_output, "Separate_output", "--separate-output", "--separate-output", T::Flag, kOff, G::Common, 6,
     true},
    // Last of the flags in a section: files written before it was kept read it as false.
    {I::Cr_wrap, "Cr_wrap", "--cr-wrap", "", T::Flag, kOff, G::Common, 12, true},
    {I::Tab_len, "Tab_len", "--tab-len", "", T::Number, kZero, G::Common, 13, true},
    {I::Tab_correct, "Tab_correct", "--tab-correct", "", T::Flag, kOff, G::Common, 7, true},
    {I::Print_version, "Print_version", "--print-version", "", T::Flag, kOff, G::Common, 8, true},
    {I::No_kill, "No_kill", "--no-kill", "", T::Flag, kOff, G::Common, 9, true},
    {I::Shadow, "Shadow", "--shadow", "", T::Flag, kOff, G::Common, 10, true},
    {I::No_shadow, "No_shadow", "--no-shadow", "", T::Flag, kOff, G::Common, 11, true},
    {I::Variable, "Variable", "", "", T::Text, kNone, G::Answer, 16, false},
    {I::OkLabel, "OkLabel", "--ok-label", "--ok-button", T::Text, kNone, G::Ok, 17, false},
    {I::CancelLabel, "CancelLabel", "--cancel-label", "--cancel-button", T::Text, kNone, G::Cancel, 18, false},
    {I::YesLabel, "YesLabel", "--yes-label", "--yes-button", T::Text, kNone, G::YesNo, 19, false},
    {I::NoLabel, "NoLabel", "--no-label", "--no-button", T::Text, kNone, G::YesNo, 20, false},
    {I::NoCancel, "NoCancel", "--no-cancel", "--nocancel", T::Flag, kOff, G::Cancel, 21, false},
    {I::ExtraButton, "ExtraButton", "--extra-button", "", T::Flag, kOff, G::Buttons, 22, false},
    {I::ExtraLabel, "ExtraLabel", "--extra-label", "", T::Text, kNone, G::Buttons, 23, false},
    {I::HelpButton, "HelpButton", "--help-button", "", T::Flag, kOff, G::Buttons, 24, false},
    {I::HelpLabel, "HelpLabel", "--help-label", "", T::Text, kNone, G::Buttons, 25, false},
    {I::DefaultButton, "DefaultButton", "--default-button", "", T::Text, kNone, G::Buttons, 26, false},
    {I::Insecure, "Insecure", "--insecure", "", T::Flag, kOff, G::Secret, 27, false},
    {I::DateFormat, "DateFormat", "--date-format", "", T::Text, kNone, G::Date, 28, false},
    {I::TimeFormat, "TimeFormat", "--time-format", "", T::Text, kNone, G::Time, 29, false},
    {I::ExtraOptions, "ExtraOptions", "", "", T::Words, kNone, G::Common, 30, false},
    {I::OnCancel, "OnCancel", "", "", T::Lines, kNoLines, G::Cancel | G::YesNo, 31, false},
    {I::OnEscape, "OnEscape", "", "", T::Lines, kNoLines, G::Ok | G::YesNo, 32, false},
    {I::OnHelp, "OnHelp", "", "", T::Lines, kNoLines, G::Buttons, 33, false},
    {I::OnExtra, "OnExtra", "", "", T::Lines, kNoLines, G::Buttons, 34, false},
    // Arguments after the box option, written by the kind's own arguments.
    {I::Command, "Command", "", "", T::Text, kNone, G::Feed, 60, false},
    {I::Percent, "Percent", "", "", T::Number, kZero, G::GaugeStart, 61, false},
    {I::Seconds, "Seconds", "", "", T::Number, kTen, G::PauseTime, 62, false},
    // Negative: today's, now's.
    {I::Day, "Day", "", "", T::Number, kUnset, G::Date, 63, false},
    {I::Month, "Month", "", "", T::Number, kUnset, G::Date, 64, false},
    {I::Year, "Year", "", "", T::Number, kUnset, G::Date, 65, false},
    {I::Hour, "Hour", "", "", T::Number, kUnset, G::Time, 66, false},
    {I::Minute, "Minute", "", "", T::Number, kUnset, G::Time, 67, false},
    {I::Second, "Second", "", "", T::Number, kUnset, G::Time, 68, false},
    {I::RangeMin, "RangeMin", "", "", T::Number, kZero, G::Range, 69, false},
    {I::RangeMax, "RangeMax", "", "", T::Number, kHundred, G::Range, 70, false},
    {I::RangeValue, "RangeValue", "", "", T::Number, kZero, G::Range, 71, false},
    {I::SaveFile, "SaveFile", "", "", T::Text, kNone, G::EditSave, 72, false},
};
// Only the count is checked at compile time. A table with one id missing and another doubled would
// still pass, so info() also checks the order at run time.
static_assert(std::size(kOptions) == size_t(TDialogOptionId::Count), "one row per option");

// True when row i carries id i for every i. If the Clear and Sleep rows were swapped, row 0 would
// hold Sleep (1) and this would return false.
bool rowsInIdOrder()
{
    for (size_t i = 0; i < std::size(kOptions); ++i) {
        if (size_t(kOptions[i].id) != i)
            return false;
    }
    return true;
}

} // namespace

// Writes the number of rows, which equals TDialogOptionId::Count by the static_assert, into *count
// unconditionally, so count must point somewhere.
const TDialogOptionInfo *all(int *count)
{
    *count = int(std::size(kOptions));
    return kOptions;
}

const TDialogOptionInfo &info(TDialogOptionId id)
{
    // The order check runs once, on the first call, and the result is kept for later calls;
    // Q_ASSERT only stops the program in debug builds.
    static const bool ordered = rowsInIdOrder();
    Q_ASSERT(ordered);
    // The id is the row index, so it must be below Count.
    return kOptions[size_t(id)];
}

const TDialogOptionInfo *fromKey(const QString &key)
{
    for (const TDialogOptionInfo &o : kOptions) {
        // Case-sensitive and exact: "clear" finds nothing. The first matching row wins.
        if (key == QLatin1String(o.key))
            return &o;
    }
    return nullptr;
}

const TDialogOptionInfo *fromSpelling(const QString &spelling, bool whiptail)
{
    for (const TDialogOptionInfo &o : kOptions) {
        const char *s = whiptail ? o.whiptail : o.dialog;
        // Rows whose spelling is empty for the chosen program are skipped, so an empty string
        // never matches. For example, "--ok-button" with whiptail set yields OkLabel, and without
        // it yields null because dialog spells it "--ok-label".
        if (*s && spelling == QLatin1String(s))
            return &o;
    }
    return nullptr;
}

bool appliesTo(const TDialogOptionInfo &option, TDialogKind kind)
{
    // A row may carry several group bits; OnCancel is Cancel | YesNo. It applies when the kind
    // lists any one of them.
    return (DialogKind::info(kind).groups & option.group) != 0;
}

QList<const TDialogOptionInfo *> storedOrder()
{
    QList<const TDialogOptionInfo *> out;
    for (const TDialogOptionInfo &o : kOptions)
        out << &o;
    // The ranks are all distinct, so the unstable sort still gives one fixed order. It starts Beep
    // (0), Beep_after (1), Clear (2), and Sleep (14) lands after Tab_len (13).
    std::sort(out.begin(), out.end(), [](const auto *a, const auto *b) { return a->storeRank < b->storeRank; });
    return out;
}

bool isShellName(const QString &name)
{
    // Rejects "" and a leading digit such as "1x". After that, only ASCII letters, digits and "_"
    // pass, so "_x1" is accepted and any non-ASCII letter is refused.
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (!(u == '_' || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')))
            return false;
    }
    return true;
}

} // namespace DialogOption
