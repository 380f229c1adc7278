/*
 * Registers a factory with the design class registry for each of the four box kinds, each making
 * an unbound TBoxItem of that kind.
 */
#include "DiagramClasses.h"

#include "DsnClassRegistry.h"
#include "BoxItem.h"

namespace DiagramClasses {

void registerClasses()
{
    for (TBoxKind kind : {TBoxKind::Table, TBoxKind::Screen, TBoxKind::ScreenDialog, TBoxKind::Function})
        TDsnClassRegistry::instance().registerClass(BoxClass::name(kind),
                                                   [kind] { return new TBoxItem(kind); });
}

} // namespace DiagramClasses
