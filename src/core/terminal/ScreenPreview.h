#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TmPage;
class TProject;
struct TKeyWords;

// Trying a screen in a terminal without touching the project: the screen's
// code is regenerated into a copy of its box's page in a private folder,
// beside a small script that calls the screen's function (or one dialog
// widget's) and writes down its exit status and the values it set.
namespace ScreenPreview {

inline const QString ScriptName = QStringLiteral("krv-preview.sh");
inline const QString ResultName = QStringLiteral("krv-preview.result");

struct TPlan {
    QString folder;
    QStringList functions; // called in this order
    QStringList variables; // reported after the functions return
    // What to start in the terminal, in folder.
    QString program;
    QStringList arguments;
};

struct TResult {
    bool complete = false; // false when the script did not get to write it
    int status = -1;
    QList<QPair<QString, QString>> values;
    // "status 0; NAME=alice; AGE=42"
    QString summary() const;
};

// Regenerates page's code (its PageCode changes, nothing else) and writes
// the preview into folder with shell as the program. For a dialog screen,
// widget names the one to call; empty calls every widget in page order.
// Raises TKrvError with the reason when the box, its page or the widget is
// missing.
TPlan prepare(const TProject &project, const QString &boxName, TmPage &page, const QString &widget,
              const TKeyWords &keys, const QString &shell, const QString &folder);
TResult readResult(const TPlan &plan);

} // namespace ScreenPreview
