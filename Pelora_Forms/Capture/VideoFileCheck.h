#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QMediaPlayer;
class QIODevice;

// Whether a picked movie is a video, before a row takes it. First its own
// outline (MovieOutline), walked on a worker thread: a movie cut short, a
// still picture named as a movie, is refused there. Then the media library
// (QtMultimedia) must open it as a video, on the main thread as its player
// needs, without holding it (the player reports as it loads): a text file
// named "clip.mp4", a movie cut before its index or a sound file is refused
// with the library's words. Both read the bytes the row would keep (its
// Base64 text, never the file again); both within `seconds` on
// MainScheduler's clock, after which the check gives up.
class VideoFileCheck : public QObject {
    Q_OBJECT
public:
    // Why it is no video; none when it is one.
    using Answer = std::function<void(const std::optional<QString> &refusal)>;

    static constexpr double defaultSeconds = 20.0;

    // Starts the check; answer runs once, on a later turn of the main loop,
    // unless context is gone by then.
    static void check(const QString &base64, QObject *context, Answer answer, double seconds = defaultSeconds);

    ~VideoFileCheck() override;

private:
    VideoFileCheck(const QString &base64, QObject *context, Answer answer);
    void walkOutline();
    void openWithMediaLibrary();
    void finish(const std::optional<QString> &refusal);

    QString m_base64;
    // Tells the outline's walk to give up; shared with its worker.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<QMediaPlayer> m_player;
    QPointer<QObject> m_context;
    Answer m_answer;
    bool m_finished = false;
};
