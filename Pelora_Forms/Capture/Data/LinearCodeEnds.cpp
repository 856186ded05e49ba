#include "LinearCodeEnds.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The grey level at a point between pixels; none outside the picture.
std::optional<double> greyAt(const QImage &grey, double x, double y)
{
    if (x < 0 || y < 0 || x >= grey.width() - 1 || y >= grey.height() - 1)
        return std::nullopt;
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    const double fx = x - ix;
    const double fy = y - iy;
    const uchar *a = grey.constScanLine(iy) + ix;
    const uchar *b = grey.constScanLine(iy + 1) + ix;
    return (a[0] * (1 - fx) + a[1] * fx) * (1 - fy) + (b[0] * (1 - fx) + b[1] * fx) * fy;
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// Two: a strip of tape over a code's first digits leaves only the two narrow
// bars of its start beyond the gap. Heavy sensor noise in a quiet zone can
// look like two bars too; such a code then reads as nothing, never as a piece.
constexpr int barsInARow = 2;
constexpr double widestBar = 4.5; // modules: the widest bar of these codes is 4
constexpr double narrowestBar = 0.6;
// Past the widest strip of tape that still leaves a piece to read (three
// characters of Code 39, about 48 modules), and no farther: another code
// beside this one, past both quiet zones, is not more of it.
constexpr double reach = 60;           // modules
constexpr double leastQuietZone = 5;   // modules seen past each end
constexpr int leastContrast = 25;      // grey levels between the code's bars and gaps
constexpr double sameBars = 0.5;       // correlation of a line beside with the code's own
constexpr double wellInside = 0.8;     // the same, for a line whose ends are compared
constexpr double leastCoherence = 0.2; // of the gradients round the read line, for bars to be seen
// A light gap this wide ends a code's bars: wider than any space inside a
// code (4 modules), narrower than a quiet zone.
constexpr double endingGap = 5; // modules
// A strip of tape laid at a slant across a code's end leaves more of its
// bars on one side of the code's line than on the other: the code's length
// changes across it. A whole code is as long on every line across it, but
// for the little that a code seen at an angle narrows towards its far side.
constexpr double slantedEnd = 0.1; // modules of length to a module across
constexpr double endFrom = 7.5;    // modules inside a read end where the last bar is looked for
// A whole code's last bar ends within a module or so of its read end (more
// where a wide-bar code's module is estimated); a bar of the code beside a
// piece ends a space and a bar, two modules or more, past it.
constexpr double barPastTheEnd = 2.5; // modules

// Pearson's correlation of two profiles, the best of small shifts (an
// estimate of the bars' slant a little off moves a line beside by a little).
double bestCorrelation(const std::vector<double> &a, const std::vector<double> &b, int shifts)
{
    double best = -1;
    for (int shift = -shifts; shift <= shifts; ++shift) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const auto j = static_cast<std::ptrdiff_t>(i) + shift;
            if (j < 0 || j >= static_cast<std::ptrdiff_t>(b.size()))
                continue;
            const double x = a[i];
            const double y = b[static_cast<size_t>(j)];
            sa += x;
            sb += y;
            saa += x * x;
            sbb += y * y;
            sab += x * y;
            ++n;
        }
        if (n < 10)
            continue;
        const double va = saa - sa * sa / n;
        const double vb = sbb - sb * sb / n;
        if (va <= 0 || vb <= 0)
            continue;
        best = std::max(best, (sab - sa * sb / n) / std::sqrt(va * vb));
    }
    return best;
}

} // namespace

QLineF LinearCodeEnds::codeLine(const QImage &grey, const QLineF &read)
{
    const double length = read.length();
    if (grey.isNull() || length < 8)
        return read;
    const QPointF along = (read.p2() - read.p1()) / length;
    const QPointF across(-along.y(), along.x());
    // The gradients' structure tensor on and beside the read line: the
    // bars' edges all face one way, sensor noise every way alike.
    double xx = 0, yy = 0, xy = 0;
    const int w = grey.width();
    const int h = grey.height();
    for (double t = 0; t <= length; t += 1) {
        for (const double offset : {-2.0, 0.0, 2.0}) {
            const QPointF p = read.p1() + along * t + across * offset;
            const int x = static_cast<int>(std::lround(p.x()));
            const int y = static_cast<int>(std::lround(p.y()));
            if (x < 1 || y < 1 || x >= w - 1 || y >= h - 1)
                continue;
            const uchar *up = grey.constScanLine(y - 1) + x;
            const uchar *row = grey.constScanLine(y) + x;
            const uchar *down = grey.constScanLine(y + 1) + x;
            const double gx = (up[1] + 2 * row[1] + down[1]) - (up[-1] + 2 * row[-1] + down[-1]);
            const double gy = (down[-1] + 2 * down[0] + down[1]) - (up[-1] + 2 * up[0] + up[1]);
            xx += gx * gx;
            yy += gy * gy;
            xy += gx * gy;
        }
    }
    if (xx + yy <= 0 || std::hypot(xx - yy, 2 * xy) < leastCoherence * (xx + yy))
        return read;
    const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
    QPointF direction(std::cos(angle), std::sin(angle));
    if (dot(direction, along) < 0)
        direction = -direction;
    const QPointF middle = (read.p1() + read.p2()) / 2;
    return {middle + direction * dot(read.p1() - middle, direction),
            middle + direction * dot(read.p2() - middle, direction)};
}

bool LinearCodeEnds::barsGoOn(const QImage &grey, const QLineF &read, double modules)
{
    if (grey.isNull() || modules < 4)
        return true; // nothing to tell a whole code by
    const QLineF code = codeLine(grey, read);
    const double length = code.length();
    const double module = length / modules;
    if (module < 0.8)
        return true;
    const QPointF along = (code.p2() - code.p1()) / length;
    const QPointF across(-along.y(), along.x());
    const double step = std::max(0.3, module / 3);
    // The grey level offset modules beside the code's line, t along it from
    // the code's first bar: the mean of a short stretch across the line,
    // along the bars, against sensor noise.
    const auto at = [&](double offset, double t) -> std::optional<double> {
        double sum = 0;
        for (const double spread : {-1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5}) {
            const QPointF p = code.p1() + along * t + across * ((offset + spread) * module);
            const std::optional<double> v = greyAt(grey, p.x(), p.y());
            if (!v)
                return std::nullopt;
            sum += *v;
        }
        return sum / 7;
    };
    // A code whose ends the picture cuts off may go on past its edge.
    if (!at(0, -leastQuietZone * module) || !at(0, length + leastQuietZone * module))
        return true;
    const auto profile = [&](double offset) {
        std::vector<double> levels;
        for (double t = 0; t <= length; t += step) {
            const std::optional<double> v = at(offset, t);
            if (!v)
                return std::vector<double>();
            levels.push_back(*v);
        }
        return levels;
    };
    const std::vector<double> own = profile(0);
    if (own.size() < 12)
        return true;
    // Where the code's bars end on each line across it, in modules outwards
    // from the read ends.
    struct End {
        double offset;
        double extent;
    };
    std::vector<End> ends[2];
    bool looked = false;
    // Lines beside the code's own, in modules, as far as the code goes
    // across: a spot of dirt or glare on one line does not hide the bars
    // beyond, and a strip of tape at a slant leaves more bars uncovered on
    // one side.
    for (const double offset : {0.0, -3.0, 3.0, -6.0, 6.0, -10.0, 10.0, -15.0, 15.0, -21.0, 21.0, -28.0, 28.0}) {
        const std::vector<double> line = offset == 0 ? own : profile(offset);
        if (line.size() != own.size())
            continue;
        // Only a line across the same bars: beside a short code there may be
        // print of other kinds (its digits, a label's text).
        const double correlation = offset == 0 ? 1 : bestCorrelation(own, line, 6);
        if (correlation < sameBars)
            continue;
        std::vector<double> levels = line;
        std::sort(levels.begin(), levels.end());
        const double dark = levels[levels.size() / 10];
        const double light = levels[levels.size() * 9 / 10];
        if (light - dark < leastContrast)
            continue; // this line misses the code
        looked = true;
        // Dark below a third of the way from the code's dark to its light,
        // light above two thirds, else as before: sensor noise on a mid-grey
        // background past a quiet zone makes no bars.
        const double darkBelow = dark + (light - dark) / 3;
        const double lightAbove = light - (light - dark) / 3;
        const double mid = (dark + light) / 2;
        for (const bool pastTheEnd : {false, true}) {
            const auto level = [&](double d) { return at(offset, pastTheEnd ? length + d : -d); };
            int bars = 0;
            double run = 0;
            bool runIsDark = false;
            for (double d = 2 * module; d <= reach * module; d += step) {
                const std::optional<double> v = level(d);
                if (!v)
                    break;
                const bool isDark = runIsDark ? *v < lightAbove : *v < darkBelow;
                if (isDark == runIsDark) {
                    run += step;
                    continue;
                }
                const double width = run / module;
                if (runIsDark)
                    bars = width >= narrowestBar && width <= widestBar ? bars + 1 : 0;
                else if (width > widestBar)
                    bars = 0;
                if (bars >= barsInARow)
                    return true;
                runIsDark = isDark;
                run = step;
            }
            // The outermost bar before a gap that ends the code, from a
            // little inside the end outwards; its edge where it crosses
            // mid-grey.
            std::optional<double> lastDark;
            bool seen = false;
            for (double d = -endFrom * module; d <= reach * module; d += step) {
                const std::optional<double> v = level(d);
                if (!v)
                    break;
                if (*v < mid)
                    lastDark = d;
                else if (lastDark && d - *lastDark >= endingGap * module) {
                    seen = true;
                    break;
                }
            }
            // Lengths only where the line is well inside the code, not along
            // its top or bottom edge.
            if (!seen || correlation < wellInside)
                continue;
            double edge = *lastDark;
            double previous = level(edge).value_or(dark);
            for (; edge < *lastDark + endingGap * module; edge += step) {
                const double v = level(edge + step).value_or(light);
                if (v >= mid) {
                    edge += (mid - previous) / (v - previous) * step;
                    break;
                }
                previous = v;
            }
            ends[pastTheEnd ? 1 : 0].push_back({offset, edge / module});
        }
    }
    if (!looked)
        return true;
    // A bar past a read end, before the gap that ends the bars: a strip of
    // tape that left a single bar of the code beside a piece (two in a row
    // are told above). The median of the lines across, against a spot.
    for (std::vector<End> &end : ends) {
        if (end.empty())
            continue;
        std::nth_element(end.begin(), end.begin() + static_cast<std::ptrdiff_t>(end.size() / 2), end.end(),
                         [](const End &a, const End &b) { return a.extent < b.extent; });
        if (end[end.size() / 2].extent > barPastTheEnd)
            return true;
    }
    // The code's length on each line that shows both its ends: the same
    // on every line, however the bars lean, unless an end is cut at a slant.
    std::vector<std::pair<double, double>> lengths;
    for (const End &start : ends[0])
        for (const End &end : ends[1])
            if (start.offset == end.offset)
                lengths.emplace_back(start.offset, start.extent + end.extent);
    if (lengths.size() >= 3) {
        // The median of the slopes between every two lines: a line that
        // missed the faint first bar of a small code does not count.
        std::vector<double> slopes;
        double lowest = lengths.front().first;
        double highest = lowest;
        for (size_t i = 0; i < lengths.size(); ++i) {
            lowest = std::min(lowest, lengths[i].first);
            highest = std::max(highest, lengths[i].first);
            for (size_t j = i + 1; j < lengths.size(); ++j)
                slopes.push_back((lengths[j].second - lengths[i].second) / (lengths[j].first - lengths[i].first));
        }
        std::nth_element(slopes.begin(), slopes.begin() + static_cast<std::ptrdiff_t>(slopes.size() / 2), slopes.end());
        const double slope = slopes[slopes.size() / 2];
        if (std::abs(slope) > slantedEnd && std::abs(slope) * (highest - lowest) > 1)
            return true;
    }
    return false;
}

bool LinearCodeEnds::barsMatch(const QImage &grey, const QLineF &read, const std::vector<bool> &modules)
{
    const auto count = static_cast<double>(modules.size());
    if (grey.isNull() || modules.size() < 4)
        return false;
    const QLineF code = codeLine(grey, read);
    const double module = code.length() / count;
    if (module < 0.8)
        return false;
    const QPointF along = (code.p2() - code.p1()) / code.length();
    const QPointF across(-along.y(), along.x());
    // The line's levels, a tenth of a module apart, from two modules before
    // the code to two past it; each the mean of a short stretch across.
    constexpr int perModule = 10;
    constexpr double margin = 2;
    std::vector<double> levels;
    for (double m = -margin; m <= count + margin; m += 1.0 / perModule) {
        double sum = 0;
        for (const double spread : {-1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5}) {
            const QPointF p = code.p1() + along * (m * module) + across * (spread * module);
            const std::optional<double> v = greyAt(grey, p.x(), p.y());
            if (!v)
                return false;
            sum += *v;
        }
        levels.push_back(sum / 7);
    }
    const auto level = [&](double m) {
        const auto i = static_cast<std::ptrdiff_t>(std::lround((m + margin) * perModule));
        return levels[static_cast<size_t>(std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(levels.size()) - 1))];
    };
    std::vector<double> sorted(levels.begin() + 2 * perModule, levels.end() - 2 * perModule);
    std::sort(sorted.begin(), sorted.end());
    const double dark = sorted[sorted.size() / 10];
    const double light = sorted[sorted.size() * 9 / 10];
    if (light - dark < leastContrast)
        return false;
    const double mid = (dark + light) / 2;
    // The pattern laid along the line where it fits best: the read ends may
    // be a pixel off, and so the module a little.
    double bestFit = -1e300;
    double shift = 0;
    double scale = 1;
    for (double k = 0.97; k <= 1.0301; k += 0.01) {
        for (double s = -1.5; s <= 1.501; s += 0.1) {
            double fit = 0;
            for (size_t i = 0; i < modules.size(); ++i) {
                const double v = level(s + (static_cast<double>(i) + 0.5) * k);
                fit += modules[i] ? mid - v : v - mid;
            }
            if (fit > bestFit) {
                bestFit = fit;
                shift = s;
                scale = k;
            }
        }
    }
    // Every bar dark and every gap light in its middle.
    for (size_t from = 0; from < modules.size();) {
        size_t to = from;
        while (to < modules.size() && modules[to] == modules[from])
            ++to;
        const double v = level(shift + (static_cast<double>(from + to) / 2) * scale);
        if (modules[from] ? v >= mid : v < mid)
            return false;
        from = to;
    }
    return true;
}
