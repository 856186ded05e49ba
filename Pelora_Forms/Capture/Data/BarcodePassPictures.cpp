#include "BarcodePassPictures.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QImage BarcodePassPictures::halfSize(const QImage &grey)
{
    const int w = grey.width() / 2;
    const int h = grey.height() / 2;
    QImage out(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        const uchar *a = grey.constScanLine(2 * y);
        const uchar *b = grey.constScanLine(2 * y + 1);
        uchar *o = out.scanLine(y);
        for (int x = 0; x < w; ++x)
            o[x] = static_cast<uchar>((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
    }
    return out;
}

QImage BarcodePassPictures::middle(const QImage &grey, int divisor)
{
    const int w = grey.width() / divisor;
    const int h = grey.height() / divisor;
    return grey.copy((grey.width() - w) / 2, (grey.height() - h) / 2, w, h);
}

QImage BarcodePassPictures::doubled(const QImage &grey)
{
    const int w = grey.width();
    const int h = grey.height();
    QImage out(2 * w, 2 * h, QImage::Format_Grayscale8);
    if (w == 0 || h == 0)
        return out;
    // Output pixel x samples the source at x / 2 - 1/4: between the two
    // nearest source pixels, weighted 3:1 towards the nearer. Each source
    // row is widened once (four times its level, to keep the quarters)
    // and serves the output rows either side of it.
    const auto widen = [w](const uchar *row, std::uint16_t *wide) {
        wide[0] = static_cast<std::uint16_t>(4 * row[0]);
        for (int k = 0; k + 1 < w; ++k) {
            wide[2 * k + 1] = static_cast<std::uint16_t>(3 * row[k] + row[k + 1]);
            wide[2 * k + 2] = static_cast<std::uint16_t>(row[k] + 3 * row[k + 1]);
        }
        wide[2 * w - 1] = static_cast<std::uint16_t>(4 * row[w - 1]);
    };
    std::vector<std::uint16_t> upper(2 * static_cast<size_t>(w));
    std::vector<std::uint16_t> lower(2 * static_cast<size_t>(w));
    int upperRow = -1;
    int lowerRow = -1;
    for (int y = 0; y < 2 * h; ++y) {
        const int y0 = std::max(0, (y - 1) / 2);
        const int y1 = std::min(h - 1, y0 + 1);
        const int wy = (y & 1) ? 1 : 3;
        const int fy = y == 0 ? 0 : wy; // the top row has no row above
        if (upperRow != y0) {
            if (lowerRow == y0) {
                std::swap(upper, lower);
                std::swap(upperRow, lowerRow);
            }
            else {
                widen(grey.constScanLine(y0), upper.data());
                upperRow = y0;
            }
        }
        if (lowerRow != y1) {
            widen(grey.constScanLine(y1), lower.data());
            lowerRow = y1;
        }
        const std::uint16_t *a = upper.data();
        const std::uint16_t *b = lower.data();
        uchar *o = out.scanLine(y);
        for (int x = 0; x < 2 * w; ++x)
            o[x] = static_cast<uchar>((a[x] * (4 - fy) + b[x] * fy + 8) >> 4);
    }
    return out;
}

namespace {

// Sums of three neighbours along a row, the ends counted twice.
void sumsOfThree(const uchar *row, int width, std::uint16_t *sums)
{
    if (width == 1) {
        sums[0] = static_cast<std::uint16_t>(3 * row[0]);
        return;
    }
    sums[0] = static_cast<std::uint16_t>(2 * row[0] + row[1]);
    for (int x = 1; x < width - 1; ++x)
        sums[x] = static_cast<std::uint16_t>(row[x - 1] + row[x] + row[x + 1]);
    sums[width - 1] = static_cast<std::uint16_t>(row[width - 2] + 2 * row[width - 1]);
}

uchar clampToByte(int value)
{
    return static_cast<uchar>(value < 0 ? 0 : value > 255 ? 255 : value);
}

} // namespace

QImage BarcodePassPictures::sharpened(const QImage &grey)
{
    const int w = grey.width();
    const int h = grey.height();
    QImage out(w, h, QImage::Format_Grayscale8);
    if (w == 0 || h == 0)
        return out;
    // Sums of three across, then of three such sums down. The sums across
    // are kept for three rows only, which stay in the cache.
    const auto wide = static_cast<size_t>(w);
    std::vector<std::uint16_t> across(3 * wide);
    const auto sumsOf = [&](int y) { return across.data() + static_cast<size_t>(y % 3) * wide; };
    sumsOfThree(grey.constScanLine(0), w, sumsOf(0));
    for (int y = 0; y < h; ++y) {
        if (y + 1 < h)
            sumsOfThree(grey.constScanLine(y + 1), w, sumsOf(y + 1));
        const std::uint16_t *up = sumsOf(y > 0 ? y - 1 : 0);
        const std::uint16_t *here = sumsOf(y);
        const std::uint16_t *down = sumsOf(y + 1 < h ? y + 1 : y);
        const uchar *a = grey.constScanLine(y);
        uchar *o = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // a + 1.5 * (a - nine / 9), in whole numbers: (27a - 3 nine) / 18,
            // with the 3 taken out so the numbers stay small
            const int nine = up[x] + here[x] + down[x];
            o[x] = clampToByte(a[x] + (9 * a[x] - nine) / 6);
        }
    }
    return out;
}

QImage BarcodePassPictures::turnedBack(const QImage &grey, double degrees, QSize size)
{
    const int w = grey.width();
    const int h = grey.height();
    QImage out(size, QImage::Format_Grayscale8);
    const double radians = degrees * std::numbers::pi / 180;
    // 16.16 fixed point: a step along an output row moves (c, s) in the source.
    const int c = static_cast<int>(std::lround(std::cos(radians) * 65536));
    const int s = static_cast<int>(std::lround(std::sin(radians) * 65536));
    const uchar *bits = grey.constBits();
    const qsizetype stride = grey.bytesPerLine();
    for (int y = 0; y < size.height(); ++y) {
        uchar *o = out.scanLine(y);
        const int dy = y - size.height() / 2;
        const int dx = -size.width() / 2;
        const int sx0 = c * dx - s * dy + (w << 15);
        const int sy0 = s * dx + c * dy + (h << 15);
        // The source pixel and the one right of and below it inside the
        // picture, 0 <= start + step * x < (limit - 1) << 16 for x and y
        // alike: along a row, one stretch of x.
        std::int64_t first = 0;
        std::int64_t last = size.width() - 1;
        for (const auto &[start, step, limit] : {std::tuple{sx0, c, w}, std::tuple{sy0, s, h}}) {
            const std::int64_t low = -static_cast<std::int64_t>(start);
            const std::int64_t high = (static_cast<std::int64_t>(limit - 1) << 16) - 1 - start;
            if (step == 0) {
                if (low > 0 || high < 0)
                    last = -1;
                continue;
            }
            // floor(n / d) and ceil(n / d) for d of either sign.
            const auto floorOf = [](std::int64_t n, std::int64_t d) {
                const std::int64_t q = n / d;
                return q * d != n && ((n < 0) != (d < 0)) ? q - 1 : q;
            };
            const auto ceilOf = [&](std::int64_t n, std::int64_t d) { return -floorOf(-n, d); };
            if (step > 0) {
                first = std::max(first, ceilOf(low, step));
                last = std::min(last, floorOf(high, step));
            }
            else {
                first = std::max(first, ceilOf(high, step));
                last = std::min(last, floorOf(low, step));
            }
        }
        if (last < first) {
            std::fill(o, o + size.width(), static_cast<uchar>(128));
            continue;
        }
        std::fill(o, o + first, static_cast<uchar>(128));
        std::fill(o + last + 1, o + size.width(), static_cast<uchar>(128));
        auto x = static_cast<int>(first);
        int sx = sx0 + c * x;
        int sy = sy0 + s * x;
        // Eight pixels at a time: the four source pixels fetched one by one,
        // the weighing side by side, in 16-bit lanes (every product but the
        // last fits them; that one is put together from its two halves).
#if defined(__SSE2__)
        const __m128i byteMask = _mm_set1_epi16(0xff);
        const __m128i full = _mm_set1_epi16(256);
        const __m128i half = _mm_set1_epi32(32768);
        const __m128i stepX = _mm_set1_epi32(4 * c);
        const __m128i stepY = _mm_set1_epi32(4 * s);
        __m128i sxLow = _mm_add_epi32(_mm_set1_epi32(sx), _mm_setr_epi32(0, c, 2 * c, 3 * c));
        __m128i syLow = _mm_add_epi32(_mm_set1_epi32(sy), _mm_setr_epi32(0, s, 2 * s, 3 * s));
        // (p >> 8) & 0xff of eight positions, as 16-bit lanes.
        const auto fraction = [](__m128i low, __m128i high) {
            const __m128i mask = _mm_set1_epi32(0xff);
            return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(low, 8), mask), _mm_and_si128(_mm_srli_epi32(high, 8), mask));
        };
        for (; x + 8 <= last + 1; x += 8, sx += 8 * c, sy += 8 * s) {
            // Pixel k's source pixel and its right neighbour, as a 16-bit word.
            const auto pair = [&](int k, qsizetype below) {
                const int px = sx + k * c;
                const int py = sy + k * s;
                std::uint16_t both;
                std::memcpy(&both, bits + (py >> 16) * stride + (px >> 16) + below, 2);
                return static_cast<short>(both);
            };
            const __m128i above = _mm_setr_epi16(pair(0, 0), pair(1, 0), pair(2, 0), pair(3, 0), pair(4, 0),
                                                 pair(5, 0), pair(6, 0), pair(7, 0));
            const __m128i below = _mm_setr_epi16(pair(0, stride), pair(1, stride), pair(2, stride), pair(3, stride),
                                                 pair(4, stride), pair(5, stride), pair(6, stride), pair(7, stride));
            const __m128i sxHigh = _mm_add_epi32(sxLow, stepX);
            const __m128i syHigh = _mm_add_epi32(syLow, stepY);
            const __m128i fx = fraction(sxLow, sxHigh);
            const __m128i fy = fraction(syLow, syHigh);
            sxLow = _mm_add_epi32(sxHigh, stepX);
            syLow = _mm_add_epi32(syHigh, stepY);
            const __m128i gx = _mm_sub_epi16(full, fx);
            const __m128i top = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(above, byteMask), gx),
                                              _mm_mullo_epi16(_mm_srli_epi16(above, 8), fx));
            const __m128i bottom = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(below, byteMask), gx),
                                                 _mm_mullo_epi16(_mm_srli_epi16(below, 8), fx));
            const __m128i gy = _mm_sub_epi16(full, fy);
            const __m128i topLow = _mm_mullo_epi16(top, gy);
            const __m128i topHigh = _mm_mulhi_epu16(top, gy);
            const __m128i bottomLow = _mm_mullo_epi16(bottom, fy);
            const __m128i bottomHigh = _mm_mulhi_epu16(bottom, fy);
            const __m128i first4 = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(topLow, topHigh),
                                                                             _mm_unpacklo_epi16(bottomLow, bottomHigh)),
                                                               half),
                                                 16);
            const __m128i last4 = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(topLow, topHigh),
                                                                            _mm_unpackhi_epi16(bottomLow, bottomHigh)),
                                                              half),
                                                16);
            const __m128i words = _mm_packs_epi32(first4, last4);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(o + x), _mm_packus_epi16(words, words));
        }
#endif
        for (; x <= last; ++x, sx += c, sy += s) {
            const int ix = sx >> 16;
            const int iy = sy >> 16;
            const int fx = (sx >> 8) & 0xff;
            const int fy = (sy >> 8) & 0xff;
            const uchar *a = bits + iy * stride + ix;
            const uchar *b = a + stride;
            const int top = a[0] * (256 - fx) + a[1] * fx;
            const int bottom = b[0] * (256 - fx) + b[1] * fx;
            o[x] = static_cast<uchar>((top * (256 - fy) + bottom * fy + 32768) >> 16);
        }
    }
    return out;
}

QImage BarcodePassPictures::bearerSidesMasked(const QImage &grey)
{
    const int w = grey.width();
    QImage out;
    if (w < 3)
        return out;
    std::vector<std::uint16_t> sums(static_cast<size_t>(w));
    // Room for a whole block of eight past the row's end (bits past it are
    // masked off).
    uchar isDark[64 + 8] = {};
    struct Run {
        int start = 0;
        int length = 0;
    };
    for (int y = 0; y < grey.height(); ++y) {
        // The row smoothed over three pixels (as sums), against sensor noise.
        sumsOfThree(grey.constScanLine(y), w, sums.data());
        const std::uint16_t *smooth = sums.data();
        // The percentiles lie within the row's range: a row too flat
        // throughout needs no counting. Signed, as SSE2 has signed 16-bit
        // min and max.
        std::int16_t lowest = 3 * 255;
        std::int16_t highest = 0;
        int counted = 0;
#if defined(__SSE2__)
        __m128i lows = _mm_set1_epi16(lowest);
        __m128i highs = _mm_setzero_si128();
        for (; counted + 8 <= w; counted += 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(smooth + counted));
            lows = _mm_min_epi16(lows, eight);
            highs = _mm_max_epi16(highs, eight);
        }
        alignas(16) std::int16_t extremes[2][8];
        _mm_store_si128(reinterpret_cast<__m128i *>(extremes[0]), lows);
        _mm_store_si128(reinterpret_cast<__m128i *>(extremes[1]), highs);
        for (int k = 0; k < 8; ++k) {
            lowest = std::min(lowest, extremes[0][k]);
            highest = std::max(highest, extremes[1][k]);
        }
#endif
        for (int x = counted; x < w; ++x) {
            lowest = std::min(lowest, static_cast<std::int16_t>(smooth[x]));
            highest = std::max(highest, static_cast<std::int16_t>(smooth[x]));
        }
        if (highest - lowest < 3 * 40)
            continue;
        // Four histograms in turn: a row of paper repeats one level, and
        // counting it in one would wait on each count before the next.
        // Levels padded to whole blocks of eight, for the search below.
        constexpr int levels = 3 * 255 + 3;
        int counts[4][levels] = {};
        int counting = 0;
        for (; counting + 4 <= w; counting += 4) {
            ++counts[0][smooth[counting]];
            ++counts[1][smooth[counting + 1]];
            ++counts[2][smooth[counting + 2]];
            ++counts[3][smooth[counting + 3]];
        }
        for (; counting < w; ++counting)
            ++counts[0][smooth[counting]];
        const auto countOf = [&](int v) { return counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v]; };
        // Dark and light as the row's tenth and ninetieth percentiles; a row
        // without contrast holds no code. Eight levels at a time, then one by
        // one within the block: a level-by-level walk waits on every sum.
        const int tenth = w / 10;
        int dark = 0;
        int light = 3 * 255;
        if (tenth > 0) {
            const auto blockOf = [&](int start) {
                int lanes[8] = {};
                for (const int *copy : counts)
                    for (int v = 0; v < 8; ++v)
                        lanes[v] += copy[start + v];
                return lanes[0] + lanes[1] + lanes[2] + lanes[3] + lanes[4] + lanes[5] + lanes[6] + lanes[7];
            };
            int count = 0;
            for (int block = blockOf(dark); count + block < tenth; block = blockOf(dark)) {
                count += block;
                dark += 8;
            }
            while ((count += countOf(dark)) < tenth)
                ++dark;
            count = 0;
            light = levels - 1;
            for (int block = blockOf(light - 7); count + block < tenth; block = blockOf(light - 7)) {
                count += block;
                light -= 8;
            }
            while ((count += countOf(light)) < tenth)
                --light;
        }
        if (light - dark < 3 * 40)
            continue;
        const int threshold = (dark + light) / 2;
        // The last three runs, dark and light in turn: a light one between
        // two dark ones may be a quiet zone between a box side and a bar.
        Run before;
        Run quiet;
        Run after;
        bool afterDark = smooth[0] < threshold;
        const auto paint = [&](const Run &box) {
            if (out.isNull())
                out = grey.copy();
            uchar *o = out.scanLine(y);
            const int from = std::max(0, box.start - 1);
            const int to = std::min(w, box.start + box.length + 1);
            std::fill(o + from, o + to, static_cast<uchar>(light / 3));
        };
        const auto runEnds = [&](int end) {
            after.length = end - after.start;
            if (afterDark && quiet.length > 0 && before.length > 0) {
                // The box side on the left, the code's first bar on the right,
                // or the code's last bar on the left and the box side on the right.
                for (const auto &[box, bar] : {std::pair{before, after}, std::pair{after, before}}) {
                    if (bar.length * 5 <= quiet.length && box.length * 2 >= bar.length * 3 &&
                        box.length <= quiet.length)
                        paint(box);
                }
            }
            before = quiet;
            quiet = after;
            after = Run{end, 0};
            afterDark = !afterDark;
        };
        // Runs end where the row's dark bits change: found 64 pixels at a
        // time, so the work goes by edges rather than pixels.
        for (int x = 0; x < w; x += 64) {
            const int n = std::min(64, w - x);
            std::uint64_t bits = 0;
            int i = 0;
#if defined(__SSE2__)
            const __m128i limit = _mm_set1_epi16(static_cast<short>(threshold));
            for (; i + 16 <= n; i += 16) {
                const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i *>(smooth + x + i));
                const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i *>(smooth + x + i + 8));
                const __m128i darker = _mm_packs_epi16(_mm_cmplt_epi16(left, limit), _mm_cmplt_epi16(right, limit));
                bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(darker))) << i;
            }
#endif
            for (int k = i; k < n; ++k)
                isDark[k] = smooth[x + k] < threshold;
            for (; i < n; i += 8) {
                // Eight 0/1 bytes gathered into eight bits, first pixel lowest.
                std::uint64_t eight = 0;
                for (int j = 0; j < 8; ++j)
                    eight |= static_cast<std::uint64_t>(isDark[i + j]) << (8 * j);
                bits |= ((eight * 0x0102040810204080u) >> 56) << i;
            }
            const std::uint64_t previous = x == 0 ? (bits & 1) : (smooth[x - 1] < threshold);
            std::uint64_t edges = bits ^ ((bits << 1) | previous);
            if (n < 64)
                edges &= (std::uint64_t{1} << n) - 1;
            for (; edges != 0; edges &= edges - 1)
                runEnds(x + std::countr_zero(edges));
        }
        runEnds(w);
    }
    return out;
}

namespace {

// The lowest and the highest of each window of 2 radius + 1 places along a
// row, centred on each place: van Herk's running extremes, three
// comparisons a place whatever the width. `padded` holds the row with
// `radius` places before and after it, the ends repeated.
struct RunningExtremes {
    std::vector<int> fromStartLow, fromStartHigh, toEndLow, toEndHigh;

    void of(const std::vector<int> &padded, int radius, int *low, int *high)
    {
        const int *in = padded.data();
        const size_t n = padded.size();
        const auto width = static_cast<size_t>(2 * radius + 1);
        fromStartLow.resize(n);
        fromStartHigh.resize(n);
        toEndLow.resize(n);
        toEndHigh.resize(n);
        for (size_t start = 0; start < n; start += width) {
            const size_t end = std::min(start + width, n);
            fromStartLow[start] = fromStartHigh[start] = in[start];
            for (size_t i = start + 1; i < end; ++i) {
                fromStartLow[i] = std::min(fromStartLow[i - 1], in[i]);
                fromStartHigh[i] = std::max(fromStartHigh[i - 1], in[i]);
            }
            toEndLow[end - 1] = toEndHigh[end - 1] = in[end - 1];
            for (size_t i = end - 1; i-- > start;) {
                toEndLow[i] = std::min(toEndLow[i + 1], in[i]);
                toEndHigh[i] = std::max(toEndHigh[i + 1], in[i]);
            }
        }
        for (size_t i = 0; i + width <= n; ++i) {
            low[i] = std::min(toEndLow[i], fromStartLow[i + width - 1]);
            high[i] = std::max(toEndHigh[i], fromStartHigh[i + width - 1]);
        }
    }
};

} // namespace

BarcodePassPictures::Rows BarcodePassPictures::levelledRowsPlace(QSize size)
{
    Rows rows;
    rows.rowStep = 8;
    rows.left = (size.width() - size.width() / 2) / 2;
    rows.top = (size.height() - size.height() / 2) / 2;
    return rows;
}

BarcodePassPictures::Rows BarcodePassPictures::levelledRows(const QImage &grey, double noise)
{
    // Five rows a row: sensor noise and JPEG blocks halved.
    constexpr int rowsMeant = 5;
    // Steepened against the mean of seven along the row, by as much again:
    // a narrow bar or space between wide ones, which blur keeps from
    // reaching black or white, comes nearer it.
    constexpr int steepReach = 3;
    // The 24 pixels either side hold a wide bar and a wide space of a code
    // of up to about 4 pixels a module, and cross a glare stripe's soft edge
    // in a few bars.
    constexpr int reach = 24;
    // Less contrast than this (in grey levels) is paper, or sensor noise:
    // the noise left in a mean of five spans about twice its own deviation
    // over the neighbourhood, and four times keeps clear of it.
    const int leastContrast = static_cast<int>(std::max(16.0, 4 * noise));
    Rows rows = levelledRowsPlace(grey.size());
    const int w = grey.width() / 2;
    const int count = grey.height() / 2 / rows.rowStep;
    if (w < 1 || count < 1)
        return rows;
    rows.picture = QImage(w, count, QImage::Format_Grayscale8);
    const auto wide = static_cast<size_t>(w);
    // The steepening looks a place further on than it reaches.
    static_assert(reach > steepReach);
    constexpr auto pad = static_cast<size_t>(reach);
    // The row's sums of five, `pad` places repeated at either end.
    std::vector<int> sum(wide + 2 * pad);
    std::vector<int> darkest(wide), lightest(wide);
    RunningExtremes extremes;
    for (int r = 0; r < count; ++r) {
        const int y = rows.top + r * rows.rowStep;
        int *row = sum.data() + pad;
        std::fill(row, row + w, 0);
        for (int dy = -rowsMeant / 2; dy <= rowsMeant / 2; ++dy) {
            const uchar *line = grey.constScanLine(std::clamp(y + dy, 0, grey.height() - 1)) + rows.left;
            for (int x = 0; x < w; ++x)
                row[x] += line[x];
        }
        std::fill(sum.begin(), sum.begin() + static_cast<std::ptrdiff_t>(pad), row[0]);
        std::fill(sum.end() - static_cast<std::ptrdiff_t>(pad), sum.end(), row[w - 1]);
        // The darkest and lightest of the row's own sums: steepened ones
        // would add noise to them.
        extremes.of(sum, reach, darkest.data(), lightest.data());
        constexpr int seven = 2 * steepReach + 1;
        int around = 0;
        for (int dx = -steepReach; dx <= steepReach; ++dx)
            around += row[dx];
        uchar *out = rows.picture.scanLine(r);
        for (int x = 0; x < w; ++x) {
            const int steep = row[x] + (seven * row[x] - around) / seven;
            around += row[x + steepReach + 1] - row[x - steepReach];
            const auto at = static_cast<size_t>(x);
            const bool bars = lightest[at] - darkest[at] >= leastContrast * rowsMeant;
            out[x] = bars && 2 * steep < darkest[at] + lightest[at] ? 0 : 255;
        }
    }
    return rows;
}

double BarcodePassPictures::noiseLevel(const QImage &grey)
{
    // Four histograms in turn, as in bearerSidesMasked: most differences
    // are the same few levels.
    int counts[4][256] = {};
    const auto size = [](const uchar *pair) { return std::abs(pair[0] - pair[1]); };
    const int w = grey.width();
    int count = 0;
    for (int y = 0; y < grey.height(); y += 4) {
        const uchar *row = grey.constScanLine(y);
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            ++counts[0][size(row + x)];
            ++counts[1][size(row + x + 2)];
            ++counts[2][size(row + x + 4)];
            ++counts[3][size(row + x + 6)];
        }
        for (; x + 1 < w; x += 2)
            ++counts[0][size(row + x)];
        count += w / 2;
    }
    int histogram[256];
    for (int v = 0; v < 256; ++v)
        histogram[v] = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
    if (count == 0)
        return 0;
    int median = 0;
    for (int seen = histogram[0]; seen < (count + 1) / 2 && median < 255;)
        seen += histogram[++median];
    // The difference of two samples of noise has sigma * sqrt(2); the median
    // of its size is 0.674 of that.
    return median / (0.6745 * std::numbers::sqrt2);
}
