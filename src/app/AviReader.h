#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

// The frames of a small AVI file, as the animation control plays them:
// one video stream, uncompressed (8 or 24 bits per pixel) or RLE8.
class TAviReader
{
public:
    bool open(const QString &path);
    bool load(const QByteArray &data);

    QString errorString() const { return m_error; }
    int frameCount() const { return int(m_frames.size()); }
    QSize frameSize() const { return QSize(m_width, m_height); }
    // Milliseconds between frames.
    int frameInterval() const { return m_interval; }
    QImage frame(int index) const;

private:
    bool fail(const QString &why);
    bool parseList(const QByteArray &data, qsizetype begin, qsizetype end, int depth);
    bool parseFormat(const QByteArray &chunk);
    bool decodeFrames();
    bool decodeUncompressed(const QByteArray &data, QImage &image) const;
    bool decodeRle8(const QByteArray &data, QImage &image) const;

    QString m_error;
    int m_width = 0;
    int m_height = 0;
    bool m_bottomUp = true;
    int m_bitCount = 0;
    quint32 m_compression = 0;
    int m_interval = 100;
    bool m_videoStream = false;
    QList<QRgb> m_palette;
    std::vector<QByteArray> m_chunks;
    std::vector<QImage> m_frames;
};
