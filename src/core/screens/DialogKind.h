#pragma once

#include <QString>

// The kinds of dialog widget; the kind decides the class name, the dialog
// option, the preview, the palette button and which options a widget has.
enum class TDialogKind {
    None, Menu, CheckList, RadioBox, TextBox, YesNo, Msg, Info, Gauge, Input,
    Password, Calendar, TimeBox, FSelect, DSelect, Form, PasswordForm, MixedForm, RangeBox, Pause,
    BuildList, TreeView, InputMenu, EditBox, TailBox, ProgramBox, ProgressBox,
};

// What a widget gives the script besides dialog's exit status.
enum class TDialogAnswer {
    None,   // the status alone
    Choice, // the chosen tags
    Text,   // a typed or picked value
    Fields, // one value per form field
};

// How dialog draws a kind's box, beyond its options.
namespace DialogLook {
enum : unsigned {
    LettersChoose = 1,    // letters choose items: the buttons show no key
    ShowsNoText = 2,      // no widget text above its fields
    WidensForButtons = 4, // widened until its buttons fit; others keep their width
};
}

// Where the dialog screen palette offers a kind: a button of its own, or an
// entry of the "More Widgets" drop-down, so the row fits a narrow window.
enum class TPaletteSlot { None, Bar, More };

struct TDialogKindInfo {
    TDialogKind kind;
    QString className;  // "TMenuDialog", ...; stored in project files
    QString option;     // "--menu", ...
    QString buttonBar;  // preview button texts; empty: no button bar
    TPaletteSlot palette;
    bool hasItems;      // Items, Items_id, SAction
    bool hasChecked;    // RChecked
    bool hasFileText;
    bool hasIniText;
    int defaultHeight;  // height of a widget made without a template (width 291)
    bool generated;     // the generator writes its function
    QString word;       // what the object list calls it
    QString hint;       // the palette button's hint; empty: none (spoken as word + " Dialog")
    QString glyph;      // the few characters of its palette picture
    unsigned groups;    // DialogOptionGroup: which options it has
    TDialogAnswer answer;
    unsigned look;      // DialogLook
    int addedRows;      // rows dialog adds of its own to the height it is given
};

namespace DialogKind {
inline const QString BaseClassName = QStringLiteral("TLinDialog");
inline constexpr int DefaultWidth = 291;

// Every kind, TLinDialog itself first.
const TDialogKindInfo *all(int *count);
const TDialogKindInfo &info(TDialogKind kind);
// The kind of an exact class name; false for a name of no widget class.
bool fromClassName(const QString &className, TDialogKind *kind);
// The kind dialog shows for the box option ("--menu"); false for none.
bool fromOption(const QString &option, TDialogKind *kind);
bool generatesCode(TDialogKind kind);
// The three list kinds both programs offer: menu, check list, radio list.
bool isList(TDialogKind kind);
}
