/*
 * Turns design objects into compact JSON and back. write emits a format tag and an array of
 * objects, each with class, name, stored properties as name-value pairs and its copyable design
 * children, recursively. read checks the tag, recreates each object through the class registry and
 * converts each value with the property type of the new item.
 */
#include "DsnClipboard.h"

#include "DesignItem.h"
#include "DsnClassRegistry.h"

#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>

namespace DsnClipboard {

namespace {

const QString kFormat = QStringLiteral("korvalen-design");

QJsonValue toJson(const QVariant &v)
{
    // Ints and bools stay JSON numbers and booleans, string lists become arrays and fonts their
    // toString text; every other type is stored as its string form.
    switch (v.metaType().id()) {
    case QMetaType::Int:
        return v.toInt();
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(v.toStringList());
    case QMetaType::QFont:
        return v.value<QFont>().toString();
    default:
        return v.toString();
    }
}

QVariant fromJson(const QJsonValue &j, QMetaType type)
{
    // The type comes from the new item, not from the JSON. A font property's string goes through
    // QFont::fromString; unlisted types get whatever QJsonValue::toVariant gives.
    switch (type.id()) {
    case QMetaType::Int:
        return j.toInt();
    case QMetaType::Bool:
        return j.toBool();
    case QMetaType::QStringList: {
        QStringList list;
        for (const QJsonValue &e : j.toArray())
            list.append(e.toString());
        return list;
    }
    case QMetaType::QFont: {
        QFont f;
        f.fromString(j.toString());
        return f;
    }
    default:
        return j.toVariant();
    }
}

QJsonObject objectToJson(const TDesignItem &item)
{
    QJsonArray props;
    for (const auto &[name, value] : item.storedProperties())
        props.append(QJsonArray{name, toJson(value)});
    QJsonArray children;
    for (const TDesignItem *c : item.designChildren()) {
        // A non-copyable child is left out together with its whole subtree.
        if (c->isCopyable())
            children.append(objectToJson(*c));
    }
    return QJsonObject{{QStringLiteral("class"), item.className()},
                       {QStringLiteral("name"), item.name()},
                       {QStringLiteral("properties"), props},
                       {QStringLiteral("children"), children}};
}

TDesignItem *objectFromJson(const QJsonObject &o)
{
    TDesignItem *item = TDsnClassRegistry::instance().create(o.value(QStringLiteral("class")).toString());
    if (!item)
        return nullptr;
    item->setName(o.value(QStringLiteral("name")).toString());
    TDesignItem::PropertyList props;
    for (const QJsonValue &pv : o.value(QStringLiteral("properties")).toArray()) {
        const QJsonArray pair = pv.toArray();
        const QString name = pair.at(0).toString();
        const QMetaType type = item->propertyType(name);
        // Properties that the new item's class does not know are dropped.
        if (!type.isValid())
            continue;
        props.append({name, fromJson(pair.at(1), type)});
    }
    item->applyProperties(props);
    for (const QJsonValue &cv : o.value(QStringLiteral("children")).toArray()) {
        // Children of unknown classes are skipped; the rest are made child items of the new
        // object.
        if (TDesignItem *child = objectFromJson(cv.toObject()))
            child->setParentItem(item);
    }
    return item;
}

} // namespace

QByteArray write(const QList<TDesignItem *> &objects)
{
    QJsonArray list;
    for (const TDesignItem *item : objects) {
        // Null and non-copyable objects are skipped.
        if (item && item->isCopyable())
            list.append(objectToJson(*item));
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), kFormat}, {QStringLiteral("objects"), list}})
        .toJson(QJsonDocument::Compact);
}

QList<TDesignItem *> read(const QByteArray &data)
{
    QList<TDesignItem *> out;
    const QJsonObject root = QJsonDocument::fromJson(data).object();
    // Malformed JSON yields an empty object, whose format does not match, so the list comes back
    // empty.
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        return out;
    for (const QJsonValue &v : root.value(QStringLiteral("objects")).toArray()) {
        if (TDesignItem *item = objectFromJson(v.toObject()))
            out.append(item);
    }
    return out;
}

} // namespace DsnClipboard
