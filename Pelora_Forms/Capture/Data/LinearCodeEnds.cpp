#include "LinearCodeEnds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

// The grey level at a point between pixels, the picture's rows and size
// looked up once: the scans read thousands of points.
class Pixels {
public:
    explicit Pixels(const QImage &grey)
        : m_bits(grey.constBits()), m_stride(grey.bytesPerLine()), m_width(grey.width()), m_height(grey.height())
    {
    }
    // False outside the picture.
    bool at(QPointF p, double &level) const
    {
        const double x = p.x();
        const double y = p.y();
        if (x < 0 || y < 0 || x >= m_width - 1 || y >= m_height - 1)
            return false;
        const int ix = static_cast<int>(x);
        const int iy = static_cast<int>(y);
        const double fx = x - ix;
        const double fy = y - iy;
        const uchar *a = m_bits + iy * m_stride + ix;
        const uchar *b = a + m_stride;
        level = (a[0] * (1 - fx) + a[1] * fx) * (1 - fy) + (b[0] * (1 - fx) + b[1] * fx) * fy;
        return true;
    }

private:
    const uchar *m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
};

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// Two: a strip of tape over a code's first digits leaves only the two narrow
// bars of its start beyond the gap.
constexpr int barsInARow = 2;
constexpr double widestBar = 4.5; // modules: the widest bar or space of these codes is 4
// A bar past an end dips below the light either side of it by this share
// of the code's contrast.
constexpr double barDip = 0.25;
// Past the widest strip of tape that still leaves a piece to read (three
// characters of Interleaved 2 of 5, about 27 modules, at a slant), and no
// farther: another code beside this one is not more of it.
constexpr double reach = 40;          // modules
constexpr double leastQuietZone = 1;  // modules seen past each end: a close-up shows little more
constexpr int leastContrast = 25;     // grey levels between the code's bars and gaps
// Correlation of a stretch of a code's line with one a little beside it,
// for the same bars.
constexpr double sameBars = 0.5;
// Correlation of a line across the whole code with its own line, for one
// well inside it, whose ends are compared.
constexpr double wellInside = 0.8;
constexpr double leastCoherence = 0.2; // of the gradients round the read line, for bars to be seen
// A light gap this wide ends a code's bars: wider than any space inside a
// code (4 modules), narrower than a quiet zone.
constexpr double endingGap = 5; // modules
// On lines across a code its end moves as its bars lean there (a label at
// an angle narrows towards its far side, a curled one bends); tape laid
// over the end moves it otherwise, by more than this.
constexpr double raggedEnd = 1.5; // modules
constexpr double endFrom = 7.5;    // modules inside a read end where the last bar is looked for
// A whole code's last bar ends within a module or so of its read end (more
// where a wide-bar code's module is estimated); a bar of the code beside a
// piece ends a space and a bar, two modules or more, past it.
constexpr double barPastTheEnd = 1.5; // modules
// The code shows past a read end on a line across it where its last bar
// ends this far past it.
constexpr double pastTheEnd = 1; // modules
// A code's narrowest bar, blurred, is this many modules wide where it is
// halfway dark or more.
constexpr double thinnestBar = 0.5;
// How far above mid-grey, as a share of the code's contrast, a line past
// its last bar is still that bar.
constexpr double faintEnd = 0.15;
// Lines across a curled code this far apart (modules) show its bent bars
// alike, a little moved.
constexpr double followedBars = 3;
// A stretch that pale and wider than any bar (4 modules) is no bar: the
// background past a label's edge, or a shadow.
constexpr double faintWidest = 4; // modules
// Past a code's end, darker than the paper between its bars by this share
// of its contrast: not the paper.
constexpr double notPaper = 0.2;
// A line whose characters fit the reading this well (their median
// correlation) shows the code; on others glare or blur has spoiled it.
constexpr double lineShowsCode = 0.75;
// A wide bar against a narrow one, where a reading's direction is told.
constexpr double wideAgainstNarrow = 1.6;
// A character that fits this much worse than the others on every line is
// not the one there.
constexpr double notThere = 0.3;
// How much better another character must fit, on some line, to be taken
// for the one printed there.
constexpr double plainlyOther = 0.5;
// A bar of the code past a piece runs its height; print beside a code is
// shorter across its line.
constexpr double fullBar = 0.9; // share of the code's height at that end
// An end whose bars are shorter than this share of the code's in its
// middle is covered in part.
constexpr double coveredEnd = 0.6;
// The code's bars end, across its line, where the contrast along a short
// stretch of it falls below this share of the code's own.
constexpr double edgeContrast = 0.4;
// The reader's line ends this far inside the code's top and bottom edges,
// or it left the code through one of them.
constexpr double insideEdge = 1.5; // modules
// A read line this far off square to the bars crosses them at a slant: the
// passes turned 25 degrees read a level code so; a code's own lean (a label
// at an angle, its bars fanning out) keeps within this of square.
constexpr double slantedRead = 10; // degrees
// The bars a reading stands for are looked for against the code's contrast
// nearby; under tape there is next to none.
constexpr double localContrast = 0.2; // share of the code's contrast
// How much a module may differ from the code's mean along its line: a label
// curled 60 degrees either side shows its end modules at half its middle
// ones.
constexpr double leastModule = 0.45;
constexpr double mostModule = 1.7;

// Pearson's correlation of pairs added one by one; none where either side
// does not vary.
struct Correlation {
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    int n = 0;
    void add(double x, double y)
    {
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        ++n;
    }
    std::optional<double> value() const
    {
        const double vx = sxx - sx * sx / n;
        const double vy = syy - sy * sy / n;
        if (vx <= 0 || vy <= 0)
            return std::nullopt;
        return (sxy - sx * sy / n) / std::sqrt(vx * vy);
    }
};

// Pearson's correlation of two profiles with b shifted by shift; nothing
// where too little overlaps or either is flat.
std::optional<double> correlationAt(const std::vector<double> &a, const std::vector<double> &b, int shift)
{
    Correlation r;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto j = static_cast<std::ptrdiff_t>(i) + shift;
        if (j < 0 || j >= static_cast<std::ptrdiff_t>(b.size()))
            continue;
        r.add(a[i], b[static_cast<size_t>(j)]);
    }
    if (r.n < 10)
        return std::nullopt;
    return r.value();
}

// Whether the correlation at one of the small shifts (an estimate of the
// bars' slant a little off moves a line beside by a little) reaches least:
// the shifts likeliest to, first, and no more once one does.
bool correlates(const std::vector<double> &a, const std::vector<double> &b, int shifts, double least)
{
    for (int k = 0; k <= 2 * shifts; ++k) {
        const int shift = k % 2 == 0 ? k / 2 : -(k + 1) / 2;
        if (const auto r = correlationAt(a, b, shift); r && *r >= least)
            return true;
    }
    return false;
}

// The levels a tenth of the way from the darkest and from the lightest (as
// sorted; levels left in another order): a code's dark and light, specks
// aside. Two partial sorts find them at a fraction of a whole sort's cost.
std::pair<double, double> darkAndLight(std::vector<double> &levels)
{
    const auto low = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 10);
    const auto high = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() * 9 / 10);
    std::nth_element(levels.begin(), low, levels.end());
    const double dark = *low; // the next partial sort may move it
    std::nth_element(low, high, levels.end());
    return {dark, *high};
}

// std::lround within a picture, a half away from zero, without a call:
// a double's fraction is exact. Far outside any picture (or not a number):
// a point before it.
int nearest(double v)
{
    if (!(std::abs(v) < 1e9))
        return -1;
    const int whole = static_cast<int>(v);
    const double fraction = v - whole;
    return fraction >= 0.5 ? whole + 1 : fraction <= -0.5 ? whole - 1 : whole;
}

// The gradients' structure tensor over points: the main direction of the
// edges there (a unit vector across them), none where they face every way
// alike (sensor noise, no bars).
template <class Points> std::optional<QPointF> edgeNormal(const QImage &grey, Points points)
{
    // Sums of whole numbers: exact in integers, and cheaper.
    std::int64_t xx = 0, yy = 0, xy = 0;
    const int w = grey.width();
    const int h = grey.height();
    const uchar *bits = grey.constBits();
    const qsizetype stride = grey.bytesPerLine();
    points([&](QPointF p) {
        const int x = nearest(p.x());
        const int y = nearest(p.y());
        if (x < 1 || y < 1 || x >= w - 1 || y >= h - 1)
            return;
        const uchar *row = bits + y * stride + x;
        const uchar *up = row - stride;
        const uchar *down = row + stride;
        const int gx = (up[1] + 2 * row[1] + down[1]) - (up[-1] + 2 * row[-1] + down[-1]);
        const int gy = (down[-1] + 2 * down[0] + down[1]) - (up[-1] + 2 * up[0] + up[1]);
        xx += gx * gx;
        yy += gy * gy;
        xy += gx * gy;
    });
    const auto sxx = static_cast<double>(xx);
    const auto syy = static_cast<double>(yy);
    const auto sxy = static_cast<double>(xy);
    if (sxx + syy <= 0 || std::hypot(sxx - syy, 2 * sxy) < leastCoherence * (sxx + syy))
        return std::nullopt;
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    return QPointF(std::cos(angle), std::sin(angle));
}

// A code's line in the picture, and the grey levels along and beside it.
struct Along {
    const QImage &grey;
    QPointF origin; // the first bar's start
    QPointF along;  // unit, towards the last bar
    QPointF across; // unit
    double module;  // pixels
    // How the bars lean at the first bar and at the last (and in between
    // as a label at an angle has them, from one to the other): lines
    // beside the code's own follow its bars.
    double length = 0;
    double leanFirst = 0;
    double leanLast = 0;
    Pixels pixels = Pixels(grey);

    double lean(double t) const
    {
        return length > 0 ? leanFirst + (leanLast - leanFirst) * std::clamp(t / length, 0.0, 1.0) : 0;
    }
    QPointF point(double offset, double t) const
    {
        return point(lean(t), offset, t);
    }
    // With the lean at t already known: the scans read many points at one t.
    QPointF point(double leanThere, double offset, double t) const
    {
        return origin + along * (t + leanThere * offset * module) + across * (offset * module);
    }
    // The grey level offset modules beside the line, t pixels along it.
    std::optional<double> at(double offset, double t) const
    {
        double level = 0;
        if (!pixels.at(point(offset, t), level))
            return std::nullopt;
        return level;
    }
    // The mean of a short stretch across the line (spread modules either
    // side), against sensor noise.
    std::optional<double> across3(double offset, double t, double spread) const
    {
        return meanAcross(offset, t, {-spread, 0.0, spread});
    }
    std::optional<double> across7(double offset, double t) const
    {
        return meanAcross(offset, t, {-1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5});
    }

private:
    // The scans read thousands of these: straight from the pixels.
    std::optional<double> meanAcross(double offset, double t, std::initializer_list<double> spreads) const
    {
        const double leanThere = lean(t);
        double sum = 0;
        for (const double spread : spreads) {
            double v = 0;
            if (!pixels.at(point(leanThere, offset + spread, t), v))
                return std::nullopt;
            sum += v;
        }
        return sum / static_cast<double>(spreads.size());
    }
};

// How far the code's bars go across its line on either side, in modules,
// at t along it: as far as a stretch eight modules long along the line
// still shows a good share of the code's contrast, in the pattern of the
// stretch before it (the digits printed under a code are not its bars). A
// point a sample: over eight modules the bars' pattern stands far above a
// point's noise.
std::pair<double, double> barsAcross(const Along &line, double t, double contrast, double step)
{
    // False where the stretch leaves the picture.
    const auto stretch = [&](double offset, std::vector<double> &levels) {
        levels.clear();
        for (double s = t - 4 * line.module; s <= t + 4 * line.module; s += step) {
            const std::optional<double> v = line.at(offset, s);
            if (!v)
                return false;
            levels.push_back(*v);
        }
        return true;
    };
    double reached[2] = {0, 0};
    std::vector<double> own;
    if (!stretch(0, own) || own.size() < 10)
        return {0, 0};
    std::vector<double> before;
    std::vector<double> levels;
    for (const int side : {0, 1}) {
        const double sign = side == 0 ? -1 : 1;
        before = own;
        for (double k = 0.5; k <= 120; k += 0.5) {
            if (!stretch(sign * k, levels) || levels.size() != own.size())
                break;
            const auto [low, high] = std::minmax_element(levels.begin(), levels.end());
            if (*high - *low < edgeContrast * contrast || !correlates(before, levels, 2, sameBars))
                break;
            reached[side] = k;
            std::swap(before, levels);
        }
    }
    return {-reached[0], reached[1]};
}

// How the code's bars lean at t along its line, over its height there: the
// change of a bar's place along the line to a step across it. Every other
// pixel each way: the gradients of a region eight modules by the code's
// height are thousands still.
double leanAt(const Along &line, double t, std::pair<double, double> height)
{
    const double from = height.first + 1;
    const double to = height.second - 1;
    if (to <= from)
        return 0;
    const double module = line.module;
    const std::optional<QPointF> normal = edgeNormal(line.grey, [&](auto visit) {
        for (double s = t - 4 * module; s <= t + 4 * module; s += 2) {
            const double leanThere = line.lean(s);
            for (double o = from; o <= to; o += 2 / module)
                visit(line.point(leanThere, o, s));
        }
    });
    if (!normal)
        return 0;
    const double a = dot(*normal, line.along);
    const double c = dot(*normal, line.across);
    if (std::abs(a) < 0.3)
        return 0; // not bars across the line
    return -c / a;
}

} // namespace

QLineF LinearCodeEnds::codeLine(const QImage &grey, const QLineF &read, double modules)
{
    const double length = read.length();
    if (grey.isNull() || length < 8 || modules < 4)
        return read;
    const QPointF along = (read.p2() - read.p1()) / length;
    const QPointF middle = (read.p1() + read.p2()) / 2;
    const double module = length / modules;
    const double inside = std::min(4 * module, length / 4);
    // Through the middle of the bars' height near either end, looked for
    // across a line through the read one's middle: a label seen at an angle
    // shows its bars askew to its line, and a reader may read a code along a
    // line close to its top or bottom edge, or along a slant across it.
    const auto axis = [&](QPointF direction) -> std::optional<QLineF> {
        const Along line{grey, middle, direction, QPointF(-direction.y(), direction.x()), module};
        std::vector<double> levels;
        for (double t = -length / 2; t <= length / 2; t += module / 2)
            if (const std::optional<double> v = line.at(0, t))
                levels.push_back(*v);
        if (levels.size() < 12)
            return std::nullopt;
        const auto [darkest, lightest] = darkAndLight(levels);
        const double contrast = lightest - darkest;
        if (contrast < leastContrast)
            return std::nullopt;
        const double step = std::max(0.3, module / 3);
        const auto [below1, above1] = barsAcross(line, -length / 2 + inside, contrast, step);
        const auto [below2, above2] = barsAcross(line, length / 2 - inside, contrast, step);
        if (above1 - below1 < 2 || above2 - below2 < 2)
            return std::nullopt;
        return QLineF(line.point((below1 + above1) / 2, -length / 2 + inside),
                      line.point((below2 + above2) / 2, length / 2 - inside));
    };
    // Across the bars: their edges all face one way, sensor noise every
    // way alike. A read line that crosses them at a slant (a turned pass
    // reading a level code) is not the code's line: lines across it meet
    // the code's ends or a strip of tape beside them before its top and
    // bottom, and would give a slant between the two.
    const QPointF across(-along.y(), along.x());
    const std::optional<QPointF> normal = edgeNormal(grey, [&](auto visit) {
        for (double t = 0; t <= length; t += 1)
            for (const double offset : {-2.0, 0.0, 2.0})
                visit(read.p1() + along * t + across * offset);
    });
    std::optional<QPointF> acrossBars;
    if (normal)
        acrossBars = dot(*normal, along) < 0 ? -*normal : *normal;
    const bool slanted = acrossBars && dot(*acrossBars, along) < std::cos(slantedRead * std::numbers::pi / 180);
    std::optional<QLineF> found = axis(slanted ? *acrossBars : along);
    if (!found && acrossBars) {
        found = axis(slanted ? along : *acrossBars);
        if (!found)
            found = QLineF(middle, middle + *acrossBars);
    }
    if (!found)
        return read;
    const QPointF from = found->p1();
    const QPointF direction = (found->p2() - from) / found->length();
    return {from + direction * dot(read.p1() - from, direction), from + direction * dot(read.p2() - from, direction)};
}

bool LinearCodeEnds::barsGoOn(const QImage &grey, const QLineF &read, double modules, double addOnModules)
{
    if (grey.isNull() || modules < 4)
        return true; // nothing to tell a whole code by
    const QLineF code = codeLine(grey, read, modules);
    double length = code.length();
    const double module = length / modules;
    if (module < 0.8)
        return true;
    const QPointF along = (code.p2() - code.p1()) / length;
    Along line{grey, code.p1(), along, QPointF(-along.y(), along.x()), module};
    const double step = std::max(0.3, module / 3);
    // A code whose ends the picture cuts off may go on past its edge.
    if (!line.across7(0, -leastQuietZone * module) || !line.across7(0, length + leastQuietZone * module))
        return true;
    // A line beside the code's own is only compared with it, for the same
    // bars: the mean over a module across it is enough for that.
    const auto profile = [&](double offset) {
        std::vector<double> levels;
        for (double t = 0; t <= length; t += step) {
            const std::optional<double> v = offset == 0 ? line.across7(0, t) : line.across3(offset, t, 0.5);
            if (!v)
                return std::vector<double>();
            levels.push_back(*v);
        }
        return levels;
    };
    std::vector<double> own = profile(0);
    if (own.size() < 12)
        return true;
    std::vector<double> sorted = own;
    const std::pair<double, double> darkLight = darkAndLight(sorted);
    const double dark = darkLight.first;
    const double light = darkLight.second;
    if (light - dark < leastContrast)
        return true;
    const double contrast = light - dark;
    const double mid = (dark + light) / 2;

    // The code's height at each end, a little inside it, and how its bars
    // lean there; from here on lines beside the code's own follow them.
    const double inside = std::min(4 * module, length / 4);
    const std::pair<double, double> measured[2] = {barsAcross(line, inside, contrast, step),
                                                   barsAcross(line, length - inside, contrast, step)};
    const std::pair<double, double> middle = barsAcross(line, length / 2, contrast, step);
    // Where the bars at an end are too faint to measure (a small code,
    // blurred), as high as in its middle.
    const std::pair<double, double> height[2] = {
        measured[0].second - measured[0].first >= 2 ? measured[0] : middle,
        measured[1].second - measured[1].first >= 2 ? measured[1] : middle};
    line.length = length;
    // Eight modules in, clear of what cuts a piece's end.
    const double leanInside = std::min(8 * module, length / 4);
    line.leanFirst = leanAt(line, leanInside, height[0]);
    line.leanLast = leanAt(line, length - leanInside, height[1]);

    // Where the reader's line crosses the first and last bars, away from
    // the code's own line: the ends on the code's line lie along those bars
    // from there. On a label leaning far back the bars fan out, and a read
    // near the narrower edge ends a module or more inside the code's ends
    // on its middle line, where its last bars would then lie past them.
    const double across[2] = {dot(read.p1() - code.p1(), line.across) / module,
                              dot(read.p2() - code.p1(), line.across) / module};
    const double firstAlongBars = -line.leanFirst * across[0] * module;
    const double lastAlongBars = length - line.leanLast * across[1] * module;
    if (lastAlongBars - firstAlongBars > length / 2 && (firstAlongBars != 0 || lastAlongBars != length)) {
        line.origin += along * firstAlongBars;
        length = lastAlongBars - firstAlongBars;
        line.length = length;
        own = profile(0);
        if (own.size() < 12)
            return true;
    }

    // The reader's own line, where it reads along a slant across the code,
    // stays inside it: its ends lie between the code's top and bottom edges.
    // (A line along the code may run close to its edge, as may a level
    // read of a code a little turned, or one whose label leans far back
    // and shows it only a few modules high.)
    // A whole code read from corner to corner ends at its edges too: there
    // the code's own line ends as well, its last bar there and light past
    // it.
    const auto endsThere = [&](int end) {
        const double sign = end == 0 ? -1 : 1;
        const double t0 = end == 0 ? 0 : length;
        bool bar = false;
        for (double d = -barPastTheEnd * module; d <= 0 && !bar; d += step)
            bar = line.across7(0, t0 + sign * d).value_or(255) < mid;
        if (!bar)
            return false;
        for (double d = barPastTheEnd * module; d <= (barPastTheEnd + endingGap) * module; d += step)
            if (line.across7(0, t0 + sign * d).value_or(0) < mid)
                return false;
        return true;
    };
    // Past a whole code's ends lies the paper it is printed on, as light as
    // its gaps there; tape over the rest of a code is lighter than its bars
    // but darker than the paper (glare only makes it lighter).
    for (const int end : {0, 1}) {
        const double sign = end == 0 ? -1 : 1;
        const double t0 = end == 0 ? 0 : length;
        std::vector<double> gaps;
        for (double d = 0; d <= endFrom * module; d += step)
            if (const std::optional<double> v = line.across7(0, t0 - sign * d))
                gaps.push_back(*v);
        std::vector<double> past;
        for (double d = barPastTheEnd * module; d <= (barPastTheEnd + endingGap) * module; d += step)
            if (const std::optional<double> v = line.across7(0, t0 + sign * d))
                past.push_back(*v);
        if (gaps.size() < 6 || past.size() < 6)
            continue;
        const double paper = *std::max_element(gaps.begin(), gaps.end());
        std::nth_element(past.begin(), past.begin() + static_cast<std::ptrdiff_t>(past.size() / 2), past.end());
        if (past[past.size() / 2] < paper - notPaper * contrast)
            return true;
    }

    const bool slanted =
        std::abs(across[1] - across[0]) * module > std::sin(slantedRead * std::numbers::pi / 180) * read.length();
    for (const int end : {0, 1}) {
        if (!slanted)
            break;
        const double offset = across[end];
        if ((offset < height[end].first + insideEdge || offset > height[end].second - insideEdge) && !endsThere(end))
            return true;
    }

    // Whether a bar d pixels past an end stops where the code's bars do, at
    // their top and bottom: light a module or two beyond both (a bearer
    // box's side runs on round the code, a label's printed border past one
    // end at least).
    const auto endsWithTheCode = [&](int end, double d) {
        const double t = (end == 0 ? 0 : length) + (end == 0 ? -d : d);
        const auto [low, high] = height[end];
        for (const double beyond : {high + 1.5, low - 1.5}) {
            bool clear = true;
            for (double s = -0.6; s <= 0.61 && clear; s += 0.3)
                clear = line.across3(beyond, t + s * module, 0.3).value_or(0) >= mid;
            if (!clear)
                return false;
        }
        return true;
    };

    // Past each end, bars in a row that run the code's height there; and
    // whether there is a bar of any height (for an end cut at a slant,
    // below).
    bool barsPast[2] = {false, false};
    for (const int end : {0, 1}) {
        const auto [low, high] = height[end];
        if (high - low < 2)
            continue;
        const double sign = end == 0 ? -1 : 1;
        const double from = end == 1 && addOnModules > 0 ? addOnModules + 2 : 2;
        const double t0 = end == 0 ? 0 : length;
        // Whether a dark run d pixels past the end runs the code's height:
        // dark on most lines across it, where the bars leaning as the
        // code's do would be.
        const auto runsTheHeight = [&](double d) {
            int darkLines = 0;
            int lines = 0;
            for (double o = low + 0.5; o <= high - 0.5; o += 1) {
                const double t = t0 + sign * d;
                double darkest = 256;
                for (double s = -0.6; s <= 0.61; s += 0.3)
                    if (const std::optional<double> v = line.across3(o, t + s * module, 0.3))
                        darkest = std::min(darkest, *v);
                ++lines;
                if (darkest < mid)
                    ++darkLines;
            }
            return lines > 0 && darkLines >= fullBar * lines;
        };
        const auto endsWithTheBars = [&](double d) { return endsWithTheCode(end, d); };
        // Along a line offset modules across: bars in a row that run the
        // height (when told to look for them), and any bar. A bar is a dip
        // of the line below the light either side of it by a good share of
        // the code's contrast (a narrow bar, blurred, need not get dark),
        // of any width; its edges are where it is halfway down.
        const auto scan = [&](double offset, bool fullBars) {
            std::vector<double> levels;
            for (double d = from * module; d <= (from + reach) * module; d += step) {
                const std::optional<double> v = line.across3(offset, t0 + sign * d, 0.5);
                if (!v)
                    break;
                levels.push_back(*v);
            }
            const auto n = static_cast<std::ptrdiff_t>(levels.size());
            int bars = 0;
            double lastEnd = -1e9; // where the last bar in a row ends, in samples
            for (std::ptrdiff_t i = 1; i + 1 < n; ++i) {
                const double v = levels[static_cast<size_t>(i)];
                if (!(v < levels[static_cast<size_t>(i) - 1] && v <= levels[static_cast<size_t>(i) + 1]))
                    continue;
                // The light either side, as far as the line rises.
                std::ptrdiff_t l = i;
                while (l > 0 && levels[static_cast<size_t>(l) - 1] >= levels[static_cast<size_t>(l)])
                    --l;
                std::ptrdiff_t r = i;
                while (r + 1 < n && levels[static_cast<size_t>(r) + 1] >= levels[static_cast<size_t>(r)])
                    ++r;
                const double rim = std::min(levels[static_cast<size_t>(l)], levels[static_cast<size_t>(r)]);
                if (rim - v < barDip * contrast)
                    continue;
                const double half = (rim + v) / 2;
                std::ptrdiff_t a = i;
                while (a > l && levels[static_cast<size_t>(a) - 1] < half)
                    --a;
                std::ptrdiff_t b = i;
                while (b < r && levels[static_cast<size_t>(b) + 1] < half)
                    ++b;
                barsPast[end] = true;
                if (!fullBars)
                    return false;
                const double d = from * module + static_cast<double>(i) * step;
                const bool full = runsTheHeight(d);
                // A lone bar of the code (or two run together) is told by
                // its ends too, and is as wide as a bar of the code: a
                // label's thin printed border or a can's outline is not.
                if (full && static_cast<double>(b - a + 1) * step >= thinnestBar * module && endsWithTheBars(d))
                    return true;
                const bool inARow = (static_cast<double>(a) - lastEnd) * step / module <= widestBar;
                bars = full ? (inARow ? bars + 1 : 1) : 0;
                lastEnd = static_cast<double>(b);
                if (bars >= barsInARow)
                    return true;
            }
            return false;
        };
        for (const double share : {0.0, 0.6, -0.6})
            if (scan(share > 0 ? share * high : -share * low, true))
                return true;
        // Any bar past the end, as high or low as the code goes: tape laid
        // at a slant over an end leaves a corner of the code's rest.
        for (const double share : {0.3, -0.3, 0.85, -0.85}) {
            if (barsPast[end])
                break;
            scan(share > 0 ? share * middle.second : -share * middle.first, false);
        }
        // An end whose bars are cut short (by tape, glare or a finger laid
        // at a slant), with bars past it: the rest of the code. (Not one
        // too faint to measure even on the reader's own line: glare that
        // washes the bars grey leaves them their height.)
        const double endHeight = measured[end].second - measured[end].first;
        if (barsPast[end] && endHeight > 0 && endHeight < coveredEnd * (middle.second - middle.first))
            return true;
    }

    // Lines across the code, where they cross the same bars as its own: the
    // last bar before the gap that ends the code on each.
    struct End {
        double offset;
        double extent; // modules past the read end
    };
    std::vector<End> ends[2];
    const double below = std::max(height[0].first, height[1].first);
    const double above = std::min(height[0].second, height[1].second);
    std::vector<double> offsets{0};
    for (const double share : {0.3, 0.55, 0.8}) {
        if (above * share >= 1)
            offsets.push_back(above * share);
        if (-below * share >= 1)
            offsets.push_back(below * share);
    }
    // How far the last bars on a line across lie past where they do on the
    // reader's own line (pixels, outwards): a curled label bends its bars,
    // and a read near its top or bottom edge ends where the bars there do,
    // their ends on lines through its middle further out; the same bars,
    // not more of the code. The bars are followed a few modules at a time:
    // a bent bar's shape changes little between lines close together, much
    // from the code's edge to its middle.
    const auto displaced = [&](double offset, int end) {
        const double sign = end == 0 ? -1 : 1;
        const double t0 = end == 0 ? 0 : length;
        const auto stretch = [&](double at, double shift) {
            std::vector<double> levels;
            for (double d = -10 * module; d <= 0; d += step)
                levels.push_back(line.across7(at, t0 + sign * (d + shift)).value_or(mid));
            return levels;
        };
        // The shift within reach of around where the line at `at` matches
        // the reference best, and how well, by steps of `by`.
        const auto bestShift = [&](const std::vector<double> &reference, double at, double around, double reach,
                                   double by) {
            std::pair<double, double> best{0.0, around};
            for (double shift = -reach; shift <= reach; shift += by)
                if (const auto r = correlationAt(reference, stretch(at, around + shift), 0); r && *r > best.first)
                    best = {*r, around + shift};
            return best;
        };
        // Straight from the reader's line, as far as three modules.
        const std::vector<double> own = stretch(across[end], 0);
        if (const auto [r, shift] = bestShift(own, offset, 0, 3 * module, step); r >= wellInside)
            return shift;
        const int steps = static_cast<int>(std::ceil(std::abs(offset - across[end]) / followedBars));
        if (steps <= 1)
            return 0.0;
        double shiftAt = 0;
        for (int k = 1; k <= steps; ++k) {
            const std::vector<double> reference =
                k == 1 ? own : stretch(across[end] + (offset - across[end]) * (k - 1) / steps, shiftAt);
            const double at = across[end] + (offset - across[end]) * k / steps;
            // By whole samples, then finer: a small error on each step adds up.
            const double coarse = bestShift(reference, at, shiftAt, module, step).second;
            const auto [r, shift] = bestShift(reference, at, coarse, step, step / 4);
            if (r < wellInside || std::abs(shift) > 6 * module)
                return 0.0;
            shiftAt = shift;
        }
        return shiftAt;
    };
    // A narrow bar at a code's end, blurred, need not get as dark as
    // mid-grey: the last bar is where the line darkens well below the paper.
    const double endMid = mid + faintEnd * contrast;
    for (const double offset : offsets) {
        const std::vector<double> levels = offset == 0 ? own : profile(offset);
        if (levels.size() != own.size())
            continue;
        if (offset != 0 && !correlates(own, levels, 6, wellInside))
            continue;
        for (const int end : {0, 1}) {
            const double sign = end == 0 ? -1 : 1;
            const double t0 = end == 0 ? 0 : length;
            const auto level = [&](double d) { return line.across7(offset, t0 + sign * d); };
            std::optional<double> lastDark;
            bool seen = false;
            // A pale stretch (between mid-grey and endMid) counts as a bar
            // once it ends within faintWidest; until then it is undecided.
            std::optional<double> paleFrom;
            const auto gapEnds = [&](double d) { return lastDark && d - *lastDark >= endingGap * module; };
            for (double d = -endFrom * module; d <= reach * module; d += step) {
                const std::optional<double> v = level(d);
                if (!v)
                    break;
                // No bar near the end inside it: glare hides the code's end
                // on this line, and what lies farther on is not its last bar.
                if (d > 0 && !lastDark && !paleFrom)
                    break;
                if (*v < mid) {
                    lastDark = d;
                    paleFrom.reset();
                    continue;
                }
                if (*v < endMid) {
                    if (!paleFrom)
                        paleFrom = d;
                    if (d - *paleFrom <= faintWidest * module)
                        continue;
                    // Too wide for a bar: light, from where it began.
                    if (gapEnds(d)) {
                        seen = true;
                        break;
                    }
                    continue;
                }
                if (paleFrom) {
                    if (d - *paleFrom <= faintWidest * module && !gapEnds(*paleFrom))
                        lastDark = d - step;
                    paleFrom.reset();
                }
                if (gapEnds(d)) {
                    seen = true;
                    break;
                }
            }
            if (!seen)
                continue;
            // Its edge: where the line gets lighter than endMid, or, where a
            // pale stretch too wide for a bar follows it, than mid-grey.
            const auto edgeAt = [&](double threshold, double within) -> std::optional<double> {
                double previous = level(*lastDark).value_or(dark);
                for (double edge = *lastDark; edge < *lastDark + within * module; edge += step) {
                    const double v = level(edge + step).value_or(light);
                    if (v >= threshold)
                        return edge + (threshold - previous) / (v - previous) * step;
                    previous = v;
                }
                return std::nullopt;
            };
            std::optional<double> edge = edgeAt(endMid, faintWidest);
            if (!edge)
                edge = edgeAt(mid, endingGap);
            const double barEnd = edge.value_or(*lastDark + endingGap * module);
            ends[end].push_back({offset, (barEnd - displaced(offset, end)) / module});
        }
    }
    for (const int end : {0, 1}) {
        std::vector<End> &found = ends[end];
        if (found.empty())
            continue;
        // A bar past a read end, before the gap that ends the bars: a strip
        // of tape that left a single bar of the code beside a piece (two in
        // a row are told above). The median of the lines across.
        const auto byExtent = [](const End &a, const End &b) { return a.extent < b.extent; };
        const double farthest = std::max_element(found.begin(), found.end(), byExtent)->extent;
        std::nth_element(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(found.size() / 2), found.end(),
                         byExtent);
        // (Not a label's border or a bearer box's side past it: those run on
        // beyond the code's bars.)
        const double past = found[found.size() / 2].extent;
        if (past > barPastTheEnd && endsWithTheCode(end, (past - 0.5) * module))
            return true;
        // An end that is not straight across the code (its place along the
        // line differs from line to line, the lines following the bars'
        // lean): tape, glare or a finger laid over it. A whole code's end
        // only hides on some lines; a piece's has bars past it, or shows
        // the code past the read end on some line.
        double nearest = farthest;
        for (const End &e : found)
            nearest = std::min(nearest, e.extent);
        if (farthest - nearest > raggedEnd && (barsPast[end] || farthest >= pastTheEnd))
            return true;
    }
    return false;
}

namespace {

// The line's levels are taken a sixth of a module apart, from five modules
// before the code to five past it.
constexpr int perModule = 6;
constexpr int margin = 5;

// Where each module starts along the line, in samples of its shade (-1 dark
// to 1 light), and where the last ends: laid where they fit best.
std::optional<std::vector<int>> fittedStarts(const std::vector<double> &shade, const std::vector<bool> &modules)
{
    const auto count = static_cast<int>(modules.size());
    const auto samples = static_cast<int>(shade.size());
    // The modules laid along the line where they fit best, each from a
    // little under half a module to a little under two long, each counting
    // by how dark (a bar) or light (a gap) it is on average, so that none
    // gains by spreading: dynamic programming over where each module ends.
    // A module of quiet zone either side: the code's ends are where light
    // gives way to its bars (past a curled label's quiet zone may lie what
    // it is stuck on).
    std::vector<bool> pattern{false};
    pattern.insert(pattern.end(), modules.begin(), modules.end());
    pattern.push_back(false);
    const int patternSize = count + 2;
    std::vector<double> sums(static_cast<size_t>(samples) + 1, 0);
    for (int j = 0; j < samples; ++j)
        sums[static_cast<size_t>(j) + 1] = sums[static_cast<size_t>(j)] + shade[static_cast<size_t>(j)];
    const int shortest = static_cast<int>(std::floor(leastModule * perModule));
    const int longest = static_cast<int>(std::ceil(mostModule * perModule));
    constexpr int slack = 3 * perModule; // the read ends may be a few modules off (a curled code's ends)
    constexpr double none = -std::numeric_limits<double>::infinity();
    const int first = (margin - 1) * perModule;
    const int last = (margin + count + 1) * perModule;
    const int span = longest - shortest + 1;
    const auto ix = [](int k) { return static_cast<size_t>(k); };
    // The mean shade of each stretch a module may take, by its length and
    // where it ends: the same for every module laid there.
    const size_t row = ix(samples + 1);
    std::vector<double> means(ix(span) * row, 0);
    for (int n = shortest; n <= longest; ++n)
        for (int k = n; k <= samples; ++k)
            means[ix(n - shortest) * row + ix(k)] = (sums[ix(k)] - sums[ix(k - n)]) / n;
    // Only where the modules laid so far can end, and where those still to
    // lay can end in the quiet zone past the last: the best way to any
    // such place passes only through such places.
    const int endLow = std::max(0, last - slack);
    const int endHigh = std::min(samples, last + slack);
    std::vector<double> best(row, none);
    std::vector<double> next(row, none);
    std::vector<int> laid(row, 0);
    std::vector<unsigned char> taken(ix(patternSize) * row, 0);
    for (int j = first - slack; j <= first + slack; ++j)
        best[ix(j)] = 0;
    for (int i = 0; i < patternSize; ++i) {
        std::fill(next.begin(), next.end(), none);
        const bool bar = pattern[ix(i)]; // a bar is dark
        const int left = patternSize - i - 1;
        const int from = std::max({shortest, first - slack + (i + 1) * shortest, endLow - left * longest});
        const int to = std::min({samples, first + slack + (i + 1) * longest, endHigh - left * shortest});
        std::fill(laid.begin() + from, laid.begin() + std::max(from, to + 1), 0);
        // The longest first: the earliest start wins a tie. None before
        // stays none.
        for (int n = longest; n >= shortest; --n) {
            const double *mean = means.data() + ix(n - shortest) * row;
            const auto lay = [&](auto score) {
                for (int k = std::max(from, n); k <= to; ++k) {
                    const double s = score(best[ix(k - n)], mean[k]);
                    if (s > next[ix(k)]) {
                        next[ix(k)] = s;
                        laid[ix(k)] = n;
                    }
                }
            };
            if (bar)
                lay([](double start, double m) { return start - m; });
            else
                lay([](double start, double m) { return start + m; });
        }
        unsigned char *took = taken.data() + ix(i) * row;
        for (int k = from; k <= to; ++k)
            if (laid[ix(k)] > 0)
                took[k] = static_cast<unsigned char>(laid[ix(k)]);
        std::swap(best, next);
    }
    int end = -1;
    for (int j = std::max(0, last - slack); j <= std::min(samples, last + slack); ++j)
        if (best[static_cast<size_t>(j)] != none && (end < 0 || best[static_cast<size_t>(j)] > best[static_cast<size_t>(end)]))
            end = j;
    if (end < 0)
        return std::nullopt;
    // Where each module starts, back from the quiet zone past the last.
    std::vector<int> boundary(static_cast<size_t>(patternSize) + 1);
    boundary[static_cast<size_t>(patternSize)] = end;
    for (int i = patternSize - 1; i >= 0; --i) {
        const int n = taken[static_cast<size_t>(i) * static_cast<size_t>(samples + 1) +
                            static_cast<size_t>(boundary[static_cast<size_t>(i) + 1])];
        boundary[static_cast<size_t>(i)] = boundary[static_cast<size_t>(i) + 1] - n;
    }
    return std::vector<int>(boundary.begin() + 1, boundary.end() - 1);
}

// How the modules are laid along the line: evenly from its start to its
// end, the stretches across it square to it (a code seen square; a tenth
// of the other's cost); or where they fit best, the stretches following
// the bars' lean.
enum class Laying { even, fitted };

// A code's line as the picture shows it, from five modules before its first
// bar to five past its last: the levels, the shade against the code's
// contrast nearby, and where each module was laid.
struct Laid {
    std::vector<std::optional<double>> levels;
    std::vector<double> shade; // -1 dark to 1 light
    std::vector<bool> seen;    // enough contrast nearby to tell
    std::vector<int> starts;   // where each module starts, and where the last ends
    double dark = 0;           // the code's bars and gaps on this line
    double light = 0;
};

// The modules laid along that line (from its start, the first bar's, to its
// end, the last bar's), or a line offset modules beside it that follows the
// bars' lean.
// darkestOf: each sample the darkest of lines across the bars' height, those
// offsets from the code's line: glare, or a void in the ink, lightens a bar
// on some lines only.
std::optional<Laid> layAlong(const QImage &grey, const QLineF &code, const std::vector<bool> &modules, Laying laying,
                             double offset = 0, std::span<const double> darkestOf = {})
{
    const auto count = static_cast<int>(modules.size());
    const double module = code.length() / count;
    if (module < 0.8)
        return std::nullopt;
    const double length = code.length();
    const QPointF along = (code.p2() - code.p1()) / length;
    Along line{grey, code.p1(), along, QPointF(-along.y(), along.x()), module};
    // The bars' lean at either end, for the stretches across the line to
    // follow them.
    if (laying == Laying::fitted || offset != 0 || !darkestOf.empty()) {
        std::vector<double> raw;
        for (double t = 0; t <= length; t += module / 2)
            if (const std::optional<double> v = line.at(0, t))
                raw.push_back(*v);
        if (raw.size() < 12)
            return std::nullopt;
        const auto [darkest, lightest] = darkAndLight(raw);
        const double contrast = lightest - darkest;
        const double inside = std::min(4 * module, length / 4);
        const double step = std::max(0.3, module / 3);
        const double leanInside = std::min(8 * module, length / 4);
        const double first = leanAt(line, leanInside, barsAcross(line, inside, contrast, step));
        const double last = leanAt(line, length - leanInside, barsAcross(line, length - inside, contrast, step));
        line.length = length;
        line.leanFirst = first;
        line.leanLast = last;
    }
    // The line's levels, a sixth of a module apart, from five modules
    // before the code to five past it; each the mean of a short stretch
    // across. Outside the picture (a close-up shows little quiet zone): none.
    const int samples = (count + 2 * margin) * perModule;
    std::vector<std::optional<double>> levels(static_cast<size_t>(samples));
    for (int j = 0; j < samples; ++j) {
        const double m = (j + 0.5) / perModule - margin;
        levels[static_cast<size_t>(j)] = line.across7(offset, m * module);
        for (const double o : darkestOf) {
            const std::optional<double> v = line.across7(o, m * module);
            if (v && levels[static_cast<size_t>(j)])
                levels[static_cast<size_t>(j)] = std::min(*levels[static_cast<size_t>(j)], *v);
        }
        if (!levels[static_cast<size_t>(j)] && m >= 0 && m <= count)
            return std::nullopt; // the code itself goes out of the picture
    }
    std::vector<double> sorted;
    for (int j = margin * perModule; j < (margin + count) * perModule; ++j)
        sorted.push_back(*levels[static_cast<size_t>(j)]);
    const auto [codeDark, codeLight] = darkAndLight(sorted);
    const double contrast = codeLight - codeDark;
    if (contrast < leastContrast)
        return std::nullopt;
    // Dark and light against the code nearby: midway between the darkest
    // and lightest four modules either side, and by how much, as a share
    // of that contrast; nothing where the contrast is gone (under tape).
    std::vector<double> shade(static_cast<size_t>(samples), 0);
    std::vector<bool> seen(static_cast<size_t>(samples), false);
    constexpr int window = 4 * perModule;
    // The darkest and lightest in the window, kept as it slides: where they
    // lie, in order, each darker (lighter) than those before it.
    std::deque<int> darkest;
    std::deque<int> lightest;
    int entered = 0;
    for (int j = 0; j < samples; ++j) {
        for (; entered <= std::min(samples - 1, j + window); ++entered) {
            const std::optional<double> &v = levels[static_cast<size_t>(entered)];
            if (!v)
                continue;
            while (!darkest.empty() && *levels[static_cast<size_t>(darkest.back())] >= *v)
                darkest.pop_back();
            darkest.push_back(entered);
            while (!lightest.empty() && *levels[static_cast<size_t>(lightest.back())] <= *v)
                lightest.pop_back();
            lightest.push_back(entered);
        }
        while (!darkest.empty() && darkest.front() < j - window)
            darkest.pop_front();
        while (!lightest.empty() && lightest.front() < j - window)
            lightest.pop_front();
        if (!levels[static_cast<size_t>(j)])
            continue;
        const double low = *levels[static_cast<size_t>(darkest.front())];
        const double high = *levels[static_cast<size_t>(lightest.front())];
        const double local = std::max(high - low, 1.0);
        seen[static_cast<size_t>(j)] = local >= localContrast * contrast;
        shade[static_cast<size_t>(j)] =
            std::clamp((*levels[static_cast<size_t>(j)] - (low + high) / 2) / local * 2, -1.0, 1.0);
    }
    // Where each module starts, and where the last ends.
    std::vector<int> starts(static_cast<size_t>(count) + 1);
    if (laying == Laying::even) {
        for (int m = 0; m <= count; ++m)
            starts[static_cast<size_t>(m)] = (margin + m) * perModule;
    } else {
        std::optional<std::vector<int>> fitted = fittedStarts(shade, modules);
        if (!fitted)
            return std::nullopt;
        starts = std::move(*fitted);
    }
    return Laid{std::move(levels), std::move(shade), std::move(seen), std::move(starts), codeDark, codeLight};
}


// The normal distribution's cumulative share at z, from a table: the
// blurred edges of a code's bars are read many thousand times a look.
double normalShare(double z)
{
    constexpr int perUnit = 128;
    constexpr int reachUnits = 4;
    static const std::vector<float> table = [] {
        std::vector<float> t(2 * reachUnits * perUnit + 1);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<float>(
                0.5 * std::erfc(-(static_cast<double>(i) / perUnit - reachUnits) / std::numbers::sqrt2));
        return t;
    }();
    const double at = (z + reachUnits) * perUnit + 0.5;
    if (at <= 0)
        return 0;
    if (at >= static_cast<double>(table.size()))
        return 1;
    return table[static_cast<size_t>(at)];
}

// A stretch of a code as laid along a line, in samples: bars and gaps from
// one edge to the next.
struct Stretch {
    double from, to;
    bool dark;
};

// A line of bars and gaps as edges: the shade left of them all (light), and
// where it steps up (a gap begins, +2) or down (a bar, -2), in samples.
struct Edges {
    struct Step {
        double at, by;
    };
    std::vector<Step> steps;
    std::vector<double> after; // the shade after each step

    // spread: samples a bar is printed wider (ink spread) or narrower.
    Edges(const std::vector<Stretch> &stretches, double spread)
    {
        double shade = 1;
        for (const Stretch &st : stretches) {
            const double to = st.dark ? -1 : 1;
            if (to != shade) {
                steps.push_back({st.from + (st.dark ? -spread : spread) / 2, to - shade});
                after.push_back(to);
                shade = to;
            }
        }
    }
    // The first step at x or past it.
    std::vector<Step>::const_iterator firstFrom(double x) const
    {
        return std::partition_point(steps.begin(), steps.end(), [&](const Step &s) { return s.at < x; });
    }
    // The shade just before x (x itself when `through`).
    double shadeAt(double x, bool through = false) const
    {
        const auto past = std::partition_point(steps.begin(), steps.end(), [&](const Step &s) {
            return through ? s.at <= x : s.at < x;
        });
        return past == steps.begin() ? 1 : after[static_cast<size_t>(past - steps.begin()) - 1];
    }
};

// The correlation of the shade from sample j0 to j1 with steps as a camera
// blurs them (a Gaussian of sigma samples): each a soft step from the shade
// before it.
double blurredFit(const std::vector<double> &shade, int j0, int j1, double start,
                  const std::vector<Edges::Step> &steps, double sigma, int stride = 1)
{
    j0 = std::max(j0, 0);
    j1 = std::min(j1, static_cast<int>(shade.size()));
    if (j1 - j0 < 4)
        return -1;
    const double near = 3 * sigma;
    Correlation r;
    // Steps far behind a sample have been taken whole; those far ahead not
    // at all: only the few near it are soft.
    size_t behind = 0;
    double base = start;
    for (int j = j0; j < j1; j += stride) {
        const double x = j + 0.5;
        while (behind < steps.size() && steps[behind].at < x - near)
            base += steps[behind++].by;
        double t = base;
        for (size_t k = behind; k < steps.size() && steps[k].at <= x + near; ++k)
            t += steps[k].by * normalShare((x - steps[k].at) / sigma);
        r.add(t, shade[static_cast<size_t>(j)]);
    }
    return r.value().value_or(-1);
}

// How well each shape that could stand for a character fits the shade over
// it and a module either side, laid evenly from a to b (or a sample either
// way: the laying is loose about a character's ends), the line's own bars
// and gaps round it, all blurred alike. The read shape's fit, and the best
// of the others'.
std::pair<double, double> characterFits(const std::vector<double> &shade, const Edges &line, int a, int b,
                                        const LinearCodeEnds::Character &character, double wide, double sigma,
                                        double spread)
{
    const int j0 = std::max(0, a - perModule);
    const int j1 = std::min(static_cast<int>(shade.size()), b + perModule);
    const int n = j1 - j0;
    if (n < 8)
        return {-1, -1};
    const auto width = [wide](int w) { return w == 2 && wide > 0 ? wide : static_cast<double>(w); };
    // Where each shape's inner edges lie, in its units from its start: the
    // same few places for every shape.
    std::vector<double> places;
    double units = 0;
    for (const int w : character.shapes.front())
        units += width(w);
    for (const std::vector<int> &shape : character.shapes) {
        double at = 0;
        for (size_t e = 0; e + 1 < shape.size(); ++e) {
            at += width(shape[e]);
            places.push_back(at);
        }
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end(),
                             [](double x, double y) { return std::abs(x - y) < 1e-9; }),
                 places.end());
    const auto placeOf = [&](double at) {
        return static_cast<size_t>(std::lower_bound(places.begin(), places.end(), at - 1e-9) - places.begin());
    };
    const double scale = (b - a) / units;
    const double near = 3 * sigma;
    double sy = 0, syy = 0;
    for (int j = j0; j < j1; ++j) {
        sy += shade[static_cast<size_t>(j)];
        syy += shade[static_cast<size_t>(j)] * shade[static_cast<size_t>(j)];
    }
    const double vy = syy - sy * sy / n;
    if (vy <= 0)
        return {-1, -1};
    const double firstShade = character.barFirst ? -1 : 1;
    std::vector<double> fits(character.shapes.size(), -1);
    std::vector<double> base(static_cast<size_t>(n));
    std::vector<double> soft(2 * places.size() * static_cast<size_t>(n));
    std::vector<bool> ready(2 * places.size());
    std::vector<double> t(static_cast<size_t>(n));
    // A sample either way only for the shapes that fit nearly the best
    // without it: a shift moves a fit a little.
    std::vector<bool> close(character.shapes.size(), true);
    for (const int shift : {0, -1, 1}) {
        if (shift == -1) {
            const double best = *std::max_element(fits.begin(), fits.end());
            bool rival = false;
            for (size_t k = 0; k < fits.size(); ++k) {
                close[k] = fits[k] >= best - 0.15;
                rival = rival || (k > 0 && close[k]);
            }
            // None near the best: no shift changes which fits best.
            if (!rival)
                break;
        }
        const double from = a + shift;
        const double to = b + shift;
        // What the line shows round the character, and the character's first
        // shade from `from` to `to` (its inner edges are each shape's own).
        const double left = line.shadeAt(from);
        const double right = line.shadeAt(to, true);
        for (int j = j0; j < j1; ++j) {
            const double x = j + 0.5;
            double v = line.shadeAt(std::min(x - near, from));
            for (auto step = line.firstFrom(x - near); step != line.steps.end() && step->at < from; ++step)
                v += step->by * normalShare((x - step->at) / sigma);
            v += (firstShade - left) * normalShare((x - from - (firstShade < left ? -spread : spread) / 2) / sigma);
            base[static_cast<size_t>(j - j0)] = v;
        }
        // An edge's soft step at each of those places, once a shape has one
        // there.
        std::fill(ready.begin(), ready.end(), false);
        const auto softAt = [&](size_t p, bool toDark) {
            const size_t row = 2 * p + (toDark ? 1 : 0);
            double *values = soft.data() + row * static_cast<size_t>(n);
            if (!ready[row]) {
                const double at = from + places[p] * scale + (toDark ? -spread : spread) / 2;
                for (int j = j0; j < j1; ++j)
                    values[j - j0] = normalShare((j + 0.5 - at) / sigma);
                ready[row] = true;
            }
            return values;
        };
        // Every shape has as many bars and gaps, and ends in the same shade:
        // the step at `to` and the line's steps past it are the same too.
        const double lastShade = character.shapes.front().size() % 2 == 1 ? firstShade : -firstShade;
        for (int j = j0; j < j1; ++j) {
            const double x = j + 0.5;
            double v = (right - lastShade) * normalShare((x - to - (right < lastShade ? -spread : spread) / 2) / sigma);
            for (auto step = line.firstFrom(std::nextafter(to, 1e300)); step != line.steps.end() && step->at <= x + near;
                 ++step)
                v += step->by * normalShare((x - step->at) / sigma);
            base[static_cast<size_t>(j - j0)] += v;
        }
        for (size_t k = 0; k < character.shapes.size(); ++k) {
            const std::vector<int> &shape = character.shapes[k];
            if (!close[k] || shape.size() % 2 != character.shapes.front().size() % 2)
                continue;
            std::copy(base.begin(), base.end(), t.begin());
            double at = 0;
            double shadeNow = firstShade;
            for (size_t e = 0; e + 1 < shape.size(); ++e) {
                at += width(shape[e]);
                const double by = -2 * shadeNow;
                shadeNow = -shadeNow;
                const double *s = softAt(placeOf(at), by < 0);
                for (int i = 0; i < n; ++i)
                    t[static_cast<size_t>(i)] += by * s[i];
            }
            double sx = 0, sxx = 0, sxy = 0;
            for (int i = 0; i < n; ++i) {
                const double x = t[static_cast<size_t>(i)];
                sx += x;
                sxx += x * x;
                sxy += x * shade[static_cast<size_t>(j0 + i)];
            }
            const double vx = sxx - sx * sx / n;
            if (vx > 0)
                fits[k] = std::max(fits[k], (sxy - sx * sy / n) / std::sqrt(vx * vy));
        }
    }
    return {fits.front(), fits.size() > 1 ? *std::max_element(fits.begin() + 1, fits.end()) : -1};
}

// A code laid along a line: the modules between its characters where they
// were laid, each character's shape evenly over its own stretch (a print's
// wide bars need not be the writer's two narrow ones), light either side.
std::vector<Stretch> laidCode(const std::vector<int> &starts, const std::vector<bool> &modules,
                              const std::vector<LinearCodeEnds::Character> &characters, double wide)
{
    std::vector<Stretch> out;
    const auto count = static_cast<int>(modules.size());
    const auto add = [&out](double from, double to, bool dark) {
        if (to <= from)
            return;
        if (!out.empty() && out.back().dark == dark)
            out.back().to = to;
        else
            out.push_back({from, to, dark});
    };
    add(-1e9, starts[0], false);
    int m = 0;
    for (size_t c = 0; c <= characters.size(); ++c) {
        const int next = c < characters.size() ? characters[c].from : count;
        for (; m < next; ++m)
            add(starts[static_cast<size_t>(m)], starts[static_cast<size_t>(m) + 1], modules[static_cast<size_t>(m)]);
        if (c == characters.size())
            break;
        const LinearCodeEnds::Character &character = characters[c];
        const std::vector<int> &shape = character.shapes.front();
        const double from = starts[static_cast<size_t>(character.from)];
        const double to = starts[static_cast<size_t>(character.from + character.modules)];
        double units = 0;
        for (const int w : shape)
            units += w == 2 && wide > 0 ? wide : w;
        const double scale = (to - from) / units;
        double at = from;
        for (size_t e = 0; e < shape.size(); ++e) {
            const double w = (shape[e] == 2 && wide > 0 ? wide : shape[e]) * scale;
            add(at, at + w, (e % 2 == 0) == character.barFirst);
            at += w;
        }
        m = character.from + character.modules;
    }
    add(starts[static_cast<size_t>(count)], 1e9, false);
    return out;
}

// Fitted module starts, smoothed: a print's modules change their width
// smoothly along a code (a label at an angle, curled), while blur and ink
// spread move single edges a little. A least-squares polynomial of low
// degree through them.
std::vector<int> smoothStarts(const std::vector<int> &starts)
{
    constexpr int degree = 5;
    constexpr int terms = degree + 1;
    const auto count = static_cast<int>(starts.size());
    if (count < 3 * terms)
        return starts;
    // Normal equations in x from -1 to 1, where powers stay tame.
    std::array<std::array<double, terms + 1>, terms> m{};
    for (int i = 0; i < count; ++i) {
        const double x = 2.0 * i / (count - 1) - 1;
        std::array<double, terms> p{};
        p[0] = 1;
        for (int k = 1; k < terms; ++k)
            p[static_cast<size_t>(k)] = p[static_cast<size_t>(k) - 1] * x;
        for (size_t r = 0; r < terms; ++r) {
            for (size_t c = 0; c < terms; ++c)
                m[r][c] += p[r] * p[c];
            m[r][terms] += p[r] * starts[static_cast<size_t>(i)];
        }
    }
    for (size_t c = 0; c < terms; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < terms; ++r)
            if (std::abs(m[r][c]) > std::abs(m[pivot][c]))
                pivot = r;
        std::swap(m[c], m[pivot]);
        if (std::abs(m[c][c]) < 1e-12)
            return starts;
        for (size_t r = 0; r < terms; ++r) {
            if (r == c)
                continue;
            const double f = m[r][c] / m[c][c];
            for (size_t k = c; k <= terms; ++k)
                m[r][k] -= f * m[c][k];
        }
    }
    std::vector<int> out(starts.size());
    for (int i = 0; i < count; ++i) {
        const double x = 2.0 * i / (count - 1) - 1;
        double v = 0;
        double p = 1;
        for (size_t k = 0; k < terms; ++k) {
            v += m[k][terms] / m[k][k] * p;
            p *= x;
        }
        out[static_cast<size_t>(i)] = static_cast<int>(std::lround(v));
    }
    return out;
}

// Modules laid evenly from a to b (in samples).
std::vector<int> evenlyBetween(int a, int b, int count)
{
    std::vector<int> starts(static_cast<size_t>(count) + 1);
    for (int m = 0; m <= count; ++m)
        starts[static_cast<size_t>(m)] = a + static_cast<int>(std::lround(static_cast<double>(b - a) * m / count));
    return starts;
}

// The read ends are a reader's, to a pixel: on a small code that is half a
// module or more, and laid evenly from there a code's characters at one end
// sit a module off their bars. The ends, each moved by up to a module, where
// the code fits the line best.
std::vector<int> evenEnds(const std::vector<double> &shade, const std::vector<int> &starts,
                          const std::vector<bool> &modules, const std::vector<LinearCodeEnds::Character> &characters,
                          bool wideBars)
{
    const auto count = static_cast<int>(modules.size());
    const double wide = wideBars ? 2.5 : 0;
    const auto fitOf = [&](int a, int b) {
        const std::vector<int> laid = evenlyBetween(a, b, count);
        return blurredFit(shade, laid.front(), laid.back(), 1, Edges(laidCode(laid, modules, characters, wide), 0).steps,
                          0.4 * perModule, 3);
    };
    int a = starts.front();
    int b = starts.back();
    double best = fitOf(a, b);
    const int a0 = a;
    const int b0 = b;
    for (int round = 0; round < 2; ++round) {
        for (const int end : {0, 1}) {
            const int at = end == 0 ? a : b;
            for (const int move : {-6, -3, 3, 6}) {
                const int x = (end == 0 ? a0 : b0) + move;
                if (x == at)
                    continue;
                const double fit = end == 0 ? fitOf(x, b) : fitOf(a, x);
                if (fit > best + 1e-9) {
                    best = fit;
                    (end == 0 ? a : b) = x;
                }
            }
        }
    }
    return a == a0 && b == b0 ? starts : evenlyBetween(a, b, count);
}

} // namespace

bool LinearCodeEnds::charactersMatch(const QImage &grey, const QLineF &read, const std::vector<bool> &modules,
                                     const std::vector<Character> &characters, bool wideBars, bool checked)
{
    const auto count = static_cast<int>(modules.size());
    if (grey.isNull() || count < 4 || characters.empty())
        return false;
    // The code's own line, once a look needs it: the reader's line first.
    std::optional<QLineF> codeOwn;
    const auto codeOf = [&]() -> const QLineF & {
        if (!codeOwn)
            codeOwn = codeLine(grey, read, count);
        return *codeOwn;
    };
    struct Look {
        bool own; // along the code's own line, or the reader's
        Laying laying;
        double offset; // as a share of the bars' height above or below the code's line
        bool darkest = false; // the darkest of lines across its height
    };
    std::vector<Look> looks{{false, Laying::even, 0}, {true, Laying::even, 0}, {true, Laying::fitted, 0}};
    for (const double share : {0.5, -0.5, 0.8, -0.8})
        looks.push_back({true, Laying::fitted, share});
    looks.push_back({true, Laying::fitted, 0, true});
    // The code's height, once a line above or below its own is looked at.
    std::optional<std::pair<double, double>> height;
    const auto heightOf = [&] {
        if (height)
            return *height;
        height.emplace(0, 0);
        const QLineF &code = codeOf();
        const double length = code.length();
        const double module = length / count;
        if (module < 0.8)
            return *height;
        const QPointF along = (code.p2() - code.p1()) / length;
        const Along line{grey, code.p1(), along, QPointF(-along.y(), along.x()), module};
        std::vector<double> raw;
        for (double t = 0; t <= length; t += module / 2)
            if (const std::optional<double> v = line.at(0, t))
                raw.push_back(*v);
        if (raw.size() >= 12) {
            const auto [darkest, lightest] = darkAndLight(raw);
            height = barsAcross(line, length / 2, lightest - darkest, std::max(0.3, module / 3));
        }
        return *height;
    };
    const size_t n = characters.size();
    std::vector<int> shown(n, 0);
    std::vector<int> other(n, 0);
    std::vector<bool> rescued(n, false);
    // Shown with its bars' full contrast on some line.
    std::vector<bool> clear(n, false);
    // How near its fit came to the line's typical one, at best.
    std::vector<double> closest(n, -2);
    // How much better another fitted it, at most.
    std::vector<double> belief(n, -2);
    for (const Look &look : looks) {
        double offset = 0;
        std::vector<double> across;
        if (look.offset != 0 || look.darkest) {
            const auto [below, above] = heightOf();
            offset = look.offset * (look.offset > 0 ? above : -below);
            if (look.offset != 0 && std::abs(offset) < 1.5)
                continue;
            if (look.darkest) {
                // Only where the verdict is still open.
                bool open = false;
                for (size_t c = 0; c < n && !open; ++c)
                    open = shown[c] == 0 || other[c] >= shown[c];
                if (!open || above - below < 4)
                    continue;
                for (const double share : {0.15, 0.3, 0.45, 0.6, 0.75, 0.85})
                    across.push_back(below + share * (above - below));
            }
        }
        const std::optional<Laid> laid =
            layAlong(grey, look.own ? codeOf() : read, modules, look.laying, offset, across);
        if (!laid)
            continue;
        const std::vector<int> starts = look.laying == Laying::fitted
                                            ? smoothStarts(laid->starts)
                                            : evenEnds(laid->shade, laid->starts, modules, characters, wideBars);
        // The blur, the wide bars' width and the ink's spread that show the
        // reading best on this line: all the picture's, the same for every
        // character. Each found in turn, the blur twice.
        double sigma = 0.4 * perModule;
        double wide = 0;
        double spread = 0;
        std::optional<Edges> edges;
        static constexpr double wideOnes[] = {2.0, 2.5, 3.0};
        static constexpr double noneWide[] = {0.0};
        double bestWhole = -2;
        for (const double w : wideBars ? std::span<const double>(wideOnes) : std::span<const double>(noneWide)) {
            const double fit = blurredFit(laid->shade, starts.front(), starts.back(), 1,
                                          Edges(laidCode(starts, modules, characters, w), 0).steps, sigma, 3);
            if (fit > bestWhole) {
                bestWhole = fit;
                wide = w;
            }
        }
        const std::vector<Stretch> laidWhole = laidCode(starts, modules, characters, wide);
        const auto bestOf = [&](auto &&values, auto &&fitWith) {
            double best = -2;
            double chosen = 0;
            for (const double v : values) {
                const double fit = fitWith(v);
                if (fit > best) {
                    best = fit;
                    chosen = v;
                }
            }
            return chosen;
        };
        const auto byBlur = [&](double blur) {
            return blurredFit(laid->shade, starts.front(), starts.back(), 1, Edges(laidWhole, spread).steps,
                              blur * perModule, 3);
        };
        const auto bySpread = [&](double g) {
            return blurredFit(laid->shade, starts.front(), starts.back(), 1, Edges(laidWhole, g * perModule).steps,
                              sigma, 3);
        };
        static constexpr double blurs[] = {0.25, 0.4, 0.55, 0.7, 0.9};
        static constexpr double spreads[] = {-0.45, -0.3, -0.15, 0.0, 0.15, 0.3, 0.45};
        sigma = bestOf(blurs, byBlur) * perModule;
        spread = bestOf(spreads, bySpread) * perModule;
        sigma = bestOf(blurs, byBlur) * perModule;
        edges.emplace(laidWhole, spread);
        std::vector<double> readFits(n);
        std::vector<double> otherFits(n);
        for (size_t c = 0; c < n; ++c) {
            const Character &character = characters[c];
            // Over the character and a module either side.
            const int a = starts[static_cast<size_t>(character.from)];
            const int b = starts[static_cast<size_t>(character.from + character.modules)];
            const auto [readFit, otherFit] = characterFits(laid->shade, *edges, a, b, character, wide, sigma, spread);
            readFits[c] = readFit;
            otherFits[c] = otherFit;
        }
        // How well this line shows the code's characters: glare or a finger
        // spoils a few of them, sensor noise and blur all alike.
        std::vector<double> sorted = readFits;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n / 2), sorted.end());
        const double typical = sorted[n / 2];
        for (size_t c = 0; c < n; ++c) {
            const double readFit = readFits[c];
            const double otherFit = otherFits[c];
            if (typical < lineShowsCode)
                continue;
            clear[c] = true;
            closest[c] = std::max(closest[c], readFit - typical);
            if (!look.darkest)
                belief[c] = std::max(belief[c], otherFit - readFit);
            if (look.darkest) {
                if (readFit >= typical - 0.2 && readFit - otherFit >= 0.05)
                    rescued[c] = true;
                continue;
            }
            if (readFit >= typical - 0.2 && readFit - otherFit >= 0.05)
                ++shown[c];
            else if (otherFit >= typical - 0.1 && otherFit - readFit >= 0.1)
                ++other[c];
        }
        bool all = true;
        for (size_t c = 0; c < n && all; ++c)
            all = shown[c] > 0 && other[c] == 0;
        if (all)
            return true;
    }
    // A character another one fits better, and one neither borne out nor
    // belied (a blurred bar's edge between two places): a check character
    // tells a single misread one, so a wrong reading that passes it has two,
    // each belied or at best unsure. A code without one: none of either.
    int belied = 0;
    int unsure = 0;
    for (size_t c = 0; c < n; ++c) {
        // Washed out on every line (under glare or tape), or on none like
        // the character read: guessed.
        if (!clear[c])
            return false;
        if (rescued[c])
            continue;
        if (shown[c] == 0 && closest[c] < -notThere)
            return false;
        if (other[c] > 0 && other[c] >= shown[c]) {
            // Another plainly the picture's on some line: misread, whatever
            // the check digit says.
            if (belief[c] >= plainlyOther)
                return false;
            ++belied;
        }
        else if (shown[c] == 0)
            ++unsure;
    }
    return checked ? belied <= 1 && belied + unsure <= 2 : belied + unsure == 0;
}

bool LinearCodeEnds::readForwards(const QImage &grey, const QLineF &read, const std::vector<bool> &modules)
{
    const auto count = static_cast<int>(modules.size());
    if (grey.isNull() || count < 16)
        return true;
    for (const Laying laying : {Laying::even, Laying::fitted}) {
        const std::optional<Laid> laid = layAlong(grey, read, modules, laying);
        if (!laid)
            continue;
        const std::vector<double> &shade = laid->shade;
        const auto samples = static_cast<int>(shade.size());
        // The widths of the first two bars from j on, going by step.
        const auto twoBars = [&](int j, int step) -> std::optional<std::pair<int, int>> {
            int widths[2] = {0, 0};
            // Light before the first.
            while (j >= 0 && j < samples && shade[static_cast<size_t>(j)] < 0)
                j -= step;
            for (int &width : widths) {
                while (j >= 0 && j < samples && shade[static_cast<size_t>(j)] >= 0)
                    j += step;
                while (j >= 0 && j < samples && shade[static_cast<size_t>(j)] < 0) {
                    ++width;
                    j += step;
                }
                if (width == 0)
                    return std::nullopt;
            }
            return std::make_pair(widths[0], widths[1]);
        };
        const auto first = twoBars(laid->starts.front() - perModule / 2, 1);
        const auto last = twoBars(laid->starts.back() + perModule / 2, -1);
        if (!first || !last)
            continue;
        // Backwards where both ends show it plainly: at the near end a second
        // bar wide against the first (a stop read from its end), at the far
        // end two narrow bars (a start).
        const bool wideSecond = first->second >= wideAgainstNarrow * first->first;
        // A start's two narrow bars: neither wide against the other, and
        // both narrow against the wide bar at the other end (blur that
        // runs a narrow space into its bars widens them all alike).
        const bool twoNarrowLast = last->second < wideAgainstNarrow * last->first &&
                                   last->first < wideAgainstNarrow * last->second &&
                                   wideAgainstNarrow * std::max(last->first, last->second) <= first->second;
        return !(wideSecond && twoNarrowLast);
    }
    return true;
}
