#pragma once

#include <QObject>
#include <QPointer>

class TDesignItem;
#include "DsnInspector.h"
class TDsnPalette;
#include "DsnStage.h"

// Links a stage to a palette and an inspector. While attached, a press on the
// stage with a palette button down creates a copy of that button's
// prototype there, puts the palette back to its arrow and raises the stage's
// control-created event; the inspector follows the stage's selection.
class TDsnRegister : public QObject
{
    Q_OBJECT

public:
    TDsnRegister(TDsnStage *stage, TDsnPalette *palette, TDsnInspector *inspector, QObject *parent = nullptr);

    TDsnStage *stage() const { return m_stage; }
    TDsnInspector *inspector() const { return m_inspector; }
    TDsnPalette *palette() const { return m_palette; }
    void setPalette(TDsnPalette *palette) { m_palette = palette; }
    // Whether attaching shows the inspector window; on by default.
    void setShowInspector(bool show) { m_showInspector = show; }

    void attach();
    void detach();
    bool isAttached() const { return m_attached; }

private:
    void stagePressed(TDesignItem *container, const QPointF &scenePos, bool *consumed);

    QPointer<TDsnStage> m_stage;
    TDsnPalette *m_palette;
    QPointer<TDsnInspector> m_inspector;
    bool m_attached = false;
    bool m_showInspector = true;
};
