#pragma once

#include <QString>

class QWidget;
class TLinDialog;

// Editing a menu, check list or radio list widget's items in the items editor.
namespace DialogItems {

inline const QString ErrorText = QStringLiteral("Error");

// itemKind 0 menu, 1 check list, 2 radio list, 3 tree, 4 form fields. Shows the editor modally with
// one row per item; on OK the item lists are rebuilt from the rows in order
// (RChecked too for kinds 1 and 2) and true is returned. A failure while
// rebuilding shows "Error" and keeps what was appended. On Cancel the lists
// stay as they were.
bool EditDialogItems(TLinDialog &widget, int itemKind, QWidget *parent);

// The item kind of the widget: 0 menu (and input menu), 1 check list (and
// build list), 2 radio list, 3 tree view, 4 form fields, -1 none.
int itemKindOf(const TLinDialog &widget);

} // namespace DialogItems
