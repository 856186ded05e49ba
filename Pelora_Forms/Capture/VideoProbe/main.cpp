// PeloraVideoProbe: opens one picked movie with the media library for the
// app (see VideoProbeProtocol.h). A program of its own because the media
// library's demuxers can work for minutes on a crafted movie, and a player
// stuck in one cannot be let go of within the app: the app kills this
// process instead, and the window never waits for it.
#include "VideoProbeProtocol.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long long number(const char *text)
{
    char *end = nullptr;
    errno = 0;
    const long long value = text ? std::strtoll(text, &end, 10) : -1;
    return text && *text && *end == '\0' && errno == 0 ? value : -1;
}

// Exactly `size` bytes, or none when the input holds fewer or more.
QByteArray readMovie(qint64 size)
{
    QByteArray movie(size, Qt::Uninitialized);
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(STDIN_FILENO, movie.data() + got, size_t(std::min<qint64>(size - got, 1 << 20)));
        if (n > 0)
            got += n;
        else if (n == 0 || errno != EINTR)
            return {};
    }
    char more = 0;
    ssize_t n = 0;
    while ((n = ::read(STDIN_FILENO, &more, 1)) < 0 && errno == EINTR) {
    }
    return n == 0 ? movie : QByteArray();
}

void tookTooLong(int)
{
    ::_exit(VideoProbeProtocol::TookTooLong);
}

// Ends at once with the answer: the player is never torn down, as that
// waits for its demuxer.
[[noreturn]] void answer(VideoProbeProtocol::ExitCode code, const QString &reason = QString())
{
    const QByteArray text = reason.toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    ::_exit(code);
}

} // namespace

int main(int argc, char **argv)
{
    // Gone with the app, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const long long size = argc > 2 ? number(argv[1]) : -1;
    const long long seconds = argc > 2 ? number(argv[2]) : -1;
    if (size <= 0 || seconds <= 0)
        return VideoProbeProtocol::BadInput;
    // The kernel counts the processor time: SIGXCPU at the limit, SIGKILL
    // a little after, should the app not have ended it by then.
    struct sigaction action = {};
    action.sa_handler = tookTooLong;
    sigaction(SIGXCPU, &action, nullptr);
    const rlimit limit{rlim_t(seconds), rlim_t(seconds + 2)};
    setrlimit(RLIMIT_CPU, &limit);

    QByteArray movie = readMovie(size);
    if (movie.isEmpty())
        return VideoProbeProtocol::BadInput;
    QCoreApplication app(argc, argv);
    QBuffer device(&movie);
    device.open(QIODevice::ReadOnly);
    QMediaPlayer player;
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, [&player](QMediaPlayer::MediaStatus status) {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
            if (player.hasVideo())
                answer(VideoProbeProtocol::Video);
            answer(VideoProbeProtocol::Refused, QStringLiteral("it holds no video track"));
        case QMediaPlayer::InvalidMedia:
            answer(VideoProbeProtocol::Refused, player.errorString().isEmpty()
                                                    ? QStringLiteral("the media library cannot open it")
                                                    : player.errorString());
        default:
            return;
        }
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, [](QMediaPlayer::Error, const QString &message) {
        answer(VideoProbeProtocol::Refused,
               message.isEmpty() ? QStringLiteral("the media library cannot open it") : message);
    });
    // Whatever the file was called: its bytes tell what it is.
    player.setSourceDevice(&device, QUrl(QStringLiteral("picked-movie")));
    return app.exec();
}
