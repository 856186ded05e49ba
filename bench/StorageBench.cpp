// Storage speed: saving one filled form, reading many, the list reads of the
// stores and a template import.
//   StorageBench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include "AppPaths.h"
#include "DashboardViewModel.h"
#include "FormBuilderLocalStore.h"
#include "FormsUtility.h"
#include "PeloraFormEntity.h"
#include "PeloraFormHeader.h"
#include "PeloraFormListLocalStore.h"
#include "PeloraFormLocalStore.h"
#include "PeloraTemplateListLocalStore.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TemplateJSONParser.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

PeloraFormEntity makeForm(const QString &formId, int rows, qsizetype pictureBytes)
{
    PeloraFormEntity form;
    form.formId = formId;
    form.formName = formId;
    form.template_ = QStringLiteral("Inspection");
    for (int i = 0; i < rows; ++i) {
        const QString title = QStringLiteral("Field %1").arg(i);
        PeloraFormTemplate copy;
        copy.primaryId = RecordKeys::rowKey(formId, title);
        copy.title = title;
        copy.templateName = form.template_;
        copy.isMandatory = QStringLiteral("No");
        if (i % 5 == 4) {
            copy.inputType = QStringLiteral("Options picker");
            copy.options = {QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Poor")};
        } else {
            copy.inputType = QStringLiteral("Text box");
        }
        PeloraFormRowEntity row;
        row.primaryId = copy.primaryId;
        row.checkedInValue = QStringLiteral("Value %1 of %2").arg(i).arg(formId);
        if (i == 0 && pictureBytes > 0) {
            copy.inputType = QStringLiteral("Add image");
            copy.imageAttachments = {QByteArray(pictureBytes, '\x5a')};
            row.checkedInValue = QStringLiteral("Image added");
        }
        row.rowTemplate = copy;
        form.rowEntities.append(row);
    }
    return form;
}


class StorageFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State &) override
    {
        dir = std::make_unique<QTemporaryDir>();
        AppPaths::setRoot(dir->path());
        db = RealmDBHandler::shared().database();
    }
    void TearDown(const benchmark::State &) override
    {
        db.reset();
        ObjectDatabase::closeThreadConnections();
        dir.reset();
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<ObjectDatabase> db;
};

// A new 30-row form with one 200 KB picture, stored in one write transaction.
BENCHMARK_DEFINE_F(StorageFixture, SaveForm30RowsWith200KBPicture)(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const PeloraFormEntity form = makeForm(QStringLiteral("Inspection_%1").arg(n++), 30, 200 * 1024);
        state.ResumeTiming();
        if (db->write([&](WriteTransaction &t) { t.add(form); }))
            state.SkipWithError("save failed");
    }
}
BENCHMARK_REGISTER_F(StorageFixture, SaveForm30RowsWith200KBPicture)->Unit(benchmark::kMillisecond);

// The same form saved again (add-or-update in place).
BENCHMARK_DEFINE_F(StorageFixture, ResaveForm30RowsWith200KBPicture)(benchmark::State &state)
{
    const PeloraFormEntity form = makeForm(QStringLiteral("Inspection_0"), 30, 200 * 1024);
    for (auto _ : state) {
        if (db->write([&](WriteTransaction &t) { t.add(form); }))
            state.SkipWithError("save failed");
    }
}
BENCHMARK_REGISTER_F(StorageFixture, ResaveForm30RowsWith200KBPicture)->Unit(benchmark::kMillisecond);

// As the form screen saves: one transaction per row, then the whole form.
BENCHMARK_DEFINE_F(StorageFixture, SaveForm30RowsRowByRow)(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const PeloraFormEntity form = makeForm(QStringLiteral("Inspection_%1").arg(n++), 30, 200 * 1024);
        state.ResumeTiming();
        for (const PeloraFormRowEntity &row : form.rowEntities)
            db->write([&](WriteTransaction &t) { t.add(row); });
        db->write([&](WriteTransaction &t) { t.add(form); });
    }
}
BENCHMARK_REGISTER_F(StorageFixture, SaveForm30RowsRowByRow)->Unit(benchmark::kMillisecond);

class ManyFormsFixture : public StorageFixture {
public:
    void SetUp(const benchmark::State &state) override
    {
        StorageFixture::SetUp(state);
        db->write([](WriteTransaction &t) {
            for (int i = 0; i < 10000; ++i)
                t.add(makeForm(QStringLiteral("Inspection_%1").arg(i), 20, 0));
        });
    }
};

// All 10,000 saved forms of 20 rows each, newest first, rows and row copies filled in.
BENCHMARK_DEFINE_F(ManyFormsFixture, ReadAll10000FormsOf20Rows)(benchmark::State &state)
{
    for (auto _ : state) {
        auto forms = db->objects<PeloraFormEntity>(ObjectQuery<PeloraFormEntity>().newestFirst());
        if (!forms || forms->size() != 10000 || forms->first().rowEntities.size() != 20)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(forms);
        // Freeing the result is the reader's business, later; it is not part of the read.
        state.PauseTiming();
        forms.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_REGISTER_F(ManyFormsFixture, ReadAll10000FormsOf20Rows)->Unit(benchmark::kMillisecond);

// The same 10,000 forms read for a list: id, name and template, newest first.
BENCHMARK_DEFINE_F(ManyFormsFixture, ReadAll10000FormsAsListEntries)(benchmark::State &state)
{
    for (auto _ : state) {
        const auto forms = db->objects<PeloraFormHeader>(ObjectQuery<PeloraFormHeader>().newestFirst());
        if (!forms || forms->size() != 10000)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(forms);
    }
}
BENCHMARK_REGISTER_F(ManyFormsFixture, ReadAll10000FormsAsListEntries)->Unit(benchmark::kMillisecond);

// One saved form of 20 rows by its id, among 10,000.
BENCHMARK_DEFINE_F(ManyFormsFixture, ReadOneFormOf20RowsAmong10000)(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        const auto form = db->object<PeloraFormEntity>(QStringLiteral("Inspection_%1").arg((n++ * 7919) % 10000));
        if (!form || form->rowEntities.size() != 20)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(form);
    }
}
BENCHMARK_REGISTER_F(ManyFormsFixture, ReadOneFormOf20RowsAmong10000)->Unit(benchmark::kMicrosecond);

// The stores' list reads over one database built once: 20 templates of 10
// rows (200 template rows) and 10,000 filled forms of 20 rows, 500 per template.
class StoresFixture : public benchmark::Fixture {
public:
    static constexpr int kTemplates = 20;
    static constexpr int kRowsPerTemplate = 10;
    static constexpr int kForms = 10000;

    void SetUp(const benchmark::State &) override
    {
        static QTemporaryDir shared;
        AppPaths::setRoot(shared.path());
        db = RealmDBHandler::shared().database();
        static bool built = false;
        if (!built) {
            built = true;
            db->write([](WriteTransaction &t) {
                for (int i = 0; i < kTemplates * kRowsPerTemplate; ++i) {
                    PeloraFormTemplate row;
                    row.title = QStringLiteral("Field %1").arg(i % kRowsPerTemplate);
                    row.templateName = templateName(i / kRowsPerTemplate);
                    row.inputType = QStringLiteral("Options picker");
                    row.options = {QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Poor")};
                    row.isMandatory = QStringLiteral("No");
                    row.primaryId = RecordKeys::templateRowKey(*row.title, *row.templateName);
                    t.add(row);
                }
                for (int i = 0; i < kForms; ++i) {
                    PeloraFormEntity form = makeForm(QStringLiteral("Form_%1").arg(i), 20, 0);
                    form.template_ = templateName(i % kTemplates);
                    t.add(form);
                }
            });
        }
    }
    void TearDown(const benchmark::State &) override
    {
        db.reset();
        ObjectDatabase::closeThreadConnections();
    }
    static QString templateName(int i) { return QStringLiteral("Inspection %1").arg(i); }

    std::shared_ptr<ObjectDatabase> db;
};

// The form screen's read: the 200 template rows among 200,000 row copies.
BENCHMARK_DEFINE_F(StoresFixture, TemplateRows)(benchmark::State &state)
{
    for (auto _ : state) {
        const auto rows = PeloraFormLocalStore().templateRows(db);
        if (!rows || rows->size() != kTemplates * kRowsPerTemplate)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK_REGISTER_F(StoresFixture, TemplateRows)->Unit(benchmark::kMillisecond);

// The forms list: 10,000 forms newest first with their fill counts.
BENCHMARK_DEFINE_F(StoresFixture, AllForms)(benchmark::State &state)
{
    for (auto _ : state) {
        const auto forms = PeloraFormListLocalStore().allForms(db);
        if (!forms || forms->size() != kForms || forms->first().rowCount != 20)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(forms);
    }
}
BENCHMARK_REGISTER_F(StoresFixture, AllForms)->Unit(benchmark::kMillisecond);

// The template list: one entry per template row, newest first.
BENCHMARK_DEFINE_F(StoresFixture, Templates)(benchmark::State &state)
{
    for (auto _ : state) {
        const auto templates = PeloraTemplateListLocalStore().templates(db);
        if (!templates || templates->size() != kTemplates * kRowsPerTemplate)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(templates);
    }
}
BENCHMARK_REGISTER_F(StoresFixture, Templates)->Unit(benchmark::kMillisecond);

// What the forms dashboard's tiles need: every template name and the number of
// forms of each.
BENCHMARK_DEFINE_F(StoresFixture, DashboardTiles)(benchmark::State &state)
{
    for (auto _ : state) {
        const auto counts = PeloraFormListLocalStore().formCounts(db);
        const auto names = FormsUtility::allTemplateNames(counts.value_or(PeloraFormCounts()), db);
        if (!names || names->size() != kTemplates || !counts || counts->count(templateName(0)) != kForms / kTemplates)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(names);
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK_REGISTER_F(StoresFixture, DashboardTiles)->Unit(benchmark::kMillisecond);

// The forms dashboard's view model as the screen builds it at each
// appearance: "All Forms" and the 20 template tiles with their counts, sorted.
BENCHMARK_DEFINE_F(StoresFixture, DashboardViewModel)(benchmark::State &state)
{
    for (auto _ : state) {
        const DashboardViewModel model;
        const auto tiles = model.outputModel();
        if (!tiles || tiles->size() != kTemplates + 1 || tiles->first().count != QString::number(kForms) ||
            tiles->at(1).count != QString::number(kForms / kTemplates))
            state.SkipWithError("tiles wrong");
        benchmark::DoNotOptimize(tiles);
    }
}
BENCHMARK_REGISTER_F(StoresFixture, DashboardViewModel)->Unit(benchmark::kMillisecond);

// Importing a template file of 500 rows into that database: read, decode,
// check and store in one transaction.
BENCHMARK_DEFINE_F(StoresFixture, Import500RowTemplate)(benchmark::State &state)
{
    QByteArray json = R"({"formtemplatename": "Imported", "rows": [)";
    for (int i = 0; i < 500; ++i) {
        json += QStringLiteral(R"(%1{"title": "Question %2", "inputtype": "Options picker", "ismandatory": "Yes",)"
                               R"( "options": ["Yes", "No", "Not applicable"]})")
                    .arg(i ? QStringLiteral(",") : QString())
                    .arg(i)
                    .toUtf8();
    }
    json += "]}";
    const QString path = AppPaths::caches() + QStringLiteral("/Imported.json");
    AppPaths::ensureFolder(AppPaths::caches());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        state.SkipWithError("could not write the template file");
    for (auto _ : state) {
        state.PauseTiming();
        FormBuilderLocalStore().deleteTemplateRows(db, QStringLiteral("Imported"));
        state.ResumeTiming();
        TemplateJSONParser().parse(QUrl::fromLocalFile(path), db);
    }
    if (db->count<PeloraFormTemplate>(ObjectQuery<PeloraFormTemplate>().equals(&PeloraFormTemplate::templateName,
                                                                             QStringLiteral("Imported"))) != 500)
        state.SkipWithError("import failed");
    FormBuilderLocalStore().deleteTemplateRows(db, QStringLiteral("Imported"));
}
BENCHMARK_REGISTER_F(StoresFixture, Import500RowTemplate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
