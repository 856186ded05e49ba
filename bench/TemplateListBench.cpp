// What the build tab costs a person, through the tab's own code path, on a
// store of 1,000 templates (999 of 10 rows, the newest of 200 rows):
//  - OpenTemplateListOf1000Templates: the build tab coming up, from its
//    start until the list has its 1,000 cards and has painted them (every
//    template row read, one card per name, the table configured and drawn);
//  - OpenRowsOf200RowTemplate: a tap on the 200-row template's card until
//    its rows screen has its 200 cards and has painted them;
//  - DropReorderOf200RowTemplate: a card dropped at another place of the
//    200-row template until the new order is stored (the table's drop, the
//    list taking the order on the next turn of the loop, the rows re-made
//    in order and written again in one transaction);
//  - StoreReorderOf200RowTemplate: the last step of that drop alone, the
//    rows screen storing the order the list hands it.
// Each iteration is one action; the report gives median, p90 and p99.
//   TemplateListBench            (Release build, offscreen)
#include "AppPaths.h"
#include "AppWindow.h"
#include "BenchMain.h"
#include "FormBuilderLocalStore.h"
#include "FormTemplateController.h"
#include "Latency.h"
#include "MainCoordinatorDecorator.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PeloraTemplateVistrel.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TabTwoCoordinator.h"
#include "WriteTransaction.h"

#include "Tavrix/ListTableRow.h"
#include "Tavrix/ListTableView.h"
#include "Tavrix/Vistrel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int templateCount = 1000;
constexpr int rowsPerTemplate = 10;
constexpr int bigTemplateRows = 200;
const QString kBigTemplate = QStringLiteral("Site inspection");

// A row of one of the kinds people build most, some mandatory, pickers
// with a handful of options.
PeloraFormTemplate makeRow(const QString &templateName, int i)
{
    static const char *kinds[] = {"Text box", "Number box", "Options picker", "Date picker", "Multi options picker",
                                  "Text box", "Add image",  "Timer picker"};
    PeloraFormTemplate row;
    row.title = QStringLiteral("Question %1").arg(i + 1);
    row.templateName = templateName;
    row.inputType = QString::fromLatin1(kinds[i % 8]);
    row.isMandatory = i % 3 == 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    if (row.inputType->contains(QLatin1String("options")))
        row.options = {QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Poor"), QStringLiteral("N/A")};
    row.primaryId = RecordKeys::templateRowKey(*row.title, templateName);
    return row;
}

void storeTemplates()
{
    auto db = RealmDBHandler::shared().database();
    db->write([&](WriteTransaction &t) {
        for (int n = 0; n < templateCount - 1; ++n) {
            const QString name = QStringLiteral("Template %1").arg(n + 1, 4, 10, QLatin1Char('0'));
            for (int i = 0; i < rowsPerTemplate; ++i)
                t.add(makeRow(name, i));
        }
        // Stored last: the newest, so the first card.
        for (int i = 0; i < bigTemplateRows; ++i)
            t.add(makeRow(kBigTemplate, i));
    });
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class Screen> int shownRows(Screen *screen)
{
    return screen && screen->listView()->data() ? static_cast<int>(screen->listView()->data()->size()) : -1;
}

// Until the screen's list shows `rows` rows, then its table drawn.
template <class Screen> void waitForRows(Screen *screen, int rows)
{
    while (shownRows(screen) != rows)
        QApplication::processEvents();
    screen->listView()->listTableView()->viewport()->repaint();
}

// The build tab in a phone-sized window; started by open().
struct Tab {
    std::shared_ptr<TabTwoCoordinator> tab = std::make_shared<TabTwoCoordinator>();
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();

    Tab()
    {
        tab->setCoordinator(std::make_shared<MainCoordinatorDecorator>());
        window->resize(390, 844);
    }
    ~Tab()
    {
        window.reset();
        settle();
    }
    NavigationController *navigation() const { return tab->coordinator()->navigationController(); }
    PeloraTemplateVistrel *list() const
    {
        return qobject_cast<PeloraTemplateVistrel *>(navigation()->viewControllers().value(0));
    }
    FormTemplateController *rows() const
    {
        return qobject_cast<FormTemplateController *>(navigation()->topViewController());
    }

    void open()
    {
        tab->start();
        window->setRootViewController(navigation());
        window->show();
        waitForRows(list(), templateCount);
    }
    void openBigTemplate()
    {
        Tavrix::ListTableRow *card = list()->listView()->listTableView()->rowView(0);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        while (!rows())
            QApplication::processEvents();
        waitForRows(rows(), bigTemplateRows);
    }
    void back()
    {
        navigation()->popViewController(false);
        settle();
    }
};

struct Store {
    QTemporaryDir dir;
    Store()
    {
        AppPaths::setRoot(dir.path());
        storeTemplates();
    }
    ~Store() { ObjectDatabase::closeThreadConnections(); }
};

void OpenTemplateListOf1000Templates(benchmark::State &state)
{
    Store store;
    Latency latency(state);
    for (auto _ : state) {
        Tab t;
        latency.measure([&] { t.open(); });
    }
}

void OpenRowsOf200RowTemplate(benchmark::State &state)
{
    Store store;
    Tab t;
    t.open();
    Latency latency(state);
    for (auto _ : state) {
        latency.measure([&] { t.openBigTemplate(); });
        t.back();
    }
}

void DropReorderOf200RowTemplate(benchmark::State &state)
{
    Store store;
    Tab t;
    t.open();
    t.openBigTemplate();
    settle();
    Tavrix::ListTableView *table = t.rows()->listView()->listTableView();
    int drops = 0;
    Latency latency(state);
    for (auto _ : state) {
        // The fourth card is picked up and dropped on the first: the
        // person's drag; only the drop, which stores the order, is timed.
        const QPoint target = table->rectForRow(0).topLeft() + QPoint(40, 6);
        const Tavrix::ListUIModelPtr moved = t.rows()->shownRows().value(3);
        table->setDragExecutor([&](QDrag *drag) {
            const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
            QDragEnterEvent enter(target, actions, drag->mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(table->viewport(), &enter);
            QDragMoveEvent move(target, actions, drag->mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(table->viewport(), &move);
            QDropEvent drop(QPointF(target), actions, drag->mimeData(), Qt::LeftButton, {});
            latency.measure([&] {
                QApplication::sendEvent(table->viewport(), &drop);
                // The list takes the new order on the next turn of the
                // loop and stores it in the same step.
                while (t.rows()->shownRows().value(0) != moved)
                    QApplication::processEvents();
            });
            ++drops;
            return Qt::MoveAction;
        });
        Tavrix::ListTableRow *card = table->rowView(3);
        const QPoint start = card->rect().center();
        QTest::mousePress(card, Qt::LeftButton, {}, start);
        QTest::mouseMove(card, start + QPoint(0, -30));
        QTest::mouseRelease(card, Qt::LeftButton, {}, start + QPoint(0, -30));
        table->setDragExecutor({});
        settle();
    }
    if (drops != static_cast<int>(state.iterations()) || shownRows(t.rows()) != bigTemplateRows)
        state.SkipWithError("a drag did not drop, or the drops lost rows");
}

// The step of the drop that stores: the rows screen handed the list's new
// order (as the list does once it has taken it), until it is stored.
void StoreReorderOf200RowTemplate(benchmark::State &state)
{
    Store store;
    Tab t;
    t.open();
    t.openBigTemplate();
    settle();
    Latency latency(state);
    for (auto _ : state) {
        QList<Tavrix::ListUIModelPtr> order = t.rows()->shownRows();
        order.move(3, 0);
        latency.measure([&] { t.rows()->reorderRows(order); });
        t.rows()->applyRows(order);
        settle();
    }
    QStringList stored;
    for (const PeloraFormTemplate &row : FormBuilderLocalStore().fetchAll().value_or(QList<PeloraFormTemplate>())) {
        if (row.templateName == kBigTemplate)
            stored.append(row.title.value_or(QString()));
    }
    QStringList shown;
    for (const Tavrix::ListUIModelPtr &row : t.rows()->shownRows())
        shown.append(row->name.value_or(QString()));
    if (stored != shown)
        state.SkipWithError("the stored order is not the one on screen");
}

} // namespace

BENCHMARK(OpenTemplateListOf1000Templates)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenRowsOf200RowTemplate)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(DropReorderOf200RowTemplate)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreReorderOf200RowTemplate)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
