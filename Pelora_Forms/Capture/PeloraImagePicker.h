#pragma once

#include "AlertAction.h"
#include "ImagePickerDelegate.h"
#include "MediaPicker.h"
#include "ViewController.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

// The image row's picker: the sheet "Take photo", "Camera roll", "Photo
// library", "Clear Image", "Cancel" (each source only when it exists), the
// camera permission check, and the picture handed back to the delegate. The
// presenter and the delegate are held weakly: a gone presenter shows nothing,
// a gone delegate hears nothing.
class PeloraImagePicker : public QObject {
    Q_OBJECT
public:
    PeloraImagePicker(ViewController *presentationController, ImagePickerDelegate *delegate, QObject *parent = nullptr);

    ViewController *presentationController() const { return m_presentationController; }
    ImagePickerDelegate *delegate() const;

    // Run by the sheet's "Clear Image".
    std::function<void()> clearImage;

    // The sheet action for a source, none when this desktop lacks it.
    std::optional<AlertAction> action(MediaPicker::SourceType source, const QString &title);
    void presentPermissionAlert();
    // The permission alert, on a later turn of the main loop (the camera's
    // answer may come from another thread).
    void showPermissionAlert();
    // Shows the sheet; `from` is the pressed button.
    void present(QWidget *from);

    // The picker's answers.
    void didFinishPickingMediaWithInfo(const MediaPicker::Info &info);
    void didCancel();

private:
    void openPicker(MediaPicker::SourceType source);
    void presentReadFailure(const QString &reason);

    QPointer<ViewController> m_presentationController;
    ImagePickerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
};
