// Pictures as people pick them: phone photos far larger than any use needs,
// the phone's HEIC, and files that are no pictures at all or no files.
#include "PictureFileReader.h"

#include "HeicFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Red on the left, blue on the right: a turn or a mirror shows.
QImage halves(QSize size)
{
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    return picture;
}

QByteArray encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, 90);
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

// A 48 megapixel phone photo as JPEG, made once.
const QByteArray &photo48MP()
{
    static const QByteArray bytes = encoded(halves(QSize(8000, 6000)), "JPG");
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
    const Case cases[] = {
        {"a 48 MP photo as a page", photo48MP(), 2500, QSize(2500, 1875), Qt::Horizontal, nullptr},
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
