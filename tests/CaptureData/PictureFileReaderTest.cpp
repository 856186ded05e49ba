// Pictures as people pick them: phone photos far larger than any use needs,
// the phone's HEIC, and files that are no pictures at all or no files.
#include "PictureFileReader.h"

#include "EncodedPicture.h"
#include "HeicFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

namespace {

// Red on the left, blue on the right: a turn or a mirror shows.
QImage halves(QSize size)
{
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    return picture;
}

QByteArray encoded(const QImage &picture, const char *format, bool progressive = false)
{
    return encodedPicture(picture, format, progressive, 90);
}

// The JPEG with its turn in an EXIF block (orientation 6: the camera was
// held a quarter turn clockwise), as phones write it.
QByteArray withExifTurn(const QByteArray &jpeg)
{
    QByteArray exif("Exif\0\0II*\0", 10);
    const char ifd[] = {8, 0, 0, 0,                   // the first directory, 8 bytes in
                        1, 0,                         // one entry:
                        0x12, 0x01, 3, 0, 1, 0, 0, 0, // orientation, a short
                        6, 0, 0, 0,                   // turned a quarter clockwise
                        0, 0, 0, 0};                  // no next directory
    exif.append(ifd, sizeof ifd);
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF)).append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The JPEG's frame header made to claim another size (no pixels change):
// what the memory check reckons from before anything is decoded.
QByteArray claimingSize(QByteArray jpeg, int width, int height)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar marker = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            qToBigEndian<quint16>(quint16(height), jpeg.data() + i + 5);
            qToBigEndian<quint16>(quint16(width), jpeg.data() + i + 7);
            break;
        }
    }
    return jpeg;
}

// A CMYK JPEG as print shops keep pictures: inverted ink values, as Adobe
// writes them, so that red is full cyan light and no black.
QByteArray cmykJpeg(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(rgb.width()) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uchar *from = rgb.constScanLine(int(cinfo.next_scanline));
        for (int x = 0; x < rgb.width(); ++x) {
            row[size_t(x) * 4] = from[x * 3];
            row[size_t(x) * 4 + 1] = from[x * 3 + 1];
            row[size_t(x) * 4 + 2] = from[x * 3 + 2];
            row[size_t(x) * 4 + 3] = 255;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// A BMP header that claims a size (no pixels follow): what the size check
// sees before anything is decoded.
QByteArray bmpClaiming(qint32 width, qint32 height)
{
    QByteArray bytes(54, '\0');
    char *d = bytes.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(width, d + 18);
    qToLittleEndian<qint32>(height, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(24, d + 28);
    return bytes;
}

// A 48 megapixel phone photo as JPEG, made once; progressive too, as some
// phones and most web pictures are.
const QByteArray &photo48MP()
{
    static const QByteArray bytes = encoded(halves(QSize(8000, 6000)), "JPG");
    return bytes;
}

const QByteArray &progressivePhoto48MP()
{
    static const QByteArray bytes = encoded(halves(QSize(8000, 6000)), "JPG", true);
    return bytes;
}

bool redThenBlue(const QImage &picture, Qt::Orientation along)
{
    const QPoint first = along == Qt::Horizontal ? QPoint(picture.width() / 4, picture.height() / 2)
                                                 : QPoint(picture.width() / 2, picture.height() / 4);
    const QPoint second = along == Qt::Horizontal ? QPoint(picture.width() * 3 / 4, picture.height() / 2)
                                                  : QPoint(picture.width() / 2, picture.height() * 3 / 4);
    const QColor a = picture.pixelColor(first), b = picture.pixelColor(second);
    return a.red() > 200 && a.blue() < 60 && b.blue() > 200 && b.red() < 60;
}

} // namespace

TEST(PictureFileReader, APictureIsReadAtTheSizeItsUseNeedsOrRefusedWithTheReason)
{
    const QByteArray heic = heicfiles::encode(halves(QSize(640, 480)));
    const QByteArray heicTurned = heicfiles::encode(halves(QSize(640, 480)), 80, heif_orientation_rotate_90_cw);
    ASSERT_FALSE(heic.isEmpty()) << "libheif has no HEVC encoder here";
    struct Case {
        const char *name;
        QByteArray bytes;
        int longestSide;
        QSize size;                // read at this size; empty: refused
        Qt::Orientation halvesRun; // red, then blue
        const char *failure;
    };
    const QByteArray small = encoded(halves(QSize(640, 480)), "JPG");
    const QByteArray smallProgressive = encoded(halves(QSize(640, 480)), "JPG", true);
    QImage inDisplayP3 = halves(QSize(64, 48));
    inDisplayP3.setColorSpace(QColorSpace::DisplayP3);
    const Case cases[] = {
        {"a 48 MP photo as a page", photo48MP(), 2500, QSize(2500, 1875), Qt::Horizontal, nullptr},
        // All its coefficients held at once: 144 MB.
        {"a progressive 48 MP photo as a logo", progressivePhoto48MP(), 600, QSize(600, 450), Qt::Horizontal, nullptr},
        {"a JPEG turned by its EXIF block", withExifTurn(small), 4096, QSize(480, 640), Qt::Vertical, nullptr},
        {"a CMYK JPEG", cmykJpeg(halves(QSize(64, 48))), 4096, QSize(64, 48), Qt::Horizontal, nullptr},
        {"a JPEG in Display P3", encoded(inDisplayP3, "JPG"), 4096, QSize(64, 48), Qt::Horizontal, nullptr},
        // Qt's reader hands these over with the rest grey.
        {"a JPEG cut short", small.left(small.size() * 6 / 10), 4096, QSize(), Qt::Horizontal, "is damaged"},
        {"a progressive JPEG cut short", smallProgressive.left(smallProgressive.size() * 6 / 10), 4096, QSize(),
         Qt::Horizontal, "is damaged"},
        // 150 MP, within the pixels allowed: its coefficients alone take
        // 450 MB.
        {"a progressive JPEG too large to decode", claimingSize(smallProgressive, 15000, 10000), 600, QSize(),
         Qt::Horizontal, "MB to decode"},
        {"a 48 MP photo as a logo", photo48MP(), 600, QSize(600, 450), Qt::Horizontal, nullptr},
        {"a small PNG is never made larger", encoded(halves(QSize(30, 20)), "PNG"), 600, QSize(30, 20), Qt::Horizontal,
         nullptr},
        {"HEIC", heic, 320, QSize(320, 240), Qt::Horizontal, nullptr},
        {"HEIC turned in its container", heicTurned, 4096, QSize(480, 640), Qt::Vertical, nullptr},
        {"beyond the largest phone photo", bmpClaiming(16000, 16000), 4096, QSize(), Qt::Horizontal, "too large"},
        {"a BMP too large to decode whole", bmpClaiming(9000, 6000), 4096, QSize(), Qt::Horizontal, "too large"},
        {"no picture", "just some notes", 4096, QSize(), Qt::Horizontal, "holds no picture"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PictureFileReader::Result read = PictureFileReader::decode(c.bytes, QStringLiteral("IMG_0001"), c.longestSide);
        if (c.failure) {
            EXPECT_TRUE(read.picture.isNull());
            EXPECT_TRUE(read.failure.contains(c.failure)) << read.failure.toStdString();
            EXPECT_TRUE(read.failure.contains("IMG_0001")) << "the message names the file";
            continue;
        }
        ASSERT_FALSE(read.picture.isNull()) << read.failure.toStdString();
        EXPECT_TRUE(read.failure.isEmpty());
        EXPECT_EQ(read.picture.size(), c.size);
        EXPECT_TRUE(redThenBlue(read.picture, c.halvesRun)) << "upright, and not mirrored";
    }
    EXPECT_EQ(PictureFileReader::decode(encoded(inDisplayP3, "JPG"), QStringLiteral("IMG_0001"), 4096).picture.colorSpace(),
              QColorSpace(QColorSpace::DisplayP3))
        << "its colour profile kept";
}

// The pixels as the format's own library gives them at full size (Qt's
// readers, libheif's RGB), against what the reader makes of them: its own
// decoders, and a HEIC's YCbCr turned into RGB by the reader itself.
TEST(PictureFileReader, ThePicturesColoursAreThoseItsFormatsLibraryGives)
{
    QImage photo(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(40 + x * 200 / 320, 220 - y * 180 / 240, (x * y / 40) % 256));
    const QByteArray heic = heicfiles::encode(photo, 90);
    ASSERT_FALSE(heic.isEmpty()) << "libheif has no HEVC encoder here";
    const auto heifRgb = [&heic] {
        heif_context *context = heif_context_alloc();
        heif_context_read_from_memory_without_copy(context, heic.constData(), size_t(heic.size()), nullptr);
        heif_image_handle *handle = nullptr;
        heif_context_get_primary_image_handle(context, &handle);
        heif_image *image = nullptr;
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr);
        int stride = 0;
        const uint8_t *pixels = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        const QImage copy = QImage(pixels, heif_image_get_width(image, heif_channel_interleaved),
                                   heif_image_get_height(image, heif_channel_interleaved), stride, QImage::Format_RGB888)
                                .copy();
        heif_image_release(image);
        heif_image_handle_release(handle);
        heif_context_free(context);
        return copy;
    };
    const struct {
        const char *name;
        QByteArray bytes;
        QImage expected;
    } cases[] = {
        {"JPEG", encoded(photo, "JPG"), QImage::fromData(encoded(photo, "JPG"), "JPG")},
        {"progressive JPEG", encoded(photo, "JPG", true), QImage::fromData(encoded(photo, "JPG", true), "JPG")},
        {"PNG", encoded(photo, "PNG"), photo},
        {"HEIC", heic, heifRgb()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage read = PictureFileReader::decode(c.bytes, QStringLiteral("picture"), 4096).picture;
        ASSERT_EQ(read.size(), c.expected.size());
        double total = 0;
        int largest = 0;
        for (int y = 0; y < read.height(); ++y)
            for (int x = 0; x < read.width(); ++x) {
                const QRgb a = read.pixel(x, y), b = c.expected.pixel(x, y);
                for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                    total += std::abs(d);
                    largest = std::max(largest, std::abs(d));
                }
            }
        EXPECT_LE(total / (3.0 * read.width() * read.height()), 1.0);
        EXPECT_LE(largest, 16);
    }
}

// A page scanned at 600 dpi is kept grey, one byte a pixel, as it is decoded:
// 34 MB, where 32 bits a pixel would be 135 MB and beyond Qt's bound.
TEST(PictureFileReader, AGreyScanIsReadInItsOwnFormat)
{
    QImage scan(5100, 6600, QImage::Format_Grayscale8);
    scan.fill(250);
    QPainter(&scan).fillRect(QRect(600, 600, 3900, 300), Qt::black);
    const PictureFileReader::Result read =
        PictureFileReader::decode(encoded(scan, "PNG"), QStringLiteral("scan.png"), 4096);
    ASSERT_FALSE(read.picture.isNull()) << read.failure.toStdString();
    EXPECT_EQ(read.picture.size(), QSize(5100, 6600).scaled(4096, 4096, Qt::KeepAspectRatio));
    EXPECT_EQ(read.picture.format(), QImage::Format_Grayscale8);
    const double scale = 4096.0 / 6600;
    EXPECT_LT(qGray(read.picture.pixel(int(1000 * scale), int(750 * scale))), 20) << "the bar is there";
    EXPECT_GT(qGray(read.picture.pixel(int(1000 * scale), int(3000 * scale))), 240);
}

TEST(PictureFileReader, OnlyARegularFileOfBoundedSizeIsOpenedAndAPipeNeverHoldsItUp)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("photo.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = folder.filePath(QStringLiteral("huge.jpg"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(PictureFileReader::maximumFileBytes + 1)); // sparse: nothing is written
    }
    const QString photo = folder.filePath(QStringLiteral("photo48.jpg"));
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(photo48MP());
    }
    const struct {
        QString path;
        QSize size;
        const char *failure;
    } cases[] = {
        {pipe, QSize(), "not a picture file"},
        {folder.path(), QSize(), "not a picture file"},
        {huge, QSize(), "too large"},
        {folder.filePath(QStringLiteral("gone.jpg")), QSize(), "could not be opened"},
        {photo, QSize(4096, 3072), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        auto reading = std::async(std::launch::async, [&c] { return PictureFileReader::read(c.path, 4096); });
        if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Stuck opening the pipe: a writer lets it go, so the test ends.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            ADD_FAILURE() << "the read waits on the file";
            reading.wait();
            continue;
        }
        const PictureFileReader::Result read = reading.get();
        if (c.failure) {
            EXPECT_TRUE(read.picture.isNull());
            EXPECT_TRUE(read.failure.contains(c.failure)) << read.failure.toStdString();
        } else {
            EXPECT_EQ(read.picture.size(), c.size) << read.failure.toStdString();
        }
    }
}
