// The table list with the app's kind of cell (a shadowed, rounded card with a
// title and a second line), driven as the list screens drive it: the rows
// written into the view model, configureTable(), listReload(), then the
// window painted once. Each sample is one such operation; the counters give
// its median, p90 and p99 in milliseconds.
//   QT_QPA_PLATFORM=offscreen TavrixBench --benchmark_counters_tabular=true
#include "BenchMain.h"
#include "Tavrix/ListTableView.h"
#include "Tavrix/Vistrel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Tavrix::ListUIModel;
using Tavrix::ListUIModelPtr;

// Built like the app's row card: a blue rounded container with a soft
// shadow, the title and a second line in white.
class BenchCardCell : public QWidget, public Tavrix::DynamicDataCell<ListUIModel> {
public:
    explicit BenchCardCell(QWidget *parent) : QWidget(parent)
    {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(16, 6, 16, 10);
        auto *container = new QWidget(this);
        container->setObjectName(QStringLiteral("containerView"));
        container->setAttribute(Qt::WA_StyledBackground, true);
        container->setStyleSheet(QStringLiteral("#containerView { background: #121a8c; border-radius: 8px; }"));
        auto *shadow = new QGraphicsDropShadowEffect(container);
        shadow->setColor(QColor(0, 0, 0, 128));
        shadow->setOffset(0.5, 4);
        shadow->setBlurRadius(5);
        container->setGraphicsEffect(shadow);
        outer->addWidget(container);
        auto *card = new QVBoxLayout(container);
        card->setContentsMargins(14, 10, 14, 10);
        const QString white = QStringLiteral("QLabel { color: white; background: transparent; }");
        title = new QLabel(container);
        title->setStyleSheet(white);
        QFont titleFont = title->font();
        titleFont.setPixelSize(17);
        titleFont.setWeight(QFont::DemiBold);
        title->setFont(titleFont);
        message = new QLabel(container);
        message->setStyleSheet(white);
        card->addWidget(title);
        card->addWidget(message);
    }
    void configure(const std::shared_ptr<ListUIModel> &row) override
    {
        title->setText(row && row->name ? *row->name : QString());
        message->setText(row && row->inputType ? *row->inputType : QString());
    }

    QLabel *title;
    QLabel *message;
};

class ListViewModel : public Tavrix::ListViewModelProtocol {
public:
    std::optional<QList<ListUIModelPtr>> outputModel() const override { return m_rows; }
    void setOutputModel(std::optional<QList<ListUIModelPtr>> rows) override { m_rows = std::move(rows); }

private:
    std::optional<QList<ListUIModelPtr>> m_rows = QList<ListUIModelPtr>();
};

using List = Tavrix::Vistrel<BenchCardCell>;

QList<ListUIModelPtr> templateRows(int count)
{
    QList<ListUIModelPtr> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(std::make_shared<ListUIModel>(QStringLiteral("Field %1 of the site inspection").arg(i),
                                                  i % 3 ? QStringLiteral("Text box") : QStringLiteral("Options picker"),
                                                  QStringList{"Good", "Fair", "Poor"}, QStringLiteral("id-%1").arg(i),
                                                  QStringLiteral("Site inspection"), QStringLiteral("No")));
    return rows;
}

void showRows(List *list, const QList<ListUIModelPtr> &rows)
{
    list->viewModel()->setOutputModel(rows);
    list->configureTable();
    list->listReload();
}

class Samples {
public:
    void add(std::chrono::steady_clock::duration elapsed)
    {
        m_ms.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
    }
    void report(benchmark::State &state)
    {
        if (m_ms.empty())
            return;
        std::sort(m_ms.begin(), m_ms.end());
        const auto at = [this](double q) {
            return m_ms[std::min(m_ms.size() - 1, static_cast<size_t>(q * static_cast<double>(m_ms.size())))];
        };
        state.counters["median_ms"] = at(0.5);
        state.counters["p90_ms"] = at(0.9);
        state.counters["p99_ms"] = at(0.99);
        state.counters["samples"] = static_cast<double>(m_ms.size());
    }

private:
    std::vector<double> m_ms;
};

// A phone-sized window on screen, as the app shows it.
struct Window {
    Window()
    {
        window.resize(390, 844);
        window.show();
        QApplication::processEvents();
    }
    QWidget window;
};

// Opening a list screen: a new list put into the window, its rows given,
// configured, reloaded and painted. Cells are made for the rows in view.
void OpenListConfigureReloadFirstPaint(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const QList<ListUIModelPtr> rows = templateRows(count);
    Window host;
    Samples samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto *screen = new QWidget(&host.window);
        auto *layout = new QVBoxLayout(screen);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *list = new List(std::make_shared<ListViewModel>(), screen);
        layout->addWidget(list);
        screen->setGeometry(host.window.rect());
        screen->show();
        // What the event loop does before the screen's first paint.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        showRows(list, rows);
        host.window.repaint();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        samples.add(elapsed);
        if (list->listTableView()->visibleRows().size() < 10)
            state.SkipWithError("the list does not show a screenful");
        state.counters["rows_in_view"] = static_cast<double>(list->listTableView()->visibleRows().size());
        delete screen;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    samples.report(state);
}
BENCHMARK(OpenListConfigureReloadFirstPaint)->Arg(100)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A refresh of a list on screen (after a delete, a rename, a new read): the
// new rows configured, reloaded and painted.
void RefreshConfigureReloadPaint(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const QList<ListUIModelPtr> rows = templateRows(count);
    Window host;
    auto *layout = new QVBoxLayout(&host.window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new List(std::make_shared<ListViewModel>(), &host.window);
    layout->addWidget(list);
    list->show();
    QApplication::processEvents();
    showRows(list, rows);
    Samples samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        showRows(list, rows);
        host.window.repaint();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        samples.add(elapsed);
    }
    samples.report(state);
}
BENCHMARK(RefreshConfigureReloadPaint)->Arg(100)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Scrolling by one screenful and painting it, through the list; the same
// cost is expected for 100 and for 10,000 rows.
void ScrollOnePageAndPaint(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    Window host;
    auto *layout = new QVBoxLayout(&host.window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new List(std::make_shared<ListViewModel>(), &host.window);
    layout->addWidget(list);
    list->show();
    QApplication::processEvents();
    showRows(list, templateRows(count));
    QScrollBar *bar = list->listTableView()->verticalScrollBar();
    Samples samples;
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep();
        const auto start = std::chrono::steady_clock::now();
        bar->setValue(next);
        host.window.repaint();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        samples.add(elapsed);
    }
    samples.report(state);
    state.counters["cells"] = static_cast<double>(list->listTableView()->findChildren<QLabel *>().size() / 2);
}
BENCHMARK(ScrollOnePageAndPaint)->Arg(100)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
