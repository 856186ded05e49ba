// PDF framework speed, through the calls the PDF generation screen makes:
// writing a form's PDF, the rewrites that follow, and a watermark.
// Each repetition is one operation; the report gives its median, p90 and p99.
//   PDFBench --benchmark_min_warmup_time=0.5
#include "BenchMain.h"
#include "Latency.h"
#include "PDFCreator.h"
#include "PDFModel.h"
#include "PDFTypefaces.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Benchmarks PDFCreator on the work the PDF screen asks of it: building a form's PDF from rows,
// rewriting that document with a stamp, logo, photos, search text and a watermark, and
// watermarking a long table. All pictures and rows are built once into a static Assets during
// main's setup, before any timing, so making them stays out of every measurement. Each benchmark
// function times one operation per repetition, and configure turns the repetitions into median,
// p90 and p99 aggregates. The rewrite benchmarks pause the clock while they build the document
// they alter, so only the rewrites are timed.
double p90(const std::vector<double> &v)
{
    return percentile(v, 0.90);
}
double p99(const std::vector<double> &v)
{
    return percentile(v, 0.99);
}

// Pictures as the app hands them over: decoded from the camera's JPEG or the
// stored PNG.
QImage decoded(const QImage &image, const char *format, int quality = -1)
{
    // Encodes the image into memory with the given format and decodes it back, so the result
    // carries that format's compression and decoded pixel layout; a quality of -1 leaves the
    // writer's default.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return QImage::fromData(bytes, format);
}

// The generator is seeded, so a given seed gives the same picture on every run; its 400 ellipses
// have radii from 4 to 43 pixels, since bounded(40) yields 0 to 39.
QImage photo(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(90, 140, 200));
    sky.setColorAt(1, QColor(200, 190, 160));
    p.fillRect(image.rect(), sky);
    QRandomGenerator random(seed);
    for (int i = 0; i < 400; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv(random.bounded(360), 80 + random.bounded(120), 80 + random.bounded(160)));
        p.drawEllipse(QPointF(random.bounded(width), random.bounded(height)), 4 + random.bounded(40),
                      4 + random.bounded(40));
    }
    // The painter must end before the image is encoded, or the encoder could read a half-painted
    // image.
    p.end();
    return decoded(image, "jpeg", 85);
}

// A transparent ARGB canvas with a border inset 8 pixels from each edge (8 + 364 = 372 of 380
// wide), round-tripped through PNG so the alpha survives.
QImage stamp()
{
    QImage image(380, 220, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 10));
    p.drawRoundedRect(QRectF(8, 8, 364, 204), 24, 24);
    p.setFont(PDFTypefaces::bold(60));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("APPROVED"));
    p.end();
    return decoded(image, "png");
}

// Two cubic segments run from (40, 360) to (560, 280) on a transparent pad-sized canvas.
QImage signature()
{
    QImage image(600, 480, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 20, 120), 8));
    QPainterPath path(QPointF(40, 360));
    path.cubicTo(160, 80, 240, 480, 360, 240);
    path.cubicTo(440, 80, 480, 400, 560, 280);
    p.drawPath(path);
    p.end();
    return decoded(image, "png");
}

QImage logo()
{
    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(QColor(18, 26, 140));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.setFont(PDFTypefaces::bold(120));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("P"));
    p.end();
    return decoded(image, "png");
}

// A filled inspection form: short answers, a few long ones, one photo row.
QList<PDFModel> formRows(int count, bool withPhoto)
{
    // Titles and answers cycle every ten rows and each title is numbered from 1; for example, i =
    // 12 gives "Date 13" with the answer "2024-05-14".
    static const char *titles[] = {"Inspector", "Site address",     "Date",          "Weather", "Findings",
                                   "Severity",  "Follow-up needed", "Contact phone", "Notes",   "Area"};
    static const char *answers[] = {
        "Ann Berg",
        "Harbour Road 12, 0150 Oslo",
        "2024-05-14",
        "Overcast, 12 °C",
        "The north wall shows moisture near the floor; the drain was blocked and has been cleared.",
        "Medium",
        "Yes",
        "+47 912 34 567",
        "Keep the drain clear and check the wall again after the winter; photos attached to the report.",
        "B2"};
    QList<PDFModel> list;
    for (int i = 0; i < count; ++i)
        list.append(PDFModel(QStringLiteral("%1 %2").arg(QLatin1String(titles[i % 10])).arg(i + 1),
                             QString::fromUtf8(answers[i % 10])));
    // The fourth row's answer becomes "Image added" and it carries a 1280x960 photo, while all
    // other rows stay text only.
    if (withPhoto && !list.isEmpty()) {
        list[3].body = QStringLiteral("Image added");
        list[3].imageAssets = QList<QImage>{photo(1280, 960, 1)};
    }
    return list;
}

// A form filled in the scripts whose glyphs are shaped: every word of the
// answers is found on the page again and marked with its typed text.
QList<PDFModel> shapedRows(int count)
{
    static const char *answers[] = {"नमस्ते दुनिया, क्षेत्र की लिपि",
                                    "বাংলা লিপি কোথায়",
                                    "தமிழ் எழுத்து கொண்டு",
                                    "తెలుగు లిపి",
                                    "ગુજરાતી લિપિ",
                                    "ਗੁਰਮੁਖੀ ਲਿਪੀ",
                                    "ภาษาไทย ที่นี่",
                                    "ភាសាខ្មែរ",
                                    "မြန်မာဘာသာ",
                                    "සිංහල භාෂාව"};
    QList<PDFModel> list;
    // Each of the ten answers repeats every ten rows, so 100 rows show every script ten times.
    for (int i = 0; i < count; ++i)
        list.append(PDFModel(QStringLiteral("Question %1").arg(i + 1), QString::fromUtf8(answers[i % 10])));
    return list;
}

// Members are built in declaration order on the first call to assets(). The three photos are
// landscape, portrait and wide, each from its own seed.
struct Assets {
    QImage logo = ::logo();
    QImage stamp = ::stamp();
    QImage signature = ::signature();
    QList<QImage> photos = {photo(1280, 960, 2), photo(960, 1280, 3), photo(1280, 720, 4)};
    QList<PDFModel> twentyRows = formRows(20, true);
    QList<PDFModel> thousandRows = formRows(1000, false);
    QList<PDFModel> shapedForm = shapedRows(100);
};

Assets &assets()
{
    // A function-local static, so it is built once and then shared by every benchmark.
    static Assets a;
    return a;
}

QTemporaryDir &documents()
{
    // The temporary directory is removed when this static is destroyed at program exit.
    static QTemporaryDir dir;
    return dir;
}

PDFCreator brandedForm()
{
    const Assets &a = assets();
    // Every optional part is given, which is what distinguishes this form from fiftyPageTable.
    return PDFCreator(a.twentyRows, QStringLiteral("Inspection 2024-05-14"), QStringLiteral("Site inspection"),
                      PDFFont(), a.logo, a.signature, a.stamp,
                      QStringLiteral("Pelora Building Services\nHarbour Road 1"));
}

PDFCreator fiftyPageTable()
{
    // Logo, signature, stamp and letterhead are all left out, so the thousand rows alone set the
    // page count.
    return PDFCreator(assets().thousandRows, QStringLiteral("Long form"), QStringLiteral("Site inspection"), PDFFont(),
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Logo, letterhead, 20 rows, one photo, stamp and signature: rendered and
// written (20 rows and a 200-point photo take two pages).
void BrandedFormToFile(benchmark::State &state)
{
    for (auto _ : state) {
        // Building the creator is the timed operation, and it is redone every repetition. The
        // pages counter is overwritten each time, so the reported value comes from the last run.
        const PDFCreator creator = brandedForm();
        if (!creator.result().isWritten())
            state.SkipWithError("not written");
        state.counters["pages"] = creator.currentPage();
    }
}

// 1,000 rows over 50 pages, rendered and written.
void FiftyPageTableToFile(benchmark::State &state)
{
    for (auto _ : state) {
        const PDFCreator creator = fiftyPageTable();
        // Fewer than 45 pages means the table did not spread as expected, and the run is reported
        // as an error instead of a time.
        if (!creator.result().isWritten() || creator.currentPage() < 45)
            state.SkipWithError("not written");
        state.counters["pages"] = creator.currentPage();
    }
}

// 100 rows of answers in ten shaped scripts over six pages, rendered,
// their text layer marked, and written.
void ShapedScriptFormToFile(benchmark::State &state)
{
    for (auto _ : state) {
        const PDFCreator creator(assets().shapedForm, QStringLiteral("Shaped scripts"),
                                 QStringLiteral("Site inspection"), PDFFont(), std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt);
        if (!creator.result().isWritten())
            state.SkipWithError("not written");
        state.counters["pages"] = creator.currentPage();
    }
}

// On the branded form: stamp, logo, three photo pages, search text and
// watermark, one after the other as the screen calls them.
void RewritesOnBrandedForm(benchmark::State &state)
{
    const Assets &a = assets();
    for (auto _ : state) {
        // Building the branded form is excluded from the time, so only the five kinds of rewrite
        // are measured.
        state.PauseTiming();
        PDFCreator creator = brandedForm();
        state.ResumeTiming();
        bool ok = creator.insertStamp(a.stamp).isWritten();
        // The call comes before "&& ok", so every rewrite still runs after an earlier one has
        // failed.
        ok = creator.insertLogo(a.logo, 0).isWritten() && ok;
        for (const QImage &p : a.photos)
            ok = creator
                     .insertImage(p.scaled(612, 792, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                                  QStringLiteral("Photo"))
                     .isWritten() &&
                 ok;
        ok = creator.insertSearchText().isWritten() && ok;
        ok = creator.insertWatermark(QStringLiteral("CONFIDENTIAL")).isWritten() && ok;
        if (!ok)
            state.SkipWithError("a rewrite failed");
    }
}

// A watermark over every page of the 50-page table.
void WatermarkOnFiftyPages(benchmark::State &state)
{
    for (auto _ : state) {
        // Rendering the 50-page table is untimed; only the watermark pass over its pages counts.
        state.PauseTiming();
        PDFCreator creator = fiftyPageTable();
        state.ResumeTiming();
        if (!creator.insertWatermark(QStringLiteral("CONFIDENTIAL")).isWritten())
            state.SkipWithError("watermark failed");
    }
}

void configure(benchmark::internal::Benchmark *b, int repetitions)
{
    // One iteration per repetition makes each sample a single operation. The p90 and p99
    // statistics are computed over the repetitions, and ReportAggregatesOnly hides the
    // per-repetition rows.
    repeatByDefault(b->Unit(benchmark::kMillisecond)->Iterations(1), repetitions)
        ->ComputeStatistics("p90", p90)
        ->ComputeStatistics("p99", p99)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BrandedFormToFile)->Apply([](auto *b) { configure(b, 200); });
// The 50-page benchmarks run fewer repetitions than the two-page ones.
BENCHMARK(FiftyPageTableToFile)->Apply([](auto *b) { configure(b, 60); });
BENCHMARK(ShapedScriptFormToFile)->Apply([](auto *b) { configure(b, 100); });
BENCHMARK(RewritesOnBrandedForm)->Apply([](auto *b) { configure(b, 100); });
BENCHMARK(WatermarkOnFiftyPages)->Apply([](auto *b) { configure(b, 60); });

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv, [] {
        // Output is sent to the temporary directory, and the assets are built here so their cost
        // falls before the first timed repetition.
        PDFCreator::setDocumentsRoot(documents().path());
        assets();
    });
}
