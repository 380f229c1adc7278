/*
 * Keeps a table from class name to group, filled by RegisterClasses from the dialog kinds table
 * and a fixed list. Both the table and a separate list of names sit in function-local statics; the
 * list keeps the order in which names were first registered.
 */
#include "ClassRegistry.h"

#include "DialogKind.h"

#include <QHash>

namespace ClassRegistry {

namespace {

struct TClassEntry {
    const char *name;
    TClassGroup group;
};

const TClassEntry kClasses[] = {
    {"TmText", TClassGroup::ScreenElement},
    {"TCheckItemD", TClassGroup::ItemControl},      {"TRadioItemD", TClassGroup::ItemControl},
    {"TMenuItemD", TClassGroup::ItemControl},       {"TMTableBox", TClassGroup::Diagram},
    {"TMTableLink", TClassGroup::Diagram},          {"TScreenPP", TClassGroup::BoxKind},
    {"TScreenDialogPP", TClassGroup::BoxKind},      {"TFunctionPP", TClassGroup::BoxKind},
};

QHash<QString, TClassGroup> &registry()
{
    static QHash<QString, TClassGroup> classes;
    return classes;
}

QStringList &order()
{
    static QStringList names;
    return names;
}

// Registering a name again changes its group but keeps its first place in the order.
void add(const QString &name, TClassGroup group)
{
    if (!registry().contains(name))
        order().append(name);
    registry().insert(name, group);
}

} // namespace

void RegisterClasses()
{
    // The dialog widgets come from their kinds table, TLinDialog itself aside.
    int count = 0;
    const TDialogKindInfo *kinds = DialogKind::all(&count);
    // Starts at 1, leaving out the first kind.
    for (int i = 1; i < count; ++i)
        add(kinds[i].className, TClassGroup::DialogWidget);
    for (const TClassEntry &c : kClasses)
        add(QString::fromLatin1(c.name), c.group);
}

bool isRegistered(const QString &className)
{
    return registry().contains(className);
}

TClassGroup group(const QString &className)
{
    // An unknown name reports the Diagram group, so only isRegistered tells an unknown name from a
    // real diagram class.
    return registry().value(className, TClassGroup::Diagram);
}

QStringList registeredClasses()
{
    return order();
}

} // namespace ClassRegistry
