#pragma once

// HEIC pictures made at test time with libheif's own encoder (x265), as a
// phone writes them: HEVC in a HEIF container, its turn in the container.
#include <QByteArray>
#include <QImage>

#include <libheif/heif.h>

#include <cstring>

namespace heicfiles {

// The bytes of a HEIC file of the picture; a turn other than
// heif_orientation_normal is stored in the container (irot/imir), as a
// phone held sideways writes it. Empty when libheif has no HEVC encoder.
inline QByteArray encode(const QImage &picture, int quality = 80,
                         heif_orientation orientation = heif_orientation_normal)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    QByteArray bytes;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        return bytes;
    }
    heif_encoder_set_lossy_quality(encoder, quality);
    heif_image *image = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    heif_encoding_options *options = heif_encoding_options_alloc();
    options->image_orientation = orientation;
    const bool encoded = heif_context_encode_image(context, image, encoder, options, nullptr).code == heif_error_Ok;
    heif_encoding_options_free(options);
    heif_image_release(image);
    heif_encoder_release(encoder);
    if (encoded) {
        heif_writer writer{};
        writer.writer_api_version = 1;
        writer.write = [](heif_context *, const void *data, size_t size, void *out) {
            static_cast<QByteArray *>(out)->append(static_cast<const char *>(data), qsizetype(size));
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
        };
        heif_context_write(context, &writer, &bytes);
    }
    heif_context_free(context);
    return bytes;
}

} // namespace heicfiles
