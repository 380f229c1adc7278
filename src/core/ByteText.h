#pragma once

#include <QByteArray>
#include <QString>

// Lossless conversion between file bytes and QString. Valid UTF-8 decodes as
// usual; every byte of an invalid sequence becomes the lone surrogate
// U+DC00 + byte, which encodes back to that byte. Text that is not UTF-8 thus
// survives a load and save unchanged.
namespace ByteText {
QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype size);
QByteArray encode(const QString &text);
void encodeAppend(const QString &text, QByteArray &out);
}
