#pragma once

#include <QString>

#include <optional>

// Told what the video picker got: the movie as Base64 text with the label
// "Video attached", or no text (cancelled, nothing usable).
class VideoPickerDelegate {
public:
    virtual ~VideoPickerDelegate() = default;
    virtual void didSelectVideo(const std::optional<QString> &base64, const std::optional<QString> &label) = 0;
};
