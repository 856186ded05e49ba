#pragma once

#include "MediaPicker.h"
#include "PeloraMediaPicker.h"
#include "VideoPickerDelegate.h"
#include "ViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

// The video row's picker: the sheet "Take video", "Camera roll", "Video
// library", "Clear video", "Cancel" (each source only when it exists), the
// camera permission check, and the movie handed back as Base64 text one
// second after the picker closed. The file is read and encoded on a worker
// thread, and one over the size limit (VideoSizeLimit), or one the media
// library cannot open as a video (VideoFileCheck), is refused with an
// alert, leaving the row as it was.
class PeloraVideoPicker : public PeloraMediaPicker {
    Q_OBJECT
public:
    PeloraVideoPicker(ViewController *presentationController, VideoPickerDelegate *delegate, QObject *parent = nullptr);

    VideoPickerDelegate *delegate() const;

    void didFinishPickingMediaWithInfo(const MediaPicker::Info &info) override;
    void didCancel() override;
    // Hands text and label to the delegate 1.0 s later, if it is still there.
    void deliver(const std::optional<QString> &base64, const std::optional<QString> &label);

    // True while a picked file is being read or checked.
    bool isReading() const { return m_reading > 0; }

signals:
    // A picked file was read and checked (or refused); its result is on its way.
    void readingFinished();

private:
    void checkVideo(const QString &base64, const QString &name, quint64 pick);
    void finishReading();

    VideoPickerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    // Only the latest pick reaches the row, however the reads finish.
    quint64 m_pickNumber = 0;
    int m_reading = 0;
};
