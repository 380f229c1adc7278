#pragma once

class TWindowMainForm;

// Plugs the diagram into the application at start-up.
namespace DiagramInstall {

// Registers the diagram classes, gives every project window its diagram
// editor and answers the main window's "Object Explorer".
void install(TWindowMainForm &mainForm);
// "Object Explorer" over the main window's project windows; also the refresh
// a project window runs after making or deleting a box while it is open.
void objectExplorer(TWindowMainForm &mainForm);

} // namespace DiagramInstall
