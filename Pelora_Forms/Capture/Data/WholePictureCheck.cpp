/*
 * Looks for a truncated BMP, GIF or XBM by walking each format's own structure. For a BMP, the
 * header gives the rows and where the pixels begin; plain rows are then counted from the bytes
 * left, and RLE codes are walked to their end marker. A GIF's blocks are skipped one by one, and
 * each frame's LZW codes are decoded far enough to count its pixels. An XBM only needs its closing
 * brace. Bytes reads little-endian integers, and the walkers guard their reads with has().
 */
#include "WholePictureCheck.h"

#include <cstdlib>
#include <vector>

namespace {

class Bytes {
public:
    // Points into the QByteArray without copying, so the array must outlive this object.
    explicit Bytes(const QByteArray &bytes) : m_data(reinterpret_cast<const uchar *>(bytes.constData())), m_size(bytes.size()) {}

    qsizetype size() const { return m_size; }
    const char *data() const { return reinterpret_cast<const char *>(m_data); }
    // Written as at <= size - count so that a large count cannot overflow a sum at + count.
    bool has(qsizetype at, qsizetype count) const { return at >= 0 && count >= 0 && at <= m_size - count; }
    uchar at(qsizetype i) const { return m_data[i]; }
    // Little-endian, as BMP and GIF store their integers: bytes 0x34 0x12 give 0x1234.
    quint32 u16(qsizetype i) const { return quint32(m_data[i]) | quint32(m_data[i + 1]) << 8; }
    quint32 u32(qsizetype i) const { return u16(i) | u16(i + 2) << 16; }

private:
    const uchar *m_data;
    qsizetype m_size;
};

QString endsAfterRows(qint64 rowsThere, qint64 rows)
{
    return QStringLiteral("the file ends after %1 of its %2 rows").arg(rowsThere).arg(rows);
}

// Walks a BMP's RLE runs to their end marker; the rows they end before
// are missing.
std::optional<QString> rleDamage(const Bytes &b, qsizetype at, qint64 rows, bool fourBits)
{
    // Counts end-of-row codes and row skips to know how far the runs reached.
    qint64 row = 0;
    for (;;) {
        // Data that runs out without the end marker is still whole once every row has been ended.
        if (!b.has(at, 2))
            return row >= rows ? std::nullopt : std::optional<QString>(endsAfterRows(row, rows));
        const uchar count = b.at(at);
        const uchar code = b.at(at + 1);
        at += 2;
        // Encoded mode is a count and one colour, two bytes in all, already consumed.
        if (count > 0)
            continue; // a run of one colour
        if (code == 0) {
            ++row; // end of a row
            continue;
        }
        if (code == 1)
            return std::nullopt; // end of the picture
        if (code == 2) {
            if (!b.has(at, 2))
                return endsAfterRows(row, rows);
            // The delta's second byte is the number of rows moved down; its first byte (columns)
            // leaves the row count as it is.
            row += b.at(at + 1); // moved on by a number of rows
            at += 2;
            continue;
        }
        // So many pixels as they are, padded to two bytes.
        qsizetype length = fourBits ? (code + 1) / 2 : code;
        length += length & 1;
        if (!b.has(at, length))
            return endsAfterRows(row, rows);
        at += length;
    }
}

std::optional<QString> bmpDamage(const Bytes &b)
{
    if (!b.has(0, 18))
        return QStringLiteral("the file ends within its header");
    // Offset 10 holds where the pixel data starts, and 14 the size of the info header, which picks
    // the layout below.
    const qsizetype offset = b.u32(10);
    const quint32 headerSize = b.u32(14);
    qint64 width = 0;
    qint64 height = 0;
    quint32 bitsPerPixel = 0;
    quint32 compression = 0;
    // A 12-byte header has 16-bit sizes; longer headers have 32-bit signed ones, where a negative
    // height means rows run top-down, hence llabs.
    if (headerSize == 12) {
        if (!b.has(14, 12))
            return QStringLiteral("the file ends within its header");
        width = b.u16(18);
        height = b.u16(20);
        bitsPerPixel = b.u16(24);
    } else {
        if (!b.has(14, 20))
            return QStringLiteral("the file ends within its header");
        width = qint32(b.u32(18));
        height = qint32(b.u32(22));
        bitsPerPixel = b.u16(28);
        compression = b.u32(30);
    }
    const qint64 rows = std::llabs(height);
    if (width <= 0 || rows == 0 || bitsPerPixel == 0)
        return std::nullopt; // Qt's reader refuses it
    // Pixel data that starts past the file's end means no row is there.
    if (!b.has(0, offset))
        return endsAfterRows(0, rows);
    switch (compression) {
    case 0: // plain rows
    case 3: // plain rows, with colour masks
    case 6: {
        // Rows are padded to four bytes: a 10-pixel, 24-bit row is 240 bits, rounded up to 256
        // bits, or 32 bytes.
        const qint64 stride = (width * bitsPerPixel + 31) / 32 * 4;
        const qint64 rowsThere = (b.size() - offset) / stride;
        if (rowsThere < rows)
            return endsAfterRows(rowsThere, rows);
        return std::nullopt;
    }
    case 1:
    case 2:
        // Compression 2 is the 4-bit RLE form and 1 the 8-bit one.
        return rleDamage(b, offset, rows, compression == 2);
    default:
        // Other compressions are not checked and count as whole.
        return std::nullopt;
    }
}

// Decodes a GIF frame's LZW codes far enough to count the pixels they
// make; none when a code is one the table cannot have yet (corrupt data).
std::optional<qint64> lzwPixels(const QByteArray &codes, int minimumCodeSize)
{
    // With a root size above 11, the first code would already be 13 bits, past GIF's 12-bit codes.
    if (minimumCodeSize < 1 || minimumCodeSize > 11)
        return std::nullopt;
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    // lengths[c] is how many pixels code c stands for: a root code stands for one, and each new
    // entry for one more than the code it extends.
    std::vector<qint64> lengths(4096, 1);
    int codeSize = minimumCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    qint64 pixels = 0;
    quint32 bits = 0;
    int bitCount = 0;
    qsizetype at = 0;
    for (;;) {
        // Codes are packed least-significant bit first across bytes.
        while (bitCount < codeSize && at < codes.size()) {
            bits |= quint32(uchar(codes[at++])) << bitCount;
            bitCount += 8;
        }
        // gifDamage compares this count with the frame's size, so short data is still caught
        // there.
        if (bitCount < codeSize)
            return pixels; // no end code: what came is all
        const int code = int(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;
        if (code == clear) {
            codeSize = minimumCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end)
            return pixels;
        // After a clear, the first code must be a root code; a code above clear would need a table
        // entry that does not exist yet.
        if (previous < 0) {
            if (code > clear)
                return std::nullopt;
            pixels += 1;
            previous = code;
            continue;
        }
        // code == next is the one code not yet in the table; it stands for the previous string
        // plus one pixel, hence one longer. Once the table holds 4096 entries, even that code
        // cannot occur.
        if (code > next || (code == next && next >= 4096))
            return std::nullopt;
        const qint64 length = code == next ? lengths[size_t(previous)] + 1 : lengths[size_t(code)];
        pixels += length;
        // A full table stops growing and keeps 12-bit codes until the next clear.
        if (next < 4096) {
            lengths[size_t(next)] = lengths[size_t(previous)] + 1;
            ++next;
            // Codes widen once next needs one more bit: with a minimum size of 2, codes go from 3
            // to 4 bits when next reaches 8.
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        previous = code;
    }
}

// The data sub-blocks from at, joined; none when the file ends among them.
std::optional<QByteArray> subBlocks(const Bytes &b, qsizetype &at, bool keep)
{
    // Each sub-block is a length byte followed by that many bytes, and a zero length ends the
    // list; at is left just past that zero. With keep false the data is only skipped.
    QByteArray data;
    for (;;) {
        if (!b.has(at, 1))
            return std::nullopt;
        const uchar length = b.at(at++);
        if (length == 0)
            return data;
        if (!b.has(at, length))
            return std::nullopt;
        if (keep)
            data.append(b.data() + at, length);
        at += length;
    }
}

std::optional<QString> gifDamage(const QByteArray &bytes)
{
    const Bytes b(bytes);
    if (!b.has(0, 13))
        return QStringLiteral("the file ends within its header");
    qsizetype at = 13;
    // A global colour table follows the 13-byte header when the top flag bit is set; it holds 2 <<
    // n entries of 3 bytes each, so n = 7 gives 256 entries, or 768 bytes.
    if (b.at(10) & 0x80)
        at += 3 * (qsizetype(2) << (b.at(10) & 7));
    int frames = 0;
    for (;;) {
        if (!b.has(at, 1)) {
            // Some writers leave out the closing byte after the last frame.
            if (frames > 0 && at == b.size())
                return std::nullopt;
            return QStringLiteral("the file ends before its picture");
        }
        const uchar block = b.at(at++);
        // 0x3B is GIF's trailer; a file that reaches it without a frame is refused.
        if (block == 0x3B)
            return frames > 0 ? std::nullopt : std::optional<QString>(QStringLiteral("it has no picture"));
        if (block == 0x21) {
            // 0x21 begins an extension: a label byte, then sub-blocks that are skipped.
            ++at; // the extension's label
            if (!subBlocks(b, at, false))
                return QStringLiteral("the file ends within its data");
            continue;
        }
        // Anything here other than an image descriptor (0x2C) is unknown.
        if (block != 0x2C)
            return QStringLiteral("its data is corrupt");
        if (!b.has(at, 9))
            return QStringLiteral("the file ends within a frame's header");
        // The descriptor holds left, top, width and height as 16-bit values; width times height is
        // what the frame's codes must make.
        const qint64 pixels = qint64(b.u16(at + 4)) * b.u16(at + 6);
        const uchar flags = b.at(at + 8);
        at += 9;
        // A local colour table follows the descriptor in the same way as the global one.
        if (flags & 0x80)
            at += 3 * (qsizetype(2) << (flags & 7));
        if (!b.has(at, 1))
            return QStringLiteral("the file ends within a frame");
        const int minimumCodeSize = b.at(at++);
        const std::optional<QByteArray> codes = subBlocks(b, at, true);
        if (!codes)
            return QStringLiteral("the file ends within a frame");
        const std::optional<qint64> made = lzwPixels(*codes, minimumCodeSize);
        if (!made)
            return QStringLiteral("its data is corrupt");
        // More pixels than the frame holds are let through; only too few count as damage.
        if (*made < pixels)
            return QStringLiteral("a frame's data makes %1 of its %2 pixels").arg(*made).arg(pixels);
        ++frames;
    }
}

} // namespace

std::optional<QString> WholePictureCheck::damage(const QByteArray &bytes, const QByteArray &format)
{
    // Any format other than those named here passes unchecked.
    if (format == "bmp" || format == "dib")
        return bmpDamage(Bytes(bytes));
    if (format == "gif")
        return gifDamage(bytes);
    if (format == "xbm") {
        // Its pixels are a list of numbers in C, closed by a brace.
        const qsizetype open = bytes.indexOf('{');
        // Only a list left open after its first '{' is caught; a file with no '{' at all passes.
        if (open >= 0 && bytes.indexOf('}', open) < 0)
            return QStringLiteral("the file ends within its list of pixels");
    }
    return std::nullopt;
}
