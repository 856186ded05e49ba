// Excel export of a template's forms, as the forms list runs it when the
// "excel" button is tapped: read the template's forms from the store, write
// the workbook (four steps), then delete it as leaving the list does.
//   ExcelExportBench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
// Each repetition is one export; p90/p99 are over repetitions. peak_MB is
// the process's resident peak during one export (the kernel's high-water mark,
// reset just before it), base_MB the resident size just before.
#include "AppPaths.h"
#include "BenchMain.h"
#include "ExcelManager.h"
#include "Latency.h"
#include "ObjectDatabase.h"
#include "PeloraFormListLocalStore.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

const QString kTemplate = QStringLiteral("Inspection");

QByteArray photo()
{
    // A camera-like picture as the image row stores it: 800 x 600 JPEG.
    QImage image(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, (x + y) % 256));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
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
            row.checkedInValue = QString::number(n * 13 % 997 + i);
            break;
        case 2:
            row.checkedInValue = QStringLiteral("14Mar2024");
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

long statusKB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return 0;
}

// Gives freed memory back first, so the peak counts what one export holds,
// not what an earlier one left in the allocator.
void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One database per shape, built once and kept for the run.
struct Store {
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
};

void useStore(int forms, bool pictures)
{
    static std::map<std::pair<int, bool>, Store> stores;
    const auto key = std::make_pair(forms, pictures);
    const bool fresh = !stores.count(key);
    Store &store = stores[key];
    ObjectDatabase::closeThreadConnections();
    AppPaths::setRoot(store.dir->path());
    if (!fresh)
        return;
    const QByteArray picture = pictures ? photo() : QByteArray();
    auto db = RealmDBHandler::shared().database();
    for (int start = 0; start < forms; start += 5000) {
        db->write([&](WriteTransaction &t) {
            for (int i = start; i < std::min(forms, start + 5000); ++i)
                t.add(makeForm(i, picture));
        });
    }
}

// The forms list's export: the template's forms streamed from the store.
void exportOnce(benchmark::State &state, int)
{
    const QString path = ExcelManager::exportFormsOf(kTemplate);
    if (path.isEmpty())
        state.SkipWithError("the workbook was not written");
    ExcelManager::deleteWorkbook(path);
}

// The same through the four steps, with every form read first and held.
void exportHeldOnce(benchmark::State &state, int forms)
{
    const std::optional<QList<PeloraFormEntity>> read = PeloraFormListLocalStore().forms(kTemplate);
    if (!read || read->size() != forms) {
        state.SkipWithError("the forms were not read");
        return;
    }
    ExcelManager manager;
    manager.setFormEntity(read);
    manager.setSheetName(kTemplate);
    manager.createSheet();
    manager.writeHeaderRow();
    manager.writeFormRows();
    if (!manager.save())
        state.SkipWithError("the workbook was not written");
    ExcelManager::deleteWorkbook(manager.excelPath());
}

void run(benchmark::State &state, bool pictures, void (*exportIt)(benchmark::State &, int) = exportOnce)
{
    const int forms = int(state.range(0));
    useStore(forms, pictures);
    long base = 0;
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        base = statusKB("VmRSS");
        state.ResumeTiming();
        exportIt(state, forms);
        state.PauseTiming();
        peak = statusKB("VmHWM");
        state.ResumeTiming();
    }
    state.counters["base_MB"] = double(base) / 1024;
    state.counters["peak_MB"] = double(peak) / 1024;
    state.counters["growth_MB"] = double(peak - base) / 1024;
}

// 20 text fields per form: words, numbers, dates, choices and an empty signature.
void ExcelExportOfFormsWith20TextFields(benchmark::State &state)
{
    run(state, false);
}

// The same with the last field an image row holding an 800 x 600 JPEG.
void ExcelExportOfFormsWith19TextFieldsAndAPhoto(benchmark::State &state)
{
    run(state, true);
}

// For comparison: every form of the template read whole and held, then
// written through the four steps.
void ExcelExportOfHeldFormsWith20TextFields(benchmark::State &state)
{
    run(state, false, exportHeldOnce);
}

// The workbook alone, written from forms already in memory.
void ExcelWorkbookFromHeldFormsWith20TextFields(benchmark::State &state)
{
    const int forms = int(state.range(0));
    useStore(forms, false);
    const auto read = PeloraFormListLocalStore().forms(kTemplate);
    long base = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        base = statusKB("VmRSS");
        state.ResumeTiming();
        ExcelManager manager;
        manager.setFormEntity(read);
        manager.setSheetName(kTemplate);
        manager.createSheet();
        manager.writeHeaderRow();
        manager.writeFormRows();
        manager.save();
        ExcelManager::deleteWorkbook(manager.excelPath());
        state.PauseTiming();
        peak = statusKB("VmHWM");
        state.ResumeTiming();
    }
    state.counters["growth_MB"] = double(peak - base) / 1024;
}

} // namespace

BENCHMARK(ExcelExportOfFormsWith20TextFields)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p90", [](const std::vector<double> &v) { return percentile(v, 0.90); })
    ->ComputeStatistics("p99", [](const std::vector<double> &v) { return percentile(v, 0.99); })
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
BENCHMARK(ExcelExportOfFormsWith19TextFieldsAndAPhoto)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p90", [](const std::vector<double> &v) { return percentile(v, 0.90); })
    ->ComputeStatistics("p99", [](const std::vector<double> &v) { return percentile(v, 0.99); })
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });

BENCHMARK(ExcelExportOfHeldFormsWith20TextFields)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p90", [](const std::vector<double> &v) { return percentile(v, 0.90); })
    ->ComputeStatistics("p99", [](const std::vector<double> &v) { return percentile(v, 0.99); });
BENCHMARK(ExcelWorkbookFromHeldFormsWith20TextFields)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p90", [](const std::vector<double> &v) { return percentile(v, 0.90); })
    ->ComputeStatistics("p99", [](const std::vector<double> &v) { return percentile(v, 0.99); });

int main(int argc, char **argv)
{
    // Pictures are read through Qt's image plug-ins.
    return runBenchmarks<QCoreApplication>(argc, argv);
}
