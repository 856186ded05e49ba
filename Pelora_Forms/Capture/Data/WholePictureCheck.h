#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Whether a file that Qt's own readers decode holds all of its picture.
// Those readers hand over a BMP, a GIF or an XBM cut short without an
// error, its missing rows black (a GIF's interlaced rows filled in from
// the ones above): the file's own structure tells what should be there.
// A BMP's rows take the size its header gives (RLE runs must reach their
// end); a GIF's blocks must all be there and each of its frames' compressed
// codes must make every pixel of the frame; an XBM must close its list.
// The other formats Qt reads here (WebP, TIFF, ICO, PNM, ...) fail on their
// own when cut.
class WholePictureCheck {
public:
    WholePictureCheck() = delete;

    // What is missing or wrong, in a few words; none when the picture is
    // whole, or the format is not one of those above. format is the name
    // QImageReader gives ("bmp", "gif", "xbm").
    static std::optional<QString> damage(const QByteArray &bytes, const QByteArray &format);
};
