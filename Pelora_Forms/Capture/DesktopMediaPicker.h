#pragma once

#include "MediaPicker.h"

// The desktop's media picker. "Camera roll" and the libraries open the file
// picker limited to pictures or videos (the file is only read, never moved);
// the camera is a capture screen of ours over QtMultimedia, offered only
// while a camera is connected. There is no crop step: the picked picture is
// the edited one. A chosen picture file is read on a worker thread; the
// completion comes on a later turn of the main loop.
class DesktopMediaPicker : public MediaPicker {
public:
    bool isSourceTypeAvailable(SourceType source) const override;
    // Denied when the camera's device node cannot be opened by this user
    // (not in the "video" group); otherwise authorised: the desktop asks no
    // one.
    AuthorizationStatus cameraAuthorizationStatus() const override;
    void requestCameraAccess(std::function<void(bool granted)> answer) override;
    void present(ViewController *presenter, SourceType source, MediaType media, int longestPictureSide,
                 Completion completion) override;
    // The desktop has no settings page per app.
    bool openAppSettings() override { return false; }

    // The picture in a chosen file, turned upright and no longer than
    // longestSide; a failure says why.
    static Info readImage(const QString &path, int longestSide);
};
