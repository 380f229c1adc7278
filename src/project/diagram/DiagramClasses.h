#pragma once

// Registers the diagram classes with the design framework by name:
// TMTableBox, TScreenPP, TScreenDialogPP, TFunctionPP.
namespace DiagramClasses {
void registerClasses();
}
