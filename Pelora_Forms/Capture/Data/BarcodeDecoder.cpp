#include "BarcodeDecoder.h"

#include <ZXing/ReadBarcode.h>

std::optional<QString> BarcodeDecoder::read(const uchar *luminance, int width, int height, int rowStride,
                                            int pixelStride)
{
    if (!luminance || width <= 0 || height <= 0)
        return std::nullopt;
    using ZXing::BarcodeFormat;
    const ZXing::DecodeHints hints = ZXing::DecodeHints().setFormats(
        BarcodeFormat::EAN8 | BarcodeFormat::EAN13 | BarcodeFormat::PDF417 | BarcodeFormat::UPCE |
        BarcodeFormat::Code128 | BarcodeFormat::Code39 | BarcodeFormat::Code93 | BarcodeFormat::ITF);
    const ZXing::ImageView view(luminance, width, height, ZXing::ImageFormat::Lum, rowStride, pixelStride);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

std::optional<QString> BarcodeDecoder::read(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    return read(grey.constBits(), grey.width(), grey.height(), static_cast<int>(grey.bytesPerLine()));
}
