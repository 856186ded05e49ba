// Storage speed: saving one filled form and reading many.
//   StorageBench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include "AppPaths.h"
#include "PeloraFormEntity.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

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

// What a list of forms shows: a read-only projection of the form records.
struct FormListEntry {
    std::optional<QString> formId;
    std::optional<QString> formName;
    std::optional<QString> template_;

    static constexpr const char *objectTypeName = "PeloraFormEntity";
    static QString primaryKey() { return QStringLiteral("formId"); }
    static constexpr auto objectFields()
    {
        return std::make_tuple(objectField("formId", &FormListEntry::formId),
                               objectField("formName", &FormListEntry::formName),
                               objectField("template", &FormListEntry::template_));
    }
};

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
        const auto forms = db->objects<FormListEntry>(ObjectQuery<FormListEntry>().newestFirst());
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
