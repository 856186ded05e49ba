#pragma once

// What the list benchmarks (forms, PDFs) share: a turn of the event loop,
// the rows a list screen shows, waiting for them, leaving the screen, and
// timing keystrokes in its search field.
#include "Latency.h"
#include "NavigationController.h"

#include "Tavrix/ListTableView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>

namespace ListTabBench {

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The rows the screen shows; -1 without a screen or rows.
template <class Screen> int shownRows(Screen *screen)
{
    return screen && screen->listView()->data() ? static_cast<int>(screen->listView()->data()->size()) : -1;
}

// Until the screen that screenNow() gives shows `rows` rows, then its table
// drawn.
template <class ScreenNow> void waitForRows(ScreenNow screenNow, int rows)
{
    while (shownRows(screenNow()) != rows)
        QApplication::processEvents();
    screenNow()->listView()->listTableView()->viewport()->repaint();
}

// Back to the screen below, the list deleted.
inline void back(NavigationController *navigation)
{
    navigation->popViewController(false);
    settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One key per iteration typed into (or erased from) the screen's search
// field until the filtered list has painted: the three letters of word, then
// erased key by key. With all three typed the list must show `matching` rows.
template <class Screen> void searchKeystrokes(benchmark::State &state, Screen *screen, const char *word, int matching)
{
    QLineEdit *field = screen->searchField();
    field->setFocus();
    Latency latency(state);
    int step = 0;
    for (auto _ : state) {
        const int at = step % 6;
        const bool typing = at < 3;
        latency.measure([&] {
            if (typing)
                QTest::keyClick(field, word[at]);
            else
                QTest::keyClick(field, Qt::Key_Backspace);
            screen->listView()->listTableView()->viewport()->repaint();
        });
        ++step;
        if (at == 2 && shownRows(screen) != matching)
            state.SkipWithError(("\"" + std::string(word) + "\" did not filter the list").c_str());
    }
}

} // namespace ListTabBench
