#pragma once

#include "Qsci.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QAbstractItemView;
class QCompleter;
class QStringListModel;

// A code-completion pop-up bound to one editor at a time: a key opens it,
// typing "." opens it after a delay, it lists the items that begin with the
// word before the caret, and Enter, Tab or one of the fill-up characters
// puts the chosen item in place of that word.
class TCompletionProposal : public QObject
{
    Q_OBJECT
public:
    static constexpr int PopupWidth = 262;
    static constexpr int VisibleLines = 8;
    static constexpr int DotDelay = 1000;

    explicit TCompletionProposal(QObject *parent = nullptr);

    void setItems(const QStringList &items);
    QStringList items() const;
    void setShortcut(const QKeySequence &key) { m_shortcut = key; }
    QKeySequence shortcut() const { return m_shortcut; }
    void setFillUps(const QString &chars) { m_fillUps = chars; }
    QString fillUps() const { return m_fillUps; }
    // Whether typing "." opens the list after DotDelay.
    void setDotTrigger(bool on) { m_dotTrigger = on; }

    void attach(QsciScintilla *editor);
    void detach();
    QsciScintilla *editor() const { return m_editor; }

    // Opens the list below the caret; false when no item fits.
    bool showCompletion();
    // Opens it with its top-left corner at a global position, listing the
    // items that begin with the prefix.
    bool showAt(const QPoint &globalPos, const QString &prefix = QString());
    bool isVisible() const;
    QAbstractItemView *popup() const;
    QString prefix() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool open(const QRect &rectInEditor, const QString &prefix);
    void refilter();
    void accept(const QString &item);

    QCompleter *m_completer;
    QStringListModel *m_model;
    QPointer<QsciScintilla> m_editor;
    QMetaObject::Connection m_charAdded;
    QMetaObject::Connection m_textChanged;
    QTimer m_dotTimer;
    QKeySequence m_shortcut = QKeySequence(Qt::CTRL | Qt::Key_Space);
    QString m_fillUps = QStringLiteral("()[].");
    bool m_dotTrigger = true;
};
