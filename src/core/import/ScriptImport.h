#pragma once

#include "ScriptCalls.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TProject;
class TmPage;
struct TKeyWords;

// What an import did, for the report: every call kept partly or not at all
// is listed with its line.
struct TImportFlag {
    int line = 0;
    QString message;
};

struct TImportResult {
    QString boxName;
    QString boxTitle;
    QString projectPath;
    int calls = 0;   // dialog and whiptail calls found
    int widgets = 0; // calls that became widgets
    int keptAsWritten = 0; // of those, calls left in the script as they were
    QString program; // the one program every call uses; empty when mixed
    bool sourceReplaced = false; // the main script page took the script
    QList<TImportFlag> flags;

    QStringList reportLines() const;
};

// Brings an existing shell script in: its dialog and whiptail calls become
// the widgets of one new DialogScreen box, and the rest of the script, each
// imported call replaced by a call of its generated function, the project's
// main script.
namespace ScriptImport {

inline const QString NoCalls = QStringLiteral("ERROR: No dialog or whiptail call in script: ");
inline const QString NotText = QStringLiteral("ERROR: Not a shell script (binary data): ");
inline const QString CannotRead = QStringLiteral("ERROR: Cannot read script: ");

// A box takes at most this many widgets; further calls stay as written.
inline constexpr int MaxWidgets = 500;

// Text with a NUL byte, or mostly control bytes, is no script.
bool looksBinary(const QByteArray &bytes);

// The widgets of the calls, in order, on page; calls that cannot become a
// widget are flagged and left out. widgetOf[i] is the index of call i's
// widget on the page; -1 when it has none; -2 - index when the widget holds
// only the call's fixed parts and the call stays as written.
void BuildWidgets(const std::vector<TScriptCall> &calls, TmPage &page, QList<int> *widgetOf,
                  QList<TImportFlag> *flags);

// The script with each call that became a widget replaced by its function.
QString RewriteScript(const QByteArray &script, const std::vector<TScriptCall> &calls, const TmPage &page,
                      const QList<int> &widgetOf);

// The whole import into a project file: an existing one (its main script
// kept when it holds more than the skeleton; the rewritten script then goes
// to a Function box's place at the end, reported) or a new one. Raises
// TKrvError with NoCalls, NotText or CannotRead and the script's path, or
// the project file's own errors; nothing is written then.
TImportResult ImportFile(const QString &scriptPath, const QString &projectPath, const QString &boxTitle,
                         const TKeyWords &keys, bool links);

} // namespace ScriptImport
