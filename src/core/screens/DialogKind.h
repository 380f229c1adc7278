#pragma once

#include <QString>

// The kinds of dialog widget; the kind decides the class name, the dialog
// option, the preview and which of the optional properties a widget has.
enum class TDialogKind { None, Menu, CheckList, RadioBox, TextBox, YesNo, Msg, Info, Gauge, Input };

struct TDialogKindInfo {
    TDialogKind kind;
    QString className;  // "TMenuDialog", ...
    QString option;     // "--menu", ...; empty for the kinds without code
    QString buttonBar;  // preview button texts; empty: no button bar
    bool onPalette;
    bool hasItems;      // Items, Items_id, SAction
    bool hasChecked;    // RChecked
    bool hasFileText;
    bool hasIniText;
    int defaultHeight;  // height of a widget made without a template (width 291)
};

namespace DialogKind {
inline const QString BaseClassName = QStringLiteral("TLinDialog");
inline constexpr int DefaultWidth = 291;

// Every kind, TLinDialog itself first.
const TDialogKindInfo *all(int *count);
const TDialogKindInfo &info(TDialogKind kind);
// The kind of an exact class name; false for a name of no widget class.
bool fromClassName(const QString &className, TDialogKind *kind);
bool generatesCode(TDialogKind kind);
}
