#include "RegularFileReader.h"
#include "PipeWatchdog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

// What the one bounded reader gives back for each kind of item, and how it
// says why it refused: at once, and never more than the limit.
TEST(RegularFileReader, ReadsOnlyARegularFileWithinTheLimitAndSaysWhyNot)
{
    QTemporaryDir dir;
    const QString fits = dir.filePath("fits.json");
    writeFile(fits, QByteArray(100, 'a'));
    const QString over = dir.filePath("over.json");
    writeFile(over, QByteArray(101, 'a'));
    const QString pipe = dir.filePath("pipe.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.json");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString linked = dir.filePath("linked.json");
    ASSERT_TRUE(QFile::link(fits, linked));
    const QString folder = dir.filePath("folder.json");
    ASSERT_TRUE(QDir().mkdir(folder));

    using P = RegularFileReader::Problem;
    using L = RegularFileReader::Links;
    const struct Case {
        const char *label;
        QString path;
        L links;
        qint64 limit;
        std::optional<qsizetype> bytes; // read; else the failure below
        P problem;
        const char *reason;
    } cases[] = {
        {"a file within the limit", fits, L::follow, 100, 100, {}, ""},
        {"a file one byte over", over, L::follow, 100, {}, P::tooLarge, "it is larger than the 100 bytes"},
        {"a named pipe", pipe, L::follow, 100, {}, P::notRegularFile, "it is a named pipe, not a regular file"},
        {"a link to /dev/zero", zero, L::follow, 100, {}, P::notRegularFile, "it is a device, not a regular file"},
        {"a folder", folder, L::follow, 100, {}, P::notRegularFile, "it is a folder, not a regular file"},
        {"nothing", dir.filePath("none.json"), L::follow, 100, {}, P::cannotOpen, "it is not there"},
        {"a link to a file, followed", linked, L::follow, 100, 100, {}, ""},
        {"a link to a file, refused", linked, L::refuse, 100, {}, P::notRegularFile, "a symbolic link"},
        // Its size says 0; what it holds is counted while it is read.
        {"a file that holds more than its size says",
         "/proc/self/maps",
         L::follow,
         64,
         {},
         P::tooLarge,
         "larger than the 64 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        RegularFileReader::Failure failure{};
        std::optional<QByteArray> read;
        // A streaming reader is refused the same items before it reads; one
        // that holds more than its size says is its own to stop.
        const bool streams = !c.bytes && c.path != QLatin1String("/proc/self/maps");
        bool streamRefused = true;
        bool letGo = false;
        {
            // Both opens under the watch: one that waits on the pipe fails
            // the case instead of hanging the suite.
            PipeWatchdog watchdog({pipe}, QString::fromUtf8(c.label));
            read = RegularFileReader::read(c.path, c.limit, &failure, c.links);
            if (streams)
                streamRefused = RegularFileReader::open(c.path, c.limit, nullptr, c.links) == nullptr;
            letGo = watchdog.fired();
        }
        EXPECT_FALSE(letGo) << "a read waited on the pipe";
        EXPECT_TRUE(streamRefused);
        if (c.bytes) {
            ASSERT_TRUE(read.has_value()) << RegularFileReader::reason(failure, c.limit).toStdString();
            EXPECT_EQ(read->size(), *c.bytes);
            continue;
        }
        EXPECT_FALSE(read.has_value());
        EXPECT_EQ(failure.problem, c.problem);
        EXPECT_EQ(failure.link, c.links == L::refuse);
        EXPECT_EQ(failure.missing, c.problem == P::cannotOpen);
        EXPECT_TRUE(RegularFileReader::reason(failure, c.limit).contains(QLatin1String(c.reason)))
            << RegularFileReader::reason(failure, c.limit).toStdString();
    }
}
