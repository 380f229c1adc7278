#pragma once

#include <QString>

// Something placed on a screen page: a text screen element or a dialog
// widget. Geometry in pixels of the page; (0, 0) is the top-left cell.
class TScreenControl
{
public:
    virtual ~TScreenControl();

    // The class name written to the project file ("TmText", "TMenuDialog", ...).
    virtual QString className() const = 0;

    QString Name;
    int Left = 0;
    int Top = 0;
    int Width = 65;
    int Height = 65;
    int Tag = 0;

protected:
    TScreenControl() = default;
    TScreenControl(const TScreenControl &) = default;
    TScreenControl &operator=(const TScreenControl &) = default;
};
