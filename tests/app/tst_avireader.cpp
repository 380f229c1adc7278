/*
 * Builds small AVI files in memory from a TAviLayout description and checks what TAviReader
 * decodes from them: palette indices, colours, frame count and frame interval. The helpers nest
 * RIFF chunks the way a real file does, and indices() turns a decoded frame back into a
 * top-row-first list for comparison. Malformed variants of one good file must each make load()
 * fail with a message and no frames. The bundled Lumen.avi is read directly and through TAnimate,
 * whose playback must show only frames before its stop frame.
 */
#include "Animate.h"
#include "AppPaths.h"
#include "AviReader.h"

#include <QtEndian>
#include <QtTest>

namespace {

// Writes the value as four little-endian bytes, the byte order of every RIFF size and header
// field.
QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray u16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A RIFF chunk: four-byte id, little-endian size of the data without padding, the data, and one
// zero byte when the size is odd. For 5 data bytes the result is 4 + 4 + 5 + 1 = 14 bytes with 5
// in the size field.
QByteArray chunk(const QByteArray &id, const QByteArray &data)
{
    QByteArray c = id + u32(quint32(data.size())) + data;
    if (data.size() % 2)
        c += '\0';
    return c;
}

// A LIST chunk's size counts its four-byte kind as well as the nested chunks, because the kind is
// part of the chunk's data.
QByteArray list(const QByteArray &kind, const QByteArray &data)
{
    return chunk("LIST", kind + data);
}

// Describes one test AVI; the defaults give a 4 x 2, 8-bit, uncompressed file whose frames must be
// supplied by the test.
struct TAviLayout {
    int width = 4;
    int height = 2; // negative: top-down rows
    int bits = 8;
    quint32 compression = 0;
    // 50000 microseconds, which the tests expect back as a 50 ms frame interval.
    quint32 usecPerFrame = 50000;
    // "00db" holds uncompressed frames; the tests switch to "00dc" for RLE-compressed ones.
    QByteArray frameId = "00db";
    QList<QByteArray> frames;
    // False leaves out the strf chunk, so the stream has no bitmap format at all.
    bool withFormat = true;
};

// Palette index i is the grey (i, i, i) with index 1 red and 2 green.
QByteArray palette()
{
    // Entries are stored blue, green, red, then a zero byte, so 256 entries make 1024 bytes
    // following the bitmap header.
    QByteArray p;
    for (int i = 0; i < 256; ++i) {
        const uchar r = i == 1 ? 255 : i == 2 ? 0 : uchar(i);
        const uchar g = i == 1 ? 0 : i == 2 ? 255 : uchar(i);
        const uchar b = i == 1 || i == 2 ? 0 : uchar(i);
        p += char(b);
        p += char(g);
        p += char(r);
        p += '\0';
    }
    return p;
}

QByteArray buildAvi(const TAviLayout &s)
{
    // Main header fields in order: microseconds per frame, two zero fields, a flags value, the
    // total frame count, zero initial frames, one stream, zero buffer size, width, the absolute
    // height and 16 reserved bytes, which is 56 bytes.
    QByteArray avih = u32(s.usecPerFrame) + u32(0) + u32(0) + u32(0x10) + u32(quint32(s.frames.size())) + u32(0)
                      + u32(1) + u32(0) + u32(quint32(s.width)) + u32(quint32(qAbs(s.height))) + QByteArray(16, '\0');
    // Stream header of type "vids" whose remaining 52 bytes are zero, so the only timing in the
    // file is the main header's microseconds per frame.
    QByteArray strh = "vids" + QByteArray(4, '\0') + QByteArray(48, '\0');
    // 40-byte bitmap header; the height goes through qint32 so a negative top-down height is kept
    // in two's complement. Colours-used is 256 only for 8-bit frames, matching the palette
    // appended below.
    QByteArray bih = u32(40) + u32(quint32(s.width)) + u32(quint32(qint32(s.height))) + u16(1) + u16(quint16(s.bits))
                     + u32(s.compression) + u32(0) + u32(0) + u32(0) + u32(s.bits == 8 ? 256 : 0) + u32(0);
    if (s.bits == 8)
        bih += palette();
    QByteArray strl = chunk("strh", strh);
    if (s.withFormat)
        strl += chunk("strf", bih);
    QByteArray movi;
    for (const QByteArray &f : s.frames)
        movi += chunk(s.frameId, f);
    // No idx1 index chunk is written, so frames can only be found by walking the movi list.
    const QByteArray body = "AVI " + list("hdrl", chunk("avih", avih) + list("strl", strl)) + list("movi", movi);
    // The RIFF size covers everything after the size field, including the "AVI " form type.
    return "RIFF" + u32(quint32(body.size())) + body;
}

// The palette indices of a decoded 8-bit frame, top row first.
QList<int> indices(const QImage &image)
{
    QList<int> out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            out << image.pixelIndex(x, y);
    }
    return out;
}

} // namespace

class TstAviReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lumenAnimation();
    void frames_data();
    void frames();
    void rleDeltaKeepsThePreviousFrame();
    void trueColourFrames();
    void damagedFiles_data();
    void damagedFiles();
    void animationPlaysUpToItsStopFrame();
};

// Reads the bundled animation from the data folder rather than a built file, so it also covers a
// file produced by other software.
void TstAviReader::lumenAnimation()
{
    TAviReader reader;
    QVERIFY2(reader.open(AppPaths::findDataFile(QStringLiteral("Lumen.avi"))), qPrintable(reader.errorString()));
    QCOMPARE(reader.frameCount(), 12);
    QCOMPARE(reader.frameSize(), QSize(80, 80));
    QCOMPARE(reader.frameInterval(), 100);
    const QImage first = reader.frame(0);
    // Silver around the light, which is brightest in the middle.
    QCOMPARE(first.pixel(0, 0), qRgb(0xC0, 0xC0, 0xC0));
    // Only the grey level of the centre pixel is compared, not its exact colour.
    QCOMPARE(qGray(first.pixel(40, 40)), qGray(qRgb(0xFF, 0xFF, 0xF0)));
    int changed = 0;
    for (int i = 1; i < 12; ++i)
        changed += reader.frame(i) != reader.frame(i - 1);
    QCOMPARE(changed, 11);
}

// Each row gives the bitmap height, the compression (0 uncompressed, 1 RLE8), one frame's bytes
// and the expected indices top row first. In "rle8 runs", 04 01 fills the bottom row with 1, 00 00
// ends the line, 02 02 and 02 03 give 2,2,3,3 on the top row and 00 01 ends the bitmap.
void TstAviReader::frames_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<quint32>("compression");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<int>>("pixels");

    // 4 x 2, rows padded to 4 bytes; the file's first row is the bottom one.
    QTest::newRow("uncompressed, bottom-up") << 2 << 0u << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8)
                                             << QList<int>{5, 6, 7, 8, 1, 2, 3, 4};
    QTest::newRow("uncompressed, top-down") << -2 << 0u << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8)
                                            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("rle8 runs") << 2 << 1u << QByteArray("\x04\x01\x00\x00\x02\x02\x02\x03\x00\x01", 10)
                               << QList<int>{2, 2, 3, 3, 1, 1, 1, 1};
    // 00 03 starts a literal run of 9,8,7 followed by one pad byte to reach an even length; 01 06
    // ends the bottom row, and after 00 00 the run 04 05 fills the top row.
    QTest::newRow("rle8 absolute run, padded")
        << 2 << 1u << QByteArray("\x00\x03\x09\x08\x07\x00\x01\x06\x00\x00\x04\x05\x00\x01", 14)
        << QList<int>{5, 5, 5, 5, 9, 8, 7, 6};
    // 00 02 01 01 moves one pixel right and one row on from the bottom row, so 02 04 lands at x =
    // 1 and x = 2 of the top row; skipped pixels stay at index 0.
    QTest::newRow("rle8 delta skips pixels") << 2 << 1u << QByteArray("\x00\x02\x01\x01\x02\x04\x00\x01", 8)
                                             << QList<int>{0, 4, 4, 0, 0, 0, 0, 0};
    // 00 01 ends the bitmap after 7,7 on the bottom row, so the trailing 04 09 is never drawn.
    QTest::newRow("rle8 end of bitmap early") << 2 << 1u << QByteArray("\x02\x07\x00\x01\x04\x09", 6)
                                              << QList<int>{0, 0, 0, 0, 7, 7, 0, 0};
}

// Besides the indices, the top-left pixel must have the palette colour of its index: for "rle8
// runs" index 2 gives pure green, for the bottom-up row index 5 gives grey (5, 5, 5).
void TstAviReader::frames()
{
    QFETCH(int, height);
    QFETCH(quint32, compression);
    QFETCH(QByteArray, data);
    QFETCH(QList<int>, pixels);
    TAviLayout layout;
    layout.height = height;
    layout.compression = compression;
    layout.frameId = compression ? "00dc" : "00db";
    layout.frames = {data};
    TAviReader reader;
    QVERIFY2(reader.load(buildAvi(layout)), qPrintable(reader.errorString()));
    QCOMPARE(reader.frameCount(), 1);
    QCOMPARE(reader.frameInterval(), 50);
    QCOMPARE(indices(reader.frame(0)), pixels);
    const int i = pixels[0];
    const QRgb colour = i == 1 ? qRgb(255, 0, 0) : i == 2 ? qRgb(0, 255, 0) : qRgb(i, i, i);
    QCOMPARE(reader.frame(0).pixel(0, 0), colour);
}

// Frame 2's delta 00 02 02 01 moves to x = 2 on the top row and 01 01 draws one pixel of index 1
// there; every pixel it skips must keep frame 1's value. Asking for a frame past the last one
// gives a null image.
void TstAviReader::rleDeltaKeepsThePreviousFrame()
{
    TAviLayout layout;
    layout.compression = 1;
    layout.frameId = "00dc";
    // Frame 1 fills both rows; frame 2 changes one pixel of the top row only.
    layout.frames = {QByteArray("\x04\x03\x00\x00\x04\x06\x00\x01", 8), QByteArray("\x00\x02\x02\x01\x01\x01\x00\x01", 8)};
    TAviReader reader;
    QVERIFY2(reader.load(buildAvi(layout)), qPrintable(reader.errorString()));
    QCOMPARE(indices(reader.frame(0)), (QList<int>{6, 6, 6, 6, 3, 3, 3, 3}));
    QCOMPARE(indices(reader.frame(1)), (QList<int>{6, 6, 1, 6, 3, 3, 3, 3}));
    QVERIFY(reader.frame(2).isNull());
}

// A 24-bit frame has no palette, and colours-used is written as 0.
void TstAviReader::trueColourFrames()
{
    TAviLayout layout;
    layout.width = 2;
    layout.height = 1;
    layout.bits = 24;
    // Blue, green, red per pixel; the row is padded to 8 bytes.
    layout.frames = {QByteArray("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8)};
    TAviReader reader;
    QVERIFY2(reader.load(buildAvi(layout)), qPrintable(reader.errorString()));
    QCOMPARE(reader.frame(0).pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(reader.frame(0).pixel(1, 0), qRgb(0, 255, 0));
}

// Each row must be rejected. The good file has one 8-byte frame, exactly the 4 x 2 8-bit bitmap;
// every variant changes one thing in it.
void TstAviReader::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    TAviLayout good;
    good.frames = {QByteArray(8, '\x01')};
    const QByteArray ok = buildAvi(good);
    QTest::newRow("not RIFF") << QByteArray("JUNKJUNKJUNKJUNK");
    QTest::newRow("a WAVE file") << QByteArray("RIFF\x04\x00\x00\x00WAVE", 12);
    // Dropping the last three bytes cuts the frame data, so the sizes declared in the headers run
    // past the end of the data.
    QTest::newRow("cut short") << ok.left(ok.size() - 3);
    TAviLayout rle4 = good;
    rle4.compression = 2;
    QTest::newRow("RLE4 frames") << buildAvi(rle4);
    TAviLayout noFormat = good;
    noFormat.withFormat = false;
    QTest::newRow("no format") << buildAvi(noFormat);
    TAviLayout noFrames = good;
    noFrames.frames.clear();
    QTest::newRow("no frames") << buildAvi(noFrames);
    TAviLayout shortFrame = good;
    shortFrame.frames = {QByteArray(5, '\x01')};
    QTest::newRow("frame too short") << buildAvi(shortFrame);
    TAviLayout runPastEnd = good;
    runPastEnd.compression = 1;
    // 00 09 asks for nine literal pixels, more than the row's four, with only two bytes after it.
    runPastEnd.frames = {QByteArray("\x00\x09\x01\x02", 4)};
    QTest::newRow("absolute run past the end") << buildAvi(runPastEnd);
    TAviLayout huge = good;
    huge.width = 100000;
    // A 100000-pixel-wide frame would need far more bytes than the 8 stored.
    QTest::newRow("absurd width") << buildAvi(huge);
}

// A failed load must leave an error text, no frames and null images.
void TstAviReader::damagedFiles()
{
    QFETCH(QByteArray, file);
    TAviReader reader;
    QVERIFY(!reader.load(file));
    QVERIFY(!reader.errorString().isEmpty());
    QCOMPARE(reader.frameCount(), 0);
    QVERIFY(reader.frame(0).isNull());
}

// With stop frame 3, sampling the current frame every 20 ms for 900 ms must find only frames 0, 1
// and 2. Opening a missing file must fail and leave the pixmap empty.
void TstAviReader::animationPlaysUpToItsStopFrame()
{
    TAnimate animate;
    QVERIFY(animate.open(AppPaths::findDataFile(QStringLiteral("Lumen.avi"))));
    QCOMPARE(animate.size(), QSize(80, 80));
    QCOMPARE(animate.frameCount(), 12);
    animate.setStopFrame(3);
    animate.play();
    QVERIFY(animate.isActive());
    QSet<int> shown;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 900) {
        QTest::qWait(20);
        shown.insert(animate.currentFrame());
    }
    QCOMPARE(shown, (QSet<int>{0, 1, 2}));
    animate.stop();
    QVERIFY(!animate.isActive());
    QVERIFY(!animate.open(QStringLiteral("/nonexistent.avi")));
    QVERIFY(animate.pixmap().isNull());
}

QTEST_MAIN(TstAviReader)
#include "tst_avireader.moc"
