// What the company logo costs a person, through the settings menu's own code
// path: picking a 12-megapixel photo as logo (the save the logo row's pick
// runs: scale, flatten, encode, store), and then each "Generate PDF" of a
// 30-row form, which reads the stored logo and draws it at 75 x 75 points.
// The PDF is measured with no logo, with the logo as the menu stores it, and
// with the whole photo stored as it was picked (what the menu used to keep),
// with the file size beside the time. Each repetition is one action; the
// report gives median, p90 and p99 (and the counters p50/p90/p99/max).
//   SettingsLogoBench            (Release build, offscreen)
#include "AppPaths.h"
#include "BenchMain.h"
#include "Latency.h"
#include "ObjectDatabase.h"
#include "PDFCreator.h"
#include "PDFGenerationJob.h"
#include "PDFSettingsLocalStore.h"
#include "PDFSettingsView.h"
#include "PDFSettingsViewModel.h"
#include "PeloraFormModel.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// A photo-like picture: gradients and shapes, so JPEG and PDF sizes are real.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(140, 180, 230));
    sky.setColorAt(1, QColor(30, 50, 90));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor::fromHsv((i * 37) % 360, 120, 200, 160));
        p.drawEllipse(QPointF((i * 397) % width, (i * 263) % height), 40 + i * 9, 30 + i * 7);
    }
    return image;
}

QImage twelveMegapixels()
{
    static const QImage picture = photo(4000, 3000);
    return picture;
}

class NoView : public PDFSettingsView {
public:
    void showSaveError(const QString &) override {}
};

struct Session {
    QTemporaryDir dir;
    NoView view;
    Session()
    {
        AppPaths::setRoot(dir.path());
        PDFCreator::setDocumentsRoot(AppPaths::documents());
    }
};

Session &session()
{
    static Session s;
    return s;
}

// The menu's rows as a person leaves them after picking the photo.
PDFSettingsViewModel::Rows pickedRows()
{
    PDFSettingsViewModel::Rows rows = PDFSettingsViewModel::initialMenu();
    rows[1]->inputType()->setImageAttachments(QList<QImage>{twelveMegapixels()});
    rows[2]->inputType()->setCheckedInValue(QStringLiteral("CONFIDENTIAL"));
    return rows;
}

QList<PDFModel> inspectionRows()
{
    QList<PDFModel> rows;
    for (int i = 0; i < 30; ++i)
        rows.append(PDFModel(QStringLiteral("Check point %1").arg(i + 1),
                             QStringLiteral("Seal intact, crates counted, %1 pallets on the dock").arg(i)));
    return rows;
}

void PickLogo12MegapixelPhotoStored(benchmark::State &state)
{
    Session &s = session();
    const PDFSettingsViewModel::Rows rows = pickedRows();
    Latency latency(state);
    for (auto _ : state) {
        PDFSettingsViewModel model(&s.view);
        model.writeModel = rows;
        latency.measure([&] { model.saveSettings(); });
    }
    const std::optional<PDFSettings> stored = PDFSettingsLocalStore().fetch();
    if (!stored || !stored->logoImage)
        state.SkipWithError("no logo stored");
    else
        state.counters["stored_logo_KB"] = stored->logoImage->size() / 1024.0;
}

enum class Logo { none, pickedInSettings, wholePhoto };

void storeLogo(Logo logo)
{
    Session &s = session();
    if (logo == Logo::pickedInSettings) {
        PDFSettingsViewModel model(&s.view);
        model.writeModel = pickedRows();
        model.saveSettings();
        return;
    }
    PDFSettings settings;
    settings.watermark = QStringLiteral("CONFIDENTIAL");
    if (logo == Logo::wholePhoto) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        twelveMegapixels().save(&buffer, "JPG", 50);
        settings.logoImage = bytes;
    }
    PDFSettingsLocalStore().save(settings);
}

void GeneratePDF30Rows(benchmark::State &state, Logo logo)
{
    session();
    storeLogo(logo);
    const QList<PDFModel> rows = inspectionRows();
    Latency latency(state);
    QString path;
    for (auto _ : state) {
        latency.measure([&] {
            // What "Generate PDF" runs: the stores' snapshot, then the file.
            const PDFGenerationInputs inputs = PDFGenerationJob::snapshot(
                rows, QStringLiteral("Warehouse 7 arrival"), QStringLiteral("Inspection"), std::nullopt, std::nullopt);
            path = PDFGenerationJob::makeFinalPDF(inputs).path();
        });
    }
    state.counters["pdf_KB"] = QFileInfo(path).size() / 1024.0;
}

void GeneratePDF30RowsNoLogo(benchmark::State &state)
{
    GeneratePDF30Rows(state, Logo::none);
}
void GeneratePDF30RowsLogoPickedInSettings(benchmark::State &state)
{
    GeneratePDF30Rows(state, Logo::pickedInSettings);
}
void GeneratePDF30RowsWhole12MegapixelLogo(benchmark::State &state)
{
    GeneratePDF30Rows(state, Logo::wholePhoto);
}

benchmark::internal::Benchmark *timedIterations(benchmark::internal::Benchmark *b, int iterations)
{
    return b->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(PickLogo12MegapixelPhotoStored)->Apply([](auto *b) { timedIterations(b, 100); });
BENCHMARK(GeneratePDF30RowsNoLogo)->Apply([](auto *b) { timedIterations(b, 100); });
BENCHMARK(GeneratePDF30RowsLogoPickedInSettings)->Apply([](auto *b) { timedIterations(b, 100); });
BENCHMARK(GeneratePDF30RowsWhole12MegapixelLogo)->Apply([](auto *b) { timedIterations(b, 50); });

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv, {}, [] { ObjectDatabase::closeThreadConnections(); });
}
