#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QtGlobal>

class QMdiSubWindow;
class QMenu;
class QWidget;
class TTerminalDock;

// What a child window (project window, screen designer) may ask of the main
// window around it. Child windows hold this interface, never the main
// window's class, so that they build and test without it.
class TMainFrame
{
public:
    enum class TPalette { Project, TextScreen, DialogScreen };

    virtual ~TMainFrame() = default;

    // Shows the widget as a child window and activates it.
    virtual QMdiSubWindow *addChildWindow(QWidget *w) = 0;

    // Palettes: the pressed button names a class, a prototype and a tag.
    virtual QString pressedPaletteClass() const = 0;
    virtual QString pressedPalettePrototype() const = 0;
    virtual int pressedPaletteTag() const = 0;
    // Back to the arrow of the pressed button's palette.
    virtual void releasePalette() = 0;
    virtual void setPaletteEnabled(TPalette palette, bool on) = 0;
    virtual void setPaletteVisible(TPalette palette, bool on) = 0;

    // The status strip, shown while a long operation runs.
    virtual void beginProgress(int maximum) = 0;
    virtual void setProgress(int position, int maximum) = 0;
    virtual void stepProgress() = 0;
    virtual void setStatusText(const QString &text) = 0;
    virtual void endProgress() = 0;
    // A short note in the status strip about what a command just did.
    virtual void showStatusMessage(const QString &text) { Q_UNUSED(text) }

    virtual QMenu *popupMenuRaport() const = 0;
    virtual QMenu *popupMenuEditor() const = 0;
    // The shortcuts of the menu bar, which the source editors leave alone.
    virtual QList<QKeySequence> menuShortcuts() const = 0;

    // The dock with the embedded terminal, made when first asked for.
    virtual TTerminalDock *terminalDock() = 0;

    virtual bool explorerOpen() const = 0;
    // Runs "Object Explorer" again when the explorer is open.
    virtual void refreshExplorer() = 0;
};
