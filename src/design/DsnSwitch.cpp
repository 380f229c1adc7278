/*
 * Holds a list of registers and turns design mode on or off for all of them together. Switching on
 * puts each register's stage in design mode before the register attaches; switching off detaches
 * the register before its stage leaves design mode. A register added while on is brought in at
 * once, and one removed while on is taken out.
 */
#include "DsnSwitch.h"

#include "DsnRegister.h"
#include "DsnStage.h"

TDsnSwitch::TDsnSwitch(QObject *parent)
    : QObject(parent)
{
}

void TDsnSwitch::addRegister(TDsnRegister *reg)
{
    if (!reg || m_registers.contains(reg))
        return;
    m_registers.append(reg);
    if (m_on) {
        if (reg->stage())
            reg->stage()->setDesignMode(true);
        reg->attach();
    }
}

void TDsnSwitch::removeRegister(TDsnRegister *reg)
{
    if (m_registers.removeAll(reg) && m_on && reg) {
        reg->detach();
        if (reg->stage())
            reg->stage()->setDesignMode(false);
    }
}

void TDsnSwitch::switchOn()
{
    if (m_on)
        return;
    m_on = true;
    for (const QPointer<TDsnRegister> &reg : std::as_const(m_registers)) {
        // Registers are held by QPointer, so deleted ones are skipped.
        if (!reg)
            continue;
        if (reg->stage())
            reg->stage()->setDesignMode(true);
        reg->attach();
    }
    Q_EMIT switched(true);
}

void TDsnSwitch::switchOff()
{
    if (!m_on)
        return;
    m_on = false;
    for (const QPointer<TDsnRegister> &reg : std::as_const(m_registers)) {
        if (!reg)
            continue;
        reg->detach();
        if (reg->stage())
            reg->stage()->setDesignMode(false);
    }
    Q_EMIT switched(false);
}
