/*
 * Builders that put text elements and dialog widgets on a screen page under the page's next free
 * names, fill a widget's parallel item lists, and turn a page into a project's generated dialog
 * screen and written files.
 */
#include "ScreenPageFill.h"

#include "DialogCode.h"
#include "DialogWidget.h"
#include "PageWriter.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScreenElement.h"
#include "ScreenPage.h"
#include "Settings.h"

namespace ScreenPageFill {

TmText *addText(TmPage &page, int tag, int top, int left, const QString &caption)
{
    // freeName gives the page's next unused name for the class, so repeated calls do not collide.
    TmText *t = page.addText(page.freeName(TmText::ClassName));
    t->Tag = tag;
    t->Top = top;
    t->Left = left;
    t->Caption = caption;
    return t;
}

TLinDialog &addWidget(TmPage &page, const QString &className)
{
    return *static_cast<TLinDialog *>(page.add(TLinDialog::create(className, page.freeName(className))));
}

TLinDialog &addStartStopWidget(TmPage &page, const QString &className)
{
    TLinDialog &w = addWidget(page, className);
    // The three lists run in parallel: index 0 is Start, index 1 is Stop.
    w.Height = 261;
    w.Items = QStringList{QStringLiteral("Start"), QStringLiteral("Stop")};
    w.Items_id = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    w.SAction = QStringList{QStringLiteral("start_it"), QStringLiteral("stop_it")};
    return w;
}

TLinDialog &addExampleWidget(TmPage &page, const QString &className)
{
    TLinDialog &w = addStartStopWidget(page, className);
    w.Left = 20;
    w.Top = 36;
    return w;
}

void setItems(TLinDialog &w, const QStringList &ids, const QStringList &texts, const QStringList &on)
{
    w.Items_id = ids;
    w.Items = texts;
    // Each action is a single ":", one per id; for example three ids give {":", ":", ":"}.
    w.SAction = QStringList(ids.size(), QStringLiteral(":"));
    // Only kinds that have checks get RChecked rebuilt; on.value(i) is empty past the end of on,
    // so ids {a, b, c} with on {"1"} give {"1", "0", "0"}.
    if (w.hasChecked()) {
        w.RChecked.clear();
        for (qsizetype i = 0; i < ids.size(); ++i)
            w.RChecked << (on.value(i) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

QStringList writeDialogScreen(TProject &project, TmPage &page, const QString &folder)
{
    const TKeyWords words;
    // The dialog box is created in the project before its code is generated.
    ProjectEdit::CreateBox(project, TBoxKind::ScreenDialog, 0, 0, words, false);
    const QStringList refusals = DialogCode::WriteDialogSource(project, QStringLiteral("ScreenDialogPP1"), page, words);
    // Files are written only when the generator refused nothing; otherwise the folder is left
    // alone and the refusals are returned.
    if (refusals.isEmpty())
        PageWriter::WritePageFiles(project, folder + QLatin1Char('/'));
    return refusals;
}

} // namespace ScreenPageFill
