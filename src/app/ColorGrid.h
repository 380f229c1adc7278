#pragma once

#include "ColorText.h"

#include <QWidget>

// The 16-colour grid of the syntax colours page: the left button picks the
// foreground colour, the right button the background colour.
class TColorGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Cells = 16;

    explicit TColorGrid(QWidget *parent = nullptr);

    static TColor cellColor(int index);
    // -1 when the colour is not one of the sixteen.
    static int indexOf(TColor colour);

    TColor foreground() const { return cellColor(m_fore); }
    TColor background() const { return cellColor(m_back); }
    int foregroundIndex() const { return m_fore; }
    int backgroundIndex() const { return m_back; }
    // Selects the cells; a colour outside the grid leaves its mark off.
    void setColors(TColor foreground, TColor background);
    void clickCell(int index, Qt::MouseButton button);
    QRect cellRect(int index) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user picked a colour.
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_fore = -1;
    int m_back = -1;
};
