#include "ProjectTabs.h"

#include <QTabBar>

// A tab bar whose tabs all measure one pixel while a bulk insertion runs, so
// the layout each insertion forces costs next to nothing.
class TPageTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

    void setBulk(bool on)
    {
        if (on) {
            ++m_bulk;
        } else if (--m_bulk == 0) {
            // Re-setting the elide mode is what makes the bar measure its tabs again.
            setElideMode(elideMode());
        }
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        return m_bulk ? QSize(1, 1) : QTabBar::tabSizeHint(index);
    }
    QSize minimumTabSizeHint(int index) const override
    {
        return m_bulk ? QSize(1, 1) : QTabBar::minimumTabSizeHint(index);
    }

private:
    int m_bulk = 0;
};

TProjectTabs::TProjectTabs(QWidget *parent)
    : QTabWidget(parent)
    , m_bar(new TPageTabBar(this))
{
    setTabBar(m_bar);
}

void TProjectTabs::beginBulk()
{
    m_bar->setBulk(true);
}

void TProjectTabs::endBulk()
{
    m_bar->setBulk(false);
}
