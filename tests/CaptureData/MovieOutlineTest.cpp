// A picked movie's outline, read before the media library is asked: every
// container the video picker offers, whole (also with bytes after its end)
// and cut short at many places; still pictures named as movies; outlines
// crafted to be long.
#include "MovieOutline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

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
        {QByteArray("P6\n64 48\n255\n"), "PPM"},
        {QByteArray("P5 64 48 255\n"), "PPM"},
        {QByteArray("\0\0\0\x0CjP  \r\n\x87\n\0\0\0\x14" "ftypjp2 \0\0\0\0jp2 ", 32), "JPEG 2000"},
        {QByteArray("\xFF\x4F\xFF\x51\0\x2F\0\0", 8), "JPEG 2000"},
        {QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\">"), "SVG"},
        {QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Drawn by hand -->\n"
                    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\">"),
         "SVG"},
    };
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.kind.toStdString());
        EXPECT_EQ(refusal(picture.head + QByteArray(200, '\x11')),
                  QStringLiteral("it is %1 %2 picture, not a movie")
                      .arg(picture.kind == "SVG" ? "an" : "a", picture.kind));
    }
}

// The picker offers MP4, MOV, M4V, 3GP, AVI, MKV and WebM: a file that
// starts as none of them is no movie the row keeps, whatever the media
// library would make of it.
TEST(MovieOutline, AFileOfNoOfferedContainerIsNoMovie)
{
    const QByteArray files[] = {
        "Site visit notes: north wall cracked, photos to follow.\n",
        QByteArray::fromHex("474000100000b00d0001c100000001f0002ab104b2") + QByteArray(167, '\xFF'), // MPEG-TS
        QByteArray("FLV\x01\x05\0\0\0\x09\0\0\0\0", 13),
        QByteArray("OggS\0\x02", 6) + QByteArray(22, '\0'),
        QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c"), // ASF
        QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16),
        QByteArray("<?xml version=\"1.0\"?><note>not a picture</note>"),
        QByteArray(64, '\0'),
    };
    for (const QByteArray &file : files) {
        SCOPED_TRACE(file.left(16).toHex().toStdString());
        EXPECT_EQ(refusal(file + QByteArray(200, '\x11')),
                  QStringLiteral("it is not an MP4, MOV, M4V, 3GP, AVI, MKV or WebM movie"));
    }
}

namespace {

QByteArray box(const char *type, const QByteArray &body)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(8 + body.size()), out.data());
    return out + type + body;
}

QByteArray bigEndian32(std::initializer_list<quint32> values)
{
    QByteArray out;
    for (const quint32 value : values) {
        char bytes[4];
        qToBigEndian(value, bytes);
        out.append(bytes, 4);
    }
    return out;
}

// An MP4 of one track, its index first: chunks of `perChunk` samples each
// of the sizes given (all of `constantSize` when that is not 0), the offsets
// `offsetBytes` wide, then its frames, in a box whose size is left open.
QByteArray indexFirstMovie(const std::vector<quint32> &sizes, quint32 perChunk, quint32 constantSize, int offsetBytes)
{
    const auto tables = [&](quint32 firstOffset) {
        std::vector<quint64> offsets;
        quint64 at = firstOffset;
        for (size_t i = 0; i < sizes.size(); i += perChunk) {
            offsets.push_back(at);
            for (size_t j = i; j < std::min(sizes.size(), i + perChunk); ++j)
                at += constantSize ? constantSize : sizes[j];
        }
        QByteArray chunkOffsets = bigEndian32({0, quint32(offsets.size())});
        for (const quint64 offset : offsets)
            chunkOffsets += offsetBytes == 8 ? bigEndian32({quint32(offset >> 32), quint32(offset)})
                                             : bigEndian32({quint32(offset)});
        QByteArray sampleSizes = bigEndian32({0, constantSize, quint32(sizes.size())});
        if (!constantSize)
            for (const quint32 size : sizes)
                sampleSizes += bigEndian32({size});
        const QByteArray stbl =
            box("stsc", bigEndian32({0, 1, 1, perChunk, 1})) + box("stsz", sampleSizes) +
            box(offsetBytes == 8 ? "co64" : "stco", chunkOffsets);
        return box("moov", box("trak", box("mdia", box("minf", box("stbl", stbl)))));
    };
    const QByteArray ftyp = box("ftyp", QByteArray("isom") + bigEndian32({0x200}) + "isommp41");
    const qsizetype moovSize = tables(0).size();
    quint64 frames = 0;
    for (const quint32 size : sizes)
        frames += constantSize ? constantSize : size;
    // Its frames' box open-ended (size 0: up to the end of the file), as a
    // recorder that cannot go back to fill in its size writes it.
    QByteArray mdat = box("mdat", QByteArray(qsizetype(frames), '\x5A'));
    mdat.replace(0, 4, QByteArray(4, '\0'));
    return ftyp + tables(quint32(ftyp.size() + moovSize + 8)) + mdat;
}

} // namespace

// A movie whose index comes first and whose frames' box runs to the end of
// the file has whole boxes however it is cut within its frames: where its
// last chunk ends, every sample of it counted, tells the cut. A last chunk
// of several samples, of one size for all or a size each.
TEST(MovieOutline, AMovieCutWithinItsLastChunkIsRefused)
{
    const std::vector<quint32> sizes = {400, 90, 120, 800, 60, 75};
    const struct {
        const char *name;
        QByteArray movie;
        std::vector<quint32> lastChunk; // its samples' sizes
    } movies[] = {
        {"a size each", indexFirstMovie(sizes, 3, 0, 4), {800, 60, 75}},
        {"one size for all", indexFirstMovie(sizes, 3, 100, 4), {100, 100, 100}},
        {"a size each, 64-bit offsets", indexFirstMovie(sizes, 3, 0, 8), {800, 60, 75}},
        {"one chunk", indexFirstMovie(sizes, 6, 0, 4), {400, 90, 120, 800, 60, 75}},
    };
    for (const auto &m : movies) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(refusal(m.movie), std::nullopt) << said(refusal(m.movie));
        // Its last byte gone, its last sample, all but its first sample.
        const qsizetype end = m.movie.size();
        qsizetype afterFirst = 0;
        for (size_t i = 1; i < m.lastChunk.size(); ++i)
            afterFirst += m.lastChunk[i];
        for (const qsizetype missing : {qsizetype(1), qsizetype(m.lastChunk.back()), afterFirst}) {
            SCOPED_TRACE(std::to_string(missing) + " bytes missing");
            EXPECT_EQ(refusal(m.movie.left(end - missing)), QStringLiteral("it is cut short, the rest of the movie missing"));
        }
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
