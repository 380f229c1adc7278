#pragma once

#include "CliCommand.h"

class TProject;

namespace Cli {
// regen: the screens' code rebuilt from their stored layouts.
std::vector<TCliCommand> screenCommands();
// Each Screen and DialogScreen box with its stored elements or widgets.
void listScreens(const TProject &project, QTextStream &out);
}
