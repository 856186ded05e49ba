// PeloraTextReader: reads the text of one page for the app (see
// TextReaderProtocol.h). A program of its own so that the app can start it
// with OMP_THREAD_LIMIT=1 in its environment, one per page.
#include "PageTextReader.h"
#include "TextReaderProtocol.h"

#include <QByteArray>
#include <QImage>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray readAll(int fd)
{
    QByteArray data;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            data.append(buffer, got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    return data;
}

void tookTooLong(int)
{
    static const char message[] = "The page took all the processor time it was given.\n";
    // Only what is safe in a signal handler.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(TextReaderProtocol::TookTooLong);
}

// The kernel counts the processor time, so a busy machine, which gives the
// helper less of it, does not make a page run out of time: SIGXCPU at the
// limit, and SIGKILL a little after, should the handler not end it.
void limitProcessorTime(const char *argument)
{
    char *end = nullptr;
    long seconds = argument ? std::strtol(argument, &end, 10) : 0;
    if (!argument || *end != '\0' || seconds <= 0)
        seconds = TextReaderProtocol::cpuSeconds;
    struct sigaction action = {};
    action.sa_handler = tookTooLong;
    sigaction(SIGXCPU, &action, nullptr);
    const rlimit limit{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds + 2)};
    setrlimit(RLIMIT_CPU, &limit);
}

} // namespace

int main(int argc, char **argv)
{
    limitProcessorTime(argc > 1 ? argv[1] : nullptr);
    const QImage page = QImage::fromData(readAll(STDIN_FILENO), "PGM");
    if (page.isNull()) {
        std::fputs("The input holds no PGM picture.\n", stderr);
        return TextReaderProtocol::NoPicture;
    }
    PageTextReader reader(QString::fromLatin1(TextReaderProtocol::language));
    if (!reader.isReady()) {
        std::fprintf(stderr, "The language data \"%s\" could not be loaded.\n", TextReaderProtocol::language);
        return TextReaderProtocol::NoLanguageData;
    }
    const QByteArray text = reader.read(page).join(QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    return std::fflush(stdout) == 0 ? TextReaderProtocol::Read : 1;
}
