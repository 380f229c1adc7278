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
    const TBoxItem *prototype(TBoxKind kind) const;

private:
    TDiagramHost *m_host;
    TBoxItem m_screen;
    TBoxItem m_dialog;
    TBoxItem m_function;
};
