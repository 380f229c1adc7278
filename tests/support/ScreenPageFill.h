#pragma once

#include <QString>
#include <QStringList>

class TLinDialog;
class TmPage;
class TmText;
class TProject;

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
// A widget's items: tags, texts, ":" for each action and, where the kind
// has them, the items "1" in on checked.
void setItems(TLinDialog &w, const QStringList &ids, const QStringList &texts, const QStringList &on = {});
// The page as the project's one dialog screen, ScreenDialogPP1: its code
// generated and the project's files written into the folder. The
// generator's refusals; empty when all went well.
QStringList writeDialogScreen(TProject &project, TmPage &page, const QString &folder);
}
