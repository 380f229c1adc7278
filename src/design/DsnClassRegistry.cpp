/*
 * Keeps one process-wide map from class names to factories. create and copyOf look up the factory
 * by name and return null for an unknown name; copyOf then applies the prototype's stored
 * properties to the new object.
 */
#include "DsnClassRegistry.h"

#include "DesignItem.h"

TDsnClassRegistry &TDsnClassRegistry::instance()
{
    static TDsnClassRegistry registry;
    return registry;
}

void TDsnClassRegistry::registerClass(const QString &className, Factory factory)
{
    // Registering a name again replaces its factory.
    m_factories.insert(className, std::move(factory));
}

bool TDsnClassRegistry::isRegistered(const QString &className) const
{
    return m_factories.contains(className);
}

TDesignItem *TDsnClassRegistry::create(const QString &className) const
{
    const auto it = m_factories.constFind(className);
    return it == m_factories.constEnd() ? nullptr : (*it)();
}

TDesignItem *TDsnClassRegistry::copyOf(const TDesignItem &prototype) const
{
    TDesignItem *item = create(prototype.className());
    if (item)
        item->applyProperties(prototype.storedProperties());
    return item;
}
