#pragma once

#include "PeloraMediaPicker.h"

#include <QImage>

#include <functional>

// Where the document camera gets its pages: a photo from the camera ("Take
// Photo", with the camera permission check) or a picture file ("Add
// Picture"). A file without a picture is said so and adds nothing.
class DocumentPagePicker : public PeloraMediaPicker {
    Q_OBJECT
public:
    explicit DocumentPagePicker(ViewController *presentationController, QObject *parent = nullptr);

    static QString takePhotoTitle() { return QStringLiteral("Take Photo"); }
    static QString addPictureTitle() { return QStringLiteral("Add Picture"); }

    // Told each picture taken or chosen.
    std::function<void(const QImage &page)> pageAdded;

    // Opens the camera or the file picker, as the matching button.
    void pick(MediaPicker::SourceType source);

    void didFinishPickingMediaWithInfo(const MediaPicker::Info &info) override;
    void didCancel() override {}
};
