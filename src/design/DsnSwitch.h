#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class TDsnRegister;

// The design-mode switch of a window: on, its registers' stages cover their
// objects and their palettes and inspectors are attached; off, the objects
// get the mouse themselves. Each operation does nothing when already so.
class TDsnSwitch : public QObject
{
    Q_OBJECT

public:
    explicit TDsnSwitch(QObject *parent = nullptr);

    void addRegister(TDsnRegister *reg);
    void removeRegister(TDsnRegister *reg);
    bool isOn() const { return m_on; }
    void switchOn();
    void switchOff();

Q_SIGNALS:
    void switched(bool on);

private:
    QList<QPointer<TDsnRegister>> m_registers;
    bool m_on = false;
};
