#pragma once

#include "BarcodePictures.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

// Scenes a camera sees a printed code in: the code on its label with what
// is printed beside it (its digits, a price, an EAN add-on), covered or
// not (tape, a finger, glare), on a flat label at an angle or curled round
// a bottle or a can, seen by a webcam (640 x 480, its lens, blur, sensor
// noise). The label is drawn flat, then each frame pixel is traced back to
// the label through the camera's lens and the label's surface.
namespace BarcodeScenes {

using ZXing::BarcodeFormat;

constexpr int labelModule = 6; // label pixels to a module
constexpr int paper = 238;
constexpr int ink = 30;

// The bars of a code, a module each, from its first bar to its last.
inline std::vector<bool> barsOf(BarcodeFormat format, const QString &text)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(0).encode(text.toStdString(), 1, 1);
    std::vector<bool> bars(static_cast<size_t>(bits.width()));
    for (int x = 0; x < bits.width(); ++x)
        bars[static_cast<size_t>(x)] = bits.get(x, bits.height() / 2);
    return bars;
}

// An EAN-2 or EAN-5 add-on's bars: its guard, then each digit in the set
// its parity pattern gives, a separator between digits.
inline std::vector<bool> addOnBars(const QString &digits)
{
    static const char *const odd[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                        "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char *const even[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                         "0111001", "0000101", "0010001", "0001001", "0010111"};
    std::vector<int> d;
    for (const QChar c : digits)
        d.push_back(c.unicode() - '0');
    QString parity;
    if (d.size() == 2) {
        static const char *const two[4] = {"LL", "LG", "GL", "GG"};
        parity = QString::fromLatin1(two[(d[0] * 10 + d[1]) % 4]);
    } else {
        static const char *const five[10] = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                             "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};
        const int check = (3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10;
        parity = QString::fromLatin1(five[check]);
    }
    std::vector<bool> bars;
    const auto put = [&bars](const char *pattern) {
        for (const char *p = pattern; *p; ++p)
            bars.push_back(*p == '1');
    };
    put("1011");
    for (size_t i = 0; i < d.size(); ++i) {
        if (i > 0)
            put("01");
        put(parity.at(static_cast<qsizetype>(i)) == QLatin1Char('L') ? odd[d[i]] : even[d[i]]);
    }
    return bars;
}

// Print beside the code: a price, gapModules past its last bar (or before
// its first), its capitals height of the bars' height, level with their
// top (-1), middle (0) or bottom (1).
struct Print {
    QString text = QStringLiteral("$4.99");
    double gapModules = 14;
    bool left = false;
    double height = 0.5;
    int align = 0;
};

struct LabelSpec {
    BarcodeFormat format = BarcodeFormat::EAN13;
    QString text;
    bool tall = true;
    // The code's digits printed below it (as most labels have them).
    bool digits = true;
    // An EAN-2 or EAN-5 add-on, 9 modules right of an EAN or UPC.
    QString addOn;
    std::optional<Print> print;
};

// A label, flat: the code black on paper, in label pixels.
struct Label {
    QImage picture; // Grayscale8
    QRectF bars;    // from the first bar's start to the last bar's end, the bars' top to bottom
    int modules = 0;
    QRectF addOn; // the add-on's bars, if any
};

inline void drawText(QPainter &p, const QString &text, double capHeight, QPointF baselineLeft)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(4, static_cast<int>(std::lround(capHeight / 0.73))));
    p.setFont(font);
    p.setPen(QColor(ink, ink, ink));
    p.drawText(baselineLeft, text);
}

inline double textWidth(const QString &text, double capHeight)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(4, static_cast<int>(std::lround(capHeight / 0.73))));
    return QFontMetricsF(font).horizontalAdvance(text);
}

inline Label label(const LabelSpec &spec)
{
    const std::vector<bool> bars = barsOf(spec.format, spec.text);
    const int modules = static_cast<int>(bars.size());
    const double m = labelModule;
    const double barHeight = std::max(18.0, modules * (spec.tall ? 0.45 : 0.18)) * m;
    const std::vector<bool> addOn = spec.addOn.isEmpty() ? std::vector<bool>() : addOnBars(spec.addOn);
    double left = 14 * m;
    double right = 14 * m;
    if (!addOn.empty())
        right += (9 + static_cast<double>(addOn.size())) * m;
    double printWidth = 0;
    if (spec.print) {
        printWidth = textWidth(spec.print->text, spec.print->height * barHeight);
        (spec.print->left ? left : right) =
            std::max(spec.print->left ? left : right, spec.print->gapModules * m + printWidth + 8 * m);
    }
    const double top = (addOn.empty() ? 8 : 12) * m;
    const double below = (spec.digits ? 12 : 8) * m;
    QImage picture(static_cast<int>(std::ceil(left + modules * m + right)),
                   static_cast<int>(std::ceil(top + barHeight + below)), QImage::Format_Grayscale8);
    picture.fill(paper);
    Label out;
    out.modules = modules;
    out.bars = QRectF(left, top, modules * m, barHeight);
    {
        QPainter p(&picture);
        const QColor inked(ink, ink, ink);
        for (int i = 0; i < modules; ++i)
            if (bars[static_cast<size_t>(i)])
                p.fillRect(QRectF(left + i * m, top, m, barHeight), inked);
        const double capHeight = 6.5 * m;
        if (spec.digits) {
            const double baseline = top + barHeight + 1.5 * m + capHeight;
            const bool ean13 = spec.format == BarcodeFormat::EAN13 && spec.text.size() == 13;
            QString shown = spec.text;
            if (ean13) {
                // The first digit left of the bars, the others under them.
                drawText(p, shown.left(1), capHeight, QPointF(left - 8 * m, baseline));
                shown = shown.mid(1);
            }
            // Spread under the bars, as printed.
            const double w = textWidth(shown, capHeight);
            const double room = modules * m * 0.92;
            const double spacing = shown.size() > 1 && w < room ? (room - w) / static_cast<double>(shown.size() - 1) : 0;
            double x = left + (modules * m - (w + spacing * static_cast<double>(shown.size() - 1))) / 2;
            for (const QChar c : shown) {
                drawText(p, QString(c), capHeight, QPointF(x, baseline));
                x += textWidth(QString(c), capHeight) + spacing;
            }
        }
        if (!addOn.empty()) {
            const double from = left + (modules + 9) * m;
            const double addTop = top + std::min(10 * m, 0.3 * barHeight);
            for (size_t i = 0; i < addOn.size(); ++i)
                if (addOn[i])
                    p.fillRect(QRectF(from + static_cast<double>(i) * m, addTop, m, top + barHeight - addTop), inked);
            out.addOn = QRectF(from, addTop, static_cast<double>(addOn.size()) * m, top + barHeight - addTop);
            if (spec.digits) {
                const double w = textWidth(spec.addOn, 0.7 * (addTop - top + 4 * m));
                drawText(p, spec.addOn, std::min(capHeight, addTop - top - 1 * m),
                         QPointF(from + (addOn.size() * m - w) / 2, addTop - 0.8 * m));
            }
        }
        if (spec.print) {
            const Print &print = *spec.print;
            const double cap = print.height * barHeight;
            const double x = print.left ? left - print.gapModules * m - printWidth : left + modules * m + print.gapModules * m;
            const double baseline = print.align < 0 ? top + cap : print.align > 0 ? top + barHeight : top + (barHeight + cap) / 2;
            drawText(p, print.text, cap, QPointF(x, baseline));
        }
    }
    out.picture = picture;
    return out;
}

// Covers laid over a label, in label pixels; along: the share of the bars'
// span from the first bar's start (0) to the last bar's end (1).
inline double xAlong(const Label &l, double along)
{
    return l.bars.left() + along * l.bars.width();
}

// A strip of light, glossy tape across the code: the bars under it gone.
// degrees from the bars' direction.
// shade: the tape's grey (a brown parcel tape is darker than the paper).
inline void tape(Label &l, double along, double widthModules, double degrees, int shade = 232)
{
    QPainter p(&l.picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(xAlong(l, along), l.bars.center().y());
    p.rotate(degrees);
    const double w = widthModules * labelModule;
    p.fillRect(QRectF(-w / 2, -2.0 * l.picture.height(), w, 4.0 * l.picture.height()), QColor(shade, shade, shade));
}

// A fingertip over the code from its bottom (or top) edge: skin, a darker
// rim where it shades the label; it reaches `reach` of the bars' height.
inline void finger(Label &l, double along, double widthModules, double reach, bool fromTop, double degrees)
{
    QPainter p(&l.picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = widthModules * labelModule;
    const double edge = fromTop ? l.bars.top() : l.bars.bottom();
    p.translate(xAlong(l, along), edge);
    if (fromTop)
        p.rotate(180);
    p.rotate(degrees);
    const double length = reach * l.bars.height() + 2.0 * l.picture.height();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(-w / 2, -reach * l.bars.height(), w, length), w / 2, w / 2);
    p.setPen(QPen(QColor(95, 95, 95), 0.12 * w));
    p.setBrush(QColor(172, 172, 172));
    p.drawPath(shape);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(-w / 4, -reach * l.bars.height() + 0.15 * w, w / 2, length), w / 4, w / 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 190, 190));
    p.drawPath(inner);
}

// Glare: light reflected off the label, strongest along a line and fading
// out either side of it (a Gaussian of widthModules' deviation); strength
// 1 makes it white.
inline void glare(Label &l, double along, double widthModules, double strength, double degrees)
{
    const double x0 = xAlong(l, along);
    const double y0 = l.bars.center().y();
    const double a = degrees * std::numbers::pi / 180;
    const double nx = std::cos(a);
    const double ny = std::sin(a);
    const double sigma = widthModules * labelModule;
    for (int y = 0; y < l.picture.height(); ++y) {
        uchar *row = l.picture.scanLine(y);
        for (int x = 0; x < l.picture.width(); ++x) {
            const double d = (x - x0) * nx + (y - y0) * ny;
            const double g = strength * std::exp(-0.5 * d * d / (sigma * sigma));
            row[x] = static_cast<uchar>(std::lround(row[x] + g * (255 - row[x])));
        }
    }
}

// Light over the label by a share g(x, y) of the way to white: the shapes
// glare takes.
template <class Share> void lighten(Label &l, Share g)
{
    for (int y = 0; y < l.picture.height(); ++y) {
        uchar *row = l.picture.scanLine(y);
        for (int x = 0; x < l.picture.width(); ++x)
            row[x] = static_cast<uchar>(std::lround(row[x] + std::clamp(g(x, y), 0.0, 1.0) * (255 - row[x])));
    }
}

// A hard-edged stripe of glare (a lamp's tube mirrored in a glossy label):
// flat across widthModules, its edges soft over a module.
inline void glareStripe(Label &l, double along, double widthModules, double strength, double degrees)
{
    const double x0 = xAlong(l, along);
    const double y0 = l.bars.center().y();
    const double a = degrees * std::numbers::pi / 180;
    const double half = widthModules * labelModule / 2;
    lighten(l, [&](int x, int y) {
        const double d = std::abs((x - x0) * std::cos(a) + (y - y0) * std::sin(a));
        return strength * std::clamp((half + labelModule / 2.0 - d) / labelModule, 0.0, 1.0);
    });
}

// A hot spot (a bulb mirrored in the label): round, strongest in its
// middle, at `across` of the bars' height from their top.
inline void hotSpot(Label &l, double along, double across, double radiusModules, double strength)
{
    const double x0 = xAlong(l, along);
    const double y0 = l.bars.top() + across * l.bars.height();
    const double r = radiusModules * labelModule;
    lighten(l, [&](int x, int y) {
        const double d2 = ((x - x0) * (x - x0) + (y - y0) * (y - y0)) / (r * r);
        return strength * std::exp(-2 * d2);
    });
}

// Bars washed out to grey under a band of a glossy laminate's sheen (the
// gaps, white already, stay as they are): a bar there is lighter by `share`
// of the way to the paper.
inline void washedOut(Label &l, double along, double widthModules, double share, double degrees)
{
    const double x0 = xAlong(l, along);
    const double y0 = l.bars.center().y();
    const double a = degrees * std::numbers::pi / 180;
    const double half = widthModules * labelModule / 2;
    for (int y = 0; y < l.picture.height(); ++y) {
        uchar *row = l.picture.scanLine(y);
        for (int x = 0; x < l.picture.width(); ++x) {
            const double d = std::abs((x - x0) * std::cos(a) + (y - y0) * std::sin(a));
            const double s = share * std::clamp((half + labelModule - d) / (2.0 * labelModule), 0.0, 1.0);
            row[x] = static_cast<uchar>(std::lround(row[x] + s * std::max(0, paper - row[x])));
        }
    }
}

// Whether the first (or last) bar still shows: a sixth of it darker than
// halfway between ink and paper.
inline bool endShows(const Label &l, bool last)
{
    const int x = static_cast<int>(last ? l.bars.right() - labelModule / 2.0 : l.bars.left() + labelModule / 2.0);
    int dark = 0;
    int all = 0;
    for (int y = static_cast<int>(l.bars.top()); y < static_cast<int>(l.bars.bottom()); ++y, ++all)
        if (l.picture.constScanLine(y)[x] < (ink + paper) / 2)
            ++dark;
    return dark * 6 >= all;
}

// How the label lies in front of the camera.
struct Pose {
    enum class Surface {
        Flat,
        Bottle, // wrapped round a cylinder whose axis runs along the bars
        Can,    // wrapped round a cylinder whose axis runs along the code
    };
    Surface surface = Surface::Flat;
    double codeWidth = 380;  // frame pixels the code spans, as seen square on
    double pitch = 0;        // degrees: the label's top turned away from the camera
    double yaw = 0;          // degrees: its right side turned away
    double roll = 0;         // degrees: turned clockwise in the picture
    double radiusModules = 0;
    QPointF offset;          // of the code's middle from the frame's, frame pixels
};

// The camera and what it does to the picture.
struct Camera {
    QSize size{640, 480};
    double focal = 600; // pixels
    double blur = 0.6;  // Gaussian sigma, frame pixels
    double noise = 4;   // sensor noise sigma, grey levels
    int jpegQuality = -1;
    double light = 0.15; // how much darker the light falls from one side to the other
    int background = 140;
};

struct Vec {
    double x = 0, y = 0, z = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Turned about the camera's x axis, then y, then z.
inline Vec turned(Vec v, double pitch, double yaw, double roll)
{
    const double p = pitch * std::numbers::pi / 180, w = yaw * std::numbers::pi / 180, r = roll * std::numbers::pi / 180;
    // Roll in the picture's plane first, then pitch, then yaw.
    v = {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r), v.z};
    v = {v.x, v.y * std::cos(p) - v.z * std::sin(p), v.y * std::sin(p) + v.z * std::cos(p)};
    v = {v.x * std::cos(w) + v.z * std::sin(w), v.y, -v.x * std::sin(w) + v.z * std::cos(w)};
    return v;
}

// The frame the camera takes of the label. The same seed gives the same noise.
inline QImage frame(const Label &l, const Pose &pose, const Camera &camera, quint32 seed)
{
    const double f = camera.focal;
    const double cx = camera.size.width() / 2.0;
    const double cy = camera.size.height() / 2.0;
    const QPointF middle = l.bars.center();
    const double distance = f * l.bars.width() / pose.codeWidth;
    const Vec centre{pose.offset.x() * distance / f, pose.offset.y() * distance / f, distance};
    // The label's axes at its middle: across the bars, along them, and
    // towards the camera. Pitch turns its top away: +y towards +z.
    const Vec e = turned({1, 0, 0}, -pose.pitch, -pose.yaw, pose.roll);
    const Vec v = turned({0, 1, 0}, -pose.pitch, -pose.yaw, pose.roll);
    const Vec n = turned({0, 0, -1}, -pose.pitch, -pose.yaw, pose.roll);
    const double r = pose.radiusModules * labelModule;
    const Vec axisPoint = centre - n * r;
    const bool bottle = pose.surface == Pose::Surface::Bottle;
    const Vec axis = bottle ? v : e;
    const Vec around = bottle ? e : v;
    const QImage &pic = l.picture;
    const int w = pic.width();
    const int h = pic.height();
    // The label's grey at a point of it (bilinear), none off the label.
    const auto sample = [&](double u, double t) -> std::optional<double> {
        if (u < 0 || t < 0 || u >= w - 1 || t >= h - 1)
            return std::nullopt;
        const int iu = static_cast<int>(u);
        const int it = static_cast<int>(t);
        const double fu = u - iu;
        const double ft = t - it;
        const uchar *a = pic.constScanLine(it) + iu;
        const uchar *b = pic.constScanLine(it + 1) + iu;
        return (a[0] * (1 - fu) + a[1] * fu) * (1 - ft) + (b[0] * (1 - fu) + b[1] * fu) * ft;
    };
    // Where a ray from the camera meets the label, in label pixels, and
    // how much light falls there.
    const auto trace = [&](Vec d) -> std::optional<std::pair<QPointF, double>> {
        if (pose.surface == Pose::Surface::Flat) {
            const double dn = dot(d, n);
            if (std::abs(dn) < 1e-9)
                return std::nullopt;
            const double t = dot(centre, n) / dn;
            if (t <= 0)
                return std::nullopt;
            const Vec p = d * t - centre;
            return std::pair{QPointF(middle.x() + dot(p, e), middle.y() + dot(p, v)), 1.0};
        }
        // The cylinder: |(t d - Q) minus its part along the axis| = r.
        const Vec dp = d - axis * dot(d, axis);
        const Vec qp = axisPoint - axis * dot(axisPoint, axis);
        const double a = dot(dp, dp);
        const double b = -2 * dot(dp, qp);
        const double c = dot(qp, qp) - r * r;
        const double disc = b * b - 4 * a * c;
        if (disc < 0 || a < 1e-12)
            return std::nullopt;
        const double t = (-b - std::sqrt(disc)) / (2 * a);
        if (t <= 0)
            return std::nullopt;
        const Vec wv = d * t - axisPoint;
        const Vec radial = wv - axis * dot(wv, axis);
        const double theta = std::atan2(dot(radial, around), dot(radial, n));
        if (std::abs(theta) > 1.45)
            return std::nullopt;
        const double along = dot(wv, axis);
        const double shade = 0.8 + 0.2 * std::cos(theta);
        return bottle ? std::pair{QPointF(middle.x() + r * theta, middle.y() + along), shade}
                      : std::pair{QPointF(middle.x() + along, middle.y() + r * theta), shade};
    };
    QImage out(camera.size, QImage::Format_Grayscale8);
    for (int y = 0; y < camera.size.height(); ++y) {
        uchar *row = out.scanLine(y);
        for (int x = 0; x < camera.size.width(); ++x) {
            double sum = 0;
            for (const double sy : {0.25, 0.75})
                for (const double sx : {0.25, 0.75}) {
                    const Vec d{(x + sx - cx) / f, (y + sy - cy) / f, 1};
                    const auto hit = trace(d);
                    const std::optional<double> g = hit ? sample(hit->first.x(), hit->first.y()) : std::nullopt;
                    sum += g ? *g * hit->second : camera.background;
                }
            const double lit = 1 - camera.light * x / camera.size.width();
            row[x] = static_cast<uchar>(std::clamp(static_cast<int>(std::lround(sum / 4 * lit)), 0, 255));
        }
    }
    BarcodePictures::blur(out, camera.blur);
    if (camera.noise > 0)
        BarcodePictures::addNoise(out, camera.noise, seed);
    if (camera.jpegQuality >= 0)
        out = BarcodePictures::jpegOf(out, camera.jpegQuality);
    return out;
}

// The code seen square on, spanning codeWidth pixels of the frame, with
// `quiet` modules past the first bar's start and the last bar's end in view
// (the frame's edges cut the rest): a close-up.
inline Pose closeUp(const Label &l, double quietLeft, double quietRight, QSize size = QSize(640, 480))
{
    Pose pose;
    const double module = size.width() / (l.modules + quietLeft + quietRight);
    pose.codeWidth = module * l.modules;
    pose.offset = QPointF((quietLeft - quietRight) * module / 2, 0);
    return pose;
}

// The label at an angle, seen from straight ahead: its far edge (the top,
// or the right side) `narrower` of its near edge's length (lengths go as
// one over depth), the code spanning about codeWidth pixels.
inline Pose atAnAngle(const Label &l, double narrower, double codeWidth, bool sideways)
{
    Pose pose;
    pose.codeWidth = codeWidth;
    const double focal = Camera().focal;
    const double extent = sideways ? l.picture.width() : l.picture.height();
    double distance = focal * l.bars.width() / codeWidth;
    // Depth apart of the two edges: (z + k) / (z - k) = 1 / (1 - narrower).
    double sine = 2 * narrower * distance / ((2 - narrower) * extent);
    const double steepest = std::sin(65 * std::numbers::pi / 180);
    if (sine > steepest) {
        // Closer, so that so much narrowing is seen at 65 degrees.
        sine = steepest;
        distance = sine * (2 - narrower) * extent / (2 * narrower);
        pose.codeWidth = focal * l.bars.width() / distance;
    }
    (sideways ? pose.yaw : pose.pitch) = std::asin(sine) * 180 / std::numbers::pi;
    return pose;
}

// Round a bottle (bars along its axis) or a can (the code along its axis),
// the code spanning halfAngle degrees either side of its middle.
inline Pose curled(const Label &l, double halfAngle, bool can, double codeWidth = 380)
{
    Pose pose;
    pose.codeWidth = codeWidth;
    pose.surface = can ? Pose::Surface::Can : Pose::Surface::Bottle;
    const double halfLength = can ? l.bars.height() / 2 : l.bars.width() / 2;
    pose.radiusModules = halfLength / (halfAngle * std::numbers::pi / 180) / labelModule;
    return pose;
}

} // namespace BarcodeScenes
