// Form engine speed, measured the way a person meets it: opening a form
// (building its rows and laying them out, then its first frame), pressing
// submit, and scrolling and resizing a 1,000-row form. Each repetition is one
// operation; the report gives its median, p90 and p99.
//   FormBench                 (Release build, offscreen)
#include "BenchMain.h"
#include "Latency.h"
#include "PeloraForm.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Titles and values like those of a filled inspection form; every kind in
// turn, pickers with their options, one row in four mandatory and filled.
PeloraForm::Rows mixedRows(int count)
{
    static const QStringList subjects{"Inspector name", "Site",  "Loading dock", "Temperature",  "Seal intact",
                                      "Crates counted", "Notes", "Arrival date", "Arrival time", "Condition"};
    PeloraForm::Rows rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const PeloraRowInputTypes kind = allPeloraRowInputTypes().at(i % peloraRowInputTypesCount);
        std::optional<QStringList> options;
        if (kind == PeloraRowInputTypes::Picker || kind == PeloraRowInputTypes::MultiPicker)
            options = QStringList{"Good", "Fair", "Poor", "Not checked"};
        const bool mandatory = i % 4 == 0;
        auto row = std::make_shared<PeloraFormModel>(kind, QStringLiteral("%1 %2").arg(subjects.at(i % 10)).arg(i),
                                                     options, std::nullopt, std::nullopt,
                                                     QString::fromLatin1(mandatory ? "Yes" : "No"));
        if (mandatory || i % 3 == 0)
            row->inputType()->setCheckedInValue(QStringLiteral("Value %1").arg(i));
        rows.append(row);
    }
    return rows;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void layOut(PeloraForm &form)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    form.peloraFormView()->layout()->activate();
}

// One turn of the event loop: what the app runs between a person's actions.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A closed form goes away outside the measured time, as the screen's own
// teardown does.
void close(std::unique_ptr<PeloraForm> form)
{
    form.reset();
    settle();
}

std::unique_ptr<PeloraForm> openForm(const PeloraForm::Rows &rows)
{
    auto form = std::make_unique<PeloraForm>(rows, true);
    form->resize(390, 844);
    form->show();
    layOut(*form);
    return form;
}

bool laidOut(PeloraForm &form)
{
    const QList<PeloraFormRow *> rows = form.formRows();
    return !rows.isEmpty() && rows.last()->height() > 0 && form.verticalScrollBar()->maximum() > 0;
}

// Opening a form of 100 rows: every row built, the whole form laid out.
void OpenForm100MixedRowsBuildAndLayOut(benchmark::State &state)
{
    const PeloraForm::Rows rows = mixedRows(100);
    for (auto _ : state) {
        const auto start = Clock::now();
        auto form = openForm(rows);
        state.SetIterationTime(seconds(start));
        if (!laidOut(*form))
            state.SkipWithError("the form was not laid out");
        close(std::move(form));
    }
}

// The same, up to the first frame on screen: one turn of the event loop
// (polish, expose) and the paint.
void OpenForm100MixedRowsToFirstFrame(benchmark::State &state)
{
    const PeloraForm::Rows rows = mixedRows(100);
    for (auto _ : state) {
        const auto start = Clock::now();
        auto form = openForm(rows);
        settle();
        form->repaint();
        state.SetIterationTime(seconds(start));
        close(std::move(form));
    }
}

void OpenForm1000MixedRowsToFirstFrame(benchmark::State &state)
{
    const PeloraForm::Rows rows = mixedRows(1000);
    for (auto _ : state) {
        const auto start = Clock::now();
        auto form = openForm(rows);
        settle();
        form->repaint();
        state.SetIterationTime(seconds(start));
        if (!laidOut(*form))
            state.SkipWithError("the form was not laid out");
        close(std::move(form));
    }
}

// One long form kept open across repetitions, as a person keeps it open;
// closed after the runs, before the application object goes.
std::unique_ptr<PeloraForm> &longFormSlot()
{
    static std::unique_ptr<PeloraForm> form;
    return form;
}

PeloraForm &longForm()
{
    if (!longFormSlot()) {
        longFormSlot() = openForm(mixedRows(1000));
        settle();
        longFormSlot()->repaint();
    }
    return *longFormSlot();
}

// One scroll step of a page through a 1,000-row form, painted; back to the
// top after the bottom. The rows must stay the ones built at opening.
void ScrollOnePage1000RowForm(benchmark::State &state)
{
    PeloraForm &form = longForm();
    static const QList<PeloraFormRow *> built = form.formRows();
    QScrollBar *bar = form.verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep();
        const auto start = Clock::now();
        bar->setValue(next);
        form.viewport()->repaint();
        state.SetIterationTime(seconds(start));
        settle();
    }
    if (form.formRows() != built || form.findChildren<PeloraFormRow *>().size() != built.size())
        state.SkipWithError("scrolling rebuilt rows");
}

// The window made wider or narrower: a 1,000-row form laid out again and painted.
void ResizeWindow1000RowForm(benchmark::State &state)
{
    PeloraForm &form = longForm();
    for (auto _ : state) {
        const int width = form.width() == 390 ? 430 : 390;
        const auto start = Clock::now();
        form.resize(width, 844);
        layOut(form);
        form.repaint();
        state.SetIterationTime(seconds(start));
        settle();
    }
}

// A press of submit on a 1,000-row form: the mandatory check and every row read.
void Submit1000RowForm(benchmark::State &state)
{
    PeloraForm &form = longForm();
    qsizetype read = 0;
    form.submitAction = [&read](const std::optional<QList<PDFModel>> &models) { read = models ? models->size() : 0; };
    for (auto _ : state) {
        const auto start = Clock::now();
        form.submit();
        state.SetIterationTime(seconds(start));
    }
    if (read == 0)
        state.SkipWithError("nothing was submitted");
}

} // namespace

BENCHMARK(OpenForm100MixedRowsBuildAndLayOut)->Apply([](auto *b) { singleOperations(b, 200); });
BENCHMARK(OpenForm100MixedRowsToFirstFrame)->Apply([](auto *b) { singleOperations(b, 200); });
BENCHMARK(OpenForm1000MixedRowsToFirstFrame)->Apply([](auto *b) { singleOperations(b, 30); });
BENCHMARK(ScrollOnePage1000RowForm)->Apply([](auto *b) { singleOperations(b, 300); });
BENCHMARK(ResizeWindow1000RowForm)->Apply([](auto *b) { singleOperations(b, 100); });
BENCHMARK(Submit1000RowForm)->Apply([](auto *b) { singleOperations(b, 200); });

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, {}, [] { close(std::move(longFormSlot())); });
}
