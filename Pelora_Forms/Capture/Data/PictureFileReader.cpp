#include "PictureFileReader.h"

#include "RegularFileReader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

QString holdsNoPicture(const QString &name, const QString &why)
{
    return QStringLiteral("\"%1\" holds no picture this app can read (%2).").arg(name, why);
}

QString notAFile(const QString &name)
{
    return QStringLiteral("\"%1\" is not a picture file (a folder, a pipe or a device), so it was not read.").arg(name);
}

// The most pixels a picture may have when decoding takes bytesPerPixel of
// each (0: decoded straight to a smaller size) within decodeLimit bytes.
qint64 pixelBound(qint64 bytesPerPixel, qint64 decodeLimit)
{
    return bytesPerPixel > 0 ? std::min(PictureFileReader::maximumPixels, decodeLimit / bytesPerPixel)
                             : PictureFileReader::maximumPixels;
}

// Refuses a picture beyond the bound, with its size and the bound.
std::optional<QString> tooLarge(const QString &name, QSize size, qint64 bytesPerPixel, qint64 decodeLimit)
{
    const qint64 bound = pixelBound(bytesPerPixel, decodeLimit);
    if (qint64(size.width()) * size.height() <= bound)
        return std::nullopt;
    return QStringLiteral("\"%1\" is too large to read: %2 × %3 pixels, and this app reads pictures of this kind up "
                          "to %4 megapixels.")
        .arg(name)
        .arg(size.width())
        .arg(size.height())
        .arg(bound / 1'000'000);
}

// The size that fits into longestSide on both sides, keeping the shape.
QSize fitted(QSize size, int longestSide)
{
    if (longestSide <= 0 || (size.width() <= longestSide && size.height() <= longestSide))
        return size;
    return size.scaled(longestSide, longestSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

struct HeifDeleter {
    void operator()(heif_context *c) const { heif_context_free(c); }
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
    void operator()(heif_image *i) const { heif_image_release(i); }
};
template <class T> using HeifPointer = std::unique_ptr<T, HeifDeleter>;

PictureFileReader::Result decodeHeif(const QByteArray &bytes, const QString &name, int longestSide)
{
    static const bool initialised = [] {
        heif_init(nullptr);
        return true;
    }();
    (void)initialised;
    PictureFileReader::Result result;
    const auto failed = [&](const heif_error &error) {
        result.failure = holdsNoPicture(name, QString::fromUtf8(error.message));
        return result;
    };
    const HeifPointer<heif_context> context(heif_context_alloc());
    if (!context) {
        result.failure = holdsNoPicture(name, QStringLiteral("out of memory"));
        return result;
    }
    heif_error error =
        heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr);
    if (error.code != heif_error_Ok)
        return failed(error);
    heif_image_handle *primary = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &primary);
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
    if (std::optional<QString> refused =
            tooLarge(name, size, alpha ? 4 : 3, PictureFileReader::maximumHeifDecodeBytes)) {
        result.failure = *refused;
        return result;
    }
    heif_image *decoded = nullptr;
    error = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    const HeifPointer<heif_image> image(decoded);
    if (error.code != heif_error_Ok)
        return failed(error);
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const QSize got(heif_image_get_width(image.get(), heif_channel_interleaved),
                    heif_image_get_height(image.get(), heif_channel_interleaved));
    if (!pixels || got.isEmpty()) {
        result.failure = holdsNoPicture(name, QStringLiteral("no pixels decoded"));
        return result;
    }
    // A view of libheif's pixels; the copy or the scaled picture is ours.
    const QImage view(pixels, got.width(), got.height(), stride,
                      alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const QSize wanted = fitted(got, longestSide);
    result.picture = wanted == got ? view.copy() : view.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return result;
}

} // namespace

bool PictureFileReader::isHeif(const QByteArray &bytes)
{
    return heif_check_filetype(reinterpret_cast<const uint8_t *>(bytes.constData()), int(std::min<qsizetype>(bytes.size(), 64))) ==
           heif_filetype_yes_supported;
}

PictureFileReader::Result PictureFileReader::decode(const QByteArray &bytes, const QString &name, int longestSide)
{
    if (isHeif(bytes))
        return decodeHeif(bytes, name, longestSide);
    Result result;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Smooth scaling: the picture may be read for its text.
    reader.setQuality(100);
    const QSize size = reader.size();
    if (size.isValid()) {
        // JPEG is decoded straight to a smaller size (libjpeg's scaling) and
        // holds little more than that; the other handlers decode the whole
        // picture first, 4 bytes a pixel, within Qt's own bound on one
        // decoded picture (left as it is: it guards every picture the app
        // decodes).
        const bool scaledWhileDecoding = reader.format() == "jpeg";
        if (std::optional<QString> refused = tooLarge(name, size, scaledWhileDecoding ? 0 : 4,
                                                      qint64(QImageReader::allocationLimit()) << 20)) {
            result.failure = *refused;
            return result;
        }
        const QSize wanted = fitted(size, longestSide);
        if (wanted != size)
            reader.setScaledSize(wanted);
    }
    result.picture = reader.read();
    if (result.picture.isNull())
        result.failure = holdsNoPicture(name, reader.errorString());
    return result;
}

PictureFileReader::Result PictureFileReader::read(const QString &path, int longestSide)
{
    const QString name = QFileInfo(path).fileName();
    Result result;
    // The type first: a pipe or a device is never opened at all (the
    // reader below refuses one that takes a file's place meanwhile).
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        result.failure = notAFile(name);
        return result;
    }
    RegularFileReader::Failure failure{};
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
