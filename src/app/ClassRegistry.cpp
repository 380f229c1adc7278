#include "ClassRegistry.h"

#include <QHash>

namespace ClassRegistry {

namespace {

struct TClassEntry {
    const char *name;
    TClassGroup group;
};

const TClassEntry kClasses[] = {
    {"TMenuDialog", TClassGroup::DialogWidget},     {"TCheckListDialog", TClassGroup::DialogWidget},
    {"TGaugeDialog", TClassGroup::DialogWidget},    {"TInfoDialog", TClassGroup::DialogWidget},
    {"TInputDialog", TClassGroup::DialogWidget},    {"TMsgDialog", TClassGroup::DialogWidget},
    {"TYesNoDialog", TClassGroup::DialogWidget},    {"TTextBoxDialog", TClassGroup::DialogWidget},
    {"TRadioBoxDialog", TClassGroup::DialogWidget}, {"TmText", TClassGroup::ScreenElement},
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

} // namespace

void RegisterClasses()
{
    for (const TClassEntry &c : kClasses) {
        const QString name = QString::fromLatin1(c.name);
        if (!registry().contains(name))
            order().append(name);
        registry().insert(name, c.group);
    }
}

bool isRegistered(const QString &className)
{
    return registry().contains(className);
}

TClassGroup group(const QString &className)
{
    return registry().value(className, TClassGroup::Diagram);
}

QStringList registeredClasses()
{
    return order();
}

} // namespace ClassRegistry
