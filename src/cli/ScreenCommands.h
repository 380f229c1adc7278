#pragma once

#include "CliCommand.h"

class TProfileFile;
class TMTableBox;
class TmPage;
class TProject;

namespace Cli {
// regen: the screens' code rebuilt from their stored layouts.
std::vector<TCliCommand> screenCommands();
// Each Screen and DialogScreen box with its stored elements or widgets, read
// from the project file already in memory.
void listScreens(const TProject &project, const TProfileFile &file, QTextStream &out);
// The box's stored layout, from the project file already read, into page;
// a reading problem comes back as text, and page then holds only the
// elements or widgets read whole.
QString loadScreenLayout(const TProfileFile &file, const TMTableBox &box, TmPage &page);
}
