/*
 * Watches for modal windows on a 20 ms timer, records each new one once, and answers it with the
 * next queued handler or with cancel(). poll() marks a window with the "answered" property so that
 * later ticks skip it. It also times how long the same window stays the active modal and ends the
 * program once that passes the limit. Handlers run from a zero-delay single shot, so a dialog that
 * the answer itself opens is picked up by later ticks. The static helpers build handlers that
 * press a button, choose a file or accept after a setup step.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

TModalAnswerer::TModalAnswerer(int stuckMs, QObject *parent)
    : QObject(parent)
    , m_stuckMs(stuckMs)
{
    connect(&m_timer, &QTimer::timeout, this, &TModalAnswerer::poll);
    // The timer is a member, so polling stops when the answerer is destroyed.
    m_timer.start(20);
}

TModalAnswerer::~TModalAnswerer() = default;

void TModalAnswerer::push(THandler handler)
{
    m_handlers.append(std::move(handler));
}

QStringList TModalAnswerer::messages() const
{
    QStringList out;
    for (const QString &s : m_seen) {
        // Windows other than message boxes are recorded by describe() as bracketed titles, so
        // dropping entries that begin with '[' leaves only message texts.
        if (!s.startsWith(QLatin1Char('[')))
            out << s;
    }
    return out;
}

void TModalAnswerer::clear()
{
    m_seen.clear();
    m_records.clear();
}

QString TModalAnswerer::describe(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        return box->text();
    return QLatin1Char('[') + modal->windowTitle() + QLatin1Char(']');
}

void TModalAnswerer::cancel(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        // Without a default button the first button is clicked; a box with no buttons at all is
        // just closed.
        QAbstractButton *b = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
        if (b)
            b->click();
        else
            box->close();
    } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}

TModalAnswerer::THandler TModalAnswerer::press(const QString &buttonText)
{
    return [buttonText](QWidget *modal) {
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
            // Mnemonic ampersands are removed first, so "&Save" matches "Save"; the first matching
            // child button is clicked.
            if (b->text().remove(QLatin1Char('&')) == buttonText) {
                b->click();
                return;
            }
        }
        qFatal("No button %s in %s", qPrintable(buttonText), qPrintable(describe(modal)));
    };
}

TModalAnswerer::THandler TModalAnswerer::chooseFile(const QString &path)
{
    return [path](QWidget *modal) {
        auto *d = qobject_cast<QFileDialog *>(modal);
        if (!d) {
            cancel(modal);
            return;
        }
        // Typed into the name field: selectFile() waits for the folder to load.
        if (auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        else
            d->selectFile(path);
        // QDialog::accept is public; QFileDialog's override runs.
        static_cast<QDialog *>(d)->accept();
    };
}

TModalAnswerer::THandler TModalAnswerer::acceptAfter(std::function<void(QWidget *)> setup)
{
    return [setup](QWidget *modal) {
        setup(modal);
        if (auto *d = qobject_cast<QDialog *>(modal))
            d->accept();
    };
}

void TModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // With no visible modal the tracking is reset, so the next window's stuck clock starts from
    // zero.
    if (!modal || !modal->isVisible()) {
        m_current = nullptr;
        return;
    }
    // The clock runs from the moment this window became the active modal and keeps running after
    // it is answered, so a window whose answer failed to close it still ends the program.
    if (modal != m_current) {
        m_current = modal;
        m_since.start();
    } else if (m_since.elapsed() > m_stuckMs) {
        qFatal("A modal window was left open: %s", qPrintable(describe(modal)));
    }
    if (modal->property("answered").toBool())
        return;
    // The window is marked before its answer runs, so ticks during the zero-delay wait do not
    // answer it twice.
    modal->setProperty("answered", true);
    m_seen << describe(modal);
    auto *box = qobject_cast<QMessageBox *>(modal);
    m_records.append({modal->windowTitle(), box ? box->text() : QString()});
    // An empty queue falls back to cancel(), so an unexpected dialog is closed rather than left
    // open.
    THandler handler = m_handlers.isEmpty() ? THandler(&TModalAnswerer::cancel) : m_handlers.takeFirst();
    // Answered from the event loop: a dialog the answer opens in turn gets
    // answered by this timer meanwhile.
    QTimer::singleShot(0, this, [modal = QPointer<QWidget>(modal), handler] {
        // The window may be deleted before the event loop runs this, and the QPointer then reads
        // null.
        if (!modal)
            return;
        handler(modal);
        // Shared dialogs come back: answer them again next time.
        if (modal && !modal->isVisible())
            modal->setProperty("answered", false);
    });
}
