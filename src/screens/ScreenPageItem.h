#pragma once

#include "DesignItem.h"

#include <functional>

class TmPage;

// The text screen designer's page: a terminal of columns × rows cells that
// holds the elements. It can be neither selected, moved nor deleted.
class TScreenPageItem : public TDesignItem
{
    Q_OBJECT
public:
    explicit TScreenPageItem(TmPage *page);

    QString className() const override;
    TmPage *page() const { return m_page; }
    // Size follows the page's columns and rows.
    void updateSize();
    void setGridVisible(bool on);
    // Paints the exposed part of the page instead of the black terminal and
    // its grid (a designer whose screen has a look of its own).
    using TBackground = std::function<void(QPainter *painter, const QRect &exposed)>;
    void setBackground(TBackground paint);
    bool gridVisible() const { return m_grid; }

    bool canMove() const override { return false; }
    bool canSize() const override { return false; }
    bool acceptsChildren() const override { return true; }
    bool isCopyable() const override { return false; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    TmPage *m_page;
    bool m_grid = true;
    TBackground m_background;
};
