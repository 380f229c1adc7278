#pragma once

#include <QWidget>

// What the main window's commands ask of a text screen window (TScreenForm)
// or a dialog screen window (TScreenDialogForm). Those windows derive from
// this class; the main window routes its commands to them by kind.
class TScreenWindow : public QWidget
{
    Q_OBJECT
public:
    enum class TKind { TextScreen, DialogScreen };

    explicit TScreenWindow(QWidget *parent = nullptr) : QWidget(parent) {}
    ~TScreenWindow() override;

    virtual TKind screenKind() const = 0;
    // "Save Project": generate the screen's code into its box's page.
    virtual void saveScreen() = 0;
    virtual void cutSelection() = 0;
    virtual void copySelection() = 0;
    virtual void pasteSelection() = 0;
    virtual void deleteSelection() = 0;
    virtual void setDesignMode(bool on) = 0;
    // Refreshes its element list and shows the object list for it.
    virtual void viewObjectList() = 0;
};
