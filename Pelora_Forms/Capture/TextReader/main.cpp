// PeloraTextReader: reads the text of one page for the app (see
// TextReaderProtocol.h). A program of its own so that the app can start it
// with OMP_THREAD_LIMIT=1 in its environment, one per page.
#include "PageTextReader.h"
#include "TextReaderProtocol.h"

#include <QByteArray>
#include <QImage>

#include <cerrno>
#include <cstdio>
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

} // namespace

int main()
{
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
