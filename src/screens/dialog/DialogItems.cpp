/*
 * Opens the modal items editor over a dialog widget's item lists or form fields and, on OK,
 * rebuilds them from the editor's rows in order. itemKindOf maps the widget's dialog kind to the
 * editor kind that EditDialogItems expects. The kind chooses which lists take part: form kinds use
 * Fields alone; every other kind uses Items, Items_id and SAction, with RChecked for all but menus
 * and Depth for trees.
 */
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
    // An out-of-range kind, such as itemKindOf's -1, returns false without opening the editor.
    if (itemKind < 0 || itemKind >= TItemRowItem::KindCount)
        return false;
    const bool fields = itemKind == TItemRowItem::FieldItem;
    // True for check, radio and tree kinds alike, so a tree also reads and rebuilds RChecked.
    const bool checks = itemKind != TItemRowItem::MenuItem && !fields;
    const bool depth = itemKind == TItemRowItem::TreeItem;
    QPointer<TItemsEditForm> editor = new TItemsEditForm(parent);
    editor->setItemKind(itemKind);
    if (fields) {
        for (const TDialogField &f : widget.Fields)
            editor->addRow(f.label, QString(), QString(), false)->setField(f);
    }
    // The lists are parallel by index; value(i) yields an empty string for a shorter list, so a
    // missing entry gives an empty id or action, an unchecked row and depth 0. Only the text "1"
    // counts as checked.
    for (qsizetype i = 0; !fields && i < widget.Items.size(); ++i) {
        TItemRowItem *row = editor->addRow(widget.Items[i], widget.Items_id.value(i), widget.SAction.value(i),
                                           checks && widget.RChecked.value(i) == QLatin1String("1"));
        if (depth)
            row->setDepth(widget.Depth.value(i).toInt());
    }
    const bool confirmed = editor->exec() == QDialog::Accepted;
    // The parent may have gone while the editor was open.
    if (!editor)
        return false;
    // Only OK replaces anything; on Cancel every list stays as it was.
    if (confirmed && fields) {
        widget.Fields.clear();
        for (const TItemRowItem *row : editor->rows())
            widget.Fields.push_back(row->field());
    } else if (confirmed) {
        widget.Items.clear();
        widget.Items_id.clear();
        widget.SAction.clear();
        if (checks)
            widget.RChecked.clear();
        if (depth)
            widget.Depth.clear();
        // A throw stops the appending midway; the lists keep the rows already appended.
        try {
            for (const TItemRowItem *row : editor->rows()) {
                widget.Items << row->caption();
                widget.Items_id << row->itemId();
                widget.SAction << row->action();
                if (checks)
                    widget.RChecked << (row->checked() ? QStringLiteral("1") : QStringLiteral("0"));
                if (depth)
                    widget.Depth << QString::number(row->depth());
            }
        } catch (const std::exception &) {
            Messages::show(parent, ErrorText);
        }
    }
    // The editor has a parent, so it is deleted here rather than left to the parent's lifetime.
    delete editor.data();
    return confirmed;
}

int itemKindOf(const TLinDialog &widget)
{
    switch (widget.kind()) {
    case TDialogKind::Menu:
    case TDialogKind::InputMenu:
        return TItemRowItem::MenuItem;
    case TDialogKind::CheckList:
    case TDialogKind::BuildList:
        return TItemRowItem::CheckItem;
    case TDialogKind::RadioBox:
        return TItemRowItem::RadioItem;
    case TDialogKind::TreeView:
        return TItemRowItem::TreeItem;
    case TDialogKind::Form:
    case TDialogKind::PasswordForm:
    case TDialogKind::MixedForm:
        return TItemRowItem::FieldItem;
    default:
        return -1;
    }
}

} // namespace DialogItems
