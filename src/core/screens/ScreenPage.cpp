/*
 * Keeps a page's controls as owned pointers in one vector in creation order. Lookups by name or by
 * pointer, and the texts and widgets filters, scan that vector from the front, so findChild
 * returns the first match. take and insert move a control out and back without destroying it, and
 * freeName uses findChild to pick an unused name.
 */
#include "ScreenPage.h"

#include "DialogWidget.h"
#include "ScreenElement.h"

TScreenControl *TmPage::findChild(const QString &name) const
{
    for (const auto &c : m_children) {
        if (c->Name == name)
            return c.get();
    }
    return nullptr;
}

TScreenControl *TmPage::add(std::unique_ptr<TScreenControl> control)
{
    m_children.push_back(std::move(control));
    return m_children.back().get();
}

TmText *TmPage::addText(const QString &name)
{
    auto text = std::make_unique<TmText>();
    text->Name = name;
    // add returns the pointer to the TmText just made, so the downcast always holds.
    return static_cast<TmText *>(add(std::move(text)));
}

int TmPage::indexOf(const TScreenControl *control) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == control)
            return int(i);
    }
    return -1;
}

std::unique_ptr<TScreenControl> TmPage::take(const TScreenControl *control)
{
    const int i = indexOf(control);
    if (i < 0)
        return nullptr;
    std::unique_ptr<TScreenControl> out = std::move(m_children[size_t(i)]);
    // Erasing shifts later controls down one place, so inserting at i again restores the old
    // order.
    m_children.erase(m_children.begin() + i);
    return out;
}

TScreenControl *TmPage::insert(std::unique_ptr<TScreenControl> control, int index)
{
    // An index outside 0..count() is clamped: -3 puts the control first, and count() + 5 puts it
    // last.
    const int at = qBound(0, index, count());
    return m_children.insert(m_children.begin() + at, std::move(control))->get();
}

std::vector<TmText *> TmPage::texts() const
{
    std::vector<TmText *> out;
    for (const auto &c : m_children) {
        if (auto *t = dynamic_cast<TmText *>(c.get()))
            out.push_back(t);
    }
    return out;
}

std::vector<TLinDialog *> TmPage::widgets() const
{
    std::vector<TLinDialog *> out;
    for (const auto &c : m_children) {
        if (auto *w = dynamic_cast<TLinDialog *>(c.get()))
            out.push_back(w);
    }
    return out;
}

QString TmPage::freeName(const QString &className) const
{
    // For "TmText" the prefix is "mText", giving "mText1", then "mText2" if that name is already
    // taken by a control or by the page itself.
    const QString prefix = className.mid(1);
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        if (name != Name && !findChild(name))
            return name;
    }
}
