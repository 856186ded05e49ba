#include "LinearCodeEnds.h"

#include <algorithm>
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

// Two: a strip of tape over a code's first digits leaves only the two narrow
// bars of its start beyond the gap. Heavy sensor noise in a quiet zone can
// look like two bars too; such a code then reads as nothing, never as a piece.
constexpr int barsInARow = 2;
constexpr double widestBar = 4.5; // modules: ITF's wide bars are 2 to 3
constexpr double narrowestBar = 0.6;
constexpr double leastReach = 40; // modules
constexpr int leastContrast = 25; // grey levels between the code's bars and gaps

} // namespace

bool LinearCodeEnds::barsGoOn(const QImage &grey, const QLineF &code, double module)
{
    const double length = code.length();
    if (grey.isNull() || module <= 0 || length < 4 * module)
        return true; // nothing to tell a whole code by
    const QPointF along = (code.p2() - code.p1()) / length;
    const QPointF across(-along.y(), along.x());
    const double step = std::max(0.3, module / 3);
    const double reach = std::max(leastReach * module, length);
    // Lines beside the read one, in modules; each the mean of three close
    // together, against sensor noise.
    for (const double offset : {0.0, -3.0, 3.0, -6.0, 6.0, -10.0, 10.0}) {
        const auto at = [&](double t) -> std::optional<double> {
            double sum = 0;
            for (const double spread : {-0.6, 0.0, 0.6}) {
                const QPointF p = code.p1() + along * t + across * ((offset + spread) * module);
                const std::optional<double> v = greyAt(grey, p.x(), p.y());
                if (!v)
                    return std::nullopt;
                sum += *v;
            }
            return sum / 3;
        };
        // Dark and light as the code has them on this line.
        std::vector<double> levels;
        for (double t = 0; t <= length; t += step)
            if (const std::optional<double> v = at(t))
                levels.push_back(*v);
        if (levels.size() < 20)
            continue;
        std::sort(levels.begin(), levels.end());
        const double dark = levels[levels.size() / 10];
        const double light = levels[levels.size() * 9 / 10];
        if (light - dark < leastContrast)
            continue; // this line misses the code
        const double threshold = (dark + light) / 2;
        for (const bool pastTheEnd : {false, true}) {
            int bars = 0;
            double run = 0;
            bool runIsDark = false;
            for (double d = 2 * module; d <= reach; d += step) {
                const std::optional<double> v = at(pastTheEnd ? length + d : -d);
                if (!v)
                    break;
                const bool isDark = *v < threshold;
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
    return false;
}
