#pragma once

#include "CliCommand.h"

class TMTableBox;
class TmPage;
class TProject;

namespace Cli {
// regen: the screens' code rebuilt from their stored layouts.
std::vector<TCliCommand> screenCommands();
// Each Screen and DialogScreen box with its stored elements or widgets.
void listScreens(const TProject &project, QTextStream &out);
// The box's stored layout into page; a reading problem comes back as text.
QString loadScreenLayout(const TProject &project, const TMTableBox &box, TmPage &page);
}
