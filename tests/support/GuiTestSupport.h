#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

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

    // A modal that stays open longer than stuckMs ends the program.
    explicit TModalAnswerer(int stuckMs = 20000, QObject *parent = nullptr);
    ~TModalAnswerer() override;

    void push(THandler handler);
    // Every modal seen: a message box as its text, any other window as
    // "[" + its title + "]".
    QStringList seen() const { return m_seen; }
    QStringList messages() const;
    void clear() { m_seen.clear(); }

    static QString describe(QWidget *modal);
    // Closes a message box with its default button, any other dialog with reject().
    static void cancel(QWidget *modal);
    // A file dialog answered with a path.
    static THandler chooseFile(const QString &path);
    // A dialog accepted after a setup step.
    static THandler acceptAfter(std::function<void(QWidget *)> setup);

private:
    void poll();

    QTimer m_timer;
    QList<THandler> m_handlers;
    QStringList m_seen;
    QPointer<QWidget> m_current;
    QElapsedTimer m_since;
    int m_stuckMs;
};

// A fresh application directory for one test: $KORVALEN_HOME points at it
// while the object lives.
class TTestHome
{
public:
    TTestHome();
    ~TTestHome();
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString &name) const { return path() + name; }
    // Writes a settings file with "[section]" / "key=value" lines.
    void writeSettings(const QByteArray &text) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// Ends the test program when a test function runs longer than the limit.
class TWatchdog
{
public:
    explicit TWatchdog(int ms = 120000);
    ~TWatchdog();

private:
    std::unique_ptr<QTimer> m_timer;
};

namespace GuiTest {
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &data);
}
