#pragma once

#include <QHash>
#include <QString>
#include <functional>

class TDesignItem;

// Classes registered by name so that files, the palette and the clipboard can
// create design objects from a class name.
class TDsnClassRegistry
{
public:
    using Factory = std::function<TDesignItem *()>;

    static TDsnClassRegistry &instance();

    void registerClass(const QString &className, Factory factory);
    bool isRegistered(const QString &className) const;
    // A new, unnamed object of the class; null for an unknown class.
    TDesignItem *create(const QString &className) const;
    // A new object of the prototype's class with all its stored properties.
    TDesignItem *copyOf(const TDesignItem &prototype) const;

private:
    QHash<QString, Factory> m_factories;
};
