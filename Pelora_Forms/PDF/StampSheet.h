#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class ViewController;

// Choosing one of the stored stamps, as the preview and the sign screen do.
class StampSheet {
public:
    StampSheet() = delete;

    // The "Stamp" sheet with the stored stamps by name, presented by screen;
    // picked gets the chosen name while the screen is there. Without stored
    // stamps nothing shows.
    static void present(ViewController *screen, std::function<void(const std::optional<QString> &)> picked);
    // The picture of the stored stamp of that name: none when there is no
    // such stamp or it has no picture, a null image when the picture can't
    // be read.
    static std::optional<QImage> image(const std::optional<QString> &stampName);
};
