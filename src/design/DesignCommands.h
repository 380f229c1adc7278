#pragma once

#include "DesignItem.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>

class QUndoStack;
class TDsnStage;

// One object's geometry before and after a move or size.
struct TDsnGeometryChange {
    QString name;
    QRect before;
    QRect after;
};

// What a window's model does when objects leave its stage or come back.
struct TDsnKeeper {
    // Takes the object's data out of the model; calling what it returns puts
    // the data back where it was. `added`: the step undone made the object.
    std::function<std::function<void()>(TDesignItem *item, bool added)> takeOut;
    // After objects left or came back: whatever follows the model catches up.
    std::function<void()> settled;
};

// Every edit of a design stage as a step on a window's undo stack. Windows
// call these and never build a command themselves. Objects are found by
// name when a step is undone or redone: their items may have been made anew
// in between. With no stack an edit is simply done.
namespace DesignCommands {

enum class TGeometryKind { Move, Size, Nudge, SizeNudge };

// A drag or arrow key already done. Nudges of the same objects merge while
// `repeating` (the key is held down).
void geometryChanged(QUndoStack *stack, TDsnStage *stage, const QList<TDsnGeometryChange> &changes,
                     TGeometryKind kind, bool repeating = false);
// Sets a property of every object; an edit of the same property of the same
// objects right after merges with it. False when an object kept its value.
bool setProperty(QUndoStack *stack, TDsnStage *stage, const QList<TDesignItem *> &items, const QString &property,
                 const QVariant &value);
// Stored properties of one object that a dialog already changed.
void propertiesChanged(QUndoStack *stack, TDsnStage *stage, const QString &name,
                       const TDesignItem::PropertyList &before, const TDesignItem::PropertyList &after,
                       const QString &text);
// Objects already placed (palette, paste): undone, they leave the stage and
// the model.
void objectsAdded(QUndoStack *stack, TDsnStage *stage, const QList<TDesignItem *> &items, const TDsnKeeper &keeper,
                  const QString &text);
// Takes the objects off the stage and out of the model.
void removeObjects(QUndoStack *stack, TDsnStage *stage, const QList<TDesignItem *> &items, const TDsnKeeper &keeper,
                   const QString &text);
// Any other step, already done, as its two halves.
void done(QUndoStack *stack, const QString &text, std::function<void()> undo, std::function<void()> redo);

// "Move ScreenPP2", "Move 3 objects".
QString describe(const QString &verb, const QStringList &names);

} // namespace DesignCommands
