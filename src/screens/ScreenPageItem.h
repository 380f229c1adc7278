#pragma once

#include "DesignItem.h"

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
    bool gridVisible() const { return m_grid; }

    bool canMove() const override { return false; }
    bool canSize() const override { return false; }
    bool acceptsChildren() const override { return true; }
    bool isCopyable() const override { return false; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    TmPage *m_page;
    bool m_grid = true;
};
