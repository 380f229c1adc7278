/*
 * Backs the stage's palette with two template items, a label and a read field, each owning its own
 * unbound TmText. pressedPrototype() maps the main frame's pressed button name to one template,
 * and returns null when neither is pressed or there is no main frame.
 */
#include "ScreenPalette.h"

#include "ColorText.h"
#include "MainFrame.h"
#include "ScreenElement.h"

namespace {

// 50 × 50, white, not auto-sized; the copy takes the caption too.
void setUpTemplate(TScreenElementItem &t, const QString &name, int tag)
{
    t.setName(name);
    t.setGeometry(QRect(0, 0, 50, 50));
    t.setColor(int(Colors::clWhite));
    t.setTag(tag);
    t.setCaption(name);
    // Auto-size is turned off after the caption is set, so the 50 × 50 size is the one the copy
    // keeps.
    t.setAutoSize(false);
}

} // namespace

TScreenPalette::TScreenPalette(TMainFrame *mainFrame)
    : m_mainFrame(mainFrame)
{
    setUpTemplate(m_label, LabelTemplate, TmText::Label);
    setUpTemplate(m_readField, ReadFieldTemplate, TmText::ReadField);
}

TScreenPalette::~TScreenPalette() = default;

const TDesignItem *TScreenPalette::pressedPrototype() const
{
    const QString pressed = m_mainFrame ? m_mainFrame->pressedPalettePrototype() : QString();
    if (pressed == LabelTemplate)
        return &m_label;
    if (pressed == ReadFieldTemplate)
        return &m_readField;
    return nullptr;
}

void TScreenPalette::releaseButton()
{
    if (m_mainFrame)
        m_mainFrame->releasePalette();
}
