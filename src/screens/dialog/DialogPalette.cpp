/*
 * Builds one template item for each dialog kind that has a palette slot, keyed "Dpst_" plus the
 * kind's class name. It then resolves the main window's pressed palette button to one of these
 * templates.
 */
#include "DialogPalette.h"

#include "DialogKind.h"
#include "MainFrame.h"

TDialogPalette::TDialogPalette(TMainFrame *mainFrame)
    : m_mainFrame(mainFrame)
{
    int count = 0;
    const TDialogKindInfo *kinds = DialogKind::all(&count);
    for (int i = 0; i < count; ++i) {
        // Kinds without a palette slot get no template, so templateNamed returns null for them.
        if (kinds[i].palette == TPaletteSlot::None)
            continue;
        auto t = std::make_unique<TDialogWidgetItem>(kinds[i].kind);
        t->setName(QStringLiteral("Dpst_") + kinds[i].className);
        m_templates[t->name()] = std::move(t);
    }
}

TDialogPalette::~TDialogPalette() = default;

const TDialogWidgetItem *TDialogPalette::templateNamed(const QString &name) const
{
    const auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : it->second.get();
}

const TDesignItem *TDialogPalette::pressedPrototype() const
{
    // Without a main window, no button is ever pressed.
    return m_mainFrame ? templateNamed(m_mainFrame->pressedPalettePrototype()) : nullptr;
}

void TDialogPalette::releaseButton()
{
    if (m_mainFrame)
        m_mainFrame->releasePalette();
}
