// The form screen's data work as a person meets it: "Save" on a new 30-row
// form, "Save" again on a form holding an unchanged 12-megapixel picture, and
// reopening a saved 30-row form into rows. Each iteration is one action
// through PeloraFormViewModel, timed on its own (p50/p90/p99 counters).
#include "AppPaths.h"
#include "BenchMain.h"
#include "ConsoleLog.h"
#include "Latency.h"
#include "PeloraFormModel.h"
#include "PeloraFormViewModel.h"
#include "RealmDBHandler.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace {

class Screen : public QObject, public PeloraFormViewInterface {
public:
    std::optional<QString> formTemplate() const override { return m_template; }
    void setFormTemplate(const std::optional<QString> &templateName) override { m_template = templateName; }

private:
    std::optional<QString> m_template = QStringLiteral("Inspection");
};

// 30 rows as a filled inspection form has them: text, numbers, a choice every fifth row.
PeloraFormViewModel::Rows thirtyRows(int version)
{
    PeloraFormViewModel::Rows rows;
    for (int i = 0; i < 30; ++i) {
        const auto kind = i % 5 == 4   ? PeloraRowInputTypes::Picker
                          : i % 3 == 1 ? PeloraRowInputTypes::NumericTextField
                                       : PeloraRowInputTypes::SimpleTextField;
        auto row = std::make_shared<PeloraFormModel>(kind, QStringLiteral("Question %1").arg(i));
        if (kind == PeloraRowInputTypes::Picker)
            row->inputType()->setPickerOptions(QStringList{"Good", "Fair", "Poor"});
        row->inputType()->setCheckedInValue(QStringLiteral("Answer %1, version %2").arg(i).arg(version));
        rows.append(row);
    }
    return rows;
}

// A 4000 x 3000 photo-like picture: gradients and shapes, so JPEG has work to do.
QImage twelveMegapixels()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 4000, 3000);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(230, 200, 120));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 120, 200));
        painter.drawEllipse(QPoint((i * 977) % 4000, (i * 613) % 3000), 40 + i % 90, 30 + i % 70);
    }
    return image;
}

class FormScreenData : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State &) override
    {
        const QString root = qEnvironmentVariable("PELORA_BENCH_DATA", QStringLiteral("/tmp/pelora-bench"));
        QDir().mkpath(root);
        dir = std::make_unique<QTemporaryDir>(root + QStringLiteral("/form-XXXXXX"));
        AppPaths::setRoot(dir->path());
        db = RealmDBHandler::shared().database();
    }
    void TearDown(const benchmark::State &) override
    {
        db.reset();
        ObjectDatabase::closeThreadConnections();
        dir.reset();
    }
    // A clock one second further at each save, as saves by a person are.
    std::function<QDateTime()> ticking()
    {
        return [this] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0)).addSecs(seconds++); };
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<ObjectDatabase> db;
    Screen screen;
    qint64 seconds = 0;
};

// "Save" on a new form of 30 text rows: one transaction, the id picked inside it.
BENCHMARK_DEFINE_F(FormScreenData, FormScreen_SaveNew30RowTextForm)(benchmark::State &state)
{
    Latency latency(state);
    int version = 0;
    for (auto _ : state) {
        PeloraFormViewModel model(&screen, ticking(), QLocale(QLocale::English));
        model.writeModel = thirtyRows(version++);
        std::optional<DatabaseError> error;
        latency.measure([&] { error = model.saveForm(); });
        if (error || !model.formId)
            state.SkipWithError("save failed");
    }
}
BENCHMARK_REGISTER_F(FormScreenData, FormScreen_SaveNew30RowTextForm)
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// "Save" again on a 30-row form whose photo row holds an unchanged 12-megapixel
// picture, after a text answer changed.
BENCHMARK_DEFINE_F(FormScreenData, FormScreen_Resave30RowFormWithUnchanged12MPPicture)(benchmark::State &state)
{
    PeloraFormViewModel model(&screen, ticking(), QLocale(QLocale::English));
    PeloraFormViewModel::Rows rows = thirtyRows(0);
    auto photo = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::ImagePicker, QStringLiteral("Photo"));
    photo->inputType()->setImageAttachments(QList<QImage>{twelveMegapixels()});
    photo->inputType()->setCheckedInValue(QStringLiteral("Image added"));
    rows[29] = photo;
    model.writeModel = rows;
    if (model.saveForm())
        state.SkipWithError("first save failed");
    Latency latency(state);
    int version = 0;
    for (auto _ : state) {
        rows[0]->inputType()->setCheckedInValue(QStringLiteral("Changed answer %1").arg(version++));
        std::optional<DatabaseError> error;
        latency.measure([&] { error = model.saveForm(); });
        if (error)
            state.SkipWithError("save failed");
    }
}
BENCHMARK_REGISTER_F(FormScreenData, FormScreen_Resave30RowFormWithUnchanged12MPPicture)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Reopening a saved 30-row form: the read and the rows rebuilt for the screen.
BENCHMARK_DEFINE_F(FormScreenData, FormScreen_LoadSaved30RowForm)(benchmark::State &state)
{
    std::optional<QString> formId;
    {
        PeloraFormViewModel model(&screen, ticking(), QLocale(QLocale::English));
        model.writeModel = thirtyRows(0);
        if (model.saveForm())
            state.SkipWithError("save failed");
        formId = model.formId;
    }
    PeloraFormViewModel model(&screen, ticking(), QLocale(QLocale::English));
    model.formId = formId;
    Latency latency(state);
    for (auto _ : state) {
        latency.measure([&] { model.read(); });
        if (!model.passSubject->value() || model.passSubject->value()->size() != 30)
            state.SkipWithError("read failed");
    }
}
BENCHMARK_REGISTER_F(FormScreenData, FormScreen_LoadSaved30RowForm)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    ConsoleLog::Capture console;
    // Pictures are encoded through Qt's image plugins.
    return runBenchmarks<QGuiApplication>(argc, argv);
}
