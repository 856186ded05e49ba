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
constexpr double reach = 60;          // modules
constexpr double leastQuietZone = 5;  // modules seen past each end
constexpr int leastContrast = 25;     // grey levels between the code's bars and gaps
constexpr double sameBars = 0.5;      // correlation of a line beside with the code's own
constexpr double leastCoherence = 0.2; // of the gradients round the read line, for bars to be seen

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
    bool looked = false;
    // Lines beside the code's own, in modules: a spot of dirt or glare on
    // one line does not hide the bars beyond.
    for (const double offset : {0.0, -3.0, 3.0, -6.0, 6.0, -10.0, 10.0}) {
        const std::vector<double> line = offset == 0 ? own : profile(offset);
        if (line.size() != own.size())
            continue;
        // Only a line across the same bars: beside a short code there may be
        // print of other kinds (its digits, a label's text).
        if (offset != 0 && bestCorrelation(own, line, 3) < sameBars)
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
        for (const bool pastTheEnd : {false, true}) {
            int bars = 0;
            double run = 0;
            bool runIsDark = false;
            for (double d = 2 * module; d <= reach * module; d += step) {
                const std::optional<double> v = at(offset, pastTheEnd ? length + d : -d);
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
        }
    }
    return !looked;
}
