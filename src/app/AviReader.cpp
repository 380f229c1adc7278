/*
 * Decodes a small AVI file fully into memory. load checks the RIFF header, and parseList walks the
 * nested chunks recursively to pick up the frame interval, the video format and the raw frame
 * chunks of stream 00. decodeFrames then turns every chunk into a QImage. Each failing step
 * returns false through fail, which records the reason and drops the frames and chunks, so a
 * reader that failed holds no frames. Limits on side, frame count and list depth bound the work a
 * file can ask for.
 */
#include "AviReader.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint32 BiRgb = 0;
constexpr quint32 BiRle8 = 1;
constexpr int MaxSide = 4096;
constexpr int MaxFrames = 10000;
constexpr int MaxDepth = 8;

// Reads a little-endian value at the given offset; the callers check first that the bytes are
// there.
quint32 u32(const QByteArray &d, qsizetype at)
{
    return qFromLittleEndian<quint32>(d.constData() + at);
}

qint32 i32(const QByteArray &d, qsizetype at)
{
    return qFromLittleEndian<qint32>(d.constData() + at);
}

quint16 u16(const QByteArray &d, qsizetype at)
{
    return qFromLittleEndian<quint16>(d.constData() + at);
}

bool isFrameChunk(const QByteArray &id)
{
    // "00db" (uncompressed) or "00dc" (compressed) of stream 00.
    return id.startsWith("00") && (id.endsWith("db") || id.endsWith("dc"));
}

} // namespace

bool TAviReader::open(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open %1").arg(path));
    return load(f.readAll());
}

bool TAviReader::fail(const QString &why)
{
    m_error = why;
    m_frames.clear();
    m_chunks.clear();
    return false;
}

bool TAviReader::load(const QByteArray &data)
{
    *this = TAviReader();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "AVI ")
        return fail(QStringLiteral("Not an AVI file"));
    // The RIFF size counts from offset 8 and is capped at the bytes actually read, so a header
    // claiming more than the file holds cannot send parsing past the buffer.
    const qsizetype end = qMin<qsizetype>(data.size(), 8 + qsizetype(u32(data, 4)));
    if (!parseList(data, 12, end, 0))
        return false;
    if (!m_videoStream || m_width <= 0 || m_height <= 0)
        return fail(QStringLiteral("No video stream"));
    if (m_chunks.empty())
        return fail(QStringLiteral("No frames"));
    return decodeFrames();
}

bool TAviReader::parseList(const QByteArray &data, qsizetype pos, qsizetype end, int depth)
{
    if (depth > MaxDepth)
        return fail(QStringLiteral("Lists nested too deeply"));
    // Each chunk is an 8-byte header (a four-byte id and a little-endian size) followed by its
    // body.
    while (pos + 8 <= end) {
        const QByteArray id = data.mid(pos, 4);
        const qsizetype size = u32(data, pos + 4);
        const qsizetype body = pos + 8;
        // A chunk must fit inside its parent list; the first one that does not ends parsing with
        // an error.
        if (size > end - body)
            return fail(QStringLiteral("Chunk %1 runs past the end of the file").arg(QString::fromLatin1(id)));
        if (id == "LIST" || id == "RIFF") {
            if (size < 4)
                return fail(QStringLiteral("Empty list"));
            // A list's first four bytes name its type, so its children start at body + 4.
            if (!parseList(data, body + 4, body + size, depth + 1))
                return false;
        } else if (id == "avih") {
            if (size < 40)
                return fail(QStringLiteral("Short main header"));
            const quint32 usec = u32(data, body);
            if (usec > 0)
                m_interval = qBound(10, int(usec / 1000), 10000);
        } else if (id == "strh") {
            if (size < 4)
                return fail(QStringLiteral("Short stream header"));
            if (data.mid(body, 4) == "vids")
                m_videoStream = true;
        } else if (id == "strf" && m_videoStream && m_bitCount == 0) {
            if (!parseFormat(data.mid(body, size)))
                return false;
        } else if (isFrameChunk(id)) {
            if (int(m_chunks.size()) >= MaxFrames)
                return fail(QStringLiteral("Too many frames"));
            m_chunks.push_back(data.mid(body, size));
        }
        // Bodies are padded to an even length, so a 7-byte chunk advances pos by 8 + 7 + 1 = 16.
        pos = body + size + (size & 1);
    }
    return true;
}

bool TAviReader::parseFormat(const QByteArray &f)
{
    if (f.size() < 40)
        return fail(QStringLiteral("Short bitmap header"));
    const quint32 headerSize = u32(f, 0);
    const qint32 width = i32(f, 4);
    const qint32 height = i32(f, 8);
    m_bitCount = u16(f, 14);
    m_compression = u32(f, 16);
    quint32 colours = u32(f, 32);
    // A negative height marks a top-down image; width must be positive, and both sides are limited
    // to 4096.
    if (width <= 0 || width > MaxSide || height == 0 || height < -MaxSide || height > MaxSide)
        return fail(QStringLiteral("Bad frame size"));
    m_width = width;
    m_height = height < 0 ? -height : height;
    m_bottomUp = height > 0;
    const bool paletted = m_bitCount == 8;
    if (!((m_compression == BiRgb && (m_bitCount == 8 || m_bitCount == 24))
          || (m_compression == BiRle8 && m_bitCount == 8)))
        return fail(QStringLiteral("Only uncompressed and RLE8 frames are supported"));
    if (m_compression == BiRle8 && !m_bottomUp)
        return fail(QStringLiteral("RLE8 frames must be stored bottom-up"));
    if (paletted) {
        if (colours == 0 || colours > 256)
            colours = 256;
        const qsizetype at = headerSize;
        // The palette follows the header at headerSize bytes, four bytes per entry in blue, green,
        // red order.
        if (headerSize < 40 || at + qsizetype(colours) * 4 > f.size())
            return fail(QStringLiteral("Palette missing"));
        for (quint32 i = 0; i < colours; ++i) {
            const auto *p = reinterpret_cast<const uchar *>(f.constData() + at + i * 4);
            m_palette.append(qRgb(p[2], p[1], p[0]));
        }
        // Short palettes are padded with black, so every 8-bit index has a colour.
        while (m_palette.size() < 256)
            m_palette.append(qRgb(0, 0, 0));
    }
    return true;
}

bool TAviReader::decodeFrames()
{
    const QImage::Format format = m_bitCount == 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32;
    QImage image(m_width, m_height, format);
    // Starts blank (index 0 or black), so the first frame's untouched pixels are defined.
    if (image.isNull())
        return fail(QStringLiteral("Out of memory"));
    if (format == QImage::Format_Indexed8) {
        image.setColorTable(m_palette);
        image.fill(0);
    } else {
        image.fill(Qt::black);
    }
    for (const QByteArray &chunk : m_chunks) {
        // An RLE8 frame may change only some pixels: it starts from the last one.
        const bool ok = m_compression == BiRle8 ? decodeRle8(chunk, image) : decodeUncompressed(chunk, image);
        if (!ok)
            return fail(QStringLiteral("Frame %1 is damaged").arg(m_frames.size() + 1));
        m_frames.push_back(image.copy());
    }
    // The raw chunks are no longer needed once every frame is decoded.
    m_chunks.clear();
    return true;
}

bool TAviReader::decodeUncompressed(const QByteArray &data, QImage &image) const
{
    // Rows are padded to 4 bytes: a 10-pixel 24-bit row takes (240 + 31) / 32 * 4 = 32 bytes.
    const qsizetype stride = ((qsizetype(m_width) * m_bitCount + 31) / 32) * 4;
    if (data.size() < stride * m_height)
        return false;
    const auto *src = reinterpret_cast<const uchar *>(data.constData());
    for (int row = 0; row < m_height; ++row) {
        const uchar *line = src + row * stride;
        // Bottom-up files store the last image row first.
        const int y = m_bottomUp ? m_height - 1 - row : row;
        if (m_bitCount == 8) {
            memcpy(image.scanLine(y), line, size_t(m_width));
        } else {
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < m_width; ++x)
                out[x] = qRgb(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]);
        }
    }
    return true;
}

bool TAviReader::decodeRle8(const QByteArray &data, QImage &image) const
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 0;
    int x = 0;
    int row = 0; // counted from the bottom
    auto put = [&](uchar value) {
        // Pixels past the right edge or the top row are dropped, not written, so a run that
        // overshoots stays inside the image.
        if (x < m_width && row < m_height)
            image.scanLine(m_height - 1 - row)[x] = value;
        ++x;
    };
    // Data comes in byte pairs: a nonzero first byte repeats the second that many times, and a
    // zero first byte makes the second an escape code.
    while (i + 1 < n) {
        const uchar count = p[i];
        const uchar value = p[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                put(value);
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++row;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // delta
            if (i + 1 >= n)
                return false;
            x += p[i];
            row += p[i + 1];
            i += 2;
            break;
        default: // absolute run, padded to a 16-bit boundary
            if (i + value > n)
                return false;
            for (int k = 0; k < value; ++k)
                put(p[i + k]);
            // An odd-length run such as 3 bytes takes 4, keeping the pairs aligned.
            i += value + (value & 1);
            break;
        }
    }
    // Running out of data without an end-of-bitmap code still counts as a complete frame.
    return true;
}

QImage TAviReader::frame(int index) const
{
    // An out-of-range index gives a null image.
    if (index < 0 || index >= frameCount())
        return QImage();
    return m_frames[size_t(index)];
}
