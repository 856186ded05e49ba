#include "VideoFileCheck.h"

#include "MainScheduler.h"

#include <QByteArray>
#include <QIODevice>
#include <QMediaPlayer>
#include <QStringView>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The bytes of a Base64 text, read as a file: the movie is not held a
// second time to be checked.
class Base64Device : public QIODevice {
public:
    explicit Base64Device(const QString &text) : m_text(text)
    {
        const qint64 padding = text.endsWith(QStringLiteral("==")) ? 2 : text.endsWith(QLatin1Char('=')) ? 1 : 0;
        m_size = std::max<qint64>(0, text.size() / 4 * 3 - padding);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 from = pos();
        const qint64 count = std::min(maxSize, m_size - from);
        if (count <= 0)
            return 0;
        // Whole groups of four characters, three bytes each.
        const qint64 first = from / 3;
        const qint64 last = (from + count - 1) / 3;
        const QByteArray bytes =
            QByteArray::fromBase64(QStringView(m_text).mid(first * 4, (last - first + 1) * 4).toLatin1());
        const qint64 skip = from - first * 3;
        const qint64 copied = std::min(count, qint64(bytes.size()) - skip);
        if (copied <= 0)
            return -1;
        std::memcpy(data, bytes.constData() + skip, size_t(copied));
        return copied;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QString m_text; // shared with the caller's, not copied
    qint64 m_size = 0;
};

// Whether the movie's own outline says it ends early: an MP4 or MOV whose
// top-level boxes run past its end, a WebM or MKV whose segment does. The
// media library opens such a movie when its index comes first, the frames
// after the cut simply missing. Only the headers are read.
std::optional<QString> cutShort(QIODevice &device)
{
    const qint64 total = device.size();
    const auto read = [&device](qint64 at, qint64 count) {
        return device.seek(at) ? device.read(count) : QByteArray();
    };
    const auto number = [](const QByteArray &bytes, qsizetype from, int count) {
        quint64 value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 8 | uchar(bytes[from + i]);
        return value;
    };
    const QString ends = QStringLiteral("it is cut short, the rest of the movie missing");
    const QByteArray head = read(0, 8);
    if (head.size() == 8 && head.mid(4, 4) == "ftyp") {
        for (qint64 at = 0; at < total;) {
            const QByteArray box = read(at, 16);
            if (box.size() < 8)
                return ends;
            quint64 size = number(box, 0, 4);
            if (size == 0)
                return std::nullopt; // up to the end of the file
            if (size == 1) {
                if (box.size() < 16)
                    return ends;
                size = number(box, 8, 8);
            }
            if (size < 8)
                return std::nullopt; // not an outline: the media library says what it is
            if (size > quint64(total - at))
                return ends;
            at += qint64(size);
        }
        return std::nullopt;
    }
    if (head.startsWith("\x1A\x45\xDF\xA3")) {
        // EBML: an id of one to four bytes, then a size of one to eight,
        // its first byte's leading zeros telling how many more.
        for (qint64 at = 0; at < total;) {
            const QByteArray element = read(at, 12);
            const auto length = [](uchar first) {
                int count = 1;
                while (count <= 8 && !(first & (0x80 >> (count - 1))))
                    ++count;
                return count;
            };
            if (element.isEmpty())
                return ends;
            const int idLength = length(uchar(element[0]));
            if (idLength > 4 || element.size() < idLength + 1)
                return idLength > 4 ? std::nullopt : std::optional<QString>(ends);
            const int sizeLength = length(uchar(element[idLength]));
            if (sizeLength > 8 || element.size() < idLength + sizeLength)
                return sizeLength > 8 ? std::nullopt : std::optional<QString>(ends);
            const quint64 unknown = (quint64(1) << (7 * sizeLength)) - 1;
            const quint64 size = number(element, idLength, sizeLength) & unknown;
            if (size == unknown)
                return std::nullopt; // written as it was recorded, its size never filled in
            if (size > quint64(total - at - idLength - sizeLength))
                return ends;
            at += idLength + sizeLength + qint64(size);
        }
    }
    return std::nullopt;
}

} // namespace

void VideoFileCheck::check(const QString &base64, QObject *context, Answer answer, double seconds)
{
    auto *check = new VideoFileCheck(base64, context, std::move(answer));
    MainScheduler::after(seconds, check, [check, seconds] {
        check->finish(QStringLiteral("the media library did not open it within %1 seconds").arg(seconds));
    });
}

VideoFileCheck::VideoFileCheck(const QString &base64, QObject *context, Answer answer)
    : m_device(std::make_unique<Base64Device>(base64)), m_player(std::make_unique<QMediaPlayer>()), m_context(context),
      m_answer(std::move(answer))
{
    m_device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (const std::optional<QString> cut = cutShort(*m_device)) {
        finish(cut);
        return;
    }
    m_device->seek(0);
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
            if (m_player->hasVideo())
                finish(std::nullopt);
            else
                finish(QStringLiteral("it holds no video track"));
            return;
        case QMediaPlayer::InvalidMedia:
            finish(m_player->errorString().isEmpty() ? QStringLiteral("the media library cannot open it")
                                                      : m_player->errorString());
            return;
        default:
            return;
        }
    });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &message) {
                finish(message.isEmpty() ? QStringLiteral("the media library cannot open it") : message);
            });
    // Whatever the file was called: its bytes tell what it is.
    m_player->setSourceDevice(m_device.get(), QUrl(QStringLiteral("picked-movie")));
}

VideoFileCheck::~VideoFileCheck()
{
    // Let go of with a movie loaded, the media library's GStreamer player
    // can be called back by its own decoder while half torn down (a crash
    // now and then on a busy machine): take the movie away first, while the
    // player is whole.
    m_player->disconnect(this);
    m_player->setSource(QUrl());
}

void VideoFileCheck::finish(const std::optional<QString> &refusal)
{
    if (m_finished)
        return;
    m_finished = true;
    // Never within the caller's own call, and the player is let go of
    // outside its own signal.
    QMetaObject::invokeMethod(
        this,
        [this, refusal] {
            if (m_context && m_answer)
                m_answer(refusal);
            deleteLater();
        },
        Qt::QueuedConnection);
}
