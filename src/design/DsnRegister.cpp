/*
 * Ties a stage to a palette and an inspector between attach() and detach(): attaching connects the
 * stage's press to stagePressed and hands the inspector the stage, while detaching undoes both and
 * hides the inspector. m_attached makes a repeated call to either do nothing.
 */
#include "DsnRegister.h"

#include "DesignItem.h"
#include "DsnInspector.h"
#include "DsnPalette.h"
#include "DsnStage.h"

TDsnRegister::TDsnRegister(TDsnStage *stage, TDsnPalette *palette, TDsnInspector *inspector, QObject *parent)
    : QObject(parent)
    , m_stage(stage)
    , m_palette(palette)
    , m_inspector(inspector)
{
}

void TDsnRegister::attach()
{
    if (m_attached || !m_stage)
        return;
    m_attached = true;
    connect(m_stage, &TDsnStage::pressed, this, &TDsnRegister::stagePressed);
    // The stage asks this before it places anything: true only while a palette prototype button is
    // down.
    m_stage->setPlacingCheck([this] { return m_palette && m_palette->pressedPrototype(); });
    if (m_inspector) {
        m_inspector->setStage(m_stage);
        if (m_showInspector)
            m_inspector->show();
    }
}

void TDsnRegister::detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    if (m_stage) {
        disconnect(m_stage, &TDsnStage::pressed, this, &TDsnRegister::stagePressed);
        m_stage->setPlacingCheck({});
    }
    if (m_inspector) {
        m_inspector->setStage(nullptr);
        m_inspector->hide();
    }
}

void TDsnRegister::stagePressed(TDesignItem *container, const QPointF &scenePos, bool *consumed)
{
    const TDesignItem *prototype = m_palette ? m_palette->pressedPrototype() : nullptr;
    // With the arrow down, the stage handles the press itself; otherwise the press is consumed and
    // the palette released even when no copy is made.
    if (!prototype)
        return;
    *consumed = true;
    TDesignItem *item = m_stage->insertCopy(*prototype, container, scenePos);
    m_palette->releaseButton();
    if (item)
        m_stage->notifyCreated(item);
}
