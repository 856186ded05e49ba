#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ViewController;

// Where the image and video rows get a picture or a movie: the camera, or a
// file the person already has. The app reaches the one in use through
// shared(); tests install a recording fake with setShared() (null goes back
// to the desktop's).
class MediaPicker {
public:
    enum class SourceType { Camera, SavedPhotosAlbum, PhotoLibrary };
    enum class MediaType { Image, Movie };
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

    // What a finished pick hands back.
    struct Info {
        std::optional<QImage> editedImage; // an image pick that could be read
        std::optional<QString> mediaURL;   // a movie pick: the file to read
        // The movie file is the app's own recording, to be removed once read;
        // a file the person chose is only ever read.
        bool removeAfterReading = false;
        QString failure; // why a chosen file gave no picture
    };
    // Runs once, after the picker is gone; none when the person cancelled.
    using Completion = std::function<void(const std::optional<Info> &info)>;

    virtual ~MediaPicker();

    virtual bool isSourceTypeAvailable(SourceType source) const = 0;
    virtual AuthorizationStatus cameraAuthorizationStatus() const = 0;
    // Asks the person for the camera; the answer may come on another thread.
    virtual void requestCameraAccess(std::function<void(bool granted)> answer) = 0;
    // A picture comes back no longer than longestPictureSide on either side
    // (read at that size from a large file): what its use needs.
    virtual void present(ViewController *presenter, SourceType source, MediaType media, int longestPictureSide,
                         Completion completion) = 0;
    // Opens the app's page of the system's settings; false when there is none.
    virtual bool openAppSettings() = 0;

    static MediaPicker &shared();
    static void setShared(std::shared_ptr<MediaPicker> picker);
};
