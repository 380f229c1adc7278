#pragma once

#include "ScriptAssembly.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QTextEdit;

// The question a regeneration asks before it replaces functions the user
// edited by hand: the functions named, each shown as the page holds it
// beside the design's code, and "Use Design", "Keep Mine" or Cancel.
class THandEditDialog : public QDialog
{
    Q_OBJECT
public:
    enum class TAnswer { UseDesign, KeepMine, Cancel };

    static inline const QString Caption = QStringLiteral("Edited by hand");
    static inline const QString UseDesignText = QStringLiteral("Use Design");
    static inline const QString KeepMineText = QStringLiteral("Keep Mine");

    THandEditDialog(const QString &boxName, const QList<ScriptAssembly::THandEdit> &edits,
                    QWidget *parent = nullptr);

    TAnswer answer() const { return m_answer; }
    // The choice a regeneration takes: every function kept, none, or cancelled.
    static ScriptAssembly::THandEditChoice chooser(QWidget *parent, const QString &boxName);

private:
    void showFunction(int index);

    QList<ScriptAssembly::THandEdit> m_edits;
    QListWidget *m_functions;
    QTextEdit *m_mine;
    QTextEdit *m_design;
    TAnswer m_answer = TAnswer::Cancel;
};
