// A picked movie's outline, read before the media library is asked: every
// container the video picker offers, whole (also with bytes after its end)
// and cut short at many places; still pictures named as movies; outlines
// crafted to be long.
#include "MovieOutline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <atomic>
#include <optional>

namespace {

QByteArray fixture(const char *name)
{
    QFile file(QDir(QStringLiteral(PELORA_FIXTURES_DIR "/video")).filePath(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

std::optional<QString> refusal(const QByteArray &bytes)
{
    const std::atomic<bool> stop(false);
    return MovieOutline::refusal(QString::fromLatin1(bytes.toBase64()), stop);
}

std::string said(const std::optional<QString> &answer)
{
    return answer ? answer->toStdString() : std::string("(taken)");
}

// One movie of each container the picker offers, from ffmpeg and GStreamer:
// index last and first, QuickTime, 3GPP, AVI, WebM, and a Matroska file
// written as it was recorded (no sizes for its segment and clusters).
const char *const movies[] = {"site-walk.mp4", "site-walk-index-first.mp4", "site-walk.mov", "site-walk.3gp",
                              "site-walk.avi", "help-clip.webm",            "site-walk-recorded.mkv"};

} // namespace

TEST(MovieOutline, AMovieOfEveryContainerIsWholeAlsoWithBytesAfterItsEnd)
{
    for (const char *name : movies) {
        SCOPED_TRACE(name);
        const QByteArray movie = fixture(name);
        ASSERT_FALSE(movie.isEmpty());
        EXPECT_EQ(refusal(movie), std::nullopt) << said(refusal(movie));
        // What programs and copies leave after a movie's end: no box,
        // chunk or element of it.
        const QByteArray after[] = {"abc", "exported by app\n", QByteArray(7, '\0'), QByteArray(64, '\0'),
                                    QByteArray(4096, '\xA5')};
        for (const QByteArray &bytes : after) {
            SCOPED_TRACE(bytes.left(16).toStdString());
            EXPECT_EQ(refusal(movie + bytes), std::nullopt) << said(refusal(movie + bytes));
        }
    }
}

TEST(MovieOutline, AMovieCutShortAnywhereIsRefused)
{
    for (const char *name : movies) {
        const QByteArray movie = fixture(name);
        QList<qsizetype> lengths;
        for (int percent = 5; percent < 100; percent += 5)
            lengths << movie.size() * percent / 100;
        for (int missing = 1; missing <= 100; ++missing)
            lengths << movie.size() - missing;
        // Where an MP4's boxes meet: its boxes whole, its frames or its
        // index gone.
        if (movie.mid(4, 4) == "ftyp") {
            for (qsizetype at = 0; at + 8 <= movie.size();) {
                at += qsizetype(qFromBigEndian<quint32>(movie.constData() + at));
                if (at < movie.size())
                    lengths << at << at + 8;
            }
        }
        for (const qsizetype length : lengths) {
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(length) + " of " +
                         std::to_string(movie.size()));
            const std::optional<QString> answer = refusal(movie.left(length));
            ASSERT_TRUE(answer.has_value());
            EXPECT_TRUE(answer->contains(QStringLiteral("cut short")) || answer->contains(QStringLiteral("no movie")))
                << answer->toStdString();
        }
    }
}

// A box, chunk or element the movie declares is the movie's even where bytes
// come after it; cut, it is refused however few bytes it misses.
TEST(MovieOutline, ALastBoxRunningPastTheEndIsACutNotBytesAfterTheMovie)
{
    QByteArray mp4 = fixture("site-walk.mp4");
    const QByteArray box = QByteArray::fromHex("000000107564746100000000") + "ab"; // udta of 16, 14 there
    EXPECT_EQ(refusal(mp4 + box), QStringLiteral("it is cut short, the rest of the movie missing"));
    const QByteArray avi = fixture("site-walk.avi");
    EXPECT_EQ(refusal(avi + "RIFF" + QByteArray::fromHex("00100000") + "AVIX"),
              QStringLiteral("it is cut short, the rest of the movie missing"));
    const QByteArray webm = fixture("help-clip.webm");
    EXPECT_EQ(refusal(webm + QByteArray::fromHex("18538067") + QByteArray::fromHex("8a") + "abc"),
              QStringLiteral("it is cut short, the rest of the movie missing"));
}

TEST(MovieOutline, AStillPictureIsNoMovieWhateverItIsCalled)
{
    const struct {
        QByteArray head;
        QString kind;
    } pictures[] = {
        {QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "PNG"},
        {QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11), "JPEG"},
        {QByteArray("GIF89a\x01\0\x01\0", 10), "GIF"},
        {QByteArray("GIF87a\x01\0\x01\0", 10), "GIF"},
        {QByteArray("II*\0\x08\0\0\0", 8), "TIFF"},
        {QByteArray("MM\0*\0\0\0\x08", 8), "TIFF"},
        {QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16), "WebP"},
        {QByteArray("BM\x3E\0\0\0\0\0\0\0\x3E\0\0\0\x28\0\0\0", 18), "BMP"},
        {QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24), "HEIF"},
    };
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.kind.toStdString());
        EXPECT_EQ(refusal(picture.head + QByteArray(200, '\x11')),
                  QStringLiteral("it is a %1 picture, not a movie").arg(picture.kind));
    }
}

// Outlines of millions of empty elements or boxes, and nothing else: no
// movie. Each is read to its end through a window of a few kilobytes.
TEST(MovieOutline, AnOutlineOfEmptyElementsHoldsNoMovie)
{
    QByteArray webm("\x1A\x45\xDF\xA3\x80");
    webm.append(QByteArray(1024 * 1024, '\0'));
    for (qsizetype i = 5; i + 1 < webm.size(); i += 2) {
        webm[i] = '\xEC';
        webm[i + 1] = '\x80';
    }
    EXPECT_EQ(refusal(webm), QStringLiteral("it holds no movie"));

    QByteArray mp4 = QByteArray::fromHex("0000001466747970") + "isom" + QByteArray(8, '\0');
    while (mp4.size() < 1024 * 1024)
        mp4.append(QByteArray::fromHex("0000000866726565"));
    EXPECT_EQ(refusal(mp4), QStringLiteral("it holds no movie"));
}

// The check's time runs out: the walk says nothing more, whatever it reads.
TEST(MovieOutline, AWalkToldToStopSaysNothing)
{
    const QByteArray movie = fixture("site-walk.avi");
    const std::atomic<bool> stop(true);
    EXPECT_EQ(MovieOutline::refusal(QString::fromLatin1(movie.left(movie.size() / 2).toBase64()), stop), std::nullopt);
    EXPECT_EQ(MovieOutline::refusal(QString::fromLatin1(QByteArray("\x89PNG\r\n\x1A\n").toBase64()), stop),
              std::nullopt);
}
