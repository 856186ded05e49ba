#pragma once

#include <QObject>
#include <QString>
#include <QVideoFrame>

#include <functional>
#include <memory>

// Where the barcode scanner gets its pictures: the frames of the default
// video camera, as they come. Each scanner makes its own with make(); the
// desktop's is the camera through QtMultimedia, tests plant a fake with
// setMaker() (null goes back to the camera).
class VideoFrameSource : public QObject {
    Q_OBJECT
public:
    using Maker = std::function<std::unique_ptr<VideoFrameSource>()>;

    static std::unique_ptr<VideoFrameSource> make();
    static void setMaker(Maker maker);

    // Whether there is a default video camera at all.
    virtual bool hasCamera() const = 0;
    virtual void startRunning() = 0;
    virtual void stopRunning() = 0;
    virtual bool isRunning() const = 0;

Q_SIGNALS:
    // A new picture, on the main thread.
    void frameArrived(const QVideoFrame &frame);
    // The camera could not be opened or stopped working.
    void failed(const QString &reason);
};
