#pragma once

#include "MediaPicker.h"

#include <QList>

// A media picker that shows nothing: it keeps each request until the test
// picks a picture or a movie file, or cancels, as the person would. Which
// sources exist and what the camera permission says are set by the test.
class RecordingMediaPicker : public MediaPicker {
public:
    struct Request {
        ViewController *presenter = nullptr;
        SourceType source = SourceType::PhotoLibrary;
        MediaType media = MediaType::Image;
        int longestPictureSide = 0;
    };

    bool isSourceTypeAvailable(SourceType source) const override
    {
        return source == SourceType::Camera ? hasCamera : true;
    }
    AuthorizationStatus cameraAuthorizationStatus() const override { return authorization; }
    void requestCameraAccess(std::function<void(bool granted)> answer) override
    {
        ++accessRequests;
        if (answer)
            answer(grantsAccess);
    }
    void present(ViewController *presenter, SourceType source, MediaType media, int longestPictureSide,
                 Completion completion) override
    {
        requests.append(Request{presenter, source, media, longestPictureSide});
        pending = std::move(completion);
    }
    bool openAppSettings() override
    {
        ++settingsOpened;
        return false;
    }

    void pickImage(const QImage &image)
    {
        Info info;
        info.editedImage = image;
        finish(info);
    }
    void pickMovie(const QString &path, bool ownRecording = false)
    {
        Info info;
        info.mediaURL = path;
        info.removeAfterReading = ownRecording;
        finish(info);
    }
    void finishWith(const Info &info) { finish(info); }
    void cancel() { finish(std::nullopt); }

    bool hasCamera = false;
    AuthorizationStatus authorization = AuthorizationStatus::Authorized;
    bool grantsAccess = true;
    int accessRequests = 0;
    int settingsOpened = 0;
    QList<Request> requests;
    Completion pending;

private:
    void finish(const std::optional<Info> &info)
    {
        if (!pending)
            return;
        const Completion completion = std::move(pending);
        pending = nullptr;
        completion(info);
    }
};
