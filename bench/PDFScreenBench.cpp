// What "Generate PDF" costs a person, through the screen's own code path: a
// 30-row inspection form with a site photo, the stored logo, letterhead,
// stamp and watermark and a drawn signature, from the tap (the moment the
// button acts, after its 0.15 s press animation) until the document preview
// has drawn the new PDF. Beside the time, the longest stretch the main thread was kept busy
// meanwhile (it must keep the window responsive while the worker writes).
// The preview button is measured the same way. Each repetition is one tap;
// the report gives median, p90 and p99.
//   PDFScreenBench            (Release build, offscreen)
#include "AppPaths.h"
#include "AppWindow.h"
#include "BenchMain.h"
#include "CompanyNameLocalStore.h"
#include "DocumentPreviewViewController.h"
#include "Latency.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "PDFCreator.h"
#include "PDFSettingsLocalStore.h"
#include "PeloraButton.h"
#include "PeloraPDFViewController.h"
#include "SignViewController.h"
#include "StampListLocalStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QPdfView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to = Clock::now())
{
    return std::chrono::duration<double>(to - from).count();
}

// A photo-like picture: gradients and shapes, so JPEG and PDF sizes are real.
QImage photo(int width, int height, QColor tone)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, tone.lighter(160));
    sky.setColorAt(1, tone.darker(180));
    p.fillRect(image.rect(), sky);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv((i * 37) % 360, 120, 200, 160));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF((i * 97) % width, (i * 61) % height), 20 + i * 3, 15 + i * 2);
    }
    return image;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// A signature as the pad leaves it: transparent, pad-sized, a few strokes.
QImage signature()
{
    QImage image(370, 422, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.0));
    QPainterPath path(QPointF(30, 260));
    for (int i = 0; i < 12; ++i)
        path.cubicTo(QPointF(50 + i * 25, 180), QPointF(60 + i * 25, 330), QPointF(75 + i * 25, 250));
    p.drawPath(path);
    return image;
}

QList<PDFModel> inspectionRows()
{
    static const QStringList subjects{"Inspector name", "Site",  "Loading dock", "Temperature",  "Seal intact",
                                      "Crates counted", "Notes", "Arrival date", "Arrival time", "Condition"};
    QList<PDFModel> rows;
    for (int i = 0; i < 30; ++i) {
        QString answer = QStringLiteral("Value %1").arg(i);
        if (i % 10 == 6)
            answer = QStringLiteral("The seal on the rear door was intact; two crates showed water damage on "
                                    "the lower boards and were set aside for the supplier's claim. ")
                         .repeated(2);
        rows.append(PDFModel(QStringLiteral("%1 %2").arg(subjects.at(i % 10)).arg(i), answer));
    }
    rows[12].imageAssets = QList<QImage>{photo(1600, 1200, QColor(70, 110, 160))};
    rows[12].body = QString();
    return rows;
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The app as a person has set it up: stores filled, the screen open.
struct Session {
    QTemporaryDir dir;
    AppWindow window;
    NavigationController *navigation = nullptr;
    SignViewController *screen = nullptr;

    Session()
    {
        AppPaths::setRoot(dir.path());
        PDFCreator::setDocumentsRoot(AppPaths::documents());
        PDFSettings settings;
        settings.logoImage = jpeg(photo(300, 300, QColor(18, 26, 140)));
        settings.watermark = QStringLiteral("CONFIDENTIAL");
        PDFSettingsLocalStore().save(settings);
        CompanyName letterhead;
        letterhead.companyName = QStringLiteral("Acme Inspections Ltd");
        letterhead.companyDetail_1 = QStringLiteral("Harbour Road 1, 0150 Oslo");
        letterhead.companyDetail_2 = QStringLiteral("Org. no. 912 345 678");
        letterhead.companyContact = QStringLiteral("+47 22 00 00 00 · inspections@acme.example");
        CompanyNameLocalStore().save(letterhead);
        Stamp stamp;
        stamp.stampName = QStringLiteral("Approved");
        stamp.stampImage = jpeg(photo(380, 220, QColor(200, 30, 30)));
        StampListLocalStore().save(stamp);

        screen = new SignViewController;
        screen->setTemplateName(QStringLiteral("Inspection"));
        screen->setFormId(QStringLiteral("Warehouse 7 arrival"));
        screen->setPdfModel(inspectionRows());
        navigation = new NavigationController(new ViewController);
        window.setRootViewController(navigation);
        window.show();
        settle();
        navigation->pushViewController(screen);
        settle();
        screen->selectStamp(QStringLiteral("Approved"));
        screen->viewModel().first()->inputType()->setImage(signature());
    }
};

// Made on first use; closed after the runs, before the application object
// goes, and its folder with it.
std::unique_ptr<Session> &sessionSlot()
{
    static std::unique_ptr<Session> s;
    return s;
}

Session &session()
{
    if (!sessionSlot())
        sessionSlot() = std::make_unique<Session>();
    return *sessionSlot();
}

// Runs the event loop until `done`, timing each turn; the longest turn is
// the longest the window could not answer.
template <typename Done> double runUntil(Done done, double *longestTurn)
{
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!done() && Clock::now() < deadline) {
        const auto turn = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        *longestTurn = std::max(*longestTurn, seconds(turn));
    }
    return done() ? 0 : -1;
}

DocumentPreviewViewController *shownPreview(QWidget *window)
{
    auto *preview = window->findChild<DocumentPreviewViewController *>();
    return preview && preview->isAppeared() && preview->pageCount() > 0 ? preview : nullptr;
}

void GeneratePDF30RowsBrandedTapToPreviewShown(benchmark::State &state)
{
    Session &s = session();
    for (auto _ : state) {
        const auto start = Clock::now();
        // What the button runs once its press animation is over.
        s.screen->form()->submit();
        double longest = seconds(start);
        if (runUntil([&] { return shownPreview(&s.window) != nullptr; }, &longest) < 0) {
            state.SkipWithError("no preview was shown");
            break;
        }
        DocumentPreviewViewController *preview = shownPreview(&s.window);
        preview->pdfView()->viewport()->repaint(); // its first frame
        state.SetIterationTime(seconds(start));
        state.counters["longest_main_thread_ms"] = longest * 1000;
        preview->close();
        double ignored = 0;
        runUntil([&] { return s.window.findChild<DocumentPreviewViewController *>() == nullptr; }, &ignored);
    }
}

void PreviewPDF30RowsTapToViewerShown(benchmark::State &state)
{
    Session &s = session();
    for (auto _ : state) {
        QToolButton *button = s.navigation->navigationBar()->findChild<QToolButton *>(QStringLiteral("previewButton"));
        const auto start = Clock::now();
        button->click();
        double longest = seconds(start);
        const auto viewerShown = [&] {
            auto *viewer = s.window.findChild<PeloraPDFViewController *>();
            return viewer && viewer->isAppeared() && viewer->document() ? viewer : nullptr;
        };
        if (runUntil([&] { return viewerShown() != nullptr; }, &longest) < 0) {
            state.SkipWithError("no preview was shown");
            break;
        }
        PeloraPDFViewController *viewer = viewerShown();
        viewer->pdfView()->viewport()->repaint();
        state.SetIterationTime(seconds(start));
        state.counters["longest_main_thread_ms"] = longest * 1000;
        viewer->dismissSelf();
        double ignored = 0;
        runUntil([&] { return s.window.findChild<PeloraPDFViewController *>() == nullptr; }, &ignored);
    }
}

} // namespace

BENCHMARK(GeneratePDF30RowsBrandedTapToPreviewShown)->Apply([](auto *b) { singleOperations(b, 40); });
BENCHMARK(PreviewPDF30RowsTapToViewerShown)->Apply([](auto *b) { singleOperations(b, 40); });

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, {}, [] {
        sessionSlot().reset();
        settle();
    });
}
