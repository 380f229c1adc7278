/*
 * Supplies small design items and a palette for the design tests. The box has five plain Qt
 * properties for the inspector to list and edit, and the page accepts children but cannot be moved
 * or copied. The palette records which prototype is pressed and how often its button is released.
 * registerTestClasses adds factories for both item classes under their class names, and the
 * inspector test calls it in initTestCase before any test builds items.
 */
#pragma once

#include "DesignItem.h"
#include "DsnClassRegistry.h"
#include "DsnPalette.h"

#include <QPainter>

// Small design objects for driving the framework in tests.
class TTestBox : public TDesignItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(bool Flag READ flag WRITE setFlag)
    Q_PROPERTY(int Tag READ tag WRITE setTag)

public:
    // The string matches the key registerTestClasses uses for this class.
    QString className() const override { return QStringLiteral("TTestBox"); }
    using TDesignItem::TDesignItem;

    QString caption() const { return m_caption; }
    void setCaption(const QString &c) { m_caption = c; }
    int color() const { return m_color; }
    void setColor(int c) { m_color = c; }
    QStringList items() const { return m_items; }
    void setItems(const QStringList &i) { m_items = i; }
    bool flag() const { return m_flag; }
    void setFlag(bool f) { m_flag = f; }
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

    // Smallest size the item accepts; the inspector tests expect a width of 3 raised to 20 and a
    // height of 5 raised to 10.
    QSize minimumSize() const override { return QSize(20, 10); }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        p->fillRect(boundingRect(), Qt::white);
    }

    // Counts presses delivered to the box itself, raised in mousePressEvent.
    int ownPresses = 0;

protected:
    // The base handler is not called; each press only raises ownPresses.
    void mousePressEvent(QGraphicsSceneMouseEvent *) override { ++ownPresses; }

private:
    QString m_caption;
    int m_color = 0;
    QStringList m_items;
    bool m_flag = false;
    int m_tag = 0;
};

// A page that holds children; it cannot be moved.
class TTestPage : public TDesignItem
{
    Q_OBJECT

public:
    QString className() const override { return QStringLiteral("TTestPage"); }
    using TDesignItem::TDesignItem;
    // The page can hold children, while canMove and isCopyable keep it in place and out of copies.
    bool acceptsChildren() const override { return true; }
    bool canMove() const override { return false; }
    bool isCopyable() const override { return false; }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        p->fillRect(boundingRect(), Qt::lightGray);
    }
};

class TTestPalette : public TDsnPalette
{
public:
    // Returns whatever the test stored in pressed; releaseButton clears it and counts the call in
    // releases.
    const TDesignItem *pressedPrototype() const override { return pressed; }
    void releaseButton() override
    {
        pressed = nullptr;
        ++releases;
    }

    const TDesignItem *pressed = nullptr;
    int releases = 0;
};

inline void registerTestClasses()
{
    // Factories for the registry, keyed by the same strings the classes return from className().
    TDsnClassRegistry::instance().registerClass(QStringLiteral("TTestBox"), [] { return new TTestBox; });
    TDsnClassRegistry::instance().registerClass(QStringLiteral("TTestPage"), [] { return new TTestPage; });
}
