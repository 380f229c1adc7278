#include "ScreenPageFill.h"

#include "DialogWidget.h"
#include "ScreenElement.h"
#include "ScreenPage.h"

namespace ScreenPageFill {

TmText *addText(TmPage &page, int tag, int top, int left, const QString &caption)
{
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

} // namespace ScreenPageFill
