#pragma once

#include <QString>

// One item of a menu, check list or radio list, as the items editor shows
// it. A new row has one space as its tag and its action.
struct TDialogItem {
    QString caption;
    QString itemId = QStringLiteral(" ");
    QString action = QStringLiteral(" ");
    bool checked = false;
    int depth = 0; // tree view: 0 for a root
};

// One field of a form: its label at (row, column) of the form area, counted
// from 1 as dialog counts them, and the input field after the label.
struct TDialogField {
    QString label;
    int row = 1;
    int column = 1;
    int length = 20;     // cells shown
    int inputLength = 0; // characters taken; 0: as many as shown
    QString value;       // the initial text
    bool hidden = false; // typed text not shown (mixed form)
    bool readOnly = false;
    QString variable;    // blank: made from the label
};
