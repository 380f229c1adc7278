/*
 * Turns the project palette's pressed button into one of three box prototypes, held by value with
 * one per kind. The host is asked for the pressed class on each query and is told when to release
 * the button.
 */
#include "DiagramPalette.h"

#include "DiagramHost.h"

TDiagramPalette::TDiagramPalette(TDiagramHost *host)
    : m_host(host)
    , m_screen(TBoxKind::Screen)
    , m_dialog(TBoxKind::ScreenDialog)
    , m_function(TBoxKind::Function)
{
    m_screen.setName(QStringLiteral("Dpst_TScreenPP"));
    m_dialog.setName(QStringLiteral("Dpst_TScreenDialogPP"));
    m_function.setName(QStringLiteral("Dpst_TFunctionPP"));
}

TDiagramPalette::~TDiagramPalette() = default;

const TBoxItem *TDiagramPalette::prototype(TBoxKind kind) const
{
    switch (kind) {
    case TBoxKind::Screen:
        return &m_screen;
    case TBoxKind::ScreenDialog:
        return &m_dialog;
    case TBoxKind::Function:
        return &m_function;
    default:
        return nullptr;
    }
}

const TDesignItem *TDiagramPalette::pressedPrototype() const
{
    TBoxKind kind;
    // An empty class, as for the arrow, or any name BoxClass does not know gives null, so nothing
    // is created.
    if (!BoxClass::fromName(m_host->pressedPaletteClass(), &kind))
        return nullptr;
    return prototype(kind);
}

void TDiagramPalette::releaseButton()
{
    m_host->releasePalette();
}
