// Excel export of a template's forms, as the forms list runs it when the
// "excel" button is tapped: read the template's forms from the store, write
// the workbook, then delete it as leaving the list does.
//   ExcelExportBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Each repetition is one export; median, p90 and p99 are over repetitions.
// peak_MB is the process's resident peak during one export (the kernel's
// high-water mark, reset just before it), base_MB the resident size just
// before, file_MB the workbook's size.
//
// The stores are built once and kept in $PELORA_BENCH_DATA (default
// /tmp/pelora-bench): the one of 1,000 forms each with its own camera photo
// holds 3.5 GB and takes a few minutes to make.
//
// For a whole-process comparison with another workbook writer:
//   ExcelExportBench --export-once=FORMS    one export of the text store of FORMS forms, then exit
#include "AppPaths.h"
#include "BenchMain.h"
#include "ExcelManager.h"
#include "FormBuilderLocalStore.h"
#include "Latency.h"
#include "ProcessMemory.h"
#include "ObjectDatabase.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const QString kTemplate = QStringLiteral("Inspection");

// A 12-megapixel camera photo of about 3.5 MB, different for every seed: a
// scene of soft light and shade under fine grain, which is what makes a
// camera's JPEG that large.
QByteArray cameraPhoto(int seed)
{
    constexpr int width = 4032;
    constexpr int height = 3024;
    QRandomGenerator random(quint32(seed) * 2654435761u + 1);
    const double fx = 0.002 + random.bounded(0.004);
    const double fy = 0.002 + random.bounded(0.004);
    const double phase = random.bounded(6.28);
    std::vector<int> across(width);
    std::vector<int> down(height);
    for (int x = 0; x < width; ++x)
        across[size_t(x)] = int(60 * std::sin(x * fx + phase) + 25 * std::sin(x * fx * 7.3));
    for (int y = 0; y < height; ++y)
        down[size_t(y)] = int(50 * std::cos(y * fy + phase) + 20 * std::sin(y * fy * 5.1));
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 grain = random.generate();
            const int base = 120 + across[size_t(x)] + down[size_t(y)];
            const int r = base + int(grain & 31) - 16;
            const int g = base - 10 + int((grain >> 5) & 31) - 16;
            const int b = base - 30 + int((grain >> 10) & 31) - 16;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return data;
}

// A filled form of 20 rows of the kinds a template has: text, numbers,
// dates, choices, a signature (empty) and, when given, one picture.
PeloraFormEntity makeForm(int n, const QByteArray &picture)
{
    const QString formId = kTemplate + QStringLiteral("_%1").arg(n);
    PeloraFormEntity form;
    form.formId = formId;
    form.formName = QStringLiteral("Site visit %1").arg(n);
    form.template_ = kTemplate;
    for (int i = 0; i < 20; ++i) {
        const QString title = QStringLiteral("Field %1").arg(i);
        PeloraFormTemplate copy;
        copy.primaryId = RecordKeys::rowKey(formId, title);
        copy.title = title;
        copy.templateName = kTemplate;
        copy.isMandatory = QStringLiteral("No");
        copy.inputType = QStringLiteral("Text box");
        PeloraFormRowEntity row;
        row.primaryId = copy.primaryId;
        switch (i % 5) {
        case 0:
            row.checkedInValue = QStringLiteral("Observation %1 on site %2, all in order").arg(i).arg(n);
            break;
        case 1:
            copy.inputType = QStringLiteral("Number box");
            row.checkedInValue = QString::number(n * 13 % 997 + i);
            break;
        case 2:
            copy.inputType = QStringLiteral("Date picker");
            row.checkedInValue = QStringLiteral("14-MAR-2024");
            break;
        case 3:
            copy.inputType = QStringLiteral("Options picker");
            copy.options = {QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Poor")};
            row.checkedInValue = copy.options.at(n % 3);
            break;
        default:
            row.checkedInValue = QString();
            break;
        }
        if (i == 19 && !picture.isEmpty()) {
            copy.inputType = QStringLiteral("Add image");
            copy.imageAttachments = {picture};
            row.checkedInValue = QStringLiteral("Image added");
        }
        row.rowTemplate = copy;
        form.rowEntities.append(row);
    }
    return form;
}

enum class Photos {
    none,    // text forms only
    oneAmid, // one form in the middle holds a photo
    each,    // every form holds a photo of its own
};

QString benchDataRoot()
{
    const QString root = qEnvironmentVariable("PELORA_BENCH_DATA", QStringLiteral("/tmp/pelora-bench"));
    QDir().mkpath(root);
    return root;
}

// The template the forms were filled from, as the builder stores it: the
// export takes its titles for the header, as in the app.
bool storeTemplate(const std::shared_ptr<ObjectDatabase> &db)
{
    FormBuilderLocalStore store;
    if (store.titles(kTemplate, db).value_or(QStringList()).size() == 20)
        return true;
    QList<PeloraFormTemplate> rows;
    for (const PeloraFormRowEntity &row : makeForm(0, QByteArray()).rowEntities) {
        PeloraFormTemplate copy = row.rowTemplate.value_or(PeloraFormTemplate());
        copy.primaryId = RecordKeys::templateRowKey(copy.title.value_or(QString()), kTemplate);
        rows.append(copy);
    }
    return !store.saveAll(rows, db);
}

// One store per shape, built once and kept between runs.
bool useStore(int forms, Photos photos)
{
    static const char *names[] = {"text", "one-photo", "photo-each"};
    const QString root =
        benchDataRoot() + QStringLiteral("/excel-%1-%2").arg(forms).arg(QLatin1String(names[int(photos)]));
    const QString built = root + QStringLiteral("/built");
    ObjectDatabase::closeThreadConnections();
    AppPaths::setRoot(root);
    auto db = RealmDBHandler::shared().database();
    if (!db || !storeTemplate(db))
        return false;
    if (QFile::exists(built))
        return true;
    const QByteArray single = photos == Photos::oneAmid ? cameraPhoto(0) : QByteArray();
    constexpr int batch = 100;
    for (int start = 0; start < forms; start += batch) {
        const int end = std::min(forms, start + batch);
        // Photos are made on every core; each is distinct.
        std::vector<QByteArray> pictures(size_t(end - start));
        if (photos == Photos::each) {
            std::vector<std::thread> makers;
            const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
            for (int t = 0; t < cores; ++t)
                makers.emplace_back([&, t] {
                    for (int i = start + t; i < end; i += cores)
                        pictures[size_t(i - start)] = cameraPhoto(i + 1);
                });
            for (std::thread &maker : makers)
                maker.join();
        }
        const auto failed = db->write([&](WriteTransaction &t) {
            for (int i = start; i < end; ++i) {
                QByteArray picture = pictures[size_t(i - start)];
                if (photos == Photos::oneAmid && i == forms / 2)
                    picture = single;
                t.add(makeForm(i, picture));
            }
        });
        if (failed)
            return false;
    }
    return QFile(built).open(QIODevice::WriteOnly);
}

void run(benchmark::State &state, Photos photos)
{
    const int forms = int(state.range(0));
    if (!useStore(forms, photos)) {
        state.SkipWithError("the store could not be built");
        return;
    }
    long base = 0;
    long peak = 0;
    qint64 size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        base = statusKB("VmRSS");
        state.ResumeTiming();
        const ExcelManager::Result result = ExcelManager::exportFormsOf(kTemplate);
        state.PauseTiming();
        peak = statusKB("VmHWM");
        size = QFileInfo(result.path).size();
        if (result.path.isEmpty())
            state.SkipWithError("the workbook was not written");
        ExcelManager::deleteWorkbook(result.path);
        state.ResumeTiming();
    }
    state.counters["base_MB"] = double(base) / 1024;
    state.counters["peak_MB"] = double(peak) / 1024;
    state.counters["growth_MB"] = double(peak - base) / 1024;
    state.counters["file_MB"] = double(size) / (1024 * 1024);
}

// 20 fields per form: words, numbers, dates, choices and an empty signature.
void ExcelExport_TextForms(benchmark::State &state)
{
    run(state, Photos::none);
}

// The same forms, one of them (in the middle) with a 3.5 MB camera photo.
void ExcelExport_TextFormsWithOnePhoto(benchmark::State &state)
{
    run(state, Photos::oneAmid);
}

// Every form with a camera photo of its own, 12 megapixels, about 3.5 MB.
void ExcelExport_FormsEachWithItsOwnCameraPhoto(benchmark::State &state)
{
    run(state, Photos::each);
}

#define EXPORT_STATISTICS                                                                                              \
    Iterations(1)                                                                                                      \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->ComputeStatistics("p90", [](const std::vector<double> &v) { return percentile(v, 0.90); })                   \
        ->ComputeStatistics("p99", [](const std::vector<double> &v) { return percentile(v, 0.99); })                   \
        ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })

} // namespace

BENCHMARK(ExcelExport_TextForms)->Arg(10000)->Arg(100000)->EXPORT_STATISTICS;
BENCHMARK(ExcelExport_TextFormsWithOnePhoto)->Arg(10000)->Arg(100000)->EXPORT_STATISTICS;
BENCHMARK(ExcelExport_FormsEachWithItsOwnCameraPhoto)->Arg(1000)->EXPORT_STATISTICS;

int main(int argc, char **argv)
{
    // --export-once=N: one export of the N-form text store and nothing else,
    // for timing the whole process against another program's.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--export-once=", 14) == 0) {
            QCoreApplication app(argc, argv);
            const int forms = std::atoi(argv[i] + 14);
            if (!useStore(forms, Photos::none))
                return 1;
            const ExcelManager::Result result = ExcelManager::exportFormsOf(kTemplate);
            const bool written = !result.path.isEmpty();
            ExcelManager::deleteWorkbook(result.path);
            return written ? 0 : 1;
        }
    }
    // Pictures are read through Qt's image plug-ins.
    return runBenchmarks<QCoreApplication>(argc, argv);
}
