#include "VideoFileCheck.h"

#include "MainScheduler.h"

#include <QByteArray>
#include <QIODevice>
#include <QMediaPlayer>
#include <QStringView>
#include <QUrl>

#include <algorithm>
#include <cstring>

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

VideoFileCheck::~VideoFileCheck() = default;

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
