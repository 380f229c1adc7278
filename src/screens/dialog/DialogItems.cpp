#include "DialogItems.h"

#include "DialogWidget.h"
#include "ItemRowItem.h"
#include "ItemsEditDialog.h"
#include "Messages.h"

#include <QPointer>
#include <exception>

namespace DialogItems {

bool EditDialogItems(TLinDialog &widget, int itemKind, QWidget *parent)
{
    if (itemKind < 0 || itemKind > 2)
        return false;
    const bool checks = itemKind != TItemRowItem::MenuItem;
    QPointer<TItemsEditForm> editor = new TItemsEditForm(parent);
    editor->setItemKind(itemKind);
    for (qsizetype i = 0; i < widget.Items.size(); ++i)
        editor->addRow(widget.Items[i], widget.Items_id.value(i), widget.SAction.value(i),
                       checks && widget.RChecked.value(i) == QLatin1String("1"));
    const bool confirmed = editor->exec() == QDialog::Accepted;
    // The parent may have gone while the editor was open.
    if (!editor)
        return false;
    if (confirmed) {
        widget.Items.clear();
        widget.Items_id.clear();
        widget.SAction.clear();
        if (checks)
            widget.RChecked.clear();
        try {
            for (const TItemRowItem *row : editor->rows()) {
                widget.Items << row->caption();
                widget.Items_id << row->itemId();
                widget.SAction << row->action();
                if (checks)
                    widget.RChecked << (row->checked() ? QStringLiteral("1") : QStringLiteral("0"));
            }
        } catch (const std::exception &) {
            Messages::show(parent, ErrorText);
        }
    }
    delete editor.data();
    return confirmed;
}

int itemKindOf(const TLinDialog &widget)
{
    switch (widget.kind()) {
    case TDialogKind::Menu:
        return TItemRowItem::MenuItem;
    case TDialogKind::CheckList:
        return TItemRowItem::CheckItem;
    case TDialogKind::RadioBox:
        return TItemRowItem::RadioItem;
    default:
        return -1;
    }
}

} // namespace DialogItems
