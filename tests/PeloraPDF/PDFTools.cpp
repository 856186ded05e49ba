/*
 * Runs command-line PDF tools (qpdf, pdfinfo, pdftotext, pdfimages, pdftoppm) through run() and
 * turns their text, XML, JSON or PNG output into Qt values for the tests. The pixel helpers then
 * inspect the RGB32 renders. A private PDFObjects reads qpdf's JSON dump once per call, so
 * glyphsDrawnIn and embeddedFontSizes can follow references from pages to fonts and decoded
 * content streams. No state is shared between calls. Renders live in a temporary directory that is
 * removed when the function returns, after the images are loaded.
 */
#include "PDFTools.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace PDFTools {

Result run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Result result;
    // If the program cannot start or runs past 60 seconds, the default Result is returned: exit
    // code -1 and no output.
    if (!process.waitForFinished(60000))
        return result;
    // A crashed tool reports -1 but keeps whatever output it wrote, so callers that test for 0
    // treat a crash as failure.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString qpdfCheck(const QString &path)
{
    const Result r = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (r.exitCode == 0)
        return QString();
    // A timed-out qpdf also lands here, as "exit -1" with empty output.
    return QStringLiteral("qpdf --check exit %1: %2 %3")
        .arg(r.exitCode)
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}

QMap<QString, QString> info(const QString &path)
{
    const Result r = run(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    QMap<QString, QString> map;
    for (const QString &line : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Skips lines with no colon or with a leading colon. Splitting at the first colon keeps
        // values that contain colons whole, e.g. "Pages:   3" gives key "Pages", value "3".
        if (colon <= 0)
            continue;
        map.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return map;
}

int pageCount(const QString &path)
{
    // A failed pdfinfo run has no "Pages" key, so this yields -1 rather than 0.
    return info(path).value(QStringLiteral("Pages"), QStringLiteral("-1")).toInt();
}

QSizeF pageSize(const QString &path, int page)
{
    const Result r = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                     QString::number(page), path});
    // pdfinfo prints one "Page N size: W x H pts" line for the chosen page; any text after "pts"
    // is ignored.
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = size.match(QString::fromUtf8(r.out));
    if (!m.hasMatch())
        return QSizeF();
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
}

QList<Word> words(const QString &path)
{
    const Result r = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), QStringLiteral("-enc"),
                                                       QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    QList<Word> list;
    QXmlStreamReader xml(r.out);
    // Incremented on each <page> start element, so words on the first page get page 1, as
    // Word.page expects.
    int page = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            const double x0 = a.value(QLatin1String("xMin")).toDouble();
            const double y0 = a.value(QLatin1String("yMin")).toDouble();
            const double x1 = a.value(QLatin1String("xMax")).toDouble();
            const double y1 = a.value(QLatin1String("yMax")).toDouble();
            // The boxes are in points with the origin at top left; readElementText also consumes
            // the word's end element.
            list.append(Word{page, QRectF(QPointF(x0, y0), QPointF(x1, y1)), xml.readElementText()});
        }
    }
    return list;
}

QString pageText(const QList<Word> &words, int page)
{
    QStringList parts;
    for (const Word &w : words)
        if (w.page == page)
            parts.append(w.text);
    return parts.join(QLatin1Char(' '));
}

int imageCount(const QString &path)
{
    const Result r = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    int count = 0;
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only rows containing " image " as a separate word are counted; other rows and the two header
    // lines are not.
    for (qsizetype i = 2; i < lines.size(); ++i) // two header lines
        if (lines[i].contains(QLatin1String(" image ")))
            ++count;
    return count;
}

QImage render(const QString &path, int page, int dpi)
{
    // -singlefile makes pdftoppm write prefix.png without a page number. If rendering fails, the
    // load gives a null image.
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), path, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb pixel, const QColor &colour, int tolerance)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance &&
           qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

QList<QImage> renderAll(const QString &path, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/page");
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), path, prefix});
    QList<QImage> pages;
    // Without -singlefile, pdftoppm names files page-N.png with the numbers padded to one width,
    // so sorting by name keeps page order.
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        pages.append(QImage(dir.filePath(file)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

int countNear(const QImage &image, const QRect &rect, const QColor &colour, int tolerance)
{
    int n = 0;
    // Clamping the rect to the image keeps the scan-line reads inside it; QRect's right and bottom
    // are inclusive, hence <=.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // Reading 32-bit pixels this way relies on the image being Format_RGB32, as render and
        // renderAll produce.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            n += near(line[x], colour, tolerance) ? 1 : 0;
    }
    return n;
}

QRect boxOf(const QImage &image, const QColor &colour, int tolerance)
{
    // Bounds start inverted; if no pixel matches, right stays -1 and an empty QRect is returned.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!near(line[x], colour, tolerance))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The point constructor is inclusive: a single match at (5, 7) gives a 1 x 1 rect.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int watermarkPatches(const QImage &page)
{
    const QColor grey(230, 230, 230);
    int patches = 0;
    for (int y = 0; y + 4 <= page.height(); y += 2)
        for (int x = 0; x + 4 <= page.width(); x += 2)
            patches += countNear(page, QRect(x, y, 4, 4), grey, 8) == 16 ? 1 : 0;
    return patches;
}

bool isMostly(const QImage &image, const QRect &rect, const QColor &colour, double share, int tolerance)
{
    const QRect r = rect.intersected(image.rect());
    if (r.isEmpty())
        return false;
    // The share is of the clamped area, e.g. 0.9 of a 10 x 10 rect needs 90 matching pixels.
    return countNear(image, r, colour, tolerance) >= share * r.width() * r.height();
}

int darkPixels(const QImage &image, const QRect &rect, int threshold)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(line[x]) < threshold ? 1 : 0;
    }
    return n;
}

namespace {

// qpdf's JSON of the whole file, streams decoded: the objects by "obj:N G R".
struct PDFObjects {
    // The whole JSON document; its "pages" array lists each page's object and content streams.
    QJsonObject root;
    // The object map from the second element of the "qpdf" array, keyed "obj:N G R".
    QJsonObject objects;

    explicit PDFObjects(const QString &path)
    {
        const Result r = run(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-stream-data=inline"),
                                                      QStringLiteral("--decode-level=generalized"), path});
        root = QJsonDocument::fromJson(r.out).object();
        const QJsonArray qpdf = root.value(QLatin1String("qpdf")).toArray();
        // If qpdf fails or prints no JSON, this stays empty and every lookup below yields empty
        // values.
        objects = qpdf.size() > 1 ? qpdf.at(1).toObject() : QJsonObject();
    }
    // A value, or the object it refers to.
    QJsonValue resolve(const QJsonValue &value) const
    {
        const QString text = value.toString();
        // In qpdf's JSON a reference is a string ending in " R"; any other value is already the
        // thing itself.
        if (!text.endsWith(QLatin1String(" R")))
            return value;
        const QJsonObject object = objects.value(QStringLiteral("obj:") + text).toObject();
        // Plain objects hold their content under "value", streams under "stream", which carries
        // "dict" and "data".
        return object.contains(QLatin1String("value")) ? object.value(QLatin1String("value"))
                                                       : object.value(QLatin1String("stream"));
    }
    QJsonObject dictionary(const QJsonValue &value) const
    {
        const QJsonObject object = resolve(value).toObject();
        // Unwrapping a stream's "dict" lets page, resource and stream dictionaries be read the
        // same way.
        return object.contains(QLatin1String("dict")) ? object.value(QLatin1String("dict")).toObject() : object;
    }
    QByteArray streamData(const QJsonValue &reference) const
    {
        // With --json-stream-data=inline the data is base64 of the stream after qpdf's generalized
        // decoding.
        return QByteArray::fromBase64(resolve(reference).toObject().value(QLatin1String("data")).toString().toLatin1());
    }
};

} // namespace

QList<int> glyphsDrawnIn(const QString &path, const QString &fontName)
{
    const PDFObjects pdf(path);
    // Group 1 is the font resource name of a Tf, group 2 the hex string of a Tj, and group 3 the
    // body of a TJ array. Strings written as (literal) are not matched.
    static const QRegularExpression operation(
        QStringLiteral("/(\\S+)\\s+[-0-9.]+\\s+Tf|<([0-9A-Fa-f]+)>\\s*Tj|\\[([^\\]]*)\\]\\s*TJ"));
    static const QRegularExpression shown(QStringLiteral("<([0-9A-Fa-f]*)>"));
    QList<int> glyphs;
    for (const QJsonValue &page : pdf.root.value(QLatin1String("pages")).toArray()) {
        const QJsonObject pageObject = pdf.dictionary(page.toObject().value(QLatin1String("object")));
        const QJsonObject fonts =
            pdf.dictionary(pdf.dictionary(pageObject.value(QLatin1String("/Resources"))).value(QLatin1String("/Font")));
        for (const QJsonValue &contents : page.toObject().value(QLatin1String("contents")).toArray()) {
            // Starts false for each content stream; a Tf in one stream does not carry into the
            // next.
            bool inFont = false;
            const QString data = QString::fromLatin1(pdf.streamData(contents));
            for (auto it = operation.globalMatch(data); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (!m.captured(1).isEmpty()) {
                    const QString base = pdf.dictionary(fonts.value(QLatin1Char('/') + m.captured(1)))
                                             .value(QLatin1String("/BaseFont"))
                                             .toString();
                    inFont = base.mid(base.indexOf(QLatin1Char('+')) + 1).startsWith(QLatin1Char('/') + fontName) ||
                             base.startsWith(QLatin1Char('/') + fontName);
                } else if (inFont) {
                    QString hex = m.captured(2);
                    for (auto strings = shown.globalMatch(m.captured(3)); strings.hasNext();)
                        hex += strings.next().captured(1);
                    // The hex is read as two-byte codes, e.g. "00410042" gives 65 and 66; a
                    // trailing group shorter than four digits is dropped.
                    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
                        glyphs.append(hex.mid(i, 4).toInt(nullptr, 16));
                }
            }
        }
    }
    return glyphs;
}

QList<std::pair<QString, qint64>> embeddedFontSizes(const QString &path)
{
    const PDFObjects pdf(path);
    QList<std::pair<QString, qint64>> sizes;
    // Walks every object in the file, not only those reachable from the pages.
    for (const QJsonValue &object : pdf.objects) {
        const QJsonObject descriptor = object.toObject().value(QLatin1String("value")).toObject();
        if (descriptor.value(QLatin1String("/Type")).toString() != QLatin1String("/FontDescriptor") ||
            !descriptor.contains(QLatin1String("/FontFile2")))
            continue;
        QString name = descriptor.value(QLatin1String("/FontName")).toString().mid(1);
        // Drops the leading slash and anything up to a '+', so "/XYZ+Name" gives "Name"; without
        // '+' the name is kept whole.
        name = name.mid(name.indexOf(QLatin1Char('+')) + 1);
        // The size is that of the decoded font program, not of the stream as stored.
        sizes.append({name, pdf.streamData(descriptor.value(QLatin1String("/FontFile2"))).size()});
    }
    return sizes;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace PDFTools
