/*
 * Prepares picture bytes for the workbook writer. from(data) keeps JPEG, PNG, GIF or BMP bytes
 * whose header gives a size, and re-encodes any other readable image as PNG. from(data, shown,
 * detail) first decodes an oversized picture at a reduced size and re-encodes it, falling back to
 * from(data) whenever a step fails. readHeader takes width, height and dpi from the bytes
 * themselves, so the scale factors computed later match what the writer draws.
 */
#include "WorkbookPicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace {

// Quality on Qt's 0 to 100 scale for re-encoded opaque pictures.
constexpr int jpegQuality = 85;

// These readers do no bounds checks; each caller checks the data size before the offsets it reads.
quint16 be16(const QByteArray &d, qsizetype at)
{
    return quint16((uchar(d[at]) << 8) | uchar(d[at + 1]));
}

quint32 be32(const QByteArray &d, qsizetype at)
{
    return (quint32(be16(d, at)) << 16) | be16(d, at + 2);
}

quint32 le32(const QByteArray &d, qsizetype at)
{
    return quint32(uchar(d[at])) | (quint32(uchar(d[at + 1])) << 8) | (quint32(uchar(d[at + 2])) << 16) |
           (quint32(uchar(d[at + 3])) << 24);
}

// The header fields are read the way the writer reads them, so the scale
// computed here is the one it applies: size from the first frame marker,
// resolution from the APP0 density (units 1: per inch, 2: per cm).
bool readJpeg(WorkbookPicture &p)
{
    const QByteArray &d = p.data;
    // Starts after the 2-byte start-of-image marker. Each segment is a 2-byte marker and a 2-byte
    // length that counts itself, so the next segment begins at body + length - 2.
    qsizetype at = 2;
    while (at + 4 <= d.size()) {
        const quint16 marker = be16(d, at);
        const quint16 length = be16(d, at + 2);
        if ((marker & 0xFF00) != 0xFF00 || length < 2)
            return false;
        const qsizetype body = at + 4;
        // Start-of-frame markers run from FFC0 to FFCF; FFC4, FFC8 and FFCC in that range are
        // other segments. A frame body holds a precision byte, then height and width.
        if ((marker & 0xFFF0) == 0xFFC0 && marker != 0xFFC4 && marker != 0xFFC8 && marker != 0xFFCC) {
            if (body + 5 > d.size())
                return false;
            p.height = be16(d, body + 1);
            p.width = be16(d, body + 3);
        }
        // APP0 body: units at byte 7, horizontal and vertical density at 8 and 10. 72 per cm gives
        // 72 × 2.54 = 182.88 dpi; units 0 leaves the dpi unset, and readHeader then takes 96.
        if (marker == 0xFFE0 && body + 12 <= d.size()) {
            const uchar units = uchar(d[body + 7]);
            const quint16 x = be16(d, body + 8);
            const quint16 y = be16(d, body + 10);
            if (units == 1) {
                p.xDpi = x;
                p.yDpi = y;
            } else if (units == 2) {
                p.xDpi = x * 2.54;
                p.yDpi = y * 2.54;
            }
        }
        // Compressed scan data follows the start-of-scan segment without length-prefixed segments,
        // so the walk stops there.
        if (marker == 0xFFDA)
            break;
        at = body + length - 2;
    }
    return true;
}

bool readPng(WorkbookPicture &p)
{
    const QByteArray &d = p.data;
    // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte CRC, hence the next at body + length + 4.
    qsizetype at = 8;
    while (at + 8 <= d.size()) {
        const quint32 length = be32(d, at);
        const QByteArray type = d.mid(at + 4, 4);
        const qsizetype body = at + 8;
        if (type == "IHDR" && body + 8 <= d.size()) {
            p.width = int(be32(d, body));
            p.height = int(be32(d, body + 4));
        } else if (type == "pHYs" && body + 9 <= d.size()) {
            const quint32 x = be32(d, body);
            const quint32 y = be32(d, body + 4);
            // Unit 1 means pixels per metre: 3780 × 0.0254 ≈ 96 dpi. Other units leave the dpi to
            // the default.
            if (uchar(d[body + 8]) == 1) {
                p.xDpi = x * 0.0254;
                p.yDpi = y * 0.0254;
            }
        } else if (type == "IEND") {
            break;
        }
        at = body + qsizetype(length) + 4;
    }
    return true;
}

bool readHeader(WorkbookPicture &p)
{
    const QByteArray &d = p.data;
    // 26 bytes cover the fixed GIF and BMP reads below; the BMP height ends at byte 25.
    if (d.size() < 26)
        return false;
    bool known = false;
    if (d.startsWith("\xFF\xD8"))
        known = readJpeg(p);
    else if (d.startsWith("\x89PNG"))
        known = readPng(p);
    else if (d.startsWith("GIF8")) {
        // The GIF logical screen width and height, little-endian at bytes 6 and 8.
        p.width = uchar(d[6]) | (uchar(d[7]) << 8);
        p.height = uchar(d[8]) | (uchar(d[9]) << 8);
        known = true;
    } else if (d.startsWith("BM")) {
        // A negative BMP height, as in a top-down bitmap, fails the positive-size check, and from
        // then converts the picture to PNG.
        p.width = int(le32(d, 18));
        p.height = int(le32(d, 22));
        known = true;
    }
    // A missing or zero density means 96 dpi, at which the writer's scale is 1.
    if (p.xDpi <= 0)
        p.xDpi = 96;
    if (p.yDpi <= 0)
        p.yDpi = 96;
    return known && p.width > 0 && p.height > 0;
}

} // namespace

std::optional<WorkbookPicture> WorkbookPicture::from(const QByteArray &data, QSize shown, int detail)
{
    // A copy, because QBuffer needs a non-const array to read from.
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize stored = reader.size();
    // With shown 100×80 and detail 2, wanted is 200×160. A 4000×3000 photo gets scale max(0.05,
    // 0.0533) = 0.0533, so 213×160: the larger factor keeps both sides at least the wanted size.
    const QSize wanted = shown * detail;
    // Only a picture larger than wanted on both sides is scaled; one whose size the reader cannot
    // tell is also kept as stored.
    if (!stored.isValid() || stored.width() <= wanted.width() || stored.height() <= wanted.height())
        return from(data);
    const double scale = std::max(double(wanted.width()) / stored.width(), double(wanted.height()) / stored.height());
    // Decoding at the smaller size is much faster for JPEG: most of a
    // photo's detail is never unpacked.
    reader.setScaledSize(
        QSize(std::max(1, qRound(stored.width() * scale)), std::max(1, qRound(stored.height() * scale))));
    // Applies the orientation stored with the picture, such as a camera's rotation tag, while
    // decoding.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return from(data);
    WorkbookPicture scaled;
    QBuffer out(&scaled.data);
    out.open(QIODevice::WriteOnly);
    // Pictures with an alpha channel stay PNG so transparency survives; opaque ones become JPEG.
    const bool saved = image.hasAlphaChannel() ? image.save(&out, "PNG") : image.save(&out, "JPEG", jpegQuality);
    // Any failure to re-encode or to read back the new header falls back to the unscaled picture.
    if (!saved || !readHeader(scaled))
        return from(data);
    return scaled;
}

std::optional<WorkbookPicture> WorkbookPicture::from(const QByteArray &data)
{
    WorkbookPicture picture;
    picture.data = data;
    // Something that looks like a picture should also read as one.
    QBuffer buffer(&picture.data);
    QImageReader reader(&buffer);
    // canRead only recognises a format from the data's start; the full decode happens later, if at
    // all.
    if (!reader.canRead())
        return std::nullopt;
    // Data in a format the writer takes is passed through unchanged, bytes and all.
    if (readHeader(picture))
        return picture;

    // Any other readable format is decoded fully and saved as PNG, whose header readHeader can
    // read.
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    WorkbookPicture converted;
    QBuffer out(&converted.data);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG") || !readHeader(converted))
        return std::nullopt;
    return converted;
}
