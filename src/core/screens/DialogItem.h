#pragma once

#include <QString>

// One item of a menu, check list or radio list, as the items editor shows
// it. A new row has one space as its tag and its action.
struct TDialogItem {
    QString caption;
    QString itemId = QStringLiteral(" ");
    QString action = QStringLiteral(" ");
    bool checked = false;
};
