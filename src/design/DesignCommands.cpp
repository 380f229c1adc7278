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

    int id() const override { return m_nudge ? kNudgeId : -1; }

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
            if (TDesignItem *item = m_stage->findObject(c.name))
                item->setGeometry(forward ? c.after : c.before);
        }
        m_stage->updateSceneRect();
    }

private:
    QPointer<TDsnStage> m_stage;
    QList<TDsnGeometryChange> m_changes;
    bool m_nudge;
    bool m_repeating = false;
};

class TPropertyCommand : public QUndoCommand
{
public:
    TPropertyCommand(TDsnStage *stage, const QStringList &names, const QString &property, const QVariant &value,
                     QList<QVariant> before)
        : m_stage(stage)
        , m_names(names)
        , m_property(property)
        , m_value(value)
        , m_before(std::move(before))
    {
        setText(DesignCommands::describe(QStringLiteral("Change %1 of").arg(property), names));
    }

    int id() const override { return kPropertyId; }

    bool mergeWith(const QUndoCommand *other) override
    {
        auto *o = static_cast<const TPropertyCommand *>(other);
        if (o->m_property != m_property || o->m_names != m_names)
            return false;
        m_value = o->m_value;
        // Typed back to what it was: no step at all.
        setObsolete(m_before.size() == 1 && m_before.first() == m_value);
        return true;
    }

    void redo() override
    {
        const bool ok = write(nullptr);
        if (m_report)
            *std::exchange(m_report, nullptr) = ok;
    }
    void undo() override { write(&m_before); }
    // Where the first redo tells whether every object took the value.
    void reportTo(bool *ok) { m_report = ok; }

private:
    bool write(const QList<QVariant> *values)
    {
        bool ok = true;
        const QByteArray name = m_property.toLatin1();
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            TDesignItem *item = m_stage ? m_stage->findObject(m_names[i]) : nullptr;
            if (!item)
                continue;
            const QVariant v = values ? values->value(i) : m_value;
            ok = item->setProperty(name.constData(), v) && ok;
        }
        return ok;
    }

    QPointer<TDsnStage> m_stage;
    QStringList m_names;
    QString m_property;
    QVariant m_value;
    QList<QVariant> m_before;
    bool *m_report = nullptr;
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

QString describe(const QString &verb, const QStringList &names)
{
    if (names.size() == 1)
        return verb + QLatin1Char(' ') + names.first();
    return verb + QStringLiteral(" %1 objects").arg(names.size());
}

void geometryChanged(QUndoStack *stack, TDsnStage *stage, const QList<TDsnGeometryChange> &changes,
                     TGeometryKind kind, bool repeating)
{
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
    const QByteArray name = property.toLatin1();
    if (!stack || !stage) {
        bool ok = !items.isEmpty();
        for (TDesignItem *item : items)
            ok = item->setProperty(name.constData(), value) && ok;
        return ok;
    }
    QStringList names;
    QList<QVariant> before;
    bool changes = false;
    for (TDesignItem *item : items) {
        names << item->name();
        before << item->property(name.constData());
        changes = changes || before.last() != value;
    }
    if (items.isEmpty())
        return false;
    if (!changes)
        return true;
    bool ok = true;
    auto *command = new TPropertyCommand(stage, names, property, value, before);
    command->reportTo(&ok);
    stack->push(command);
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
    auto *command = new TObjectsCommand(stage, items, keeper, false, text);
    command->takeOutNow();
    if (stack)
        stack->push(command);
    else
        delete command;
}

void done(QUndoStack *stack, const QString &text, std::function<void()> undo, std::function<void()> redo)
{
    if (stack)
        stack->push(new TFunctionCommand(text, std::move(undo), std::move(redo)));
}

} // namespace DesignCommands
