// Text scanning speed as a person meets it: one printed page read (a 300 dpi
// letter scan, a 12 MP phone photo of a page, a half-size page), the pages of
// one scan read side by side, a page added to the document camera, and the
// longest the window stands still while a page is added and while a
// four-page scan is read (beside the same for an idle window: the machine's
// own share). Pages go through the same code the screen uses: a helper
// process per page, started with OMP_THREAD_LIMIT=1. Wall time is the manual
// time; the helpers' CPU time (user + system) is the counter cpu_ms.
//   TextScanBench             (Release build, offscreen)
#include "BenchMain.h"
#include "Latency.h"

#include "AlertController.h"
#include "AppWindow.h"
#include "DesktopTextRecognizer.h"
#include "DocumentCameraViewController.h"
#include "FilePicker.h"
#include "FreeTextScanViewController.h"
#include "PageTextProcess.h"
#include "ScreenHandle.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of the finished helper processes so far, in seconds.
double childrenCpu()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Forty lines of a filled-in delivery report, as printed at 11 pt.
QStringList reportLines()
{
    static const QStringList words{"delivery", "invoice",   "customer", "address", "street",    "quantity", "price",
                                   "total",    "received",  "signed",   "pallet",  "damaged",   "returned", "order",
                                   "shipment", "warehouse", "driver",   "vehicle", "inspected", "approved"};
    QRandomGenerator random(43);
    QStringList lines;
    for (int i = 0; i < 40; ++i) {
        QString line = QStringLiteral("%1.").arg(i + 1);
        for (int w = 0; w < 8; ++w)
            line += QLatin1Char(' ') + words.at(random.bounded(words.size()));
        line += QStringLiteral(" %1").arg(random.bounded(100, 9999));
        lines.append(line);
    }
    return lines;
}

// A letter page of the report at the given pixel size.
QImage letterPage(QSize size)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Serif"));
    const double inch = size.width() / 8.5;
    font.setPixelSize(qRound(inch * 11 / 72)); // 11 pt
    p.setFont(font);
    p.setPen(Qt::black);
    const double pitch = (size.height() - 2 * inch) / 40;
    const QStringList lines = reportLines();
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPointF(inch, inch + (i + 1) * pitch), lines.at(i));
    return page;
}

// A 12 MP phone photo (3024 x 4032) of the page on a desk: the page fills
// most of it, slightly turned, under uneven light, with sensor grain.
QImage phonePhoto()
{
    QImage photo(3024, 4032, QImage::Format_RGB32);
    photo.fill(QColor(120, 96, 70));
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(photo.width() / 2.0, photo.height() / 2.0);
        p.rotate(0.6);
        const QImage page = letterPage(QSize(2720, 3520));
        p.drawImage(QPointF(-page.width() / 2.0, -page.height() / 2.0), page);
        p.resetTransform();
        QLinearGradient light(0, 0, photo.width(), photo.height());
        light.setColorAt(0, QColor(255, 255, 255, 0));
        light.setColorAt(1, QColor(0, 0, 0, 60));
        p.fillRect(photo.rect(), light);
    }
    QRandomGenerator random(7);
    for (int y = 0; y < photo.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int grain = static_cast<int>(random.bounded(17)) - 8;
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                          std::clamp(qBlue(c) + grain, 0, 255));
        }
    }
    return photo;
}

const QImage &page(int kind)
{
    static const QImage pages[] = {letterPage(QSize(2550, 3300)), phonePhoto(), letterPage(QSize(1275, 1650))};
    return pages[kind];
}

const char *const pageNames[] = {"letter300dpi", "phonePhoto12MP", "halfSizeLetter"};

// One page read by its own helper: what each page of a scan costs.
void ReadOnePrintedPage(benchmark::State &state)
{
    const QImage &picture = page(static_cast<int>(state.range(0)));
    state.SetLabel(pageNames[state.range(0)]);
    RecognizedPage result;
    for (auto _ : state) {
        const double cpu = childrenCpu();
        const auto start = Clock::now();
        result = PageTextProcess::read(picture);
        state.SetIterationTime(seconds(start));
        state.counters["cpu_ms"] = (childrenCpu() - cpu) * 1000;
        state.counters["lines"] = static_cast<double>(result.lines.size());
    }
    if (result.failed())
        state.SkipWithError(result.failure.toUtf8().constData());
}

// The pages of one scan through the recognizer the screen uses, from the
// hand-over to the results back on the main thread.
void ReadPagesOfOneScan(benchmark::State &state)
{
    const QList<QImage> pages(state.range(1), page(static_cast<int>(state.range(0))));
    state.SetLabel(QStringLiteral("%1 x %2").arg(pages.size()).arg(pageNames[state.range(0)]).toStdString());
    DesktopTextRecognizer recognizer;
    QObject context;
    int lines = 0;
    for (auto _ : state) {
        const double cpu = childrenCpu();
        QEventLoop loop;
        const auto start = Clock::now();
        recognizer.recognize(pages, &context, [&](const QList<RecognizedPage> &results) {
            lines = 0;
            for (const RecognizedPage &r : results)
                lines += static_cast<int>(r.lines.size());
            loop.quit();
        });
        loop.exec();
        state.SetIterationTime(seconds(start));
        state.counters["cpu_ms"] = (childrenCpu() - cpu) * 1000;
        state.counters["lines"] = lines;
    }
}

// The longest stretch the main thread does not come back to its event loop
// while it lives: a 1 ms timer ticks throughout, and the widest gap between
// two ticks is the stall (what a person sees as the window standing still).
class StallWatch {
public:
    StallWatch()
    {
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_tick.start();
    }
    qint64 longestMs() const { return m_longest; }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the event loop until done() holds.
template <class Done> void spinUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// The window with nothing to do, as long as a four-page scan takes: what
// the machine's own load does to the main thread (the baseline).
void IdleWindowLongestMainThreadStall(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        StallWatch watch;
        spinUntil([&start] { return seconds(start) > 8.0; });
        state.SetIterationTime(seconds(start));
        state.counters["stall_ms"] = static_cast<double>(watch.longestMs());
    }
}

// Hands the picked path to the app at once, as the desktop's dialog does
// when the person has chosen.
class ChosenFile : public FilePicker {
public:
    explicit ChosenFile(QString path) : m_path(std::move(path)) {}
    void pickFile(ViewController *, Kind, Completion completion) override { completion(m_path); }

private:
    QString m_path;
};

// "Add Picture" in the document camera with a 12 MP phone photo (JPEG)
// chosen, through the desktop's media picker, until the page shows.
void AddPhotoFilePageToDocumentCamera(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.jpg"));
    page(1).save(file, "JPG", 90);
    FilePicker::setShared(std::make_shared<ChosenFile>(file));
    auto *camera = new DocumentCameraViewController;
    camera->loadViewIfNeeded();
    for (auto _ : state) {
        const int pages = camera->scan().pageCount();
        const auto start = Clock::now();
        StallWatch watch;
        camera->addPictureButton()->click();
        spinUntil([&] { return camera->scan().pageCount() > pages; });
        state.SetIterationTime(seconds(start));
        state.counters["stall_ms"] = static_cast<double>(watch.longestMs());
    }
    delete camera;
    FilePicker::setShared(nullptr);
}

// A four-page scan (12 MP photos) from "Save" to the sheet "Recognized
// Text", through the screens.
void FourPageScanLongestMainThreadStall(benchmark::State &state)
{
    AppWindow window;
    auto *root = new ViewController;
    window.setRootViewController(root);
    window.resize(390, 844);
    window.show();
    // One screen for every scan, as the row keeps it.
    const ScreenHandle<FreeTextScanViewController> held(new FreeTextScanViewController);
    FreeTextScanViewController *scanner = held.get();
    for (auto _ : state) {
        root->present(scanner);
        scanner->setIsShowDocumentScan(true);
        QCoreApplication::processEvents();
        auto *camera = qobject_cast<DocumentCameraViewController *>(scanner->presentedViewController());
        if (!camera) {
            state.SkipWithError("no document camera");
            break;
        }
        for (int i = 0; i < 4; ++i)
            camera->addPage(page(1));
        QCoreApplication::processEvents();

        const auto start = Clock::now();
        StallWatch watch;
        camera->saveButton()->click();
        spinUntil([] { return AlertController::presentedAlert() != nullptr; });
        // The sheet laid out and drawn.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(seconds(start));
        state.counters["stall_ms"] = static_cast<double>(watch.longestMs());
        AlertController::presentedAlert()->pressAction(QStringLiteral("Retry"));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(ReadOnePrintedPage)->DenseRange(0, 2)->Apply([](auto *b) { singleOperations(b, 5); });
BENCHMARK(ReadPagesOfOneScan)->Args({1, 1})->Args({1, 4})->Args({0, 4})->Apply([](auto *b) { singleOperations(b, 3); });
BENCHMARK(AddPhotoFilePageToDocumentCamera)->Apply([](auto *b) { singleOperations(b, 20); });
BENCHMARK(IdleWindowLongestMainThreadStall)->Apply([](auto *b) { singleOperations(b, 3); });
BENCHMARK(FourPageScanLongestMainThreadStall)->Apply([](auto *b) { singleOperations(b, 3); });

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
