// PDF file operations as the PDF list runs them: locking a document with a
// password and checking whether one is locked, on a 50-page form PDF.
// Each repetition is one operation; p90/p99 are over repetitions.
#include "AppPaths.h"
#include "BenchMain.h"
#include "DocumentsHandler.h"
#include "Latency.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

// 50 pages like a long filled form: a title, rows of text, and a photo on
// every fifth page.
QByteArray formPdf()
{
    QImage photo(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, (x + y) % 256));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < 50; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(40, 40, QStringLiteral("Site inspection – page %1").arg(page + 1));
        for (int row = 0; row < 30; ++row)
            painter.drawText(
                40, 80 + row * 20,
                QStringLiteral("Field %1: observation %2 recorded on site, all in order").arg(row).arg(page));
        if (page % 5 == 4)
            painter.drawImage(QRectF(300, 400, 240, 180), photo);
    }
    painter.end();
    return data;
}

struct Tree {
    QTemporaryDir dir;
    QByteArray original = formPdf();
    QString path;
    Tree()
    {
        AppPaths::setRoot(dir.path());
        QDir().mkpath(DocumentsHandler::pdfRootPath() + "/Inspection");
        path = DocumentsHandler::pdfRootPath() + "/Inspection/report.pdf";
        reset();
    }
    void reset() const
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(original);
    }
};

Tree &tree()
{
    static Tree made;
    return made;
}

// "Lock PDF" on an unlocked 50-page document (about 200 KB with its photos).
void LockPDFOf50Pages(benchmark::State &state)
{
    Tree &t = tree();
    for (auto _ : state) {
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
        if (DocumentsHandler::lockPDF(QStringLiteral("report.pdf"), QStringLiteral("Inspection"),
                                      QStringLiteral("s3cret")))
            state.SkipWithError("not locked");
    }
    state.counters["file_KB"] = double(t.original.size()) / 1024;
}

// The check the list makes before offering "Lock PDF", on a locked document.
void IsEncryptedOf50PagesLocked(benchmark::State &state)
{
    Tree &t = tree();
    t.reset();
    DocumentsHandler::lockPDF(QStringLiteral("report.pdf"), QStringLiteral("Inspection"), QStringLiteral("s3cret"));
    for (auto _ : state) {
        if (!DocumentsHandler::isEncrypted(QStringLiteral("report.pdf"), QStringLiteral("Inspection")))
            state.SkipWithError("not seen as locked");
    }
}

// The same check on an unlocked one.
void IsEncryptedOf50PagesUnlocked(benchmark::State &state)
{
    Tree &t = tree();
    t.reset();
    for (auto _ : state) {
        if (DocumentsHandler::isEncrypted(QStringLiteral("report.pdf"), QStringLiteral("Inspection")))
            state.SkipWithError("seen as locked");
    }
}

} // namespace

#define PELORA_SINGLE_OPERATION(name)                                                                                  \
    BENCHMARK(name)                                                                                                    \
        ->Iterations(1)                                                                                                \
        ->Apply([](auto *b) { repeatByDefault(b, 30); })                                                               \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->ComputeStatistics("p90", [](const std::vector<double> &v) { return percentile(v, 0.90); })                   \
        ->ComputeStatistics("p99", [](const std::vector<double> &v) { return percentile(v, 0.99); })

PELORA_SINGLE_OPERATION(LockPDFOf50Pages);
PELORA_SINGLE_OPERATION(IsEncryptedOf50PagesLocked);
PELORA_SINGLE_OPERATION(IsEncryptedOf50PagesUnlocked);

int main(int argc, char **argv)
{
    // Fonts for the test document need a GUI application; no display is used.
    return runBenchmarks<QGuiApplication>(argc, argv);
}
