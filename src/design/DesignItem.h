#pragma once

#include <QGraphicsObject>
#include <QList>
#include <QPair>
#include <QRect>
#include <QVariant>

// A design-time object on a stage. Geometry is in whole pixels relative to the
// design parent (or the surface). Every property that a copy, the clipboard or
// the inspector deals with is a Q_PROPERTY declared by this class or a
// subclass; the ones marked stored are what a copy takes over.
class TDesignItem : public QGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(int Left READ left WRITE setLeft)
    Q_PROPERTY(int Top READ top WRITE setTop)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height WRITE setHeight)
    // The same geometry in cells of cellSize(), for designers of character
    // screens; shown only while a cell size is set. Never stored: the pixels are.
    Q_PROPERTY(int Row READ row WRITE setRow STORED false)
    Q_PROPERTY(int Column READ column WRITE setColumn STORED false)
    Q_PROPERTY(int WidthCells READ widthCells WRITE setWidthCells STORED false)
    Q_PROPERTY(int HeightRows READ heightRows WRITE setHeightRows STORED false)

public:
    using PropertyList = QList<QPair<QString, QVariant>>;

    explicit TDesignItem(QGraphicsItem *parent = nullptr);

    // The name the class is registered, copied and stored under ("TScreenPP").
    // Each class spells its own: renaming a C++ class must not change a file.
    virtual QString className() const = 0;
    QString name() const { return objectName(); }
    void setName(const QString &name);

    QRect geometry() const { return readGeometry(); }
    // Raises the size to minimumSize(). canMove() and canSize() bind the user
    // (stage and inspector), not the program.
    void setGeometry(const QRect &rect);
    // Undo and redo put stored values back whole, past the rules a live edit
    // follows (a box its program centres takes no new place from the user).
    class TRestoring
    {
    public:
        explicit TRestoring(TDesignItem *item) : m_item(item) { m_item->m_restoring = true; }
        ~TRestoring() { m_item->m_restoring = false; }
        TRestoring(const TRestoring &) = delete;
        TRestoring &operator=(const TRestoring &) = delete;

    private:
        TDesignItem *m_item;
    };
    int left() const { return geometry().left(); }
    int top() const { return geometry().top(); }
    int width() const { return geometry().width(); }
    int height() const { return geometry().height(); }
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    // A cell's size in pixels; empty: the object is not on a cell grid.
    void setCellSize(const QSize &cell) { m_cell = cell; }
    QSize cellSize() const { return m_cell; }
    // Cells are counted by truncating division, as the screen code does.
    int row() const;
    int column() const;
    int widthCells() const;
    int heightRows() const;
    void setRow(int v);
    void setColumn(int v);
    void setWidthCells(int v);
    void setHeightRows(int v);
    static bool isCellProperty(const QString &property);
    // The rectangle in surface coordinates.
    virtual QRect sceneGeometry() const;
    // Where the object stands within its design parent: its stored position,
    // unless what it shows is placed by a rule of its own.
    virtual QPoint placedAt() const { return readGeometry().topLeft(); }

    virtual QSize minimumSize() const { return QSize(1, 1); }
    virtual bool canMove() const { return true; }
    virtual bool canSize() const { return true; }
    // Objects created or pasted onto this one become its children.
    virtual bool acceptsChildren() const { return false; }
    virtual bool isCopyable() const { return true; }
    // A drag keeps the whole object inside its design parent.
    virtual bool keepsInsideParent() const { return false; }
    // True when its bounds are not where it is hit (contains() decides alone):
    // the stage then tests it itself.
    virtual bool hasOwnHitArea() const { return false; }
    // Integer properties that hold a colour (shown and typed as colour text).
    virtual QStringList colorProperties() const;
    // Why the inspector must not give the property this text; empty when it
    // may.
    virtual QString refusal(const QString &property, const QString &text) const;

    TDesignItem *designParent() const;
    QList<TDesignItem *> designChildren() const;
    // A subclass may hide a declared property from the inspector and copies.
    virtual bool hasProperty(const QString &property) const;
    // Why a property the item has is not in use (the inspector greys its
    // row and shows this as the tooltip); empty: it is in use.
    virtual QString propertyNote(const QString &) const { return QString(); }

    // Every property by name: the declared ones, then those a subclass keeps
    // in a table of its own (tableProperties()).
    QVariant readProperty(const QString &property) const;
    bool writeProperty(const QString &property, const QVariant &value);
    // An invalid type for a name of no property.
    QMetaType propertyType(const QString &property) const;
    bool isWritable(const QString &property) const;

    // Stored properties in declaration order, then the table's; the name is
    // not among them.
    PropertyList storedProperties() const;
    void applyProperties(const PropertyList &properties);

    QRectF boundingRect() const override;

    // A property changed outside the inspector: repaint and tell the stage.
    void notifyChanged();

Q_SIGNALS:
    void geometryChanged();
    void propertiesChanged();

protected:
    // Properties a subclass describes by a table rather than by Q_PROPERTYs:
    // names in order with their types; all stored and writable.
    virtual QList<QPair<QString, QMetaType>> tableProperties() const { return {}; }
    virtual QVariant readTableProperty(const QString &) const { return QVariant(); }
    virtual bool writeTableProperty(const QString &, const QVariant &) { return false; }

    // Subclasses that keep their data elsewhere (a model) override these.
    virtual QRect readGeometry() const { return m_geometry; }
    virtual void writeGeometry(const QRect &rect) { m_geometry = rect; }
    // After the geometry changed, before geometryChanged is emitted.
    virtual void geometryUpdated() {}
    virtual void nameUpdated() {}
    // Brings position and bounds in line with readGeometry().
    void syncGeometry();
    bool isRestoring() const { return m_restoring; }

private:
    QRect m_geometry = QRect(0, 0, 65, 65);
    QSizeF m_shownSize = QSizeF(65, 65);
    QSize m_cell;
    bool m_restoring = false;
};
