#pragma once

#include <QObject>

// For the start-up benchmark: ends the program once the watched window has
// painted for the first time, when KORVALEN_STARTUP_PROBE is set.
class TStartupProbe : public QObject
{
    Q_OBJECT
public:
    static void watch(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
