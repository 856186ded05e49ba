/*
 * Reads a picture file into a QImage no longer than longestSide on either side, refusing a file by
 * its type, its byte size, its pixel count or the memory decoding would take. read checks that the
 * path is a regular file and reads its bytes through RegularFileReader; decode then picks a path
 * by the content, not by the file name. HEIF goes to libheif, and JPEG and PNG go to the app's own
 * decoders with the orientation Qt reads from the header. Anything else goes to Qt's image readers
 * after a check for a picture cut short. Each path returns either a picture or a message naming
 * the file and the reason.
 */
#include "PictureFileReader.h"

#include "HeifColours.h"
#include "JpegPictureDecoder.h"
#include "PngPictureDecoder.h"
#include "PictureShrinker.h"
#include "RegularFileReader.h"
#include "WholePictureCheck.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

QString holdsNoPicture(const QString &name, const QString &why)
{
    return QStringLiteral("\"%1\" holds no picture this app can read (%2).").arg(name, why);
}

QString damaged(const QString &name, const QString &why)
{
    return QStringLiteral("\"%1\" is damaged, part of its picture missing or garbled (%2), so it was not read.")
        .arg(name, why);
}

QString notAFile(const QString &name)
{
    return QStringLiteral("\"%1\" is not a picture file (a folder, a pipe or a device), so it was not read.").arg(name);
}

// Refuses a picture beyond the bound, with its size and the bound: at most
// maximumPixels, and when decoding holds bytesPerPixel of each (0: its
// decoder reckons for itself), at most what fits in decodeLimit bytes.
std::optional<QString> tooLarge(const QString &name, QSize size, qint64 bytesPerPixel = 0, qint64 decodeLimit = 0)
{
    // With a decodeLimit of 400,000,000 bytes at 4 bytes per pixel, the bound is 100,000,000
    // pixels, unless maximumPixels is lower. The pixel count is taken in qint64, so large sides
    // cannot overflow int. The message gives the bound in whole megapixels, rounded down.
    const qint64 bound = bytesPerPixel > 0 ? std::min(PictureFileReader::maximumPixels, decodeLimit / bytesPerPixel)
                                           : PictureFileReader::maximumPixels;
    if (qint64(size.width()) * size.height() <= bound)
        return std::nullopt;
    return QStringLiteral("\"%1\" is too large to read: %2 × %3 pixels, and this app reads pictures of this kind up "
                          "to %4 megapixels.")
        .arg(name)
        .arg(size.width())
        .arg(size.height())
        .arg(bound / 1'000'000);
}

// One deleter type with an overload for each libheif object lets one unique_ptr alias free each
// with its own release call. Every early return below therefore frees what was made so far.
struct HeifDeleter {
    void operator()(heif_context *c) const { heif_context_free(c); }
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
    void operator()(heif_image *i) const { heif_image_release(i); }
};
template <class T> using HeifPointer = std::unique_ptr<T, HeifDeleter>;

PictureFileReader::Result decodeHeif(const QByteArray &bytes, const QString &name, int longestSide)
{
    // heif_init runs once per process, guarded by the thread-safe initialisation of a
    // function-local static. The stored value only anchors that one call.
    static const bool initialised = [] {
        heif_init(nullptr);
        return true;
    }();
    (void)initialised;
    PictureFileReader::Result result;
    // failed writes libheif's own message into the result and returns it, so each error check is a
    // single return.
    const auto failed = [&](const heif_error &error) {
        result.failure = holdsNoPicture(name, QString::fromUtf8(error.message));
        return result;
    };
    const HeifPointer<heif_context> context(heif_context_alloc());
    if (!context) {
        result.failure = holdsNoPicture(name, QStringLiteral("out of memory"));
        return result;
    }
    // The "without copy" read makes libheif use the bytes in place, so they must outlive the
    // context; both live until this function returns.
    heif_error error =
        heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr);
    if (error.code != heif_error_Ok)
        return failed(error);
    heif_image_handle *primary = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &primary);
    // The handle is wrapped before its error is checked, so it is released on every return below.
    const HeifPointer<heif_image_handle> handle(primary);
    if (error.code != heif_error_Ok)
        return failed(error);
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    const QSize size(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
    // libheif decodes the whole picture: what it takes is checked first.
    if (size.isEmpty()) {
        result.failure = holdsNoPicture(name, QStringLiteral("no picture size"));
        return result;
    }
    // Each pixel is counted as heifBytesPerPixel, plus one for an alpha plane. The picture must
    // fit both maximumPixels and maximumDecodeBytes before libheif decodes it.
    if (std::optional<QString> refused = tooLarge(name, size, PictureFileReader::heifBytesPerPixel + (alpha ? 1 : 0),
                                                  PictureFileReader::maximumDecodeBytes)) {
        result.failure = *refused;
        return result;
    }
    // YCbCr as the file has it (libheif's RGB would hold twice as much),
    // turned into RGB only at the size the use needs.
    const std::unique_ptr<heif_decoding_options, void (*)(heif_decoding_options *)> options(
        heif_decoding_options_alloc(), heif_decoding_options_free);
    // Pictures of more than 8 bits per channel arrive as 8 bits, which plane requires.
    options->convert_hdr_to_8bit = 1;
    heif_image *decoded = nullptr;
    error = heif_decode_image(handle.get(), &decoded, heif_colorspace_YCbCr, heif_chroma_420, options.get());
    const HeifPointer<heif_image> image(decoded);
    if (error.code != heif_error_Ok)
        return failed(error);
    // plane returns a null image for a channel that is missing, empty or not 8 bits. The QImage
    // borrows libheif's memory, so it is valid only while image is alive, which holds through the
    // conversion below.
    const auto plane = [&image](heif_channel channel) {
        int stride = 0;
        const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), channel, &stride);
        const QSize planeSize(heif_image_get_width(image.get(), channel), heif_image_get_height(image.get(), channel));
        if (!pixels || planeSize.isEmpty() || heif_image_get_bits_per_pixel_range(image.get(), channel) != 8)
            return QImage();
        // A view of libheif's pixels.
        return QImage(pixels, planeSize.width(), planeSize.height(), stride, QImage::Format_Grayscale8);
    };
    const QImage luma = plane(heif_channel_Y);
    const QImage blue = plane(heif_channel_Cb);
    const QImage red = plane(heif_channel_Cr);
    const QImage opacity = alpha ? plane(heif_channel_Alpha) : QImage();
    if (luma.isNull() || blue.isNull() || red.isNull() || (alpha && opacity.isNull())) {
        result.failure = holdsNoPicture(name, QStringLiteral("no pixels decoded"));
        return result;
    }
    // The chroma planes are only shrunk, never enlarged, while luma goes to the wanted size. If
    // wanted is 2048 × 1536, a 2000 × 1500 chroma plane is bounded to 2000 × 1500 and stays as it
    // is.
    const QSize wanted = PictureShrinker::fitted(luma.size(), longestSide);
    result.picture = HeifColours::toRgb(
        PictureShrinker::shrunk(luma, wanted), PictureShrinker::shrunk(blue, blue.size().boundedTo(wanted)),
        PictureShrinker::shrunk(red, red.size().boundedTo(wanted)),
        alpha ? PictureShrinker::shrunk(opacity, wanted) : QImage(), HeifColours::matrixOf(image.get()));
    return result;
}

// The picture turned as its file says (EXIF orientation): mirrored first,
// then turned a quarter, as Qt's own readers do.
QImage upright(const QImage &picture, QImageIOHandler::Transformations turn)
{
    QImage out = picture;
    // In Qt's flags a half turn is mirror plus flip, so mirrored alone handles it. A quarter turn
    // is applied after any mirroring.
    if (turn & (QImageIOHandler::TransformationMirror | QImageIOHandler::TransformationFlip))
        out = out.mirrored(turn & QImageIOHandler::TransformationMirror, turn & QImageIOHandler::TransformationFlip);
    if (turn & QImageIOHandler::TransformationRotate90)
        out = out.transformed(QTransform().rotate(90));
    return out;
}

// What the app's own decoders made of a picture, or why not.
PictureFileReader::Result fromDecoded(const QString &name, const DecodedPicture &decoded,
                                      QImageIOHandler::Transformations turn)
{
    PictureFileReader::Result result;
    switch (decoded.problem) {
    case DecodedPicture::Problem::none:
        result.picture = upright(decoded.picture, turn);
        break;
    case DecodedPicture::Problem::damaged:
        result.failure = damaged(name, decoded.detail);
        break;
    case DecodedPicture::Problem::tooLarge:
        // A decoder's tooLarge covers two causes. Too many pixels gets the plain size message, and
        // the dereference holds because that same count exceeds the bound tooLarge uses. Otherwise
        // memory was the cause, reported in MB rounded up: 300,000,001 bytes gives (300,000,001 +
        // 1,048,575) >> 20 = 287.
        if (qint64(decoded.size.width()) * decoded.size.height() > PictureFileReader::maximumPixels) {
            result.failure = *tooLarge(name, decoded.size);
            break;
        }
        result.failure = QStringLiteral("\"%1\" is too large to read: %2 of %3 × %4 pixels takes %5 MB to decode, "
                                        "and this app decodes a picture in up to %6 MB.")
                             .arg(name, decoded.kind)
                             .arg(decoded.size.width())
                             .arg(decoded.size.height())
                             .arg((decoded.neededBytes + (1 << 20) - 1) >> 20)
                             .arg(PictureFileReader::maximumDecodeBytes >> 20);
        break;
    case DecodedPicture::Problem::unreadable:
        result.failure = holdsNoPicture(name, decoded.detail);
        break;
    case DecodedPicture::Problem::tooManyScans:
        result.failure = QStringLiteral("\"%1\" was not read: it is a progressive JPEG of more than %2 scans, each a "
                                        "pass over the whole picture, and this app reads one of up to %2 (a photo "
                                        "has about 10).")
                             .arg(name)
                             .arg(JpegPictureDecoder::maximumScans);
        break;
    }
    return result;
}

// The turn the file's header gives (EXIF), which Qt reads without the
// picture; and whether the picture has more pixels than allowed.
struct Header {
    QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone;
    std::optional<QString> refused;
};

// Qt reads only the header here, for the size and the EXIF turn. When no size can be read, refused
// stays empty, and the decoder's own bounds apply.
Header headerOf(const QByteArray &bytes, const QString &name, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    Header header;
    const QSize size = reader.size();
    if (size.isValid())
        header.refused = tooLarge(name, size);
    header.turn = reader.transformation();
    return header;
}

} // namespace

bool PictureFileReader::isHeif(const QByteArray &bytes)
{
    // At most the first 64 bytes go to libheif's type check; a shorter buffer passes its whole
    // length.
    return heif_check_filetype(reinterpret_cast<const uint8_t *>(bytes.constData()), int(std::min<qsizetype>(bytes.size(), 64))) ==
           heif_filetype_yes_supported;
}

PictureFileReader::Result PictureFileReader::decode(const QByteArray &bytes, const QString &name, int longestSide)
{
    if (isHeif(bytes))
        return decodeHeif(bytes, name, longestSide);
    if (JpegPictureDecoder::isJpeg(bytes) || PngPictureDecoder::isPng(bytes)) {
        const bool jpeg = JpegPictureDecoder::isJpeg(bytes);
        // The app's decoders get maximumDecodeBytes; the PNG decoder also gets maximumPixels.
        const Header header = headerOf(bytes, name, jpeg ? "jpeg" : "png");
        if (header.refused) {
            Result refused;
            refused.failure = *header.refused;
            return refused;
        }
        return fromDecoded(name,
                           jpeg ? JpegPictureDecoder::decode(bytes, longestSide, maximumDecodeBytes)
                                : PngPictureDecoder::decode(bytes, longestSide, maximumDecodeBytes, maximumPixels),
                           header.turn);
    }
    Result result;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        // Qt's other readers decode the whole picture, in its own format,
        // within Qt's own bound on one decoded picture (left as it is: it
        // guards every picture the app decodes); shrinking it may first
        // make a copy of it in another format, within the app's bound.
        const QImage::Format format = reader.imageFormat();
        // Bytes per pixel come from the format the header reports, rounded up to whole bytes: 24
        // bits gives 3, and 1 bit gives 1. An unknown format counts as 4.
        const qint64 bytesPerPixel =
            format == QImage::Format_Invalid ? 4 : (QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
        // A copy's bytes count only when shrinking will happen, that is when the fitted size
        // differs from the full size.
        const qint64 copy = format == QImage::Format_Invalid || PictureShrinker::fitted(size, longestSide) == size
                                ? 0
                                : PictureShrinker::copyBytesPerPixel(format);
        // Two checks are made. First the decode alone, against the lower of the app's bound and
        // Qt's allocationLimit (given in MB, hence << 20). Then the decode plus the copy, against
        // the app's bound only.
        std::optional<QString> refused =
            tooLarge(name, size, bytesPerPixel, std::min(maximumDecodeBytes, qint64(QImageReader::allocationLimit()) << 20));
        if (!refused)
            refused = tooLarge(name, size, bytesPerPixel + copy, maximumDecodeBytes);
        if (refused) {
            result.failure = *refused;
            return result;
        }
    }
    // Qt's readers take a BMP or a GIF cut short with its missing rows black.
    if (const std::optional<QString> damage = WholePictureCheck::damage(bytes, reader.format())) {
        result.failure = damaged(name, *damage);
        return result;
    }
    // With auto-transform set, Qt applies the EXIF turn itself while reading.
    const QImage whole = reader.read();
    if (whole.isNull()) {
        result.failure = holdsNoPicture(name, reader.errorString());
        return result;
    }
    // The header may not have told the format it decodes to.
    const QSize wanted = PictureShrinker::fitted(whole.size(), longestSide);
    // The check is repeated with the decoded picture's real depth and format. It applies only when
    // a shrink follows, since only then is a copy made.
    if (wanted != whole.size()) {
        if (std::optional<QString> refused = tooLarge(
                name, whole.size(),
                whole.depth() / 8 + PictureShrinker::copyBytesPerPixel(whole.format()), maximumDecodeBytes)) {
            result.failure = *refused;
            return result;
        }
    }
    result.picture = PictureShrinker::shrunk(whole, wanted);
    return result;
}

PictureFileReader::Result PictureFileReader::read(const QString &path, int longestSide)
{
    const QString name = QFileInfo(path).fileName();
    Result result;
    // The type first: a pipe or a device is never opened at all (the
    // reader below refuses one that takes a file's place meanwhile).
    const QFileInfo info(path);
    // A path that does not exist passes this test, and RegularFileReader reports it as a file that
    // cannot be opened.
    if (info.exists() && !info.isFile()) {
        result.failure = notAFile(name);
        return result;
    }
    RegularFileReader::Failure failure{};
    // The bytes are capped at maximumFileBytes. The refusal states the cap in whole MB, shifted
    // down by 20 bits.
    const std::optional<QByteArray> bytes = RegularFileReader::read(path, maximumFileBytes, &failure);
    if (!bytes) {
        switch (failure.problem) {
        case RegularFileReader::Problem::cannotOpen:
            result.failure = QStringLiteral("\"%1\" could not be opened (%2).").arg(name, failure.detail);
            break;
        case RegularFileReader::Problem::notRegularFile:
            result.failure = notAFile(name);
            break;
        case RegularFileReader::Problem::tooLarge:
            result.failure = QStringLiteral("\"%1\" is too large to read: a picture file may have at most %2 MB.")
                                 .arg(name)
                                 .arg(maximumFileBytes >> 20);
            break;
        case RegularFileReader::Problem::cannotRead:
            result.failure = QStringLiteral("\"%1\" could not be read (%2).").arg(name, failure.detail);
            break;
        }
        return result;
    }
    return decode(*bytes, name, longestSide);
}
