/*
 * Converts between file bytes and QString without loss. decode copies ASCII runs whole, accepts
 * only well-formed UTF-8, and turns every other byte b into the lone surrogate U+DC00+b.
 * encodeAppend writes UTF-8 again and maps exactly U+DC80..U+DCFF back to raw bytes, which is the
 * range decode produces, so a load followed by a save gives back the same bytes.
 */
#include "ByteText.h"

namespace ByteText {

static inline bool isCont(uchar c) { return (c & 0xC0) == 0x80; }

QString decode(const char *data, qsizetype n)
{
    const auto *p = reinterpret_cast<const uchar *>(data);
    QString out;
    // One byte never yields more than one UTF-16 unit, so n units always suffice.
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            // Copy a run of ASCII at once.
            qsizetype j = i + 1;
            while (j < n && p[j] < 0x80)
                ++j;
            out.append(QLatin1StringView(data + i, j - i));
            i = j;
            continue;
        }
        char32_t cp = 0;
        int len = 0;
        // Lead bytes C0 and C1 are left out because they could only encode ASCII again, in two
        // bytes.
        if (c >= 0xC2 && c <= 0xDF && i + 1 < n && isCont(p[i + 1])) {
            cp = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && isCont(p[i + 1]) && isCont(p[i + 2])) {
            const uchar c1 = p[i + 1];
            // E0 needs a second byte of at least A0, so there is no overlong form. ED needs one of
            // at most 9F, so the surrogates U+D800..U+DFFF are never decoded.
            const bool ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 > 0x9F);
            if (ok) {
                cp = ((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (p[i + 2] & 0x3F);
                len = 3;
            }
        } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < n && isCont(p[i + 1]) && isCont(p[i + 2])
                   && isCont(p[i + 3])) {
            const uchar c1 = p[i + 1];
            // F0 needs at least 90 and F4 at most 8F, so the result lies between U+10000 and
            // U+10FFFF.
            const bool ok = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 > 0x8F);
            if (ok) {
                cp = ((c & 0x07) << 18) | ((c1 & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6)
                     | (p[i + 3] & 0x3F);
                len = 4;
            }
        }
        // Only bytes 0x80 and above reach here, so byte FF becomes U+DCFF. A sequence cut off by
        // the end of the data is escaped one byte at a time.
        if (len == 0) {
            out.append(QChar(char16_t(0xDC00 + c)));
            ++i;
        } else if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
            i += len;
        } else {
            out.append(QChar(char16_t(cp)));
            i += len;
        }
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}

void encodeAppend(const QString &text, QByteArray &out)
{
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            out.append(char(u));
        } else if (u < 0x800) {
            out.append(char(0xC0 | (u >> 6)));
            out.append(char(0x80 | (u & 0x3F)));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            const char32_t cp = QChar::surrogateToUcs4(u, s[i + 1]);
            ++i;
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out.append(char(u - 0xDC00)); // an escaped raw byte
        } else if (QChar::isSurrogate(u)) {
            out.append("\xEF\xBF\xBD"); // a stray surrogate from elsewhere
        } else {
            out.append(char(0xE0 | (u >> 12)));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
        }
    }
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    encodeAppend(text, out);
    return out;
}

} // namespace ByteText
