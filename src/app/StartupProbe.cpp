/*
 * When the probe variable is set, installs an event filter on the window; on the window's first
 * paint the filter removes itself and schedules the application to quit.
 */
#include "StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

void TStartupProbe::watch(QWidget *window)
{
    if (!qEnvironmentVariableIsSet("KORVALEN_STARTUP_PROBE"))
        return;
    window->installEventFilter(new TStartupProbe(window));
}

bool TStartupProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // The zero timer lets the paint finish before quit runs in the event loop.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return false;
}
