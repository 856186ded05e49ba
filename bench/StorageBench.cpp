// Storage speed as a person meets it: saving a filled form from the form
// screen, the forms dashboard appearing (read, laid out and painted), the
// forms list and the template list reading, a template import. Each iteration is one action through the same
// store calls the screen makes; the p50/p90/p99 counters are of single actions.
//
//   StorageBench                          all of them
//   StorageBench --benchmark_filter=Save  the saves only
//
// The 100,000-form database is built once (a minute or two) and kept in
// $PELORA_BENCH_DATA (default: /tmp/pelora-bench) for later runs.
#include "AppPaths.h"
#include "AppWindow.h"
#include "BenchMain.h"
#include "ConsoleLog.h"
#include "DashboardViewModel.h"
#include "FormBuilderLocalStore.h"
#include "FormTemplateView.h"
#include "FormTemplateViewModel.h"
#include "Latency.h"
#include "NavigationController.h"
#include "PeloraDashboardViewController.h"
#include "ObjectDatabase.h"
#include "PeloraFormEntity.h"
#include "PeloraFormListLocalStore.h"
#include "PeloraFormLocalStore.h"
#include "PeloraTemplateListLocalStore.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TemplateJSONParser.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kTemplates = 20;
constexpr int kRowsPerTemplate = 10;
constexpr int kForms = 100000;
constexpr int kRowsPerSavedForm = 20;

QString templateName(int i)
{
    return QStringLiteral("Inspection %1").arg(i);
}

// A filled form as the form screen builds it: rows keyed by the form id and
// their titles, every fifth row a picker; the first row holds the picture
// (random bytes, as incompressible as a JPEG) when one is asked for.
PeloraFormEntity makeForm(const QString &formId, const QString &templ, int rows, const QByteArray &picture = {},
                          int version = 0)
{
    PeloraFormEntity form;
    form.formId = formId;
    form.formName = formId;
    form.template_ = templ;
    for (int i = 0; i < rows; ++i) {
        const QString title = QStringLiteral("Field %1").arg(i);
        PeloraFormTemplate copy;
        copy.primaryId = RecordKeys::rowKey(formId, title);
        copy.title = title;
        copy.templateName = templ;
        if (i % 5 == 4) {
            copy.inputType = QStringLiteral("Options picker");
            copy.options = {QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Poor")};
        } else {
            copy.inputType = QStringLiteral("Text box");
        }
        PeloraFormRowEntity row;
        row.primaryId = copy.primaryId;
        // Some rows left empty, so fill counts have something to count.
        if (i % 3 != 2)
            row.checkedInValue = QStringLiteral("Value %1 of %2, version %3").arg(i).arg(formId).arg(version);
        if (i == 0 && !picture.isEmpty()) {
            copy.inputType = QStringLiteral("Add image");
            copy.imageAttachments = {picture};
            row.checkedInValue = QStringLiteral("Image added");
        }
        row.rowTemplate = copy;
        form.rowEntities.append(row);
    }
    return form;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// A fresh, empty database in a folder of its own on disk.
class FreshDatabase : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State &) override
    {
        dir = std::make_unique<QTemporaryDir>(benchDataRoot() + QStringLiteral("/fresh-XXXXXX"));
        AppPaths::setRoot(dir->path());
        db = RealmDBHandler::shared().database();
    }
    void TearDown(const benchmark::State &) override
    {
        db.reset();
        ObjectDatabase::closeThreadConnections();
        dir.reset();
    }
    static QString benchDataRoot()
    {
        const QString root = qEnvironmentVariable("PELORA_BENCH_DATA", QStringLiteral("/tmp/pelora-bench"));
        QDir().mkpath(root);
        return root;
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<ObjectDatabase> db;
};

// The save time of the nth new form: one a second, as a person saves.
QString secondOfSave(int n)
{
    return QStringLiteral("05Mar2024_%1%2%3")
        .arg(14 + n / 3600, 2, 10, QLatin1Char('0'))
        .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(n % 60, 2, 10, QLatin1Char('0'));
}

// "Save" on a new 30-row form whose first row holds a 200 KB picture: the
// form store's new-form save (the id picked inside the write), one
// transaction, with the sync that makes it durable.
BENCHMARK_DEFINE_F(FreshDatabase, FormSave_New30RowFormWith200KBPicture)(benchmark::State &state)
{
    const QByteArray picture = randomBytes(200 * 1024);
    Latency latency(state);
    int n = 0;
    for (auto _ : state) {
        PeloraFormEntity form = makeForm(QString(), templateName(0), 30, picture);
        const QString time = secondOfSave(n++);
        std::optional<DatabaseError> error;
        latency.measure([&] { error = PeloraFormLocalStore().saveNew(form, time); });
        if (error)
            state.SkipWithError("save failed");
    }
}
BENCHMARK_REGISTER_F(FreshDatabase, FormSave_New30RowFormWith200KBPicture)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// "Save" on a new 30-row text form.
BENCHMARK_DEFINE_F(FreshDatabase, FormSave_New30RowTextForm)(benchmark::State &state)
{
    Latency latency(state);
    int n = 0;
    for (auto _ : state) {
        PeloraFormEntity form = makeForm(QString(), templateName(0), 30);
        const QString time = secondOfSave(n++);
        std::optional<DatabaseError> error;
        latency.measure([&] { error = PeloraFormLocalStore().saveNew(form, time); });
        if (error)
            state.SkipWithError("save failed");
    }
}
BENCHMARK_REGISTER_F(FreshDatabase, FormSave_New30RowTextForm)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// "Save" again on an opened 30-row form with its 200 KB picture, a value changed each time.
BENCHMARK_DEFINE_F(FreshDatabase, FormSave_Resave30RowFormWith200KBPicture)(benchmark::State &state)
{
    const QByteArray picture = randomBytes(200 * 1024);
    Latency latency(state);
    int version = 0;
    for (auto _ : state) {
        const PeloraFormEntity form =
            makeForm(QStringLiteral("Inspection_05Mar2024_142233"), templateName(0), 30, picture, version++);
        std::optional<DatabaseError> error;
        latency.measure([&] { error = PeloraFormLocalStore().save(form); });
        if (error)
            state.SkipWithError("save failed");
    }
}
BENCHMARK_REGISTER_F(FreshDatabase, FormSave_Resave30RowFormWith200KBPicture)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 20 templates of 10 rows and 100,000 saved forms of 20 rows, 5,000 per
// template: built once and kept between runs.
class HundredThousandForms : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State &state) override
    {
        const QString root = FreshDatabase::benchDataRoot() + QStringLiteral("/forms-100000");
        const QString built = root + QStringLiteral("/built");
        AppPaths::setRoot(root);
        db = RealmDBHandler::shared().database();
        if (!db) {
            const_cast<benchmark::State &>(state).SkipWithError("no database");
            return;
        }
        if (QFile::exists(built))
            return;
        const auto failure = db->write([](WriteTransaction &t) {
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
            for (int i = 0; i < kForms; ++i)
                t.add(makeForm(QStringLiteral("Form_%1").arg(i), templateName(i % kTemplates), kRowsPerSavedForm));
        });
        if (failure) {
            const_cast<benchmark::State &>(state).SkipWithError("could not build the database");
            return;
        }
        QFile(built).open(QIODevice::WriteOnly);
    }
    void TearDown(const benchmark::State &) override
    {
        db.reset();
        ObjectDatabase::closeThreadConnections();
    }

    std::shared_ptr<ObjectDatabase> db;
};

// One turn of the event loop, and widgets closed meanwhile deleted.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool checkTiles(benchmark::State &state, const DashboardViewModel &model)
{
    const auto tiles = model.outputModel();
    if (!tiles || tiles->size() != kTemplates + 1 || tiles->first().count != QString::number(kForms) ||
        tiles->at(1).count != QString::number(kForms / kTemplates)) {
        state.SkipWithError("tiles wrong");
        return false;
    }
    return true;
}

// The forms tab appearing again, as on a return from a template's forms:
// the dashboard reads a new view model (every template and the forms counted
// for it), hands its tiles to the grid, and the grid is laid out and the
// window painted.
BENCHMARK_DEFINE_F(HundredThousandForms, FormsDashboard_Appearance)(benchmark::State &state)
{
    AppWindow window;
    window.resize(390, 844);
    auto *dashboard = new PeloraDashboardViewController;
    auto *navigation = new NavigationController(dashboard);
    window.setRootViewController(navigation);
    window.show();
    settle();
    Latency latency(state);
    for (auto _ : state) {
        state.PauseTiming();
        navigation->pushViewController(new ViewController, false);
        settle();
        state.ResumeTiming();
        // The pop shows the dashboard on the next turn of the event loop.
        latency.measure([&] {
            navigation->popViewController(false);
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            window.repaint();
        });
        if (!checkTiles(state, *dashboard->viewModel()))
            break;
        if (dashboard->gridView()->numberOfItems() != kTemplates + 1 || !dashboard->gridView()->isVisible()) {
            state.SkipWithError("the grid does not show the tiles");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(HundredThousandForms, FormsDashboard_Appearance)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The forms list's read: all 100,000 forms newest first as list entries with
// their fill counts.
BENCHMARK_DEFINE_F(HundredThousandForms, FormsList_AllFormsWithFillCounts)(benchmark::State &state)
{
    Latency latency(state);
    for (auto _ : state) {
        std::optional<QList<PeloraFormListEntry>> forms;
        latency.measure([&] { forms = PeloraFormListLocalStore().allForms(); });
        if (!forms || forms->size() != kForms || forms->first().rowCount != kRowsPerSavedForm ||
            forms->first().filledRowCount == 0)
            state.SkipWithError("read failed");
    }
}
BENCHMARK_REGISTER_F(HundredThousandForms, FormsList_AllFormsWithFillCounts)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The form screen's read for a new form: the 200 template rows among
// 2,000,000 row copies.
BENCHMARK_DEFINE_F(HundredThousandForms, FormScreen_TemplateRows)(benchmark::State &state)
{
    Latency latency(state);
    for (auto _ : state) {
        std::optional<QList<PeloraFormTemplate>> rows;
        latency.measure([&] { rows = PeloraFormLocalStore().templateRows(); });
        if (!rows || rows->size() != kTemplates * kRowsPerTemplate)
            state.SkipWithError("read failed");
    }
}
BENCHMARK_REGISTER_F(HundredThousandForms, FormScreen_TemplateRows)
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The template list's read: one entry per template row, newest first.
BENCHMARK_DEFINE_F(HundredThousandForms, TemplateList_Templates)(benchmark::State &state)
{
    Latency latency(state);
    for (auto _ : state) {
        std::optional<QList<Template>> templates;
        latency.measure([&] { templates = PeloraTemplateListLocalStore().templates(); });
        if (!templates || templates->size() != kTemplates * kRowsPerTemplate)
            state.SkipWithError("read failed");
    }
}
BENCHMARK_REGISTER_F(HundredThousandForms, TemplateList_Templates)
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The rows screen of one template, as the view model sees it.
class TemplateRowsScreen : public FormTemplateView {
public:
    explicit TemplateRowsScreen(QString name) : m_name(std::move(name)) {}
    std::optional<QString> templateName() const override { return m_name; }

private:
    QString m_name;
};

// A drag and drop on the rows screen of a 200-row template, stored: one row
// taken from one place and dropped at another, the whole list handed to
// the view model as the screen does. Among 100,000 forms' 2,000,000 row
// copies, which share the template rows' table.
BENCHMARK_DEFINE_F(HundredThousandForms, TemplateRows_ReorderOf200RowTemplate)(benchmark::State &state)
{
    const QString name = QStringLiteral("Long audit");
    FormBuilderLocalStore store;
    if (store.titles(name, db).value_or(QStringList()).size() != 200) {
        store.deleteTemplateRows(db, name);
        QList<PeloraFormTemplate> rows;
        for (int i = 0; i < 200; ++i) {
            PeloraFormTemplate row;
            row.title = QStringLiteral("Question %1").arg(i);
            row.templateName = name;
            row.inputType = QStringLiteral("Options picker");
            row.options = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Not applicable")};
            row.isMandatory = QStringLiteral("No");
            row.primaryId = RecordKeys::templateRowKey(*row.title, name);
            rows.append(row);
        }
        if (store.saveAll(rows, db))
            state.SkipWithError("could not store the template");
    }
    TemplateRowsScreen screen(name);
    FormTemplateViewModel model(&screen);
    FormTemplateViewModel::ListRows shown;
    const Cancellable watch = model.passSubject->sink([&](const std::optional<FormTemplateViewModel::ListRows> &rows) {
        if (rows)
            shown = *rows;
    });
    model.executeRead();
    if (shown.size() != 200)
        state.SkipWithError("the rows were not read");
    QRandomGenerator random(7);
    Latency latency(state);
    for (auto _ : state) {
        const int from = int(random.bounded(200));
        const int to = int(random.bounded(200));
        shown.move(from, to);
        std::optional<DatabaseError> error;
        latency.measure([&] { error = model.reorderTemplateRows(shown); });
        if (error)
            state.SkipWithError("the new order was not stored");
    }
    if (store.titles(name, db).value_or(QStringList()).first() != shown.first()->name)
        state.SkipWithError("the order is wrong");
}
BENCHMARK_REGISTER_F(HundredThousandForms, TemplateRows_ReorderOf200RowTemplate)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Importing a template file of 500 rows: read, decode, check and store.
BENCHMARK_DEFINE_F(HundredThousandForms, TemplateImport_500Rows)(benchmark::State &state)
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
    AppPaths::ensureFolder(AppPaths::caches());
    const QString path = AppPaths::caches() + QStringLiteral("/Imported.json");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        state.SkipWithError("could not write the template file");
    Latency latency(state);
    for (auto _ : state) {
        FormBuilderLocalStore().deleteTemplateRows(db, QStringLiteral("Imported"));
        latency.measure([&] { TemplateJSONParser().parse(QUrl::fromLocalFile(path)); });
    }
    if (db->count<PeloraFormTemplate>(ObjectQuery<PeloraFormTemplate>().equals(&PeloraFormTemplate::templateName,
                                                                               QStringLiteral("Imported"))) != 500)
        state.SkipWithError("import failed");
    FormBuilderLocalStore().deleteTemplateRows(db, QStringLiteral("Imported"));
}
BENCHMARK_REGISTER_F(HundredThousandForms, TemplateImport_500Rows)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- The write-ahead log over many saves, and the start after a kill ----

constexpr int kLogSaves = 5000;
const char *const kSaverRoot = "PELORA_BENCH_SAVER_ROOT";
const char *const kSaverFd = "PELORA_BENCH_SAVER_FD";

QString killedState()
{
    return FreshDatabase::benchDataRoot() + QStringLiteral("/killed-after-5000-saves");
}

qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

// The saving process: 5,000 new forms with a 200 KB picture each, saved as the
// form screen saves them (synced, as the app does), reporting each save's
// time and the log's size; then it waits to be killed.
[[noreturn]] void runSaver(const QString &root, int fd)
{
    AppPaths::setRoot(root);
    const QString file = root + QStringLiteral("/Application Support/default.sqlite");
    const QByteArray picture = randomBytes(200 * 1024);
    for (int n = 0; n < kLogSaves; ++n) {
        PeloraFormEntity form = makeForm(QString(), templateName(n % kTemplates), 30, picture);
        const auto start = std::chrono::steady_clock::now();
        if (PeloraFormLocalStore().saveNew(form, secondOfSave(n)))
            ::_exit(2);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        const QByteArray line =
            QByteArray::number(took.count()) + ' ' + QByteArray::number(fileSize(file + "-wal")) + '\n';
        if (::write(fd, line.constData(), size_t(line.size())) != line.size())
            ::_exit(3);
    }
    [[maybe_unused]] const ssize_t done = ::write(fd, "DONE\n", 5);
    for (;;)
        ::pause();
}

// 5,000 saves of a 30-row form with a 200 KB picture, synced, then the app
// killed (no clean close folds the log in). Reported: single saves' p50, p90,
// p99; the largest log seen; the log and the file the kill left, which the
// start below opens.
void FormSave_5000Of200KBPictureThenKilled(benchmark::State &state)
{
    for (auto _ : state) {
        QDir(killedState()).removeRecursively();
        QDir().mkpath(killedState());
        int ends[2];
        if (::pipe(ends) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            ::setenv(kSaverRoot, QFile::encodeName(killedState()).constData(), 1);
            ::setenv(kSaverFd, QByteArray::number(ends[1]).constData(), 1);
            ::unsetenv(ObjectDatabase::unsafeNoSyncVariable());
            ::execl("/proc/self/exe", "StorageBenchSaver", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        QByteArray lines;
        char buffer[65536];
        const auto start = std::chrono::steady_clock::now();
        while (!lines.contains("DONE\n")) {
            const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            lines.append(buffer, n);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(ends[0]);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        std::vector<double> saves;
        qint64 largestLog = 0;
        for (const QByteArray &line : lines.split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 2)
                continue;
            saves.push_back(fields.at(0).toDouble());
            largestLog = std::max(largestLog, fields.at(1).toLongLong());
        }
        if (saves.size() != size_t(kLogSaves)) {
            state.SkipWithError("the saver stopped early");
            return;
        }
        const QString file = killedState() + QStringLiteral("/Application Support/default.sqlite");
        state.counters["p50_ms"] = percentile(saves, 0.50);
        state.counters["p90_ms"] = percentile(saves, 0.90);
        state.counters["p99_ms"] = percentile(saves, 0.99);
        state.counters["largest_log_MB"] = double(largestLog) / (1024 * 1024);
        state.counters["log_at_kill_MB"] = double(fileSize(file + "-wal")) / (1024 * 1024);
        state.counters["file_MB"] = double(fileSize(file)) / (1024 * 1024);
    }
}
BENCHMARK(FormSave_5000Of200KBPictureThenKilled)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The first start after that kill: the database opened (SQLite reads the log
// the kill left to rebuild its index) and the forms dashboard's counts read,
// as the app's first screen does. Each start on a fresh copy of the killed
// files.
void AppStart_FirstAfterAKillDuring5000Saves(benchmark::State &state)
{
    const QString killed = killedState() + QStringLiteral("/Application Support");
    if (!QFileInfo::exists(killed + QStringLiteral("/default.sqlite"))) {
        state.SkipWithError("run FormSave_5000Of200KBPictureThenKilled first");
        return;
    }
    const QString root = FreshDatabase::benchDataRoot() + QStringLiteral("/start-after-kill");
    Latency latency(state);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(root).removeRecursively();
        QDir().mkpath(root + QStringLiteral("/Application Support"));
        for (const QString &name : QDir(killed).entryList(QDir::Files | QDir::Hidden))
            QFile::copy(killed + u'/' + name, root + QStringLiteral("/Application Support/") + name);
        AppPaths::setRoot(root);
        state.ResumeTiming();
        latency.measure([&] {
            const auto model = std::make_shared<DashboardViewModel>();
            benchmark::DoNotOptimize(model->templateTileCount());
        });
        ObjectDatabase::closeThreadConnections();
    }
    AppPaths::setRoot(QString());
}
BENCHMARK(AppStart_FirstAfterAKillDuring5000Saves)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kSaverRoot)) {
        QCoreApplication app(argc, argv);
        ConsoleLog::Capture console;
        runSaver(qEnvironmentVariable(kSaverRoot), qEnvironmentVariableIntValue(kSaverFd));
    }
    // The database location line printed at each request would drown the table.
    ConsoleLog::Capture console;
    return runBenchmarks<QApplication>(argc, argv);
}
