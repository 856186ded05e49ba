// What the PDF list costs a person, through the tab's own code path, on a
// folder of 2,000 PDFs (real one-page files with varied names):
//  - OpenFolderOf2000PDFs: from the tap on the folder's tile until the list
//    has painted its first screenful (the folder read by name only, the rows
//    built, the table configured and drawn);
//  - SearchKeystrokeIn2000PDFs: one key typed into (or erased from) the
//    search field until the filtered list has painted ("inv", then back).
// Each iteration is one action; the report gives median, p90 and p99.
//   PDFListBench            (Release build, offscreen)
#include "AppPaths.h"
#include "AppWindow.h"
#include "BenchMain.h"
#include "DocumentsHandler.h"
#include "Latency.h"
#include "ListTabBench.h"
#include "MainCoordinatorDecorator.h"
#include "NavigationController.h"
#include "PDFVistrel.h"
#include "PeloraPDFDashboardViewController.h"
#include "TabThreeCoordinator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int fileCount = 2000;

QByteArray onePagePdf()
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(200, 200, QStringLiteral("Inspection report"));
    painter.end();
    return data;
}

// The tab started in a phone-sized window over a folder of 2,000 PDFs.
struct Tab {
    QTemporaryDir dir;
    std::shared_ptr<TabThreeCoordinator> tab = std::make_shared<TabThreeCoordinator>();
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();

    Tab()
    {
        AppPaths::setRoot(dir.path());
        const QString folder = DocumentsHandler::pdfRootPath() + QStringLiteral("/Site visits");
        QDir().mkpath(folder);
        const QByteArray pdf = onePagePdf();
        const char *kinds[] = {"Invoice", "Receipt", "Site visit", "Inspection", "Delivery note"};
        for (int i = 0; i < fileCount; ++i) {
            QFile file(folder +
                       QStringLiteral("/%1 %2.pdf").arg(QLatin1String(kinds[i % 5])).arg(i, 4, 10, QLatin1Char('0')));
            file.open(QIODevice::WriteOnly);
            file.write(pdf);
        }
        tab->setCoordinator(std::make_shared<MainCoordinatorDecorator>());
        tab->start();
        window->setRootViewController(navigation());
        window->show();
        settle();
    }
    ~Tab()
    {
        window.reset();
        settle();
    }
    NavigationController *navigation() const { return tab->coordinator()->navigationController(); }
    PDFVistrel *list() const { return qobject_cast<PDFVistrel *>(navigation()->topViewController()); }
    static void settle() { ListTabBench::settle(); }
    int shownRows() const { return ListTabBench::shownRows(list()); }
    void waitForRows(int rows) const
    {
        ListTabBench::waitForRows([this] { return list(); }, rows);
    }
    void openFolder()
    {
        auto *dashboard = qobject_cast<PeloraPDFDashboardViewController *>(navigation()->viewControllers().first());
        QTest::mouseClick(dashboard->gridView()->cellAt(0), Qt::LeftButton);
        waitForRows(fileCount);
    }
    void back() { ListTabBench::back(navigation()); }
};

void OpenFolderOf2000PDFs(benchmark::State &state)
{
    Tab t;
    Latency latency(state);
    for (auto _ : state) {
        latency.measure([&] { t.openFolder(); });
        t.back();
    }
}

void SearchKeystrokeIn2000PDFs(benchmark::State &state)
{
    Tab t;
    t.openFolder();
    // "i", "in", "inv", then erased key by key.
    ListTabBench::searchKeystrokes(state, t.list(), "inv", fileCount / 5);
}

} // namespace

BENCHMARK(OpenFolderOf2000PDFs)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchKeystrokeIn2000PDFs)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
