#pragma once

#include "ScreenControl.h"

#include <QStringList>
#include <memory>
#include <vector>

class TmText;
class TLinDialog;

// TmPage: the page of one text or dialog screen, its elements or widgets in creation
// order, and the code last generated for them.
class TmPage
{
public:
    static inline const QString ClassName = QStringLiteral("TmPage");
    static inline const QString PageName = QStringLiteral("mPage1");
    static inline const QString FontName = QStringLiteral("Microsoft Sans Serif");
    static constexpr int FontHeight = 16;

    QString Name = PageName;
    // Size in character cells; edited in the screen-size dialog, never stored.
    int columns = 80;
    int rows = 24;
    // Text screens, stored with the layout: the screen homes the cursor and
    // clears the terminal before drawing; it refuses to draw in a terminal
    // smaller than the page.
    bool clearScreen = true;
    bool checkTerminalSize = true;

    QStringList PageCode;
    QStringList Comments; // dialog screens: the header line of each generated function

    const std::vector<std::unique_ptr<TScreenControl>> &children() const { return m_children; }
    int count() const { return int(m_children.size()); }
    TScreenControl *child(int index) const { return m_children[size_t(index)].get(); }
    TScreenControl *findChild(const QString &name) const;

    // Takes ownership and puts the control last.
    TScreenControl *add(std::unique_ptr<TScreenControl> control);
    TmText *addText(const QString &name);
    // The control's place in creation order; -1 when it is not on the page.
    int indexOf(const TScreenControl *control) const;
    // Takes the control off the page whole (null when it is not on it);
    // insert() puts it back at its index, so the page is as it was.
    std::unique_ptr<TScreenControl> take(const TScreenControl *control);
    TScreenControl *insert(std::unique_ptr<TScreenControl> control, int index);
    void remove(const TScreenControl *control) { take(control); }
    void clear() { m_children.clear(); }

    std::vector<TmText *> texts() const;
    std::vector<TLinDialog *> widgets() const;

    // A new control's name: its class name without the first letter and the
    // lowest number from 1 that no control of the page bears.
    QString freeName(const QString &className) const;

private:
    std::vector<std::unique_ptr<TScreenControl>> m_children;
};
