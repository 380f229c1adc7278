/*
 * Implements the design object's geometry, its cell grid and property access by name. Every
 * geometry setter, in pixels or in cells, ends in setGeometry. It raises the size to minimumSize
 * and writes through the overridable writeGeometry. syncGeometry then brings the item's bounds and
 * position in line before geometryUpdated and the geometryChanged signal. Property access tries
 * the declared Q_PROPERTYs first and falls back to the subclass's table; storedProperties and
 * applyProperties build on this to copy an object's state.
 */
#include "DesignItem.h"

#include <QMetaProperty>

TDesignItem::TDesignItem(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
}

void TDesignItem::setName(const QString &name)
{
    // Setting the current name again does nothing, so nameUpdated and propertiesChanged follow
    // only a real change.
    if (name == objectName())
        return;
    setObjectName(name);
    nameUpdated();
    Q_EMIT propertiesChanged();
}

void TDesignItem::setGeometry(const QRect &rect)
{
    const QRect old = readGeometry();
    QRect r = rect;
    // Only width and height are raised; the top-left stays where asked. With the default minimum
    // 1x1, a request of 0x10 becomes 1x10.
    const QSize min = minimumSize();
    r.setWidth(qMax(r.width(), min.width()));
    r.setHeight(qMax(r.height(), min.height()));
    // The comparison comes after raising, so a request that the minimum turns back into the
    // current rectangle emits nothing.
    if (r == old)
        return;
    writeGeometry(r);
    // syncGeometry reads back through readGeometry, so a subclass that stores elsewhere is shown
    // as it actually stored it.
    syncGeometry();
    geometryUpdated();
    Q_EMIT geometryChanged();
}

void TDesignItem::syncGeometry()
{
    const QRect r = readGeometry();
    // prepareGeometryChange must come before m_shownSize changes, because boundingRect is derived
    // from it and the scene still needs the old bounds.
    if (QSizeF(r.size()) != m_shownSize) {
        prepareGeometryChange();
        m_shownSize = QSizeF(r.size());
        update();
    }
    // The item is shown at placedAt(), which a subclass may make differ from the stored top-left.
    const QPoint at = placedAt();
    if (pos() != QPointF(at))
        setPos(at);
}

void TDesignItem::setLeft(int v)
{
    // The size is kept and the rectangle is shifted by the difference. Moving Left from 10 to 25
    // shifts it by 15.
    setGeometry(geometry().translated(v - left(), 0));
}

void TDesignItem::setTop(int v)
{
    setGeometry(geometry().translated(0, v - top()));
}

void TDesignItem::setWidth(int v)
{
    // QRect::setWidth keeps the left edge and moves the right one.
    QRect r = geometry();
    r.setWidth(v);
    setGeometry(r);
}

void TDesignItem::setHeight(int v)
{
    QRect r = geometry();
    r.setHeight(v);
    setGeometry(r);
}

namespace {

int cellsOf(int pixels, int cell)
{
    // With no cell size on that axis the pixels come back unchanged. Otherwise division truncates
    // toward zero: top 37 with 16-pixel cells is row 2, and top -5 gives row 0.
    return cell > 0 ? pixels / cell : pixels;
}

} // namespace

int TDesignItem::row() const
{
    return cellsOf(top(), m_cell.height());
}

int TDesignItem::column() const
{
    return cellsOf(left(), m_cell.width());
}

int TDesignItem::widthCells() const
{
    return cellsOf(width(), m_cell.width());
}

int TDesignItem::heightRows() const
{
    return cellsOf(height(), m_cell.height());
}

void TDesignItem::setRow(int v)
{
    // Without a cell grid the setter does nothing. Otherwise, with 16-pixel cells, row 3 sets Top
    // to 48.
    if (!m_cell.isEmpty())
        setTop(v * m_cell.height());
}

void TDesignItem::setColumn(int v)
{
    if (!m_cell.isEmpty())
        setLeft(v * m_cell.width());
}

void TDesignItem::setWidthCells(int v)
{
    if (!m_cell.isEmpty())
        setWidth(v * m_cell.width());
}

void TDesignItem::setHeightRows(int v)
{
    if (!m_cell.isEmpty())
        setHeight(v * m_cell.height());
}

bool TDesignItem::isCellProperty(const QString &property)
{
    static const QStringList cells = {QStringLiteral("Row"), QStringLiteral("Column"), QStringLiteral("WidthCells"),
                                      QStringLiteral("HeightRows")};
    return cells.contains(property);
}

QRect TDesignItem::sceneGeometry() const
{
    // The position is where the scene maps the item's origin, so it follows placedAt() and the
    // parents rather than the stored left and top; the size is the stored one.
    return QRect(mapToScene(QPointF(0, 0)).toPoint(), readGeometry().size());
}

QString TDesignItem::refusal(const QString &, const QString &) const
{
    return QString();
}

QStringList TDesignItem::colorProperties() const
{
    return {QStringLiteral("Color")};
}

TDesignItem *TDesignItem::designParent() const
{
    // Parents that are not design objects are passed over, so the nearest design ancestor is
    // returned.
    for (QGraphicsItem *p = parentItem(); p; p = p->parentItem()) {
        if (auto *d = qobject_cast<TDesignItem *>(p->toGraphicsObject()))
            return d;
    }
    return nullptr;
}

QList<TDesignItem *> TDesignItem::designChildren() const
{
    QList<TDesignItem *> out;
    // Only direct child items are examined; a design object below a non-design child is not
    // listed.
    for (QGraphicsItem *c : childItems()) {
        if (auto *d = qobject_cast<TDesignItem *>(c->toGraphicsObject()))
            out.append(d);
    }
    return out;
}

bool TDesignItem::hasProperty(const QString &property) const
{
    // Cell properties are hidden while no cell size is set.
    if (m_cell.isEmpty() && isCellProperty(property))
        return false;
    const QMetaObject *mo = metaObject();
    const int i = mo->indexOfProperty(property.toLatin1().constData());
    // Declared properties below TDesignItem's offset (those of QObject and QGraphicsObject) are
    // rejected here, without falling through to the table.
    if (i >= 0)
        return i >= TDesignItem::staticMetaObject.propertyOffset();
    return propertyType(property).isValid();
}

QVariant TDesignItem::readProperty(const QString &property) const
{
    const QByteArray name = property.toLatin1();
    if (metaObject()->indexOfProperty(name.constData()) >= 0)
        return QObject::property(name.constData());
    return readTableProperty(property);
}

bool TDesignItem::writeProperty(const QString &property, const QVariant &value)
{
    const QByteArray name = property.toLatin1();
    // Declared properties go through QObject::setProperty, whose result is returned as is.
    if (metaObject()->indexOfProperty(name.constData()) >= 0)
        return setProperty(name.constData(), value);
    return writeTableProperty(property, value);
}

QMetaType TDesignItem::propertyType(const QString &property) const
{
    const QMetaObject *mo = metaObject();
    const int i = mo->indexOfProperty(property.toLatin1().constData());
    if (i >= 0)
        return mo->property(i).metaType();
    // The table is searched in order; the first entry with the name gives the type.
    for (const auto &[name, type] : tableProperties()) {
        if (name == property)
            return type;
    }
    return QMetaType();
}

bool TDesignItem::isWritable(const QString &property) const
{
    const QMetaObject *mo = metaObject();
    const int i = mo->indexOfProperty(property.toLatin1().constData());
    if (i >= 0)
        return mo->property(i).isWritable();
    // Table properties are all writable, so any name the table knows counts as writable.
    return propertyType(property).isValid();
}

TDesignItem::PropertyList TDesignItem::storedProperties() const
{
    PropertyList out;
    const QMetaObject *mo = metaObject();
    // Starting at the offset skips QObject's and QGraphicsObject's properties, objectName among
    // them. The cell properties are not stored, so they are skipped, as are read-only ones and any
    // that hasProperty hides.
    for (int i = TDesignItem::staticMetaObject.propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const QString name = QString::fromLatin1(p.name());
        if (p.isStored() && p.isWritable() && hasProperty(name))
            out.append({name, p.read(this)});
    }
    for (const auto &[name, type] : tableProperties()) {
        if (hasProperty(name))
            out.append({name, readTableProperty(name)});
    }
    return out;
}

void TDesignItem::applyProperties(const PropertyList &properties)
{
    for (const auto &[name, value] : properties) {
        // Names the item lacks are skipped. The values are written in the list's order, each
        // through its own setter.
        if (hasProperty(name))
            writeProperty(name, value);
    }
}

QRectF TDesignItem::boundingRect() const
{
    // The bounds start at the item's origin and use the size that syncGeometry last recorded.
    return QRectF(QPointF(0, 0), m_shownSize);
}

void TDesignItem::notifyChanged()
{
    update();
    Q_EMIT propertiesChanged();
}
