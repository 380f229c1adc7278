/*
 * Watches for modal dialogs with a 10 ms timer and hands each new one to the next queued answer,
 * in the order the expect calls were made. Every dialog seen is recorded with its title and, for
 * message boxes, its text. A dialog that arrives with no answer queued is rejected with a warning.
 * A 30 s watchdog, counted from construction and not from the last dialog, aborts the whole run.
 */
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

// Answers the modal dialogs a test provokes, in order, and fails the test
// run when one is left open.
class TDialogAnswerer : public QObject
{
public:
    struct Seen {
        QString title;
        QString text;
    };
    using Answer = std::function<void(QWidget *dialog)>;

    TDialogAnswerer()
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start();
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, this, [] { qFatal("A modal dialog was never answered"); });
        m_watchdog.start(30000);
    }

    void expect(Answer answer) { m_answers.append(std::move(answer)); }
    // Presses the dialog's button whose text (without '&') is the given one.
    static Answer press(const QString &buttonText)
    {
        // The answer aborts the run when no button matches, so a wrong button text fails loudly.
        return [buttonText](QWidget *dialog) {
            for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
                // '&' marks shortcut letters in button texts, so '&OK' matches 'OK'.
                if (b->text().remove(QLatin1Char('&')) == buttonText) {
                    b->click();
                    return;
                }
            }
            qFatal("No button %s", qPrintable(buttonText));
        };
    }
    int pending() const { return int(m_answers.size()); }

    QList<Seen> seen;

private:
    void poll()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        // The same modal found on the next tick is skipped, so each dialog is answered once;
        // m_last is a QPointer, so a deleted dialog cannot match.
        if (!dialog || dialog == m_last)
            return;
        m_last = dialog;
        Seen s{dialog->windowTitle(), QString()};
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            s.text = box->text();
        seen.append(s);
        if (m_answers.isEmpty()) {
            qWarning("Unexpected dialog \"%s\" rejected", qPrintable(s.title + QLatin1Char(' ') + s.text));
            // Queued, so reject runs after poll has returned.
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return;
        }
        // The answer is taken off the queue before it runs.
        m_answers.takeFirst()(dialog);
    }

    QTimer m_poll;
    QTimer m_watchdog;
    QList<Answer> m_answers;
    QPointer<QWidget> m_last;
};
