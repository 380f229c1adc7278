#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

class TProject;

// One command of korvalen-cli. run() returns the exit code; errors go to
// err with the program's own message text.
struct TCliCommand {
    QString name;
    QString synopsis;
    QString description;
    int (*run)(const QStringList &args, QTextStream &out, QTextStream &err);
};

// Raised for a wrong command line; main prints the usage of the command.
struct TCliUsageError {
    QString message;
};

namespace Cli {
// Commands grouped by module; main lists them all in this order.
std::vector<TCliCommand> projectCommands();
std::vector<TCliCommand> ftpCommands();
std::vector<TCliCommand> printCommands();
std::vector<TCliCommand> checkCommands();
std::vector<TCliCommand> previewCommands();
std::vector<TCliCommand> importCommands();
// Commands that need a QGuiApplication get one from createGuiApplication().
bool needsGuiApplication(const char *command);
QCoreApplication *createGuiApplication(int &argc, char **argv);
// Absolute path of a command-line path, relative to the current directory.
QString absolutePath(const QString &path);
// The project as one script in file, written as it is built (ScriptBundle).
void writeBundle(const TProject &project, const QString &file);
}
