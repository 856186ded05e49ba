// The stamp pressed in the PDF preview, on pages where it has to look for
// its place: the place search alone, and the whole press (the file read, the
// page drawn by QtPdf as the screen draws it, the search, the file written
// or refused), on single operations.
//   StampPlaceSearch/<page>               the search the preview runs
//   StampPlaceSearchAtEveryPlace/<page>   the search as it was: every place
//                                         looked at in turn (its result must
//                                         be the same, or the run fails)
//   StampPressed/<page>                   the whole press through the
//                                         preview's part
// Pages: 0 a poster of 14,400 pt square, ink all over (refused); 1 the same
// with a bare corner far from the stamp's own place; 2 and 3 the same at
// 4,000 pt; 4 a letter page of a form whose rows run down to its foot
// (refused); 5 a signed letter page whose stamp place is taken.
// Each iteration is one operation; p50_ms, p90_ms, p99_ms and max_ms beside it.
//   StampPlaceBench   (Release build, offscreen)
#include "AppPaths.h"
#include "BenchMain.h"
#include "Latency.h"
#include "PDFCreator.h"
#include "PDFDocumentFile.h"
#include "PDFGenerationJob.h"
#include "PDFPageOverlay.h"
#include "PDFPreviewEditor.h"
#include "PDFRendererContext.h"
#include "PDFTableLayout.h"
#include "PDFTypefaces.h"
#include "StampPlaceAtEveryPlace.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Page {
    QString path;
    QByteArray original;
    QImage look;
    QSizeF size;
};

struct Fixture {
    QTemporaryDir dir;
    std::vector<Page> pages;

    Fixture()
    {
        AppPaths::setRoot(dir.path());
        PDFCreator::setDocumentsRoot(AppPaths::documents());
        QDir().mkpath(AppPaths::documents());
        for (const qreal side : {14400.0, 4000.0}) {
            pages.push_back(poster(side, false));
            pages.push_back(poster(side, true));
        }
        pages.push_back(form(QStringLiteral("rows to the foot"), 39, false));
        pages.push_back(form(QStringLiteral("signed"), 36, true));
        for (Page &page : pages) {
            QFile file(page.path);
            file.open(QIODevice::ReadOnly);
            page.original = file.readAll();
            QImage stamp(190, 110, QImage::Format_RGB32);
            stamp.fill(Qt::red);
            // The look the press goes by, kept for the search alone.
            (void)PDFPreviewEditor::stampLastFormPage(page.path, QString(), stamp,
                                                      [&page](int index, const QSize &pixels) {
                                                          QPdfDocument document;
                                                          document.load(page.path);
                                                          page.look = render(document, index, pixels);
                                                          page.size = pageSize(page.path, index);
                                                          return page.look;
                                                      });
            restore(page);
        }
    }
    ~Fixture() { AppPaths::setRoot(QString()); }

    // The page's size as the preview's part takes it (crop box, turned).
    static QSizeF pageSize(const QString &path, int index)
    {
        QString error;
        const std::shared_ptr<PDFDocumentFile> document = PDFDocumentFile::open(path, &error);
        return document ? PDFPageOverlay::pageSize(document->pages()[size_t(index)]) : QSizeF();
    }
    static QImage render(QPdfDocument &document, int index, const QSize &pixels)
    {
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        return document.render(index, pixels, options);
    }
    static void restore(const Page &page)
    {
        QFile file(page.path);
        file.open(QIODevice::WriteOnly);
        file.write(page.original);
    }
    // A poster: a photograph-dark background with rows of large text over
    // it; a bare corner at the top right when asked.
    Page poster(qreal side, bool bareCorner)
    {
        PDFRendererContext context(QSizeF(side, side));
        context.beginPage();
        QPainter &p = context.painter();
        p.fillRect(QRectF(0, 0, side, side), QColor(40, 60, 90));
        if (bareCorner)
            p.fillRect(QRectF(side - 900, 0, 900, 700), Qt::white);
        p.setPen(Qt::white);
        p.setFont(PDFTypefaces::bold(int(side / 60)));
        for (qreal y = side / 20; y < side; y += side / 12)
            p.drawText(QPointF(side / 10, y), QStringLiteral("Harbour open day, pier %1").arg(int(y)));
        Page page;
        // In Documents, as the preview's files are: it writes nowhere else.
        page.path = AppPaths::documents() + QStringLiteral("/poster %1%2.pdf").arg(side).arg(bareCorner ? " bare" : "");
        QFile file(page.path);
        file.open(QIODevice::WriteOnly);
        file.write(context.finish());
        return page;
    }
    Page form(const QString &name, int rows, bool signedForm)
    {
        PDFGenerationInputs inputs;
        for (int i = 0; i < rows; ++i)
            inputs.rows.append(PDFModel(QStringLiteral("Check %1: shelf, rack and label").arg(i + 1),
                                        QStringLiteral("Seen on round %1, photographed and signed off").arg(i)));
        inputs.formId = name;
        inputs.templateName = QStringLiteral("Site checks");
        if (signedForm) {
            QImage signature(300, 240, QImage::Format_ARGB32);
            signature.fill(QColor(20, 40, 200));
            inputs.signature = signature;
        }
        Page page;
        page.path = PDFGenerationJob::makeFinalPDF(inputs).path();
        return page;
    }
};

// Made on first use; goes before the application does.
Fixture &fixture() { return Kept<Fixture>::get(); }

void StampPlaceSearch(benchmark::State &state)
{
    const Page &page = fixture().pages.at(size_t(state.range(0)));
    Latency latency(state);
    std::optional<QRectF> place;
    for (auto _ : state)
        latency.measure([&] { place = PDFPreviewEditor::stampRect(page.look, page.size); });
    state.SetLabel(place ? "placed" : "no room");
}

void StampPlaceSearchAtEveryPlace(benchmark::State &state)
{
    const Page &page = fixture().pages.at(size_t(state.range(0)));
    Latency latency(state);
    std::optional<QRectF> place;
    for (auto _ : state)
        latency.measure([&] { place = stampPlaceAtEveryPlace(page.look, page.size); });
    if (place != PDFPreviewEditor::stampRect(page.look, page.size))
        state.SkipWithError("the preview's search found another place");
    state.SetLabel(place ? "placed" : "no room");
}

void StampPressed(benchmark::State &state)
{
    const Page &page = fixture().pages.at(size_t(state.range(0)));
    QPdfDocument shown;
    QImage stamp(190, 110, QImage::Format_RGB32);
    stamp.fill(Qt::red);
    Latency latency(state);
    PDFResult result;
    for (auto _ : state) {
        Fixture::restore(page);
        shown.load(page.path);
        latency.measure([&] {
            result = PDFPreviewEditor::stampLastFormPage(
                page.path, QString(), stamp,
                [&shown](int index, const QSize &pixels) { return Fixture::render(shown, index, pixels); });
        });
        shown.close();
    }
    Fixture::restore(page);
    state.SetLabel(result.isWritten() ? "stamped" : "refused");
}

} // namespace

BENCHMARK(StampPlaceSearch)->DenseRange(0, 5)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);
BENCHMARK(StampPlaceSearchAtEveryPlace)
    ->DenseRange(0, 5)
    ->UseManualTime()
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StampPressed)->DenseRange(0, 5)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, {}, [] { Kept<Fixture>::letGo(); });
}
