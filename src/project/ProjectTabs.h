#pragma once

#include <QTabWidget>

class TPageTabBar;

// The project window's page control. A project may hold thousands of box
// pages, and the tab bar lays out every tab again on each insertion; between
// beginBulk() and endBulk() tabs go in without that and are laid out once.
class TProjectTabs : public QTabWidget
{
    Q_OBJECT
public:
    explicit TProjectTabs(QWidget *parent = nullptr);

    void beginBulk();
    void endBulk();

    // Holds the page control in bulk mode while it lives.
    class TBulk
    {
    public:
        explicit TBulk(TProjectTabs &control) : m_control(control) { m_control.beginBulk(); }
        ~TBulk() { m_control.endBulk(); }
        TBulk(const TBulk &) = delete;
        TBulk &operator=(const TBulk &) = delete;

    private:
        TProjectTabs &m_control;
    };

private:
    TPageTabBar *m_bar;
};
