// Text scanning speed as a person meets it: one printed page read (a 300 dpi
// letter scan, a 12 MP phone photo of a page, two columns, a page turned
// sideways, a half-size page, phone photos turned either way, a faint photo
// of small print) with its character errors, the pages of one
// scan read side by side, a page added to the document camera (12 and 48 MP
// JPEG, HEIC), and the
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
#include "HeicFiles.h"
#include "PageTextProcess.h"
#include "PrintedPages.h"
#include "ScreenHandle.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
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

using namespace printedpages;

const QStringList &report()
{
    static const QStringList lines = reportLines(40, 7, 43);
    return lines;
}

const QStringList &newsletter()
{
    static const QStringList lines = reportLines(60, 4, 44, false);
    return lines;
}

// The pages, as the tests' real recognitions draw them, with what was
// printed on each.
struct Page {
    const char *name;
    QImage picture;
    const QStringList *printed;
};

const Page &page(int kind)
{
    static const QImage letter = letterPage(QSize(2550, 3300), report());
    static const QImage photo = phonePhoto(letter, QSize(3024, 4032), 0.6, 60, 60);
    static const QImage smallPhoto =
        phonePhoto(letterPage(QSize(1275, 1650), report()), QSize(1512, 2016), 0.6, 60, 60);
    static const Page pages[] = {
        {"letter300dpi", letter, &report()},
        {"phonePhoto12MP", photo, &report()},
        {"twoColumns300dpi", letterPage(QSize(2550, 3300), newsletter(), 2), &newsletter()},
        {"sidewaysLetter300dpi", turned(letter, 90), &report()},
        {"halfSizeLetter", letterPage(QSize(1275, 1650), report()), &report()},
        {"phonePhoto12MPTurnedClockwise", turned(photo, 90), &report()},
        {"phonePhoto12MPTurnedCounterClockwise", turned(photo, 270), &report()},
        {"smallPhotoTurnedClockwise", turned(smallPhoto, 90), &report()},
        {"smallPhotoTurnedCounterClockwise", turned(smallPhoto, 270), &report()},
        {"faintPhotoOfSmallPrint12MP", faintPhoto(report(), QSize(3024, 4032)), &report()},
    };
    return pages[kind];
}

// One page read by its own helper: what each page of a scan costs, and the
// share of character errors in what it read (cer_pct).
void ReadOnePrintedPage(benchmark::State &state)
{
    const Page &read = page(static_cast<int>(state.range(0)));
    state.SetLabel(read.name);
    RecognizedPage result;
    for (auto _ : state) {
        const double cpu = childrenCpu();
        const auto start = Clock::now();
        result = PageTextProcess::read(read.picture);
        state.SetIterationTime(seconds(start));
        state.counters["cpu_ms"] = (childrenCpu() - cpu) * 1000;
        state.counters["lines"] = static_cast<double>(result.lines.size());
        state.counters["cer_pct"] =
            100 * characterErrorRate(result.lines.join(QLatin1Char(' ')), read.printed->join(QLatin1Char(' ')));
    }
    if (result.failed())
        state.SkipWithError(result.failure.toUtf8().constData());
}

// The pages of one scan through the recognizer the screen uses, from the
// hand-over to the results back on the main thread.
void ReadPagesOfOneScan(benchmark::State &state)
{
    const QList<QImage> pages(state.range(1), page(static_cast<int>(state.range(0))).picture);
    state.SetLabel(QStringLiteral("%1 x %2").arg(pages.size()).arg(page(static_cast<int>(state.range(0))).name).toStdString());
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

// "Add Picture" in the document camera with a phone photo chosen (12 MP
// JPEG, 48 MP JPEG, 12 MP HEIC), through the desktop's media picker, until
// the page shows.
void AddPhotoFilePageToDocumentCamera(benchmark::State &state)
{
    QTemporaryDir folder;
    const QImage &photo = page(1).picture;
    QString file;
    switch (state.range(0)) {
    case 0:
        state.SetLabel("12 MP JPEG");
        file = folder.filePath(QStringLiteral("page.jpg"));
        photo.save(file, "JPG", 90);
        break;
    case 1:
        state.SetLabel("48 MP JPEG");
        file = folder.filePath(QStringLiteral("page48.jpg"));
        photo.scaled(6000, 8000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(file, "JPG", 90);
        break;
    default: {
        state.SetLabel("12 MP HEIC");
        file = folder.filePath(QStringLiteral("page.heic"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(heicfiles::encode(photo, 60)) <= 0) {
            state.SkipWithError("no HEIC encoder");
            return;
        }
        break;
    }
    }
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
            camera->addPage(page(1).picture);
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

BENCHMARK(ReadOnePrintedPage)->DenseRange(0, 9)->Apply([](auto *b) { singleOperations(b, 5); });
BENCHMARK(ReadPagesOfOneScan)->Args({1, 1})->Args({1, 4})->Args({0, 4})->Apply([](auto *b) { singleOperations(b, 3); });
BENCHMARK(AddPhotoFilePageToDocumentCamera)->DenseRange(0, 2)->Apply([](auto *b) { singleOperations(b, 10); });
BENCHMARK(IdleWindowLongestMainThreadStall)->Apply([](auto *b) { singleOperations(b, 3); });
BENCHMARK(FourPageScanLongestMainThreadStall)->Apply([](auto *b) { singleOperations(b, 3); });

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
