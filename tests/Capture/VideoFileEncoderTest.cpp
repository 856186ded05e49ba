/*
 * Writes files of chosen sizes into a temp folder and runs VideoFileEncoder::encode on them with a
 * byte limit. A file at or under the limit must come back as one standard Base64 text. A file over
 * the limit must give TooLarge with its real size, and an empty file, a missing file or a folder
 * must give Unreadable. The sizes sit around the read piece, to catch errors where pieces are
 * joined, and around the limit. In every case the source file must still exist afterwards.
 */
#include "VideoFileEncoder.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

struct EncodeCase {
    const char *name;
    qint64 size;
    qint64 limit;
    VideoFileEncoder::Outcome outcome;
};

class VideoFileEncoderTest : public ::testing::TestWithParam<EncodeCase> {
protected:
    TempRoot root;
};

// 3 × 256 × 1024 = 786432 bytes, a multiple of 3, so each full piece encodes to Base64 with no
// padding. The cases at piece - 1, piece and piece + 1 check that the pieces join into one text.
constexpr qint64 piece = 3 * 256 * 1024; // what the encoder reads at a time

} // namespace

TEST_P(VideoFileEncoderTest, EncodesWholeFilesWithinTheLimitExactly)
{
    const EncodeCase &c = GetParam();
    QByteArray bytes(c.size, Qt::Uninitialized);
    for (qint64 i = 0; i < c.size; ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) % 256);
    const QString path = QDir(root.path()).filePath(QStringLiteral("clip.mov"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const VideoFileEncoder::Result result = VideoFileEncoder::encode(path, c.limit);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.base64.has_value(), c.outcome == VideoFileEncoder::Outcome::Encoded);
    if (result.base64) {
        EXPECT_EQ(result.base64->toLatin1(), bytes.toBase64()) << "one standard Base64 text, no line breaks";
    }
    if (c.outcome == VideoFileEncoder::Outcome::TooLarge) {
        EXPECT_EQ(result.fileSize, c.size);
    }
    EXPECT_TRUE(QFile::exists(path));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, VideoFileEncoderTest,
    ::testing::Values(EncodeCase{"OneByte", 1, 100, VideoFileEncoder::Outcome::Encoded},
                      EncodeCase{"TwoBytes", 2, 100, VideoFileEncoder::Outcome::Encoded},
                      EncodeCase{"OnePieceLessOne", piece - 1, piece * 4, VideoFileEncoder::Outcome::Encoded},
                      EncodeCase{"OnePiece", piece, piece * 4, VideoFileEncoder::Outcome::Encoded},
                      EncodeCase{"OnePieceAndOne", piece + 1, piece * 4, VideoFileEncoder::Outcome::Encoded},
                      EncodeCase{"ThreePiecesAndTwo", 3 * piece + 2, piece * 4, VideoFileEncoder::Outcome::Encoded},
                      EncodeCase{"AtTheLimit", 1000, 1000, VideoFileEncoder::Outcome::Encoded},
                      EncodeCase{"OverTheLimit", 1001, 1000, VideoFileEncoder::Outcome::TooLarge},
                      EncodeCase{"Empty", 0, 100, VideoFileEncoder::Outcome::Unreadable}),
    [](const ::testing::TestParamInfo<EncodeCase> &info) { return std::string(info.param.name); });

TEST(VideoFileEncoder, AMissingFileOrAFolderIsUnreadableWithAReason)
{
    TempRoot root;
    // Both a path that does not exist and the temp folder itself must be Unreadable, with a
    // non-empty error.
    for (const QString &path : {QDir(root.path()).filePath(QStringLiteral("none.mp4")), root.path()}) {
        const VideoFileEncoder::Result result = VideoFileEncoder::encode(path, 1000);
        EXPECT_EQ(result.outcome, VideoFileEncoder::Outcome::Unreadable);
        EXPECT_FALSE(result.base64.has_value());
        EXPECT_FALSE(result.error.isEmpty());
    }
}
