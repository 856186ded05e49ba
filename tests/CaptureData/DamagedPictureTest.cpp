// Pictures that are not whole: files cut short or corrupt in every kind the
// picture reader takes, a progressive JPEG of far too many scans, and what a
// large picture with alpha holds while it is read at a small size.
#include "EncodedPicture.h"
#include "PictureFileReader.h"
#include "PictureShrinker.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

#include <fstream>
#include <functional>
#include <malloc.h>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Shading and fine noise, as in a photo: a JPEG of it has several
// kilobytes of data in its middle, a GIF or an RLE BMP many codes.
QImage photoLike(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator noise(11);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int n = int(noise.bounded(24));
            line[x] = qRgb(40 + x * 180 / size.width() + n, 200 - y * 150 / size.height() + n, 90 + n * 3);
        }
    }
    return picture;
}

QByteArray written(const QImage &picture, const char *format, bool progressive = false, int quality = 85)
{
    return encodedPicture(picture, format, progressive, quality);
}

void appendLE16(QByteArray &out, int value)
{
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

void appendLE32(QByteArray &out, quint32 value)
{
    appendLE16(out, int(value & 0xFFFF));
    appendLE16(out, int(value >> 16));
}

// How a GIF's frame data ends: codes for so many of its pixels (all when
// negative), then the end code or not; its blocks always closed, the file
// ended as it should.
struct GifFrameData {
    qsizetype pixelsCoded = -1;
    bool endCode = true;
};

// A GIF as the simplest encoders write it: every pixel its own 9-bit code,
// the table cleared before it grows; rows in the four passes of an
// interlaced GIF when asked.
QByteArray gifOf(const QImage &picture, bool interlaced, GifFrameData frame = {})
{
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QByteArray out("GIF89a");
    appendLE16(out, indexed.width());
    appendLE16(out, indexed.height());
    out.append(char(0xF7)).append('\0').append('\0'); // a table of 256 colours
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < indexed.colorCount() ? indexed.color(i) : 0;
        out.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
    }
    out.append(',');
    appendLE16(out, 0);
    appendLE16(out, 0);
    appendLE16(out, indexed.width());
    appendLE16(out, indexed.height());
    out.append(char(interlaced ? 0x40 : 0));
    out.append(char(8));
    std::vector<int> rows;
    if (interlaced) {
        for (const auto &[start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < indexed.height(); y += step)
                rows.push_back(y);
    } else {
        for (int y = 0; y < indexed.height(); ++y)
            rows.push_back(y);
    }
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 9;
        while (count >= 8) {
            codes.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int sinceClear = 254;
    qsizetype coded = 0;
    for (const int y : rows) {
        for (int x = 0; x < indexed.width(); ++x) {
            if (frame.pixelsCoded >= 0 && coded == frame.pixelsCoded)
                break;
            if (sinceClear == 254) {
                put(256);
                sinceClear = 0;
            }
            put(indexed.constScanLine(y)[x]);
            ++sinceClear;
            ++coded;
        }
    }
    if (frame.endCode)
        put(257);
    if (count > 0)
        codes.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append('\0').append(';');
    return out;
}

// An 8-bit BMP with its rows as runs of one colour (RLE8), as Windows
// writes them; Qt writes no RLE.
QByteArray rleBmpOf(const QImage &picture)
{
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QByteArray runs;
    for (int y = indexed.height() - 1; y >= 0; --y) {
        const uchar *row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width();) {
            int length = 1;
            while (x + length < indexed.width() && length < 255 && row[x + length] == row[x])
                ++length;
            runs.append(char(length)).append(char(row[x]));
            x += length;
        }
        runs.append('\0').append('\0');
    }
    runs.append('\0').append('\1');
    QByteArray out("BM");
    const quint32 offset = 14 + 40 + 256 * 4;
    appendLE32(out, offset + quint32(runs.size()));
    appendLE32(out, 0);
    appendLE32(out, offset);
    appendLE32(out, 40);
    appendLE32(out, quint32(indexed.width()));
    appendLE32(out, quint32(indexed.height()));
    appendLE16(out, 1);
    appendLE16(out, 8);
    appendLE32(out, 1); // RLE8
    appendLE32(out, quint32(runs.size()));
    appendLE32(out, 2835);
    appendLE32(out, 2835);
    appendLE32(out, 256);
    appendLE32(out, 0);
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < indexed.colorCount() ? indexed.color(i) : 0;
        out.append(char(qBlue(colour))).append(char(qGreen(colour))).append(char(qRed(colour))).append('\0');
    }
    return out + runs;
}

QByteArray zeroed(QByteArray bytes, qsizetype count)
{
    const qsizetype from = bytes.size() / 2;
    for (qsizetype i = from; i < std::min(bytes.size(), from + count); ++i)
        bytes[i] = '\0';
    return bytes;
}

QByteArray flipped(QByteArray bytes)
{
    const qsizetype from = bytes.size() / 2;
    for (qsizetype i = from; i < from + 64; i += 4)
        bytes[i] = char(~uchar(bytes[i]));
    return bytes;
}

QByteArray randomised(QByteArray bytes)
{
    QRandomGenerator random(5);
    const qsizetype from = bytes.size() / 2;
    for (qsizetype i = from; i < from + 64; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

// How libjpeg is asked to write a JPEG, as cjpeg's options do.
enum class JpegLayout {
    sequential,
    progressive,
    arithmetic,    // arithmetic codes, one sequential scan
    scanPerColour, // sequential, each colour its own scan
};

// With a restart marker after so many rows of blocks when restartRows is
// not 0; scans: a script of its own.
QByteArray libjpegOf(const QImage &picture, JpegLayout layout, int restartRows = 0,
                     std::vector<jpeg_scan_info> scans = {}, int quality = 85)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    unsigned char *out = nullptr;
    unsigned long length = 0;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &length);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (layout == JpegLayout::progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.arith_code = layout == JpegLayout::arithmetic ? TRUE : FALSE;
    cinfo.restart_in_rows = restartRows;
    if (layout == JpegLayout::scanPerColour)
        for (int component = 0; component < 3; ++component)
            scans.push_back({1, {component, 0, 0, 0}, 0, 63, 0, 0});
    if (!scans.empty()) {
        cinfo.scan_info = scans.data();
        cinfo.num_scans = int(scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(length));
    std::free(out);
    return bytes;
}

// A progressive JPEG whose scans each bring one bit of one coefficient of
// one colour: 2,080 scans, all valid, each a pass over the whole picture.
QByteArray manyScanJpeg(QSize size)
{
    std::vector<jpeg_scan_info> scans;
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0}); // the DC of all three at once
    for (int component = 0; component < 3; ++component)
        for (int k = 1; k < 64; ++k) {
            scans.push_back({1, {component, 0, 0, 0}, k, k, 0, 10});
            for (int bit = 9; bit >= 0; --bit)
                scans.push_back({1, {component, 0, 0, 0}, k, k, bit + 1, bit});
        }
    return libjpegOf(photoLike(size), JpegLayout::sequential, 0, std::move(scans), 75);
}

// The JPEG with bytes put before its end marker, as writers that pad do.
QByteArray paddedBeforeItsEnd(const QByteArray &jpeg, const QByteArray &padding)
{
    EXPECT_TRUE(jpeg.endsWith("\xFF\xD9"));
    return jpeg.left(jpeg.size() - 2) + padding + jpeg.right(2);
}

// The file cut and zero-filled to its size, as a file made at its full
// size and filled as its data came is when its last part never came.
QByteArray zeroFilled(const QByteArray &bytes, qsizetype kept)
{
    return bytes.left(kept) + QByteArray(bytes.size() - kept, '\0');
}

// The JPEG with zero bytes before each of its restart markers.
QByteArray paddedBeforeEachRestart(const QByteArray &jpeg, qsizetype count)
{
    QByteArray out;
    for (qsizetype at = 0; at < jpeg.size(); ++at) {
        // 0xFF then 0xD0 to 0xD7 is never data: there 0xFF is followed by 0.
        if (uchar(jpeg[at]) == 0xFF && at + 1 < jpeg.size() && (uchar(jpeg[at + 1]) & 0xF8) == 0xD0)
            out.append(QByteArray(count, '\0'));
        out.append(jpeg[at]);
    }
    return out;
}

// The JPEG cut where its nth scan (from 0) begins, its header whole.
QByteArray cutWhereScanBegins(const QByteArray &jpeg, int scan)
{
    qsizetype at = -1;
    for (int i = 0; i <= scan; ++i) {
        at = jpeg.indexOf("\xFF\xDA", at + 1); // never within data, where 0xFF is followed by 0 or a restart
        EXPECT_GE(at, 0) << "scan " << i;
    }
    return jpeg.left(at);
}

long statusKB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return 0;
}

// The most the process held while the action ran, above what it held
// before (the kernel's high-water mark, started over); none where the
// mark cannot be started over.
std::optional<qint64> peakBytesOf(const std::function<void()> &action)
{
    malloc_trim(0);
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.close();
    if (!reset)
        return std::nullopt;
    const long before = statusKB("VmRSS");
    action();
    return qint64(statusKB("VmHWM") - before) * 1024;
}

} // namespace

// Qt's readers hand a BMP or a GIF cut short over with its missing rows
// black, and libjpeg goes on past corrupt data with the rest garbled: each
// is refused, naming the file and what is wrong, in every kind read.
TEST(DamagedPicture, APictureCutShortOrCorruptIsRefusedWithTheReason)
{
    const QImage photo = photoLike(QSize(320, 240));
    QImage mono = photo.convertToFormat(QImage::Format_Mono);
    const struct Kind {
        const char *name;
        QByteArray bytes;
    } kinds[] = {
        {"BMP", written(photo, "BMP")},
        {"8-bit BMP", written(photo.convertToFormat(QImage::Format_Indexed8), "BMP")},
        {"RLE BMP", rleBmpOf(photo)},
        {"GIF", gifOf(photo, false)},
        {"interlaced GIF", gifOf(photo, true)},
        {"XBM", written(mono, "XBM")},
        {"WebP", written(photo, "WEBP")},
        {"TIFF", written(photo, "TIFF")},
        {"ICO", written(photo.scaled(64, 48), "ICO")},
        {"JPEG", written(photo, "JPG")},
        {"progressive JPEG", written(photo, "JPG", true)},
        {"PNG", written(photo, "PNG")},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const PictureFileReader::Result whole = PictureFileReader::decode(kind.bytes, QStringLiteral("scan"), 4096);
        ASSERT_FALSE(whole.picture.isNull()) << whole.failure.toStdString();
        for (const int percent : {30, 60, 90, 99}) {
            SCOPED_TRACE(percent);
            const PictureFileReader::Result cut =
                PictureFileReader::decode(kind.bytes.left(kind.bytes.size() * percent / 100), QStringLiteral("scan"), 4096);
            EXPECT_TRUE(cut.picture.isNull()) << "kept with part of it missing";
            EXPECT_TRUE(cut.failure.contains("\"scan\"")) << cut.failure.toStdString();
        }
    }

    // JPEG has no checksum: libjpeg sees corrupt data only where its codes
    // fall out of step, which in a photo at this quality they always do.
    // A file that ends early is damaged wherever it ends: within a scan's
    // data, where a later scan begins, or where arithmetic codes read on.
    const QImage large = photoLike(QSize(640, 480));
    const QByteArray jpeg = written(large, "JPG", false, 95);
    const QByteArray progressive = written(large, "JPG", true, 95);
    const QByteArray scanPerColour = libjpegOf(large, JpegLayout::scanPerColour);
    const QByteArray arithmetic = libjpegOf(large, JpegLayout::arithmetic);
    const QByteArray restarts = libjpegOf(large, JpegLayout::sequential, 1);
    // A row of blocks lost with the restart marker before it: libjpeg
    // finds the next marker out of turn.
    const qsizetype stretch = restarts.indexOf("\xFF\xD3");
    ASSERT_GT(stretch, 0);
    const QByteArray withoutStretch = restarts.left(stretch) + restarts.mid(restarts.indexOf("\xFF\xD4"));
    // The header's height halved: libjpeg stops halfway through the data
    // and skips the rest as "extraneous bytes" before the end marker.
    QByteArray fewerRows = jpeg;
    const qsizetype frame = fewerRows.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    qToBigEndian<quint16>(240, fewerRows.data() + frame + 5);
    const struct Damage {
        const char *name;
        QByteArray bytes;
    } damages[] = {
        {"a BMP cut at 60 %", kinds[0].bytes.left(kinds[0].bytes.size() * 6 / 10)},
        {"a GIF cut at 60 %", kinds[3].bytes.left(kinds[3].bytes.size() * 6 / 10)},
        {"an interlaced GIF cut at 90 %", kinds[4].bytes.left(kinds[4].bytes.size() * 9 / 10)},
        {"an RLE BMP cut at 90 %", kinds[2].bytes.left(kinds[2].bytes.size() * 9 / 10)},
        {"an XBM cut at 90 %", kinds[5].bytes.left(kinds[5].bytes.size() * 9 / 10)},
        {"a JPEG with 4 KB zeroed", zeroed(jpeg, 4096)},
        {"a JPEG with bytes flipped", flipped(jpeg)},
        {"a JPEG with 64 random bytes", randomised(jpeg)},
        {"a progressive JPEG with 4 KB zeroed", zeroed(progressive, 4096)},
        {"a JPEG missing its last byte of data", jpeg.left(jpeg.size() - 3)},
        {"a JPEG cut at half, zero-filled to its size", zeroFilled(jpeg, jpeg.size() / 2)},
        {"a JPEG cut in its last row, zero-filled to its size", zeroFilled(jpeg, jpeg.size() - 40)},
        {"a progressive JPEG cut in its last scan, zero-filled to its size", zeroFilled(progressive, progressive.size() - 40)},
        {"a JPEG cut in its last row, zero bytes after", jpeg.left(jpeg.size() - 40) + QByteArray(9, '\0') + "\xFF\xD9"},
        {"a JPEG whose header lost rows its data holds", fewerRows},
        {"a progressive JPEG cut where its last scan begins", cutWhereScanBegins(progressive, 9)},
        {"a progressive JPEG cut where its second scan begins", cutWhereScanBegins(progressive, 1)},
        {"a JPEG of a scan per colour cut where its last scan begins", cutWhereScanBegins(scanPerColour, 2)},
        {"an arithmetic-coded JPEG missing its last bytes", arithmetic.left(arithmetic.size() - 12)},
        {"an arithmetic-coded JPEG without its end marker", arithmetic.left(arithmetic.size() - 2)},
        {"a JPEG with restart markers missing a stretch between two", withoutStretch},
        {"a JPEG with restart markers cut after one", restarts.left(restarts.lastIndexOf("\xFF\xD7") + 2)},
        {"a GIF with 64 random bytes", randomised(kinds[3].bytes)},
    };
    ASSERT_GT(jpeg.size(), 3 * 4096);
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.name);
        const PictureFileReader::Result read = PictureFileReader::decode(d.bytes, QStringLiteral("IMG_0002.jpg"), 4096);
        EXPECT_TRUE(read.picture.isNull());
        EXPECT_TRUE(read.failure.contains("\"IMG_0002.jpg\" is damaged")) << read.failure.toStdString();
    }
}

// Writers pad a JPEG with zero bytes before its end marker, and some leave
// the end marker out: its every row is still there, so it is taken, pixel
// for pixel the picture of the file without. libjpeg calls the first
// "extraneous bytes" and the second a "premature end", as it does a cut.
TEST(DamagedPicture, AWholeJpegPaddedOrWithoutItsEndMarkerIsTakenPixelForPixel)
{
    const QImage photo = photoLike(QSize(320, 240));
    // About 1 in 90 whole JPEGs' data ends in a byte of 0xFF, stuffed with
    // the zero that follows it (its last block's codes run to the end and
    // end in ones): without the end marker, that zero is no sign of a file
    // filled with zeros where its last part never came. Colour noise ends
    // so about 1 in 10.
    QByteArray stuffedEnd;
    for (quint32 seed = 1; seed < 200 && stuffedEnd.isEmpty(); ++seed) {
        QImage noise(48, 32, QImage::Format_RGB32);
        QRandomGenerator random(seed);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
        const QByteArray jpeg = written(noise, "JPG");
        if (jpeg.chopped(2).endsWith(QByteArrayView("\xFF\0", 2)))
            stuffedEnd = jpeg;
    }
    ASSERT_FALSE(stuffedEnd.isEmpty());
    const struct Writer {
        const char *name;
        QByteArray jpeg;
        // Arithmetic codes read past their data as a matter of course: a
        // file without its end cannot be told from one cut.
        bool wholeWithoutEnd;
    } writers[] = {
        {"baseline", written(photo, "JPG"), true},
        {"progressive", written(photo, "JPG", true), true},
        {"restart markers", libjpegOf(photo, JpegLayout::sequential, 1), true},
        {"progressive, restart markers", libjpegOf(photo, JpegLayout::progressive, 2), true},
        {"a scan per colour", libjpegOf(photo, JpegLayout::scanPerColour), true},
        {"arithmetic-coded", libjpegOf(photo, JpegLayout::arithmetic), false},
        {"its data ending in a stuffed zero", stuffedEnd, true},
    };
    for (const Writer &writer : writers) {
        SCOPED_TRACE(writer.name);
        const PictureFileReader::Result whole = PictureFileReader::decode(writer.jpeg, QStringLiteral("IMG_0003.jpg"), 4096);
        ASSERT_FALSE(whole.picture.isNull()) << whole.failure.toStdString();
        const QByteArray withoutEnd = writer.jpeg.left(writer.jpeg.size() - 2);
        const struct {
            const char *name;
            QByteArray bytes;
            bool whole;
        } files[] = {
            {"9 zero bytes before its end", paddedBeforeItsEnd(writer.jpeg, QByteArray(9, '\0')), true},
            {"1,000 zero bytes before its end", paddedBeforeItsEnd(writer.jpeg, QByteArray(1000, '\0')), true},
            {"no end marker", withoutEnd, writer.wholeWithoutEnd},
            {"zero bytes before each restart marker and its end", paddedBeforeItsEnd(paddedBeforeEachRestart(writer.jpeg, 7), QByteArray(7, '\0')), true},
        };
        for (const auto &file : files) {
            SCOPED_TRACE(file.name);
            const PictureFileReader::Result read = PictureFileReader::decode(file.bytes, QStringLiteral("IMG_0003.jpg"), 4096);
            if (!file.whole) {
                EXPECT_TRUE(read.failure.contains("is damaged")) << read.failure.toStdString();
                continue;
            }
            EXPECT_FALSE(read.picture.isNull()) << read.failure.toStdString();
            EXPECT_TRUE(read.picture == whole.picture) << "not the picture of the file without";
        }
    }
}

// A GIF's frame whose codes end before its last pixel, its blocks closed
// and the file ended as it should: Qt reads it at its full size without a
// word, the rest of the frame left as it was. The frame's codes must make
// every pixel; the end code itself may be missing.
TEST(DamagedPicture, AGifFrameWhoseCodesEndBeforeItsLastPixelIsRefused)
{
    const QImage photo = photoLike(QSize(200, 150));
    const struct {
        const char *name;
        QByteArray gif;
        bool whole;
    } cases[] = {
        {"codes for 930 of 30,000 pixels, no end code", gifOf(photo, false, {930, false}), false},
        {"codes for 930 of 30,000 pixels, then the end code", gifOf(photo, false, {930, true}), false},
        {"interlaced, all but the last pixel, then the end code", gifOf(photo, true, {29'999, true}), false},
        {"every pixel, no end code", gifOf(photo, false, {-1, false}), true},
        {"interlaced, every pixel, no end code", gifOf(photo, true, {-1, false}), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QImage::fromData(c.gif, "GIF").size(), photo.size()) << "Qt's reader takes it";
        const PictureFileReader::Result read = PictureFileReader::decode(c.gif, QStringLiteral("anim.gif"), 4096);
        if (c.whole) {
            EXPECT_EQ(read.picture.size(), photo.size()) << read.failure.toStdString();
            continue;
        }
        EXPECT_TRUE(read.picture.isNull());
        EXPECT_TRUE(read.failure.contains("\"anim.gif\" is damaged")) << read.failure.toStdString();
        EXPECT_TRUE(read.failure.contains("of its 30000 pixels")) << read.failure.toStdString();
    }
}

// A small file of 2,080 valid scans, each a pass over the whole picture,
// cost 20 s of a worker for a 48 MP one; a phone's photo has about 10.
TEST(DamagedPicture, AProgressiveJpegOfTooManyScansIsRefused)
{
    const PictureFileReader::Result read =
        PictureFileReader::decode(manyScanJpeg(QSize(64, 48)), QStringLiteral("tiny.jpg"), 600);
    EXPECT_TRUE(read.picture.isNull());
    EXPECT_TRUE(read.failure.contains("\"tiny.jpg\"")) << read.failure.toStdString();
    EXPECT_TRUE(read.failure.contains("more than 100 scans")) << read.failure.toStdString();
}

// Shrinking a picture with straight alpha held a premultiplied copy of it
// whole (Qt's scaling): 226 MB more for a 7,700 × 7,700 PNG. The colours
// still come out as Qt's premultiplied scaling makes them: a transparent
// pixel's colour does not bleed into its opaque neighbours.
TEST(DamagedPicture, APictureWithAlphaIsShrunkWithoutAWholeCopy)
{
    QImage straight(3000, 2400, QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(straight.scanLine(y));
        for (int x = 0; x < straight.width(); ++x)
            line[x] = ((x / 7 + y / 5) % 3 == 0) ? qRgba(0, 255, 0, 0) // green, but fully transparent
                                                 : qRgba(200, 30 + y / 20, 40 + x / 30, 90 + (x + y) % 160);
    }
    QImage palette = straight.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const struct {
        const char *name;
        QByteArray png;
    } cases[] = {
        {"RGBA PNG", written(straight, "PNG")},
        {"palette PNG with tRNS", written(palette, "PNG")},
    };
    const qint64 wholeBytes = qint64(straight.width()) * straight.height() * 4;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage expected = QImage::fromData(c.png, "PNG")
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    .scaled(600, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32);
        PictureFileReader::Result read;
        const std::optional<qint64> peak =
            peakBytesOf([&] { read = PictureFileReader::decode(c.png, QStringLiteral("logo.png"), 600); });
        ASSERT_FALSE(read.picture.isNull()) << read.failure.toStdString();
        ASSERT_EQ(read.picture.size(), QSize(600, 480));
        if (peak) {
            EXPECT_LT(*peak, wholeBytes * 3 / 2) << "the picture whole and no copy of it: " << *peak / 1024 / 1024 << " MB";
        }
        const QImage got = read.picture.convertToFormat(QImage::Format_ARGB32);
        double total = 0;
        int largest = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = got.pixel(x, y), b = expected.pixel(x, y);
                for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b), qAlpha(a) - qAlpha(b)}) {
                    total += std::abs(d);
                    largest = std::max(largest, std::abs(d));
                }
            }
        EXPECT_LE(total / (4.0 * got.width() * got.height()), 1.5);
        EXPECT_LE(largest, 24);
    }
    EXPECT_EQ(PictureShrinker::copyBytesPerPixel(QImage::Format_ARGB32), 0);
    EXPECT_EQ(PictureShrinker::copyBytesPerPixel(QImage::Format_Indexed8), 4) << "reckoned where it is still made";
}
