/*
 * Decodes a PNG held in memory with libpng into an 8-bit QImage, then shrinks it to the size asked
 * for. decode() creates libpng's structures, and decodeInto() sets the error jump and reads the
 * header. It refuses a picture with too many pixels, or one that would cost too much to decode,
 * before any row is read. Then it reads every row straight into the QImage's scan lines. libpng
 * errors go to stopOnError, which keeps the message in the Decoding and jumps back into
 * decodeInto. That lets decode() still tell a bad header (unreadable) from a picture damaged later
 * (damaged).
 */
#include "PngPictureDecoder.h"

#include "PictureShrinker.h"

#include <QColorSpace>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>

namespace {

// What the decoding keeps across libpng's jump back on an error: out of
// the function that sets the jump, so that nothing it changes is lost.
struct Decoding {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const QByteArray *bytes = nullptr;
    // How far readFromMemory has handed the bytes to libpng; each read continues from here.
    qsizetype offset = 0;
    // Set once png_read_info returns; it decides whether a later error counts as damaged or as
    // unreadable.
    bool headerRead = false;
    QString message;
    DecodedPicture result;
    // One pointer for each row of result.picture, as png_read_image wants them.
    std::vector<png_bytep> rows;
};

// libpng's error handler must not return, so it leaves through the jump set in decodeInto.
[[noreturn]] void stopOnError(png_structp png, png_const_charp message)
{
    auto *decoding = static_cast<Decoding *>(png_get_error_ptr(png));
    decoding->message = QString::fromUtf8(message);
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop the decoding.
void ignoreWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto *decoding = static_cast<Decoding *>(png_get_io_ptr(png));
    // A read past the end is turned into a libpng error, so a file cut short stops the decoding
    // with that message.
    if (decoding->offset + qsizetype(length) > decoding->bytes->size())
        png_error(png, "the file ends early");
    std::memcpy(out, decoding->bytes->constData() + decoding->offset, length);
    decoding->offset += qsizetype(length);
}

// Fills decoding.result; false when libpng stopped it. Nothing here may
// need destroying when libpng jumps back: all of it lives in decoding.
bool decodeInto(Decoding &decoding, int longestSide, qint64 memoryLimit, qint64 maximumPixels)
{
    png_structp png = decoding.png;
    png_infop info = decoding.info;
    // setjmp returns nonzero when stopOnError jumps back; whatever was decoded so far stays in
    // decoding.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &decoding, readFromMemory);
    png_read_info(png, info);
    decoding.headerRead = true;
    DecodedPicture &result = decoding.result;
    result.size = QSize(static_cast<int>(png_get_image_width(png, info)), static_cast<int>(png_get_image_height(png, info)));
    result.kind = QStringLiteral("a PNG");
    // Checked before any transform or allocation: 20,000 × 20,000 is 400,000,000 pixels, more than
    // a limit of 250,000,000.
    if (qint64(result.size.width()) * result.size.height() > maximumPixels) {
        result.problem = DecodedPicture::Problem::tooLarge;
        return true;
    }
    // Eight bits a channel; greyscale stays one channel, all else becomes
    // RGBX or RGBA bytes (Qt's RGBX8888 and RGBA8888 on any machine).
    png_set_strip_16(png);
    png_set_packing(png);
    const int colourType = png_get_color_type(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Palette pictures were turned into RGB above; greyscale of 1, 2 or 4 bits needs its own
    // widening to whole bytes.
    if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparent)
        png_set_tRNS_to_alpha(png);
    // A grey picture with a transparent colour gains an alpha channel, so it is read as RGBA, not
    // Grayscale8.
    const bool grey = colourType == PNG_COLOR_TYPE_GRAY && !transparent;
    const bool alpha = transparent || (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (!grey) {
        if (!(colourType & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        // Without alpha a fourth byte of 255 is added, so every colour row holds four bytes a
        // pixel.
        if (!alpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    // With this, png_read_image runs every interlace pass, so an interlaced picture comes out
    // whole.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const QImage::Format format =
        grey ? QImage::Format_Grayscale8 : alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
    const qint64 bytesPerPixel = grey ? 1 : 4;
    const QSize wanted = PictureShrinker::fitted(result.size, longestSide);
    // The picture whole, the smaller one for the use, and a colour one in
    // Qt's own 32-bit format.
    result.neededBytes = qint64(result.size.width()) * result.size.height() * bytesPerPixel +
                         qint64(wanted.width()) * wanted.height() * bytesPerPixel * (grey ? 1 : 2);
    // For 8000 × 6000 RGB fitted to 2048: 8000·6000·4 = 192,000,000 plus 2048·1536·4·2 =
    // 25,165,824 bytes. The row check makes sure libpng's transformed rows are exactly as wide as
    // the pixels written into each scan line.
    if (result.neededBytes > memoryLimit || png_get_rowbytes(png, info) != size_t(result.size.width() * bytesPerPixel)) {
        result.problem = DecodedPicture::Problem::tooLarge;
        return true;
    }
    result.picture = QImage(result.size, format);
    // QImage is null when its memory can't be had; that is reported as too large.
    if (result.picture.isNull()) {
        result.problem = DecodedPicture::Problem::tooLarge;
        return true;
    }
    decoding.rows.resize(size_t(result.size.height()));
    for (int y = 0; y < result.size.height(); ++y)
        decoding.rows[size_t(y)] = result.picture.scanLine(y);
    png_read_image(png, decoding.rows.data());
    // Reading on to the end means a file cut short after its pixel data still fails.
    png_read_end(png, nullptr);
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    // An embedded ICC profile becomes the picture's colour space; without one, none is set.
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileLength) && profile)
        result.picture.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char *>(profile), static_cast<qsizetype>(profileLength))));
    return true;
}

} // namespace

bool PngPictureDecoder::isPng(const QByteArray &bytes)
{
    // Anything shorter than the eight-byte signature is never taken for a PNG.
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) == 0;
}

DecodedPicture PngPictureDecoder::decode(const QByteArray &bytes, int longestSide, qint64 memoryLimit,
                                                    qint64 maximumPixels)
{
    auto decoding = std::make_unique<Decoding>();
    decoding->bytes = &bytes;
    // The Decoding is libpng's error pointer, so stopOnError can find it and store the message.
    decoding->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, decoding.get(), stopOnError, ignoreWarning);
    if (decoding->png)
        decoding->info = png_create_info_struct(decoding->png);
    if (!decoding->png || !decoding->info) {
        png_destroy_read_struct(&decoding->png, nullptr, nullptr);
        DecodedPicture result;
        result.problem = DecodedPicture::Problem::unreadable;
        result.detail = QStringLiteral("out of memory");
        return result;
    }
    const bool finished = decodeInto(*decoding, longestSide, memoryLimit, maximumPixels);
    // Freed whether or not libpng jumped back; the pixels live in decoding->result, not in libpng.
    png_destroy_read_struct(&decoding->png, &decoding->info, nullptr);
    DecodedPicture result = std::move(decoding->result);
    if (!finished) {
        result.picture = QImage();
        // An error before the header was read means the bytes are not a usable PNG; after it, the
        // picture is damaged.
        result.problem = decoding->headerRead ? DecodedPicture::Problem::damaged : DecodedPicture::Problem::unreadable;
        result.detail = decoding->message;
        return result;
    }
    if (result.problem != DecodedPicture::Problem::none) {
        // A refused picture comes back without pixels but keeps its size, kind and neededBytes for
        // the message.
        result.picture = QImage();
        return result;
    }
    // When no shrinking is needed, fitted gives the same size and shrunk hands back the picture
    // itself.
    result.picture = PictureShrinker::shrunk(result.picture, PictureShrinker::fitted(result.size, longestSide));
    // This is the Qt 32-bit colour copy counted twice over in neededBytes.
    if (result.picture.format() == QImage::Format_RGBX8888)
        result.picture.convertTo(QImage::Format_RGB32);
    else if (result.picture.format() == QImage::Format_RGBA8888)
        result.picture.convertTo(QImage::Format_ARGB32);
    return result;
}
