#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class TDesignItem;

// Design objects as clipboard data: class, name and stored properties of each
// object and of its design children, in order.
namespace DsnClipboard {

inline const QString MimeType = QStringLiteral("application/x-korvalen-design");

QByteArray write(const QList<TDesignItem *> &objects);
// New, parentless objects of registered classes; unknown classes are skipped.
// Names are the copied ones: the caller gives them free names.
QList<TDesignItem *> read(const QByteArray &data);

} // namespace DsnClipboard
