#pragma once

#include "DsnPalette.h"
#include "BoxItem.h"

class TDiagramHost;

// The project palette as the stage's register sees it: the pressed button's
// class names one of the three box prototypes.
class TDiagramPalette : public TDsnPalette
{
public:
    explicit TDiagramPalette(TDiagramHost *host);
    ~TDiagramPalette() override;

    const TDesignItem *pressedPrototype() const override;
    void releaseButton() override;
    const Diagram::TMTableBox *prototype(TBoxKind kind) const;

private:
    TDiagramHost *m_host;
    Diagram::TMTableBox m_screen;
    Diagram::TMTableBox m_dialog;
    Diagram::TMTableBox m_function;
};
