#pragma once

#include <QString>
#include <QVariant>

enum class TDialogKind;

// The options of a dialog widget. Each is one row of one table: the stored
// key (also the inspector's property name), how each dialog program spells
// it, its type and default, and which kinds have it. The model, the layout
// reader and writer, the code generator and the inspector all read the table.
enum class TDialogOptionId {
    Clear, Sleep, Beep, Beep_after, Aspect, Print_size, Print_maxsize, Size_err, Separate_output, Cr_wrap,
    Tab_len, Tab_correct, Print_version, No_kill, Shadow, No_shadow,
    Variable, OkLabel, CancelLabel, YesLabel, NoLabel, NoCancel, ExtraButton, ExtraLabel, HelpButton, HelpLabel,
    DefaultButton, Insecure, DateFormat, TimeFormat, ExtraOptions, OnCancel, OnEscape, OnHelp, OnExtra,
    Command, Percent, Seconds, Day, Month, Year, Hour, Minute, Second, RangeMin, RangeMax, RangeValue, SaveFile,
    Count
};

enum class TDialogOptionType {
    Flag,   // written as the bare option when set
    Number, // written with its value when not negative
    Text,   // written with its value, one quoted argument, when not empty
    Lines,  // shell lines of an action, never an option of the call
    Words,  // written as typed, the user's own option words
};

// Groups of kinds an option belongs to; a kind lists the groups it has.
namespace DialogOptionGroup {
enum : unsigned {
    Common = 1u << 0,  // every kind
    Ok = 1u << 1,      // has an OK button
    Cancel = 1u << 2,  // has a Cancel button (or No)
    YesNo = 1u << 3,   // Yes and No buttons
    Buttons = 1u << 4, // a button row: extra and help buttons, default button
    Answer = 1u << 5,  // gives the script a value
    Secret = 1u << 6,  // hides what is typed
    Date = 1u << 7,
    Time = 1u << 8,
    Feed = 1u << 16,     // reads lines from a command or the function's input
    GaugeStart = 1u << 17,
    PauseTime = 1u << 18,
    Range = 1u << 19,
    EditSave = 1u << 20,
};
}

struct TDialogOptionInfo {
    TDialogOptionId id;
    const char *key;       // stored key and property name
    const char *dialog;    // dialog 1.3 spelling; empty: not an option of the call
    const char *whiptail;  // whiptail spelling; empty: whiptail does not offer it
    TDialogOptionType type;
    QVariant defaultValue;
    unsigned group;        // DialogOptionGroup
    int storeRank;         // order of the keys in a widget's section
    bool storedAlways;     // older keys: written even when default
};

namespace DialogOption {
const TDialogOptionInfo *all(int *count);
const TDialogOptionInfo &info(TDialogOptionId id);
// The option stored under key (exact spelling); null for none.
const TDialogOptionInfo *fromKey(const QString &key);
// The option the program spells so ("--ok-label"); null for none.
const TDialogOptionInfo *fromSpelling(const QString &spelling, bool whiptail = false);
// Whether widgets of the kind have the option.
bool appliesTo(const TDialogOptionInfo &option, TDialogKind kind);
// The rows in stored order.
QList<const TDialogOptionInfo *> storedOrder();
// A shell variable name: a letter or "_", then letters, digits and "_".
bool isShellName(const QString &name);
}
