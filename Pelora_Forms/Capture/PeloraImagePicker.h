#pragma once

#include "ImagePickerDelegate.h"
#include "MediaPicker.h"
#include "PeloraMediaPicker.h"
#include "ViewController.h"

#include <QObject>
#include <QPointer>

// The image row's picker: the sheet "Take photo", "Camera roll", "Photo
// library", "Clear Image", "Cancel" (each source only when it exists), the
// camera permission check, and the picture handed back to the delegate. The
// presenter and the delegate are held weakly: a gone presenter shows nothing,
// a gone delegate hears nothing.
class PeloraImagePicker : public PeloraMediaPicker {
    Q_OBJECT
public:
    PeloraImagePicker(ViewController *presentationController, ImagePickerDelegate *delegate, QObject *parent = nullptr);

    ImagePickerDelegate *delegate() const;

    void didFinishPickingMediaWithInfo(const MediaPicker::Info &info) override;
    void didCancel() override;

private:
    ImagePickerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
};
