/*
 * Video picker. Each pick gets a new pick number, and a thread-pool worker reads the file and
 * Base64-encodes it against the size limit. The result comes back on the main thread, where an
 * encoded movie is checked by VideoFileCheck before delivery. Because of m_pickNumber, a stale
 * result (from an earlier pick, or one followed by a cancel) is dropped silently. m_reading counts
 * the reads and checks still under way, and each one ends with readingFinished. Delivery to the
 * delegate waits one second and is skipped if the delegate object is gone.
 */
#include "PeloraVideoPicker.h"

#include "ConsoleLog.h"
#include "MainScheduler.h"
#include "VideoFileCheck.h"
#include "VideoFileEncoder.h"
#include "VideoSizeLimit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QUrl>

namespace {

const QString attachedLabel = QStringLiteral("Video attached");

// Converts bytes to mebibytes with one decimal, so 5,767,168 becomes "5.5".
QString megabytes(qint64 bytes)
{
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
}

} // namespace

// The delegate is also kept as a QObject, through dynamic_cast, so its lifetime can be tracked. A
// delegate that is not a QObject leaves that pointer null, and delegate() and deliver then treat
// it as gone.
PeloraVideoPicker::PeloraVideoPicker(ViewController *presentationController, VideoPickerDelegate *delegate,
                                     QObject *parent)
    : PeloraMediaPicker(presentationController, MediaPicker::MediaType::Movie,
                        {QStringLiteral("videoPickerSheet"), QStringLiteral("Take video"),
                         QStringLiteral("Video library"), QStringLiteral("Clear video")},
                        parent),
      m_delegate(delegate), m_delegateObject(dynamic_cast<QObject *>(delegate))
{
}

VideoPickerDelegate *PeloraVideoPicker::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

void PeloraVideoPicker::didFinishPickingMediaWithInfo(const MediaPicker::Info &info)
{
    // Counted before any early return, so even a pick without a file makes earlier reads stale.
    const quint64 pick = ++m_pickNumber;
    if (!info.mediaURL) {
        // With no file the pick is delivered like a cancel, and m_reading is left untouched.
        deliver(std::nullopt, std::nullopt);
        return;
    }
    ConsoleLog::debug(QUrl::fromLocalFile(*info.mediaURL).toString());

    // A long video takes a while to read and encode: off the main thread,
    // back through a guarded pointer (the row may be gone by then).
    const QString path = *info.mediaURL;
    // These values are copied out so the worker captures nothing of this object except a guarded
    // pointer.
    const bool removeAfterReading = info.removeAfterReading;
    const qint64 limit = VideoSizeLimit::bytes();
    QPointer<PeloraVideoPicker> self = this;
    // Balanced by finishReading on each main-thread outcome while the picker still exists.
    ++m_reading;
    QThreadPool::globalInstance()->start([self, path, removeAfterReading, limit, pick] {
        VideoFileEncoder::Result result = VideoFileEncoder::encode(path, limit);
        // The temporary copy is removed whatever the encoding outcome.
        if (removeAfterReading)
            QFile::remove(path);
        // Queued on the application object, so the result is handled on the main thread.
        QMetaObject::invokeMethod(
            qApp,
            [self, pick, limit, path, result = std::move(result)] {
                if (!self)
                    return;
                // A newer pick or a cancel came meanwhile. The read is closed out, but its result
                // is dropped.
                if (pick != self->m_pickNumber) {
                    self->finishReading();
                    return;
                }
                switch (result.outcome) {
                case VideoFileEncoder::Outcome::Encoded:
                    // Only a movie the media library can open is a video.
                    self->checkVideo(*result.base64, QFileInfo(path).fileName(), pick);
                    return;
                case VideoFileEncoder::Outcome::TooLarge:
                    self->finishReading();
                    self->presentAlert(QStringLiteral("Video too large"),
                                       QStringLiteral("This video is %1 MB. A form can hold a video of up to %2 "
                                                      "MB; please choose a shorter one.")
                                           .arg(megabytes(result.fileSize), megabytes(limit)));
                    return;
                case VideoFileEncoder::Outcome::Unreadable:
                    self->finishReading();
                    self->presentAlert(QStringLiteral("Video not added"),
                                       QStringLiteral("The video could not be read. %1").arg(result.error));
                    return;
                }
            },
            Qt::QueuedConnection);
    });
}

void PeloraVideoPicker::checkVideo(const QString &base64, const QString &name, quint64 pick)
{
    QPointer<PeloraVideoPicker> self = this;
    VideoFileCheck::check(base64, this, [self, base64, name, pick](const std::optional<QString> &refusal) {
        if (!self)
            return;
        self->finishReading();
        // finishReading runs before this test, so a stale check still lowers the count.
        if (pick != self->m_pickNumber)
            return;
        if (refusal) {
            self->presentAlert(QStringLiteral("Video not added"),
                               QStringLiteral("\"%1\" is not a video this app can play (%2).").arg(name, *refusal));
            return;
        }
        self->deliver(base64, attachedLabel);
    });
}

void PeloraVideoPicker::finishReading()
{
    --m_reading;
    emit readingFinished();
}

void PeloraVideoPicker::didCancel()
{
    ++m_pickNumber; // a read still under way no longer counts
    deliver(std::nullopt, std::nullopt);
}

void PeloraVideoPicker::deliver(const std::optional<QString> &base64, const std::optional<QString> &label)
{
    // The picker is gone by now; the row hears of it one second later.
    QPointer<QObject> delegateObject = m_delegateObject;
    VideoPickerDelegate *target = m_delegate;
    // The scheduled call is tied to the delegate object. The QPointer check also covers the
    // delegate being destroyed before the second has passed.
    MainScheduler::after(1.0, m_delegateObject, [delegateObject, target, base64, label] {
        if (delegateObject)
            target->didSelectVideo(base64, label);
    });
}
