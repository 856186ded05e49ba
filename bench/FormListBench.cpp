// What the forms list costs a person, through the tab's own code path, on a
// template with 10,000 saved forms of 20 rows each:
//  - OpenFormsListOf10000Forms: from the tap on the template's dashboard
//    tile until the list has painted its first screenful (every form read
//    as a list entry, the rows built with their progress, the table
//    configured and drawn);
//  - SearchKeystrokeIn10000Forms: one key typed into (or erased from) the
//    search field until the filtered list has painted ("lab", then back).
// Each iteration is one action; the report gives median, p90 and p99.
//   FormListBench            (Release build, offscreen)
#include "AppPaths.h"
#include "AppWindow.h"
#include "BenchMain.h"
#include "Latency.h"
#include "ListTabBench.h"
#include "MainCoordinatorDecorator.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PeloraDashboardViewController.h"
#include "PeloraFormVistrel.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TabOneCoordinator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

constexpr int formCount = 10000;
const QString kTemplate = QStringLiteral("Visit");

// A filled form of 20 text rows, most of them filled; names of five kinds.
PeloraFormEntity makeForm(int n)
{
    static const char *kinds[] = {"Site visit", "Lab report", "Delivery", "Inspection", "Audit"};
    const QString formId = kTemplate + QStringLiteral("_%1").arg(n);
    PeloraFormEntity form;
    form.formId = formId;
    form.formName = QStringLiteral("%1 %2").arg(QLatin1String(kinds[n % 5])).arg(n, 5, 10, QLatin1Char('0'));
    form.template_ = kTemplate;
    for (int i = 0; i < 20; ++i) {
        const QString title = QStringLiteral("Field %1").arg(i);
        PeloraFormTemplate copy;
        copy.primaryId = RecordKeys::rowKey(formId, title);
        copy.title = title;
        copy.templateName = kTemplate;
        copy.inputType = QStringLiteral("Text box");
        copy.isMandatory = QStringLiteral("No");
        PeloraFormRowEntity row;
        row.primaryId = copy.primaryId;
        if ((n + i) % 4 != 0)
            row.checkedInValue = QStringLiteral("Observation %1 on site %2").arg(i).arg(n);
        row.rowTemplate = copy;
        form.rowEntities.append(row);
    }
    return form;
}

// The tab started in a phone-sized window over the template's 10,000 forms.
struct Tab {
    QTemporaryDir dir;
    std::shared_ptr<TabOneCoordinator> tab = std::make_shared<TabOneCoordinator>();
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();

    Tab()
    {
        AppPaths::setRoot(dir.path());
        auto db = RealmDBHandler::shared().database();
        db->write([&](WriteTransaction &t) {
            PeloraFormTemplate row;
            row.title = QStringLiteral("Field 0");
            row.templateName = kTemplate;
            row.inputType = QStringLiteral("Text box");
            row.primaryId = RecordKeys::templateRowKey(*row.title, kTemplate);
            t.add(row);
        });
        for (int start = 0; start < formCount; start += 2500) {
            db->write([&](WriteTransaction &t) {
                for (int i = start; i < std::min(formCount, start + 2500); ++i)
                    t.add(makeForm(i));
            });
        }
        tab->setCoordinator(std::make_shared<MainCoordinatorDecorator>());
        tab->start();
        window->resize(390, 844);
        window->setRootViewController(navigation());
        window->show();
        settle();
    }
    ~Tab()
    {
        window.reset();
        settle();
        ObjectDatabase::closeThreadConnections();
    }
    NavigationController *navigation() const { return tab->coordinator()->navigationController(); }
    PeloraFormVistrel *list() const { return qobject_cast<PeloraFormVistrel *>(navigation()->topViewController()); }
    static void settle() { ListTabBench::settle(); }
    int shownRows() const { return ListTabBench::shownRows(list()); }
    void waitForRows(int rows) const
    {
        ListTabBench::waitForRows([this] { return list(); }, rows);
    }
    // The template's tile comes after "All Forms".
    void openList()
    {
        auto *dashboard = qobject_cast<PeloraDashboardViewController *>(navigation()->viewControllers().first());
        QTest::mouseClick(dashboard->gridView()->cellAt(1), Qt::LeftButton);
        waitForRows(formCount);
    }
    void back() { ListTabBench::back(navigation()); }
};

void OpenFormsListOf10000Forms(benchmark::State &state)
{
    Tab t;
    Latency latency(state);
    for (auto _ : state) {
        latency.measure([&] { t.openList(); });
        t.back();
    }
}

void SearchKeystrokeIn10000Forms(benchmark::State &state)
{
    Tab t;
    t.openList();
    // "l", "la", "lab", then erased key by key.
    ListTabBench::searchKeystrokes(state, t.list(), "lab", formCount / 5);
}

} // namespace

BENCHMARK(OpenFormsListOf10000Forms)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchKeystrokeIn10000Forms)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
