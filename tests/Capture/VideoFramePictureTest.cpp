#include "VideoFramePicture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Format = QVideoFrameFormat::PixelFormat;

// A 640 x 360 picture in four upright bands: blue, red, green, white.
QImage bands()
{
    QImage picture(640, 360, QImage::Format_RGB32);
    QPainter p(&picture);
    p.fillRect(0, 0, 140, 360, QColor(30, 40, 200));
    p.fillRect(140, 0, 180, 360, QColor(210, 30, 40));
    p.fillRect(320, 0, 180, 360, QColor(40, 180, 60));
    p.fillRect(500, 0, 140, 360, QColor(235, 235, 235));
    return picture;
}

int lumaOf(QRgb c)
{
    return std::clamp((66 * qRed(c) + 129 * qGreen(c) + 25 * qBlue(c) + 128) / 256 + 16, 0, 255);
}
int uOf(QRgb c)
{
    return std::clamp((-38 * qRed(c) - 74 * qGreen(c) + 112 * qBlue(c) + 128) / 256 + 128, 0, 255);
}
int vOf(QRgb c)
{
    return std::clamp((112 * qRed(c) - 94 * qGreen(c) - 18 * qBlue(c) + 128) / 256 + 128, 0, 255);
}

// The picture as a camera would send it in that format (4:2:2 packed, or
// 4:2:0, or grey): BT.601 video range, each chroma sample taken from the
// first pixel it covers.
QVideoFrame cameraFrame(const QImage &picture, Format format)
{
    QVideoFrame frame(QVideoFrameFormat(picture.size(), format));
    frame.map(QVideoFrame::WriteOnly);
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = row[x];
            const bool chromaHere =
                x % 2 == 0 && (y % 2 == 0 || format == Format::Format_YUYV || format == Format::Format_UYVY);
            switch (format) {
            case Format::Format_YUYV:
            case Format::Format_UYVY: {
                uchar *pair = frame.bits(0) + y * frame.bytesPerLine(0) + (x / 2) * 4;
                const bool yFirst = format == Format::Format_YUYV;
                pair[(yFirst ? 0 : 1) + 2 * (x % 2)] = static_cast<uchar>(lumaOf(c));
                if (chromaHere) {
                    pair[yFirst ? 1 : 0] = static_cast<uchar>(uOf(c));
                    pair[yFirst ? 3 : 2] = static_cast<uchar>(vOf(c));
                }
                break;
            }
            default:
                frame.bits(0)[y * frame.bytesPerLine(0) + x] = static_cast<uchar>(lumaOf(c));
                if (!chromaHere || format == Format::Format_Y8)
                    break;
                if (format == Format::Format_NV12 || format == Format::Format_NV21) {
                    uchar *pair = frame.bits(1) + (y / 2) * frame.bytesPerLine(1) + x;
                    pair[format == Format::Format_NV12 ? 0 : 1] = static_cast<uchar>(uOf(c));
                    pair[format == Format::Format_NV12 ? 1 : 0] = static_cast<uchar>(vOf(c));
                } else {
                    const int uPlane = format == Format::Format_YV12 ? 2 : 1;
                    frame.bits(uPlane)[(y / 2) * frame.bytesPerLine(uPlane) + x / 2] = static_cast<uchar>(uOf(c));
                    frame.bits(3 - uPlane)[(y / 2) * frame.bytesPerLine(3 - uPlane) + x / 2] =
                        static_cast<uchar>(vOf(c));
                }
                break;
            }
        }
    }
    frame.unmap();
    return frame;
}

bool near(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string text(QRgb c)
{
    return QColor(c).name().toStdString();
}

} // namespace

// The camera picture the scanner draws: for each pixel format a camera
// sends, the colours Qt's own conversion gives, and only the middle of a
// wide frame in a square view (the bands at the sides are cut off).
TEST(VideoFramePictureTest, AFrameCoversTheViewInTheColoursQtReadsFromIt)
{
    const QImage picture = bands();
    for (const Format format :
         {Format::Format_YUYV, Format::Format_UYVY, Format::Format_NV12, Format::Format_NV21, Format::Format_YUV420P,
          Format::Format_YV12, Format::Format_Y8, Format::Format_XRGB8888}) {
        SCOPED_TRACE(QVideoFrameFormat::pixelFormatToString(format).toStdString());
        QVideoFrame frame = format == Format::Format_XRGB8888 ? QVideoFrame() : cameraFrame(picture, format);
        if (format == Format::Format_XRGB8888) {
            // RGB frames take Qt's own conversion; whatever the byte order, the view shows what Qt reads.
            frame = QVideoFrame(QVideoFrameFormat(picture.size(), format));
            frame.map(QVideoFrame::WriteOnly);
            for (int y = 0; y < picture.height(); ++y)
                std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), picture.constScanLine(y), 640 * 4);
            frame.unmap();
        }
        const QImage qtReads = frame.toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(qtReads.isNull());

        const QImage shown = VideoFramePicture::covering(frame, QSize(200, 200));
        ASSERT_EQ(shown.size(), QSize(200, 200));
        // The square view shows frame columns 140 to 500: red, then green.
        const struct {
            QPoint view;
            QPoint frame;
        } points[] = {
            {{5, 100}, {150, 180}}, {{95, 30}, {310, 60}}, {{105, 170}, {330, 300}}, {{195, 100}, {490, 180}}};
        for (const auto &point : points) {
            const QRgb got = shown.pixel(point.view);
            const QRgb want = qtReads.pixel(point.frame);
            EXPECT_TRUE(near(got, want)) << "at " << point.view.x() << "," << point.view.y() << ": " << text(got)
                                         << ", Qt reads " << text(want);
        }
        // Nothing of the blue or the white bands.
        for (int y = 0; y < 200; y += 20) {
            for (int x : {0, 199}) {
                const QRgb got = shown.pixel(x, y);
                EXPECT_FALSE(near(got, qtReads.pixel(70, 180), 20)) << "blue at " << x << "," << y;
                EXPECT_FALSE(near(got, qtReads.pixel(570, 180), 20)) << "white at " << x << "," << y;
            }
        }
    }
}

// A tall view shows the frame's full height, and its middle columns.
TEST(VideoFramePictureTest, ATallViewShowsTheFullHeightAndTheMiddleColumns)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter p(&picture);
        p.fillRect(0, 100, 320, 40, Qt::white); // a stripe across
        p.fillRect(0, 0, 100, 240, Qt::white);  // and the left side, cut off
    }
    const QImage shown = VideoFramePicture::covering(cameraFrame(picture, Format::Format_NV12), QSize(100, 300));
    ASSERT_EQ(shown.size(), QSize(100, 300));
    // Columns 120 to 200 of the frame, all 240 rows at 1.25: the stripe is view rows 125 to 175.
    EXPECT_GT(qGray(shown.pixel(50, 150)), 200);
    for (const QPoint dark : {QPoint(50, 30), QPoint(50, 270), QPoint(0, 50), QPoint(99, 250)})
        EXPECT_LT(qGray(shown.pixel(dark)), 40) << dark.x() << "," << dark.y();
}

// Qt 6.4 lays a YUV422P frame out with chroma rows of a quarter of the
// width, too short for the format: its picture is the luminance alone, and
// nothing is read past the planes' ends.
TEST(VideoFramePictureTest, AFrameWithTooLittleChromaShowsGrey)
{
    QVideoFrame frame(QVideoFrameFormat(QSize(64, 32), Format::Format_YUV422P));
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    ASSERT_LT(frame.mappedBytes(1), 32 * 32) << "Qt now makes room for 4:2:2 chroma";
    std::memset(frame.bits(0), 180, static_cast<size_t>(frame.mappedBytes(0)));
    for (int plane = 1; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), 40, static_cast<size_t>(frame.mappedBytes(plane)));
    frame.unmap();
    const QImage shown = VideoFramePicture::covering(frame, QSize(32, 16));
    ASSERT_EQ(shown.size(), QSize(32, 16));
    EXPECT_EQ(shown.pixel(31, 15), qRgb(180, 180, 180));
}

TEST(VideoFramePictureTest, NoFrameOrNoSizeGivesNoPicture)
{
    EXPECT_TRUE(VideoFramePicture::covering(QVideoFrame(), QSize(10, 10)).isNull());
    EXPECT_TRUE(VideoFramePicture::covering(cameraFrame(bands(), Format::Format_NV12), QSize()).isNull());
}
