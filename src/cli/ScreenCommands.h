#pragma once

#include "CliCommand.h"

class TProfileFile;
class TProject;

namespace Cli {
// regen: the screens' code rebuilt from their stored layouts.
std::vector<TCliCommand> screenCommands();
// Each Screen and DialogScreen box with its stored elements or widgets, read
// from the project file already in memory.
void listScreens(const TProject &project, const TProfileFile &file, QTextStream &out);
}
