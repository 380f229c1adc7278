#pragma once

#include <QString>

class TLinDialog;
class TmPage;
class TmText;

// Elements and widgets put on a screen page the way the designers name them:
// each under the page's next free name (mText1, MenuDialog1, ...).
namespace ScreenPageFill {
// A text element: a label (tag 0) or read field (tag 1) at a pixel position.
TmText *addText(TmPage &page, int tag, int top, int left, const QString &caption);
// A dialog widget of the class.
TLinDialog &addWidget(TmPage &page, const QString &className);
// A list widget 261 pixels high with two items: Start (id 1, action
// start_it) and Stop (id 2, action stop_it).
TLinDialog &addStartStopWidget(TmPage &page, const QString &className);
// The dialog tests' reference widget: that widget at (20, 36).
TLinDialog &addExampleWidget(TmPage &page, const QString &className);
}
