#pragma once

#include "DialogKind.h"

#include <QRect>

class TLinDialog;

// Where the parts of a widget's preview stand, in pixels of the widget, top
// to bottom: caption bar, title line, text block, list area (list kinds),
// button bar. The rows mirror the box dialog itself draws, so the list
// height the generator passes (list area / 18) fills the same box: border,
// text rows and one more for the text's trailing "\n", the list with its
// frame, the separator and button row, border.
struct TDialogPreviewLayout {
    static constexpr int FrameWidth = 3;
    static constexpr int CaptionHeight = 18;
    static constexpr int TitleHeight = 18;
    static constexpr int TextLineHeight = 18;
    static constexpr int ListBorder = 10;
    static constexpr int ListBevel = 1;
    static constexpr int ButtonBarHeight = 44;
    static constexpr int GaugeStripHeight = 60;
    static constexpr int GaugeBorder = 20;
    static constexpr int InputAreaHeight = 100;
    static constexpr int InputBorder = 20;
    static constexpr int ListRowHeight = 26; // check and radio rows

    QRect captionBar;
    QRect titleLine;
    QRect textBlock;
    QRect listArea;  // the scrolling column inside border and bevel; list kinds
    QRect gaugeStrip;
    QRect inputArea;
    QRect buttonBar; // empty for the kinds without buttons

    static TDialogPreviewLayout compute(TDialogKind kind, int width, int height, int textLines);
    static TDialogPreviewLayout compute(const TLinDialog &widget);
    // Height of the list area of a list widget of this height whose text has
    // textLines lines; never negative.
    static int ListAreaHeight(int height, int textLines);
};
