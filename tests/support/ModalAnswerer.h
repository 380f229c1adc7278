#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// Answers the modal dialogs a test opens and fails the test program when one
// is left open: a short timer looks at QApplication::activeModalWidget().
// Handlers answer in the order they were queued; with none left a dialog is
// cancelled (a message box gets its default button).
class TModalAnswerer : public QObject
{
    Q_OBJECT
public:
    using THandler = std::function<void(QWidget *modal)>;
    // One modal as it was seen: its title, and a message box's text (empty
    // for other windows).
    struct TRecord {
        QString title;
        QString text;
    };

    // A modal that stays open longer than stuckMs ends the program.
    explicit TModalAnswerer(int stuckMs = 20000, QObject *parent = nullptr);
    ~TModalAnswerer() override;

    void push(THandler handler);
    // Handlers queued and not used yet.
    int pending() const { return int(m_handlers.size()); }
    // Every modal seen: a message box as its text, any other window as
    // "[" + its title + "]".
    QStringList seen() const { return m_seen; }
    QStringList messages() const;
    // Every modal seen, with title and text apart.
    QList<TRecord> records() const { return m_records; }
    void clear();

    static QString describe(QWidget *modal);
    // Closes a message box with its default button, any other dialog with reject().
    static void cancel(QWidget *modal);
    // Clicks the button whose text, without '&', is buttonText; a modal
    // without one ends the program.
    static THandler press(const QString &buttonText);
    // A file dialog answered with a path.
    static THandler chooseFile(const QString &path);
    // A dialog accepted after a setup step.
    static THandler acceptAfter(std::function<void(QWidget *)> setup);

private:
    void poll();

    QTimer m_timer;
    QList<THandler> m_handlers;
    QStringList m_seen;
    QList<TRecord> m_records;
    QPointer<QWidget> m_current;
    QElapsedTimer m_since;
    int m_stuckMs;
};
