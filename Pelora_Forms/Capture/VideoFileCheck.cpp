#include "VideoFileCheck.h"

#include "MainScheduler.h"
#include "MovieOutline.h"
#include "VideoProbeProtocol.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringView>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

struct VideoFileCheck::Shared {
    std::atomic<bool> stop{false};
    std::atomic<bool> opening{false}; // the outline is whole; the media library has it
};

namespace {

// Set as the application ends: every check's worker stops and kills its
// helper, so the thread pool's wait at exit is short.
std::atomic<bool> quitting{false};

// How long the worker waits at most for anything before it looks whether
// to stop.
constexpr int lookEveryMs = 20;
// The Base64 text handed to the helper a piece at a time (a multiple of 4).
constexpr qsizetype pieceChars = 4 * 256 * 1024;

qint64 decodedSize(const QString &base64)
{
    const qint64 padding = base64.endsWith(QStringLiteral("==")) ? 2 : base64.endsWith(QLatin1Char('=')) ? 1 : 0;
    return std::max<qint64>(0, base64.size() / 4 * 3 - padding);
}

const QString cannotOpen = QStringLiteral("the media library cannot open it");

QString notOpenedWithin(double seconds)
{
    return QStringLiteral("the media library did not open it within %1 seconds").arg(seconds);
}

// The media library's word on the movie, from the helper; none when it opened
// a video. Kills the helper once stop is set (gaveUp: nothing more to say).
std::optional<QString> openWithMediaLibrary(const QString &base64, const VideoFileCheck::Shared &shared, double seconds,
                                            bool &gaveUp)
{
    const auto stopped = [&shared] { return shared.stop.load() || quitting.load(); };
    const qint64 size = decodedSize(base64);
    if (size <= 0)
        return cannotOpen;
    QProcess helper;
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.setStandardErrorFile(QProcess::nullDevice());
    const int cpuSeconds = std::max(1, int(std::ceil(seconds)));
    helper.start(VideoFileCheck::helperPath(), {QString::number(size), QString::number(cpuSeconds)});
    if (!helper.waitForStarted())
        return QStringLiteral("the media library could not be started (%1)").arg(helper.errorString());
    // Past the check's own time by a margin, in case its clock is not the
    // wall's (a test's), the helper is given up even so.
    const QDeadlineTimer deadline(qint64(seconds * 1000) + 10000);
    const auto giveUp = [&]() -> std::optional<QString> {
        helper.kill();
        helper.waitForFinished();
        gaveUp = stopped();
        return notOpenedWithin(seconds);
    };
    const auto running = [&helper] { return helper.state() == QProcess::Running; };

    for (qsizetype at = 0; at < base64.size() && running();) {
        const QByteArray piece = QByteArray::fromBase64(QStringView(base64).mid(at, pieceChars).toLatin1());
        at += pieceChars;
        helper.write(piece);
        while (helper.bytesToWrite() > 0 && running()) {
            if (stopped() || deadline.hasExpired())
                return giveUp();
            helper.waitForBytesWritten(lookEveryMs);
        }
    }
    helper.closeWriteChannel();
    while (running()) {
        if (stopped() || deadline.hasExpired())
            return giveUp();
        helper.waitForFinished(lookEveryMs);
    }
    const QString said = QString::fromUtf8(helper.readAllStandardOutput()).trimmed();
    if (helper.exitStatus() != QProcess::NormalExit)
        return cannotOpen; // a demuxer that crashed on it
    switch (helper.exitCode()) {
    case VideoProbeProtocol::Video:
        return std::nullopt;
    case VideoProbeProtocol::Refused:
        return said.isEmpty() ? cannotOpen : said;
    case VideoProbeProtocol::TookTooLong:
        return notOpenedWithin(seconds);
    default:
        return cannotOpen;
    }
}

} // namespace

QString VideoFileCheck::helperPath()
{
    const QString program = QString::fromLatin1(VideoProbeProtocol::program);
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(program);
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(PELORA_VIDEO_PROBE_PATH);
}

void VideoFileCheck::check(const QString &base64, QObject *context, Answer answer, double seconds)
{
    static const bool watchingTheEnd = [] {
        qAddPostRoutine([] { quitting.store(true); });
        return true;
    }();
    Q_UNUSED(watchingTheEnd);
    auto *check = new VideoFileCheck(context, std::move(answer));
    MainScheduler::after(seconds, check, [check, seconds] {
        check->finish(check->m_shared->opening.load()
                          ? notOpenedWithin(seconds)
                          : QStringLiteral("its outline could not be read within %1 seconds").arg(seconds));
    });
    check->start(base64, seconds);
}

VideoFileCheck::VideoFileCheck(QObject *context, Answer answer)
    : m_shared(std::make_shared<Shared>()), m_context(context), m_answer(std::move(answer))
{
}

void VideoFileCheck::start(const QString &base64, double seconds)
{
    // The worker holds the only copy of the text the check keeps, and lets
    // go of it there: giving back a large movie's memory takes a while.
    QPointer<VideoFileCheck> self = this;
    QThreadPool::globalInstance()->start([self, base64, shared = m_shared, seconds] {
        std::optional<QString> refusal = MovieOutline::refusal(base64, shared->stop);
        bool gaveUp = shared->stop.load();
        if (!refusal && !gaveUp) {
            shared->opening.store(true);
            refusal = openWithMediaLibrary(base64, *shared, seconds, gaveUp);
        }
        // Ended already: it said why.
        if (gaveUp || shared->stop.load())
            return;
        QMetaObject::invokeMethod(
            qApp,
            [self, refusal] {
                if (self)
                    self->finish(refusal);
            },
            Qt::QueuedConnection);
    });
}

VideoFileCheck::~VideoFileCheck()
{
    m_shared->stop.store(true);
    // What the answer holds (the picker's copy of a refused movie's text, a
    // gigabyte for the largest) is let go of on a worker too.
    QThreadPool::globalInstance()->start([answer = std::move(m_answer)] {});
}

void VideoFileCheck::finish(const std::optional<QString> &refusal)
{
    if (m_finished)
        return;
    m_finished = true;
    // The worker stops, killing the helper: nothing here waits for it.
    m_shared->stop.store(true);
    // Never within the caller's own call.
    QMetaObject::invokeMethod(
        this,
        [this, refusal] {
            if (m_context && m_answer)
                m_answer(refusal);
            deleteLater();
        },
        Qt::QueuedConnection);
}
