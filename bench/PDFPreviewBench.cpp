// The PDF preview, measured the way a person meets it, on a 50-page form PDF
// written by the PDF maker:
//   OpenFiftyPagePDFToFirstPageDrawn   the screen pushed until its first page
//                                      is drawn from QtPdf's rendering
//   SaveTwentyInkStrokesFiftyPages     the write of 20 pen strokes (the
//                                      preview's save path, file replaced)
//   DoneWithTwentyInkStrokes           "Done" pressed: the write and the file
//                                      read and shown again
//   PageTurnFiftyPages                 "next page" pressed until the new page
//                                      is drawn and shown; max_stall_ms is
//                                      the longest event-loop turn meanwhile
// Each iteration is one action; the report gives p50, p90, p99 and the maximum.
//   PDFPreviewBench                   (Release build, offscreen)
#include "AppPaths.h"
#include "AppWindow.h"
#include "BenchMain.h"
#include "Latency.h"
#include "NavigationController.h"
#include "PDFCreator.h"
#include "PDFMarkupView.h"
#include "PDFPreviewEditor.h"
#include "PeloraPDFPreviewViewController.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtMath>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

const QString folder = QStringLiteral("Site checks");
const QString fileName = QStringLiteral("Warehouse audit.pdf");

struct Fixture {
    QTemporaryDir dir;
    QString path;
    QByteArray original;
    std::unique_ptr<AppWindow> window;
    NavigationController *navigation = nullptr;

    Fixture()
    {
        AppPaths::setRoot(dir.path());
        PDFCreator::setDocumentsRoot(AppPaths::documents());
        // Inspection answers of a realistic length, enough rows for 50 pages.
        QList<PDFModel> rows;
        for (int i = 0; rows.size() < 2000; ++i)
            rows.append(PDFModel(QStringLiteral("Check %1: shelf, rack and label").arg(i + 1),
                                 QStringLiteral("Seen on round %1, in order, photographed and signed off").arg(i)));
        int pages = 0;
        // The fewest rows that make 50 pages.
        int low = 1, high = int(rows.size());
        while (low < high) {
            const int mid = (low + high) / 2;
            PDFCreator::renderTablePDF(rows.mid(0, mid), std::nullopt, std::nullopt, std::nullopt, folder, std::nullopt,
                                       &pages);
            if (pages >= 50)
                high = mid;
            else
                low = mid + 1;
        }
        PDFCreator creator(rows.mid(0, low), QStringLiteral("Warehouse audit"), folder, PDFFont::large, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt);
        creator.insertSearchText();
        path = AppPaths::documents() + "/PDF/" + folder + "/" + fileName;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        original = file.readAll();

        window = std::make_unique<AppWindow>();
        window->resize(390, 844);
        navigation = new NavigationController(new ViewController);
        window->setRootViewController(navigation);
        window->show();
        settle();
    }
    ~Fixture() { AppPaths::setRoot(QString()); }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void restore()
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(original);
    }
    PeloraPDFPreviewViewController *push()
    {
        auto *screen = new PeloraPDFPreviewViewController;
        screen->setTemplateName(folder);
        screen->setFormId(fileName);
        navigation->pushViewController(screen, false);
        return screen;
    }
    void pop()
    {
        navigation->popViewController(false);
        for (int i = 0; i < 3; ++i)
            settle();
    }
    // Runs the event loop until the page is drawn; the longest single turn in ms.
    static double waitDrawn(PeloraPDFPreviewViewController *screen, int page)
    {
        double longest = 0;
        QElapsedTimer total;
        total.start();
        while ((!screen->markupView() || !screen->markupView()->isPageDrawn(page)) && total.elapsed() < 10000) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, turn.nsecsElapsed() / 1e6);
        }
        return longest;
    }
};

// Made on first use; goes before the application does.
Fixture &fixture() { return Kept<Fixture>::get(); }

// 20 strokes of 60 points each, a signature-sized scribble, on pages spread
// through the document.
QList<PDFMark> twentyStrokes()
{
    QList<PDFMark> marks;
    for (int s = 0; s < 20; ++s) {
        QList<QPointF> points;
        for (int i = 0; i < 60; ++i)
            points.append(QPointF(100 + i * 4, 600 + 20 * qSin(i / 5.0 + s)));
        marks.append(PDFMark::ink(s * 2 % 50, points, Qt::black, 2));
    }
    return marks;
}

void OpenFiftyPagePDFToFirstPageDrawn(benchmark::State &state)
{
    Fixture &f = fixture();
    Latency latency(state);
    for (auto _ : state) {
        PeloraPDFPreviewViewController *screen = nullptr;
        latency.measure([&] {
            screen = f.push();
            Fixture::waitDrawn(screen, 0);
        });
        if (!screen->markupView()->isPageDrawn(0))
            state.SkipWithError("the first page was never drawn");
        if (screen->pageCount() < 50)
            state.SkipWithError("the document has fewer than 50 pages");
        f.pop();
    }
}

void SaveTwentyInkStrokesFiftyPages(benchmark::State &state)
{
    Fixture &f = fixture();
    const QList<PDFMark> marks = twentyStrokes();
    Latency latency(state);
    for (auto _ : state) {
        f.restore();
        PDFResult result;
        latency.measure([&] { result = PDFPreviewEditor::saveMarks(f.path, QString(), marks); });
        if (!result.isWritten())
            state.SkipWithError("the marks were not written");
    }
    f.restore();
}

void DoneWithTwentyInkStrokes(benchmark::State &state)
{
    Fixture &f = fixture();
    const QList<PDFMark> marks = twentyStrokes();
    PeloraPDFPreviewViewController *screen = f.push();
    Fixture::waitDrawn(screen, 0);
    Latency latency(state);
    for (auto _ : state) {
        f.restore();
        screen->reloadData();
        screen->setMarkingUp(true);
        for (const PDFMark &mark : marks)
            screen->session().add(mark);
        latency.measure([&] {
            screen->setMarkingUp(false);
            Fixture::settle();
        });
        if (!screen->session().isEmpty())
            state.SkipWithError("the marks were not written");
    }
    f.pop();
    f.restore();
}

void PageTurnFiftyPages(benchmark::State &state)
{
    Fixture &f = fixture();
    PeloraPDFPreviewViewController *screen = nullptr;
    QAbstractButton *next = nullptr;
    double stall = 0;
    int page = 0;
    Latency latency(state);
    for (auto _ : state) {
        // Each pass through the pages starts on a newly opened preview, so no
        // page is turned to that was drawn before.
        if (!screen || page == screen->pageCount() - 1) {
            state.PauseTiming();
            if (screen)
                f.pop();
            screen = f.push();
            Fixture::waitDrawn(screen, 0);
            next = f.window->findChild<QAbstractButton *>(QStringLiteral("previewNextPage"));
            page = 0;
            state.ResumeTiming();
        }
        // From the click until the new page is drawn from its rendering, and
        // the frame that shows it where the turn puts it.
        latency.measure([&] {
            next->click();
            stall = std::max(stall, Fixture::waitDrawn(screen, page + 1));
            screen->markupView()->viewport()->repaint();
        });
        ++page;
        if (!screen->markupView()->isPageDrawn(page))
            state.SkipWithError("the page was never drawn");
    }
    state.counters["max_stall_ms"] = stall;
    if (screen)
        f.pop();
}

} // namespace

BENCHMARK(OpenFiftyPagePDFToFirstPageDrawn)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveTwentyInkStrokesFiftyPages)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(DoneWithTwentyInkStrokes)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(PageTurnFiftyPages)->UseManualTime()->Iterations(98)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, {}, [] { Kept<Fixture>::letGo(); });
}
