#pragma once

#include "DsnPalette.h"
#include "ScreenElementItem.h"

class TMainFrame;

// The main window's text screen palette as the stage's register sees it:
// "Label" and "Read Field" name the two element templates.
class TScreenPalette : public TDsnPalette
{
public:
    static inline const QString LabelTemplate = QStringLiteral("Dpst_TmText");
    static inline const QString ReadFieldTemplate = QStringLiteral("Dpst_TmTextX");

    explicit TScreenPalette(TMainFrame *mainFrame);
    ~TScreenPalette() override;

    const TDesignItem *pressedPrototype() const override;
    void releaseButton() override;
    const TScreenElementItem &labelTemplate() const { return m_label; }
    const TScreenElementItem &readFieldTemplate() const { return m_readField; }

private:
    TMainFrame *m_mainFrame;
    TScreenElementItem m_label;
    TScreenElementItem m_readField;
};
