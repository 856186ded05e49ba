#pragma once

#include "AlertAction.h"
#include "MediaPicker.h"
#include "VideoPickerDelegate.h"
#include "ViewController.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

// The video row's picker: the sheet "Take video", "Camera roll", "Video
// library", "Clear video", "Cancel" (each source only when it exists), the
// camera permission check, and the movie handed back as Base64 text one
// second after the picker closed. The file is read and encoded on a worker
// thread, and one over the size limit (VideoSizeLimit) is refused with an
// alert, leaving the row as it was.
class PeloraVideoPicker : public QObject {
    Q_OBJECT
public:
    PeloraVideoPicker(ViewController *presentationController, VideoPickerDelegate *delegate, QObject *parent = nullptr);

    ViewController *presentationController() const { return m_presentationController; }
    VideoPickerDelegate *delegate() const;

    // Run by the sheet's "Clear video".
    std::function<void()> clearImage;

    std::optional<AlertAction> action(MediaPicker::SourceType source, const QString &title);
    void presentPermissionAlert();
    void showPermissionAlert();
    void present(QWidget *from);

    void didFinishPickingMediaWithInfo(const MediaPicker::Info &info);
    void didCancel();
    // Hands text and label to the delegate 1.0 s later, if it is still there.
    void deliver(const std::optional<QString> &base64, const std::optional<QString> &label);

    // True while a picked file is being read.
    bool isReading() const { return m_reading > 0; }

signals:
    // A picked file was read (or refused); its result is on its way.
    void readingFinished();

private:
    void openPicker(MediaPicker::SourceType source);
    void presentAlert(const QString &title, const QString &message);

    QPointer<ViewController> m_presentationController;
    VideoPickerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    // Only the latest pick reaches the row, however the reads finish.
    quint64 m_pickNumber = 0;
    int m_reading = 0;
};
