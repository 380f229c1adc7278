#pragma once

#include <QString>
#include <QtGlobal>

// One cell of a terminal screen as painted: its text, colours as 0xRRGGBB
// (or the terminal's default), and attributes. A wide character fills its
// cell and leaves the next one empty with width 0.
struct TTerminalCell {
    QString text;
    quint32 foreground = 0;
    quint32 background = 0;
    // Indexed colours keep their index (0..255) for comparing with designed
    // colours; -1 for RGB and the default colours.
    int foregroundIndex = -1;
    int backgroundIndex = -1;
    bool defaultForeground = true;
    bool defaultBackground = true;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    int width = 1;
};
