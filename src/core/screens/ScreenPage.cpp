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
    return static_cast<TmText *>(add(std::move(text)));
}

void TmPage::remove(const TScreenControl *control)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == control) {
            m_children.erase(it);
            return;
        }
    }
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
    const QString prefix = className.mid(1);
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        if (name != Name && !findChild(name))
            return name;
    }
}
