// A video check is let go of right after it answers, as the picker does,
// while the media library's decoder may still be calling its player back:
// run many times in several processes at once (a busy machine), no process
// may crash. The child is this same program running the disabled test below.
#include "VideoFileCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kProcesses = 8;
constexpr int kChecksEach = 24;

} // namespace

TEST(VideoCheckTeardownChild, DISABLED_Run)
{
    const char *const movies[] = {"video/help-clip.webm", "video/site-walk.mp4", "video/site-walk-recorded.mkv"};
    for (int i = 0; i < kChecksEach; ++i) {
        QFile file(QDir(QStringLiteral(PELORA_FIXTURES_DIR)).filePath(QLatin1String(movies[i % 3])));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString base64 = QString::fromLatin1(file.readAll().toBase64());
        QObject picker;
        std::optional<std::optional<QString>> answer;
        VideoFileCheck::check(base64, &picker, [&answer](const std::optional<QString> &refusal) { answer = refusal; });
        ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 30000));
        EXPECT_EQ(*answer, std::nullopt) << answer->value_or(QString()).toStdString();
    }
    // The last check goes on the next turn, as the others did.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(VideoCheckTeardown, AChecksPlayerLetGoOfWhileItsDecoderRunsCrashesNoProcess)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < kProcesses; ++i) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=VideoCheckTeardownChild.DISABLED_Run"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child->waitForStarted(10000));
        children.push_back(std::move(child));
    }
    int crashed = 0;
    for (const auto &child : children) {
        ASSERT_TRUE(child->waitForFinished(300000));
        const bool clean = child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0;
        crashed += child->exitStatus() == QProcess::CrashExit ? 1 : 0;
        EXPECT_TRUE(clean) << (child->exitStatus() == QProcess::CrashExit ? "crashed" : "failed") << ":\n"
                           << child->readAll().right(2000).toStdString();
    }
    EXPECT_EQ(crashed, 0) << "of " << kProcesses << " processes of " << kChecksEach << " checks each";
}
