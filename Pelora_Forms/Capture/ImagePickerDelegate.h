#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Told what the image picker got: the picture, or none (cancelled, or a file
// that held no picture; then the label may say "Image added").
class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void didSelectImage(const std::optional<QImage> &image, const std::optional<QString> &label) = 0;
};
