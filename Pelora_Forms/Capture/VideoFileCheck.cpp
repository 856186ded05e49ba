#include "VideoFileCheck.h"

#include "MainScheduler.h"
#include "MovieOutline.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaPlayer>
#include <QStringView>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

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

    // Its text, once nothing reads it any more.
    QString takeText() { return std::exchange(m_text, QString()); }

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
        check->finish(check->m_player
                          ? QStringLiteral("the media library did not open it within %1 seconds").arg(seconds)
                          : QStringLiteral("its outline could not be read within %1 seconds").arg(seconds));
    });
    check->walkOutline();
}

VideoFileCheck::VideoFileCheck(const QString &base64, QObject *context, Answer answer)
    : m_base64(base64), m_context(context), m_answer(std::move(answer))
{
}

void VideoFileCheck::walkOutline()
{
    // Reading a long movie's outline (or a crafted one of millions of
    // empty boxes) takes a while: off the main thread, back through a
    // guarded pointer, stopped when the check ends first.
    QPointer<VideoFileCheck> self = this;
    QThreadPool::globalInstance()->start([self, base64 = m_base64, stop = m_stop] {
        const std::optional<QString> refusal = MovieOutline::refusal(base64, *stop);
        if (stop->load())
            return;
        QMetaObject::invokeMethod(
            qApp,
            [self, refusal] {
                if (!self || self->m_finished)
                    return;
                if (refusal)
                    self->finish(refusal);
                else
                    self->openWithMediaLibrary();
            },
            Qt::QueuedConnection);
    });
}

void VideoFileCheck::openWithMediaLibrary()
{
    m_device = std::make_unique<Base64Device>(m_base64);
    m_base64.clear();
    m_device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_player = std::make_unique<QMediaPlayer>();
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
    m_stop->store(true);
    if (m_player) {
        // Let go of with a movie loaded, the media library's GStreamer player
        // can be called back by its own decoder while half torn down (a crash
        // now and then on a busy machine): take the movie away first, while
        // the player is whole.
        m_player->disconnect(this);
        m_player->setSource(QUrl());
        m_player.reset();
        m_base64 = static_cast<Base64Device *>(m_device.get())->takeText();
    }
    // A refused movie's text (a gigabyte for the largest) is let go of on a
    // worker: giving its memory back takes the system a while.
    QThreadPool::globalInstance()->start([text = std::move(m_base64), answer = std::move(m_answer)] {});
}

void VideoFileCheck::finish(const std::optional<QString> &refusal)
{
    if (m_finished)
        return;
    m_finished = true;
    m_stop->store(true);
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
