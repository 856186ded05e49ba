#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMediaPlayer;
class QIODevice;

// Whether the media library (QtMultimedia) opens a picked movie as a video,
// before a row takes it: a text file named "clip.mp4", a movie cut before
// its index or a sound file is refused with the library's words; one whose
// outline runs past its end (cut short after its index) before the library
// is asked. It opens the bytes the row would keep (its Base64 text, never
// the file again), on the main thread without holding it (the player
// reports as it loads), and gives up after `seconds` on MainScheduler's
// clock.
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
    void finish(const std::optional<QString> &refusal);

    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<QMediaPlayer> m_player;
    QPointer<QObject> m_context;
    Answer m_answer;
    bool m_finished = false;
};
