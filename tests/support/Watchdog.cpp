/*
 * A single-shot timer ends the program with qFatal unless the object is destroyed first.
 */
#include "Watchdog.h"

TWatchdog::TWatchdog(int ms)
    : m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [] { qFatal("Watchdog: the test function hangs"); });
    m_timer->start(ms);
}

TWatchdog::~TWatchdog() = default;
