#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Whether a picked movie is a video, before a row takes it. First its own
// outline (MovieOutline): a movie cut short, a still picture or any file that
// is none of the containers the picker offers is refused there. Then the
// media library (QtMultimedia) must open it as a video: a movie cut before
// its index or a sound file is refused with the library's words. Both run
// off the main thread, the library in a helper process of its own
// (PeloraVideoProbe) that is killed when the check ends, so a demuxer busy
// for minutes on a crafted movie never holds the window, nor does its end.
// Both read the bytes the row would keep (its Base64 text, never the file
// again); both within `seconds` on MainScheduler's clock, after which the
// check gives up.
class VideoFileCheck : public QObject {
    Q_OBJECT
public:
    // Why it is no video; none when it is one.
    using Answer = std::function<void(const std::optional<QString> &refusal)>;

    static constexpr double defaultSeconds = 20.0;

    // Starts the check; answer runs once, on a later turn of the main loop,
    // unless context is gone by then.
    static void check(const QString &base64, QObject *context, Answer answer, double seconds = defaultSeconds);

    // The helper program: beside the running program, else where it was built.
    static QString helperPath();

    ~VideoFileCheck() override;

    struct Shared;

private:
    VideoFileCheck(QObject *context, Answer answer);
    void start(const QString &base64, double seconds);
    void finish(const std::optional<QString> &refusal);

    // What the check and its worker both see: whether to stop, and how far
    // the worker got.
    std::shared_ptr<Shared> m_shared;
    QPointer<QObject> m_context;
    Answer m_answer;
    bool m_finished = false;
};
