/*
 * Wraps design-stage edits in QUndoCommand subclasses that are pushed after the edit is already
 * done. TDoneCommand makes the push's first redo do nothing, and later undo and redo steps call
 * apply(). Commands find objects again by name through a guarded stage pointer, so a deleted stage
 * or a missing object turns a step into a no-op. The DesignCommands functions skip empty or
 * unchanged edits, build the command and push it. Only nudge moves and repeated sets of one
 * property merge into one step.
 */
#include "DesignCommands.h"

#include "DsnStage.h"

#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Merge ids of the commands that merge.
enum : int { kNudgeId = 0x4b01, kPropertyId = 0x4b02 };

// A step the window already did when it is pushed: its first redo is a no-op.
class TDoneCommand : public QUndoCommand
{
public:
    using QUndoCommand::QUndoCommand;

    // QUndoStack::push() calls redo() at once; skipping that first call keeps an edit the window
    // already made from being applied twice.
    void redo() final
    {
        if (m_done) {
            m_done = false;
            return;
        }
        apply(true);
    }
    void undo() final { apply(false); }

protected:
    virtual void apply(bool forward) = 0;

private:
    bool m_done = true;
};

class TGeometryCommand : public TDoneCommand
{
public:
    TGeometryCommand(TDsnStage *stage, QList<TDsnGeometryChange> changes, bool nudge, const QString &text)
        : m_stage(stage)
        , m_changes(std::move(changes))
        , m_nudge(nudge)
    {
        setText(text);
    }

    // QUndoStack calls mergeWith() only for equal ids that are not -1, so only nudge commands
    // merge, and the static_cast below sees only geometry commands.
    int id() const override { return m_nudge ? kNudgeId : -1; }

    // Merges only a repeating step that moves the same objects in the same order. This command
    // keeps its own before states and takes the newer after states; for example, nudges from x 10
    // to 11 and then 11 to 12 become one step from 10 to 12.
    bool mergeWith(const QUndoCommand *other) override
    {
        auto *o = static_cast<const TGeometryCommand *>(other);
        if (!o->m_repeating || o->m_changes.size() != m_changes.size())
            return false;
        for (qsizetype i = 0; i < m_changes.size(); ++i) {
            if (o->m_changes[i].name != m_changes[i].name)
                return false;
        }
        for (qsizetype i = 0; i < m_changes.size(); ++i)
            m_changes[i].after = o->m_changes[i].after;
        return true;
    }

    void setRepeating(bool on) { m_repeating = on; }

protected:
    void apply(bool forward) override
    {
        if (!m_stage)
            return;
        for (const TDsnGeometryChange &c : std::as_const(m_changes)) {
            if (TDesignItem *item = m_stage->findObject(c.name)) {
                const TDesignItem::TRestoring restoring(item);
                item->setGeometry(forward ? c.after : c.before);
            }
        }
        m_stage->updateSceneRect();
    }

private:
    QPointer<TDsnStage> m_stage;
    QList<TDsnGeometryChange> m_changes;
    bool m_nudge;
    bool m_repeating = false;
};

// A property set on objects. Undone, the property and every stored property
// of each object go back: a computed property (a row in cells) or a side
// effect (a width fitted to a caption) leaves nothing behind.
class TPropertyCommand : public TDoneCommand
{
public:
    struct State {
        QVariant value;
        TDesignItem::PropertyList stored;
    };

    TPropertyCommand(TDsnStage *stage, const QStringList &names, const QString &property, const QVariant &value,
                     QList<State> before, QList<State> after)
        : m_stage(stage)
        , m_names(names)
        , m_property(property)
        , m_value(value)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
        setText(DesignCommands::describe(QStringLiteral("Change %1 of").arg(property), names));
    }

    int id() const override { return kPropertyId; }

    // Every property command shares one id, so consecutive sets of the same property on the same
    // names merge into one step.
    bool mergeWith(const QUndoCommand *other) override
    {
        auto *o = static_cast<const TPropertyCommand *>(other);
        if (o->m_property != m_property || o->m_names != m_names)
            return false;
        m_value = o->m_value;
        m_after = o->m_after;
        // Typed back to what it was: no step at all.
        bool same = true;
        for (qsizetype i = 0; i < m_before.size() && same; ++i)
            same = m_before[i].value == m_after.value(i).value && m_before[i].stored == m_after.value(i).stored;
        // An obsolete command is dropped by the stack after the merge, so the merged step
        // disappears.
        setObsolete(same);
        return true;
    }

protected:
    void apply(bool forward) override
    {
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            TDesignItem *item = m_stage ? m_stage->findObject(m_names[i]) : nullptr;
            if (!item)
                continue;
            // value() gives a default State if the lists are shorter than the names. The stored
            // properties are applied after the single write, so side effects of the write are
            // overwritten by the saved state.
            const State &state = forward ? m_after.value(i) : m_before.value(i);
            const TDesignItem::TRestoring restoring(item);
            item->writeProperty(m_property, state.value);
            item->applyProperties(state.stored);
        }
    }

private:
    QPointer<TDsnStage> m_stage;
    QStringList m_names;
    QString m_property;
    QVariant m_value;
    QList<State> m_before;
    QList<State> m_after;
};

class TPropertiesCommand : public TDoneCommand
{
public:
    TPropertiesCommand(TDsnStage *stage, const QString &name, TDesignItem::PropertyList before,
                       TDesignItem::PropertyList after, const QString &text)
        : m_stage(stage)
        , m_name(name)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
        setText(text);
    }

protected:
    void apply(bool forward) override
    {
        if (TDesignItem *item = m_stage ? m_stage->findObject(m_name) : nullptr) {
            item->applyProperties(forward ? m_after : m_before);
            item->notifyChanged();
        }
    }

private:
    QPointer<TDsnStage> m_stage;
    QString m_name;
    TDesignItem::PropertyList m_before;
    TDesignItem::PropertyList m_after;
};

// Objects that leave the stage and the model, or come back. Out, the command
// owns their items, and their data through what the keeper returned.
class TObjectsCommand : public TDoneCommand
{
public:
    TObjectsCommand(TDsnStage *stage, const QList<TDesignItem *> &items, const TDsnKeeper &keeper, bool added,
                    const QString &text)
        : m_stage(stage)
        , m_keeper(keeper)
        , m_added(added)
    {
        setText(text);
        for (TDesignItem *item : items)
            m_entries.push_back(Entry{item, item->designParent(), -1, {}});
    }

    // Items are deleted only while taken out, because only then does the command own them rather
    // than the stage.
    ~TObjectsCommand() override
    {
        if (!m_out)
            return;
        for (Entry &e : m_entries) {
            delete e.item;
            e.putBack = nullptr;
        }
    }

    // Removal happens on its first redo.
    void takeOutNow() { apply(!m_added); }

protected:
    void apply(bool forward) override
    {
        if (!m_stage)
            return;
        // Forward takes out for a removal and puts back for an addition; undo does the reverse.
        if (forward != m_added)
            takeOut();
        else
            putBack();
        if (m_keeper.settled)
            m_keeper.settled();
        m_stage->updateSceneRect();
    }

private:
    struct Entry {
        TDesignItem *item;
        TDesignItem *parent;
        int at;
        std::function<void()> putBack;
    };

    // A second call while already out does nothing. The keeper's returned function is saved to
    // restore the data, and takeObject()'s returned index is saved for putBack().
    void takeOut()
    {
        if (m_out)
            return;
        for (Entry &e : m_entries) {
            if (m_keeper.takeOut)
                e.putBack = m_keeper.takeOut(e.item, m_added);
            e.at = m_stage->takeObject(e.item);
        }
        m_out = true;
    }

    // Does nothing unless the objects are out. Each saved restore function runs once and is then
    // cleared. The restored objects become the selection.
    void putBack()
    {
        if (!m_out)
            return;
        // In the reverse order: each goes back to the index it left.
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->putBack)
                it->putBack();
            it->putBack = nullptr;
            m_stage->addObject(it->item, it->parent, it->at);
        }
        m_out = false;
        QList<TDesignItem *> items;
        for (const Entry &e : m_entries)
            items << e.item;
        m_stage->setSelection(items);
    }

    QPointer<TDsnStage> m_stage;
    TDsnKeeper m_keeper;
    bool m_added;
    bool m_out = false;
    std::vector<Entry> m_entries;
};

class TFunctionCommand : public TDoneCommand
{
public:
    TFunctionCommand(const QString &text, std::function<void()> undo, std::function<void()> redo)
        : m_undo(std::move(undo))
        , m_redo(std::move(redo))
    {
        setText(text);
    }

protected:
    void apply(bool forward) override { (forward ? m_redo : m_undo)(); }

private:
    std::function<void()> m_undo;
    std::function<void()> m_redo;
};

} // namespace

namespace DesignCommands {

// One name gives "Move a"; otherwise the count is used, so three names give "Move 3 objects" and
// none gives "Move 0 objects".
QString describe(const QString &verb, const QStringList &names)
{
    if (names.size() == 1)
        return verb + QLatin1Char(' ') + names.first();
    return verb + QStringLiteral(" %1 objects").arg(names.size());
}

void geometryChanged(QUndoStack *stack, TDsnStage *stage, const QList<TDsnGeometryChange> &changes,
                     TGeometryKind kind, bool repeating)
{
    // Entries whose geometry did not change are dropped, and the text names only the objects that
    // moved.
    QList<TDsnGeometryChange> real;
    QStringList names;
    for (const TDsnGeometryChange &c : changes) {
        if (c.before != c.after) {
            real << c;
            names << c.name;
        }
    }
    if (!stack || real.isEmpty())
        return;
    const bool size = kind == TGeometryKind::Size || kind == TGeometryKind::SizeNudge;
    const bool nudge = kind == TGeometryKind::Nudge || kind == TGeometryKind::SizeNudge;
    auto *command = new TGeometryCommand(stage, real, nudge,
                                         describe(size ? QStringLiteral("Size") : QStringLiteral("Move"), names));
    command->setRepeating(repeating);
    stack->push(command);
}

bool setProperty(QUndoStack *stack, TDsnStage *stage, const QList<TDesignItem *> &items, const QString &property,
                 const QVariant &value)
{
    const auto stateOf = [&property](const TDesignItem *item) {
        return TPropertyCommand::State{item->readProperty(property), item->storedProperties()};
    };
    QStringList names;
    QList<TPropertyCommand::State> before;
    for (TDesignItem *item : items) {
        // Before states are read only when there is a stack to record them.
        names << item->name();
        if (stack)
            before << stateOf(item);
    }
    bool ok = !items.isEmpty();
    for (TDesignItem *item : items)
        ok = item->writeProperty(property, value) && ok;
    if (!stack || !stage || items.isEmpty())
        return ok;
    QList<TPropertyCommand::State> after;
    bool changed = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        after << stateOf(items[i]);
        changed = changed || after[i].value != before[i].value || after[i].stored != before[i].stored;
    }
    // A step is pushed only when a value or a stored property actually changed.
    if (changed)
        stack->push(new TPropertyCommand(stage, names, property, value, before, after));
    return ok;
}

void propertiesChanged(QUndoStack *stack, TDsnStage *stage, const QString &name,
                       const TDesignItem::PropertyList &before, const TDesignItem::PropertyList &after,
                       const QString &text)
{
    if (!stack || before == after)
        return;
    stack->push(new TPropertiesCommand(stage, name, before, after, text));
}

void objectsAdded(QUndoStack *stack, TDsnStage *stage, const QList<TDesignItem *> &items, const TDsnKeeper &keeper,
                  const QString &text)
{
    if (!stack || items.isEmpty())
        return;
    stack->push(new TObjectsCommand(stage, items, keeper, true, text));
}

void removeObjects(QUndoStack *stack, TDsnStage *stage, const QList<TDesignItem *> &items, const TDsnKeeper &keeper,
                   const QString &text)
{
    if (items.isEmpty() || !stage)
        return;
    // The objects are taken out at once, even without a stack. Without one, the command is deleted
    // while the objects are out, so its destructor deletes the items.
    auto *command = new TObjectsCommand(stage, items, keeper, false, text);
    command->takeOutNow();
    if (stack)
        stack->push(command);
    else
        delete command;
}

// The change has already been made by the caller; with no stack, nothing is recorded.
void done(QUndoStack *stack, const QString &text, std::function<void()> undo, std::function<void()> redo)
{
    if (stack)
        stack->push(new TFunctionCommand(text, std::move(undo), std::move(redo)));
}

} // namespace DesignCommands
