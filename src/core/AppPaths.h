#pragma once

#include <QString>

// Where the files that belong to the program live on Linux: the application
// directory (KRV.ini, ansi.ini, COMPLETION.txt, run output, projects named
// without a folder) and the data directory of shipped defaults.
namespace AppPaths {
// $KORVALEN_HOME, else the executable's directory when it is writable and
// not an installed program's, else $XDG_CONFIG_HOME/korvalen (or
// ~/.config/korvalen; created on first use). Ends with "/".
QString appDir();
// The executable's folder is an installed program's: a "bin" folder with
// share/korvalen beside it.
bool isInstalled(const QString &exeDir);
// The data directory of shipped defaults: $KORVALEN_DATA, else share/korvalen
// beside the executable's folder, else the source tree's data, else the
// configured one. Ends with "/".
QString dataDir();
// A path without a folder part names the file in the application directory.
QString resolve(const QString &path);
// The application directory's file if present, else the shipped default.
QString findDataFile(const QString &name);
QString settingsFile();
}
