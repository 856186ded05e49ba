#include "MovieOutline.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>
#include <utility>

namespace {

const QString cutShort = QStringLiteral("it is cut short, the rest of the movie missing");
const QString noMovie = QStringLiteral("it holds no movie");
const QString noContainer = QStringLiteral("it is not an MP4, MOV, M4V, 3GP, AVI, MKV or WebM movie");

// The movie's bytes from its Base64 text, decoded a window at a time: the
// outline is read in a few bytes here and there, however long the movie.
class Base64Window {
public:
    Base64Window(const QString &text, const std::atomic<bool> &stop) : m_text(text), m_stop(stop)
    {
        const qsizetype padding =
            text.endsWith(QStringLiteral("==")) ? 2 : text.endsWith(QLatin1Char('=')) ? 1 : 0;
        m_size = std::max<qint64>(0, qint64(text.size()) / 4 * 3 - padding);
    }

    qint64 size() const { return m_size; }
    bool stopped() const { return m_stopped; }

    // Up to `count` bytes from `at`, fewer at the end and none once told to
    // stop; they hold until the next read.
    QByteArrayView read(qint64 at, qint64 count)
    {
        if (m_stopped || at < 0 || at >= m_size || count <= 0)
            return {};
        count = std::min(count, m_size - at);
        if (at < m_start || at + count > m_start + m_bytes.size()) {
            if (m_stop.load(std::memory_order_relaxed)) {
                m_stopped = true;
                return {};
            }
            fill(at);
        }
        return QByteArrayView(m_bytes).sliced(at - m_start, count);
    }

private:
    static constexpr qint64 window = 3 * 16 * 1024;

    static std::array<uchar, 256> values()
    {
        std::array<uchar, 256> table{};
        for (int i = 0; i < 26; ++i) {
            table[size_t('A' + i)] = uchar(i);
            table[size_t('a' + i)] = uchar(26 + i);
        }
        for (int i = 0; i < 10; ++i)
            table[size_t('0' + i)] = uchar(52 + i);
        table[size_t('+')] = table[size_t('-')] = 62;
        table[size_t('/')] = table[size_t('_')] = 63;
        return table;
    }

    void fill(qint64 at)
    {
        static const std::array<uchar, 256> table = values();
        m_start = at - at % 3;
        const qint64 length = std::min(window, m_size - m_start);
        m_bytes.resize(length);
        const QChar *chars = m_text.constData() + m_start / 3 * 4;
        const auto value = [&chars](qint64 i) -> quint32 {
            const char16_t c = chars[i].unicode();
            return c < 256 ? table[c] : 0;
        };
        char *out = m_bytes.data();
        for (qint64 i = 0, written = 0; written < length; i += 4) {
            const quint32 group = value(i) << 18 | value(i + 1) << 12 | value(i + 2) << 6 | value(i + 3);
            const char three[3] = {char(group >> 16), char(group >> 8), char(group)};
            const qint64 taken = std::min<qint64>(3, length - written);
            std::copy_n(three, taken, out + written);
            written += taken;
        }
    }

    const QString m_text; // shared with the row's, not copied
    const std::atomic<bool> &m_stop;
    qint64 m_size = 0;
    qint64 m_start = 0;
    QByteArray m_bytes;
    bool m_stopped = false;
};

quint64 bigEndian(QByteArrayView bytes, qsizetype from, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | uchar(bytes[from + i]);
    return value;
}

quint32 littleEndian(QByteArrayView bytes, qsizetype from)
{
    return quint32(uchar(bytes[from])) | quint32(uchar(bytes[from + 1])) << 8 | quint32(uchar(bytes[from + 2])) << 16 |
           quint32(uchar(bytes[from + 3])) << 24;
}

// Still pictures, told by their first bytes: those a picture row takes and
// others a camera or a drawing program writes.
std::optional<QString> pictureKind(const QByteArray &head)
{
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("PNG");
    if (head.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("JPEG");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QStringLiteral("GIF");
    if (head.startsWith("II*\0") || head.startsWith(QByteArrayView("MM\0*", 4)))
        return QStringLiteral("TIFF");
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return QStringLiteral("WebP");
    if (head.startsWith("BM") && head.size() >= 18) {
        const quint32 header = littleEndian(head, 14);
        if (header == 12 || header == 16 || header == 40 || header == 52 || header == 56 || header == 64 ||
            header == 108 || header == 124)
            return QStringLiteral("BMP");
    }
    // HEIF and AVIF photos are boxes too; their first brand tells them from
    // a movie (an image sequence has brands of its own).
    static const QByteArrayView stillBrands[] = {"heic", "heix", "heim", "heis", "mif1", "mif2", "avif"};
    if (head.size() >= 12 && head.mid(4, 4) == "ftyp" &&
        std::find(std::begin(stillBrands), std::end(stillBrands), QByteArrayView(head).sliced(8, 4)) !=
            std::end(stillBrands))
        return QStringLiteral("HEIF");
    // Netpbm: P1 to P7, white space, then its width or a comment (P7: the
    // name of its first header line).
    if (head.size() >= 4 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7') {
        const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        qsizetype at = 2;
        while (at < head.size() && space(head[at]))
            ++at;
        const char next = at < head.size() ? head[at] : '\0';
        const bool p7Line = head[1] == '7' && next && std::string_view("WHDMT").find(next) != std::string_view::npos;
        if (at > 2 && ((next >= '0' && next <= '9') || next == '#' || p7Line))
            return QStringLiteral("PPM");
    }
    // JPEG 2000: its signature box, or a bare codestream.
    if (head.startsWith(QByteArrayView("\0\0\0\x0CjP  \r\n\x87\n", 12)) || head.startsWith("\xFF\x4F\xFF\x51"))
        return QStringLiteral("JPEG 2000");
    // SVG: XML text (after a byte order mark, white space, its declaration
    // and comments) whose first element is <svg>.
    QByteArrayView text(head);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    text = text.trimmed();
    if (text.startsWith("<") && head.contains("<svg"))
        return QStringLiteral("SVG");
    return std::nullopt;
}

// MP4, M4V, MOV and 3GP: boxes, each a 32-bit size (1: a 64-bit one
// follows, 0: up to the end) and a four-letter type.
bool knownBox(QByteArrayView type)
{
    static const QByteArrayView types[] = {"ftyp", "moov", "mdat", "moof", "mfra", "free", "skip",
                                           "wide", "pnot", "uuid", "meta", "meco", "pdin", "styp",
                                           "sidx", "ssix", "prft", "emsg", "imda", "udta"};
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

bool startsBoxes(const QByteArray &head)
{
    static const QByteArrayView first[] = {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"};
    return head.size() >= 8 &&
           std::find(std::begin(first), std::end(first), QByteArrayView(head).sliced(4, 4)) != std::end(first);
}

// Calls `found` with the type, body and end of each box in [from, to) until
// it returns false; false when a box runs past `to` or the walk was stopped.
template <class Found> bool eachBox(Base64Window &movie, qint64 from, qint64 to, Found found)
{
    for (qint64 at = from; at + 8 <= to;) {
        const QByteArrayView box = movie.read(at, 16);
        if (box.size() < 8)
            return false;
        quint64 size = bigEndian(box, 0, 4);
        qint64 header = 8;
        if (size == 1) {
            if (box.size() < 16)
                return false;
            size = bigEndian(box, 8, 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(to - at);
        }
        if (size < quint64(header) || size > quint64(to - at))
            return false;
        const QByteArray type = box.sliced(4, 4).toByteArray();
        if (!found(type, at + header, at + qint64(size)))
            return true;
        at += qint64(size);
    }
    return !movie.stopped();
}

// The box of `type` among those in [from, to): its body and end.
std::optional<std::pair<qint64, qint64>> child(Base64Window &movie, qint64 from, qint64 to, const char *type)
{
    std::optional<std::pair<qint64, qint64>> found;
    eachBox(movie, from, to, [&found, type](const QByteArray &kind, qint64 body, qint64 end) {
        if (kind != type)
            return true;
        found = std::make_pair(body, end);
        return false;
    });
    return found;
}

std::optional<quint64> number(Base64Window &movie, qint64 at, int count, qint64 end)
{
    if (at + count > end)
        return std::nullopt;
    const QByteArrayView bytes = movie.read(at, count);
    if (bytes.size() < count)
        return std::nullopt;
    return bigEndian(bytes, 0, count);
}

// Where a track's last frames end, by its sample tables: the chunk furthest
// into the file and the sizes of the samples it holds. None when its tables
// say nothing (a fragmented movie's frames are in its fragments) or cannot be
// read.
std::optional<qint64> trackEnd(Base64Window &movie, qint64 from, qint64 to)
{
    std::optional<std::pair<qint64, qint64>> table = child(movie, from, to, "mdia");
    if (table)
        table = child(movie, table->first, table->second, "minf");
    if (table)
        table = child(movie, table->first, table->second, "stbl");
    if (!table)
        return std::nullopt;
    const auto [stbl, stblEnd] = *table;
    int offsetSize = 4;
    std::optional<std::pair<qint64, qint64>> offsets = child(movie, stbl, stblEnd, "stco");
    if (!offsets) {
        offsets = child(movie, stbl, stblEnd, "co64");
        offsetSize = 8;
    }
    const std::optional<std::pair<qint64, qint64>> chunks = child(movie, stbl, stblEnd, "stsc");
    const std::optional<std::pair<qint64, qint64>> sizes = child(movie, stbl, stblEnd, "stsz");
    if (!offsets || !chunks || !sizes)
        return std::nullopt;

    // The chunk furthest into the file.
    const std::optional<quint64> chunkCount = number(movie, offsets->first + 4, 4, offsets->second);
    if (!chunkCount || *chunkCount == 0 || offsets->first + 8 + qint64(*chunkCount) * offsetSize > offsets->second)
        return std::nullopt;
    quint64 furthest = 0;
    quint64 furthestChunk = 0;
    for (quint64 i = 0; i < *chunkCount; ++i) {
        const std::optional<quint64> offset =
            number(movie, offsets->first + 8 + qint64(i) * offsetSize, offsetSize, offsets->second);
        if (!offset)
            return std::nullopt;
        if (*offset >= furthest) {
            furthest = *offset;
            furthestChunk = i + 1;
        }
    }

    // Its first sample and how many it holds, from the runs of chunks.
    const std::optional<quint64> runs = number(movie, chunks->first + 4, 4, chunks->second);
    if (!runs || *runs == 0)
        return std::nullopt;
    quint64 firstSample = 0;
    quint64 samples = 0;
    for (quint64 i = 0; i < *runs; ++i) {
        const qint64 entry = chunks->first + 8 + qint64(i) * 12;
        const std::optional<quint64> first = number(movie, entry, 4, chunks->second);
        const std::optional<quint64> each = number(movie, entry + 4, 4, chunks->second);
        const std::optional<quint64> next =
            i + 1 < *runs ? number(movie, entry + 12, 4, chunks->second) : std::optional<quint64>(*chunkCount + 1);
        if (!first || !each || !next || *first == 0 || *next < *first)
            return std::nullopt;
        if (furthestChunk < *next) {
            firstSample += (furthestChunk - *first) * *each;
            samples = *each;
            break;
        }
        firstSample += (*next - *first) * *each;
    }

    // The sizes of those samples: one for all, or one each.
    const std::optional<quint64> sampleSize = number(movie, sizes->first + 4, 4, sizes->second);
    const std::optional<quint64> sampleCount = number(movie, sizes->first + 8, 4, sizes->second);
    if (!sampleSize || !sampleCount || firstSample + samples > *sampleCount)
        return std::nullopt;
    quint64 length = *sampleSize * samples;
    if (*sampleSize == 0) {
        for (quint64 i = firstSample; i < firstSample + samples; ++i) {
            const std::optional<quint64> size = number(movie, sizes->first + 12 + qint64(i) * 4, 4, sizes->second);
            if (!size)
                return std::nullopt;
            length += *size;
        }
    }
    return qint64(furthest + length);
}

// Whether the movie's index says its frames run past the end of the file:
// a movie whose index comes first, cut where its frames begin, has whole
// boxes and no frames.
bool framesRunPastTheEnd(Base64Window &movie, qint64 moov, qint64 moovEnd)
{
    bool past = false;
    eachBox(movie, moov, moovEnd, [&](const QByteArray &type, qint64 body, qint64 end) {
        if (type == "trak") {
            const std::optional<qint64> frames = trackEnd(movie, body, end);
            past = frames && *frames > movie.size();
        }
        return !past;
    });
    return past;
}

std::optional<QString> walkBoxes(Base64Window &movie)
{
    const qint64 total = movie.size();
    bool hasMovie = false;
    qint64 movieAt = 0;
    qint64 movieEnd = 0;
    for (qint64 at = 0; at < total;) {
        const QByteArrayView box = movie.read(at, 16);
        if (movie.stopped())
            return std::nullopt;
        if (box.size() < 8)
            break; // a few bytes after the last box
        const QByteArrayView type = box.sliced(4, 4);
        const bool known = knownBox(type);
        quint64 size = bigEndian(box, 0, 4);
        qint64 header = 8;
        if (size == 1) {
            if (box.size() < 16) {
                if (!known)
                    break;
                return cutShort;
            }
            size = bigEndian(box, 8, 8);
            header = 16;
        }
        // Past the last box of the movie, bytes that make no box of it (a
        // note appended by the program that wrote the file) are passed over.
        if (!known && (size == 0 || size < quint64(header) || size > quint64(total - at)))
            break;
        if (size < quint64(header) && size != 0)
            return std::nullopt; // no outline: the media library says what it is
        if (size > quint64(total - at))
            return cutShort;
        const qint64 end = size == 0 ? total : at + qint64(size); // 0: up to the end of the file
        if (type == "moov") {
            if (hasMovie)
                return std::nullopt; // two indexes: the media library says what it is
            hasMovie = true;
            movieAt = at + header;
            movieEnd = end;
        }
        at = end;
    }
    if (movie.stopped())
        return std::nullopt;
    if (!hasMovie)
        return noMovie;
    if (framesRunPastTheEnd(movie, movieAt, movieEnd))
        return cutShort;
    return std::nullopt;
}

// Matroska and WebM: EBML elements, an id of one to four bytes and a size of
// one to eight, each first byte's leading zeros telling how many more follow.
constexpr quint32 ebmlHeader = 0x1A45DFA3;
constexpr quint32 segment = 0x18538067;
constexpr quint32 cluster = 0x1F43B675;

bool knownElement(quint32 id)
{
    static const quint32 ids[] = {
        ebmlHeader, segment, cluster,
        0x114D9B74, 0x1549A966, 0x1654AE6B, 0x1C53BB6B, 0x1941A469, 0x1043A770, 0x1254C367, // the segment's
        0xEC, 0xBF,                                                                         // Void, CRC-32
        0xE7, 0x5854, 0xA7, 0xAB, 0xA3, 0xA0, 0xAF, // a cluster's: its time, blocks
    };
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

int vintLength(uchar first)
{
    return first ? std::countl_zero(first) + 1 : 9;
}

std::optional<QString> walkElements(Base64Window &movie)
{
    const qint64 total = movie.size();
    bool hasMovie = false;
    for (qint64 at = 0; at < total;) {
        const QByteArrayView element = movie.read(at, 12);
        if (movie.stopped())
            return std::nullopt;
        const int idLength = vintLength(uchar(element[0]));
        if (idLength > 4 || element.size() < idLength)
            break; // no element: bytes after the movie
        const auto id = quint32(bigEndian(element, 0, idLength));
        const bool known = knownElement(id);
        const int sizeLength = element.size() > idLength ? vintLength(uchar(element[idLength])) : 1;
        if (!known && (sizeLength > 8 || element.size() < idLength + sizeLength))
            break;
        if (sizeLength > 8)
            return std::nullopt; // no outline: the media library says what it is
        if (element.size() < idLength + sizeLength)
            return cutShort;
        const quint64 unknown = (quint64(1) << (7 * sizeLength)) - 1;
        const quint64 size = bigEndian(element, idLength, sizeLength) & unknown;
        const qint64 header = idLength + sizeLength;
        hasMovie = hasMovie || id == segment;
        if (size == unknown) {
            // Written as it was recorded, its size never filled in: what it
            // holds follows, up to the next element of its own level.
            if (id == segment || id == cluster) {
                at += header;
                continue;
            }
            if (!known)
                break;
            return std::nullopt;
        }
        if (size > quint64(total - at - header)) {
            if (!known)
                break;
            return cutShort;
        }
        at += header + qint64(size);
    }
    return hasMovie ? std::nullopt : std::optional<QString>(noMovie);
}

// AVI: RIFF chunks, a four-letter id and a 32-bit size (little-endian), each
// padded to an even length; lists ("RIFF", "LIST") hold chunks of their own.
bool knownChunk(QByteArrayView id)
{
    if (id == "RIFF" || id == "LIST" || id == "JUNK" || id == "idx1" || id == "indx")
        return true;
    const auto digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    if (id.startsWith("ix"))
        return digit(id[2]) && digit(id[3]);
    // A stream's data: its number, then what it holds.
    static const QByteArrayView kinds[] = {"dc", "db", "wb", "pc", "tx"};
    return digit(id[0]) && digit(id[1]) && std::find(std::begin(kinds), std::end(kinds), id.sliced(2)) != std::end(kinds);
}

std::optional<QString> walkChunks(Base64Window &movie)
{
    const qint64 total = movie.size();
    for (qint64 at = 0; at < total;) {
        const QByteArrayView chunk = movie.read(at, 12);
        if (movie.stopped())
            return std::nullopt;
        if (chunk.size() < 8)
            break; // a few bytes after the last chunk
        const QByteArrayView id = chunk.first(4);
        const quint32 size = littleEndian(chunk, 4);
        const qint64 length = 8 + qint64(size);
        if (!knownChunk(id)) {
            if (length > total - at)
                break; // no chunk: bytes after the movie
            at += length + (size & 1);
            continue;
        }
        if ((id == "RIFF" || id == "LIST") && (size == 0xFFFFFFFF || size < 4)) {
            // Written to a stream, its size never filled in: its chunks follow.
            if (chunk.size() < 12)
                return cutShort;
            at += 12;
            continue;
        }
        if (length > total - at)
            return cutShort;
        at += length + (size & 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> MovieOutline::refusal(const QString &base64, const std::atomic<bool> &stop)
{
    Base64Window movie(base64, stop);
    // Enough for an SVG's declaration and first comment.
    const QByteArray head = movie.read(0, 1024).toByteArray();
    if (movie.stopped())
        return std::nullopt;
    if (const std::optional<QString> kind = pictureKind(head))
        return QStringLiteral("it is %1 %2 picture, not a movie")
            .arg(*kind == QLatin1String("SVG") ? QStringLiteral("an") : QStringLiteral("a"), *kind);
    if (head.startsWith("\x1A\x45\xDF\xA3"))
        return walkElements(movie);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "AVI ")
        return walkChunks(movie);
    if (startsBoxes(head))
        return walkBoxes(movie);
    // Whatever the media library might make of it, the row keeps only a
    // movie of a kind the picker offers.
    return noContainer;
}
