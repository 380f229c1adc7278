/*
 * Computes the preview rectangles of a dialog widget from its kind, pixel size and text line
 * count. Caption and title stack down from the top frame. The button bar, then a gauge strip or
 * input area, stack up from the bottom. The text block, or for list kinds the text block plus the
 * list area, fills the space between. The widget overload feeds in its kind, Width, Height and
 * number of DialogText lines.
 */
#include "DialogPreview.h"

#include "DialogWidget.h"

#include <QtGlobal>

namespace {

int textBlockHeight(int textLines)
{
    // One row more than the text has, with negative counts taken as 0. Two lines give 3 * 18 = 54
    // pixels, and none gives 18.
    return (qMax(0, textLines) + 1) * TDialogPreviewLayout::TextLineHeight;
}

} // namespace

int TDialogPreviewLayout::ListAreaHeight(int height, int textLines)
{
    // The fixed parts always include the button bar: 6 + 18 + 18 + 22 + 44 = 108 plus the text
    // block. A height of 300 with 2 text lines leaves 300 - 108 - 54 = 138.
    const int chrome = 2 * FrameWidth + CaptionHeight + TitleHeight + textBlockHeight(textLines)
                       + 2 * (ListBorder + ListBevel) + ButtonBarHeight;
    return qMax(0, height - chrome);
}

TDialogPreviewLayout TDialogPreviewLayout::compute(TDialogKind kind, int width, int height, int textLines)
{
    const TDialogKindInfo &k = DialogKind::info(kind);
    TDialogPreviewLayout l;
    const int inner = qMax(0, width - 2 * FrameWidth);
    // Kept at least FrameWidth, so a tiny height cannot put the bottom above the top frame.
    const int bottom = qMax(FrameWidth, height - FrameWidth);
    int y = FrameWidth;
    l.captionBar = QRect(FrameWidth, y, inner, CaptionHeight);
    y += CaptionHeight;
    l.titleLine = QRect(FrameWidth, y, inner, TitleHeight);
    y += TitleHeight;

    int end = bottom;
    if (!k.buttonBar.isEmpty()) {
        // The button bar takes the bottom first; a gauge strip or input area then sits directly
        // above it.
        end -= ButtonBarHeight;
        l.buttonBar = QRect(FrameWidth, end, inner, ButtonBarHeight);
    }
    if (kind == TDialogKind::Gauge) {
        end -= GaugeStripHeight;
        l.gaugeStrip = QRect(FrameWidth, end, inner, GaugeStripHeight);
    } else if (kind == TDialogKind::Input) {
        end -= InputAreaHeight;
        l.inputArea = QRect(FrameWidth, end, inner, InputAreaHeight);
    }

    if (k.hasItems) {
        l.textBlock = QRect(FrameWidth, y, inner, textBlockHeight(textLines));
        y += l.textBlock.height();
        const int edge = ListBorder + ListBevel;
        // The list height comes from ListAreaHeight, computed from the whole height, not from end.
        l.listArea = QRect(FrameWidth + edge, y + edge, qMax(0, inner - 2 * edge),
                           ListAreaHeight(height, textLines));
    } else {
        l.textBlock = QRect(FrameWidth, y, inner, qMax(0, end - y));
    }
    return l;
}

TDialogPreviewLayout TDialogPreviewLayout::compute(const TLinDialog &widget)
{
    return compute(widget.kind(), widget.Width, widget.Height, int(widget.DialogText.size()));
}
