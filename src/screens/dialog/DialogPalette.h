#pragma once

#include "DialogWidgetItem.h"
#include "DsnPalette.h"

#include <map>
#include <memory>

class TMainFrame;

// The main window's dialog screen palette as the stage's register sees it:
// each button names the template of one widget kind ("Dpst_TMenuDialog", ...).
class TDialogPalette : public TDsnPalette
{
public:
    explicit TDialogPalette(TMainFrame *mainFrame);
    ~TDialogPalette() override;

    const TDesignItem *pressedPrototype() const override;
    void releaseButton() override;
    // The template named "Dpst_" + class name; null for a kind not on the palette.
    const TDialogWidgetItem *templateNamed(const QString &name) const;

private:
    TMainFrame *m_mainFrame;
    std::map<QString, std::unique_ptr<TDialogWidgetItem>> m_templates;
};
