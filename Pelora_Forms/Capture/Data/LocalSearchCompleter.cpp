/*
 * Turns typed text into completion requests after a pause. Each change to the fragment bumps a
 * generation number and cancels the running request. A timer then calls ask() after typingPause.
 * Both ask() and the provider's answer compare their generation with the current one, so only the
 * newest fragment's results land. Before the results are replaced and the delegate is told, any
 * highlight ranges the service left empty are filled in by highlightRanges().
 */
#include "LocalSearchCompleter.h"

#include "MainScheduler.h"
#include "PlaceProvider.h"

#include <QPointer>
#include <QRegularExpression>

LocalSearchCompleter::LocalSearchCompleter(QObject *parent) : QObject(parent) {}

LocalSearchCompleter::~LocalSearchCompleter() = default;

void LocalSearchCompleter::setQueryFragment(const QString &fragment)
{
    if (fragment == m_fragment)
        return;
    m_fragment = fragment;
    // Every pending timer and answer carries the generation it was started for, so bumping it here
    // makes all earlier ones stale.
    const quint64 generation = ++m_generation;
    m_request.cancel();
    if (fragment.trimmed().isEmpty()) {
        // Nothing to complete: the list empties at once, without asking.
        m_results.clear();
        if (completerDidUpdateResults)
            completerDidUpdateResults(this);
        return;
    }
    // The QPointer lets the delayed call see that the completer was destroyed before the pause
    // ended.
    QPointer<LocalSearchCompleter> self = this;
    MainScheduler::after(typingPause, this, [self, generation] {
        if (self)
            self->ask(generation);
    });
}

void LocalSearchCompleter::ask(quint64 generation)
{
    if (generation != m_generation)
        return; // more was typed since
    QPointer<LocalSearchCompleter> self = this;
    // The fragment is copied so highlights match the text actually asked about, even if m_fragment
    // changes before the answer comes.
    const QString fragment = m_fragment;
    m_request = PlaceProvider::shared().complete(
        fragment, m_region, m_pointsOfInterestOnly, [self, generation, fragment](PlaceProvider::Completions answer) {
            if (!self || generation != self->m_generation)
                return;
            // An error leaves the previous results as they were and calls only didFailWithError.
            if (answer.error) {
                if (self->didFailWithError)
                    self->didFailWithError(self, *answer.error);
                return;
            }
            for (LocalSearchCompletion &completion : answer.completions) {
                if (completion.titleHighlightRanges.isEmpty())
                    completion.titleHighlightRanges = highlightRanges(completion.title, fragment);
                if (completion.subtitleHighlightRanges.isEmpty())
                    completion.subtitleHighlightRanges = highlightRanges(completion.subtitle, fragment);
            }
            self->m_results = answer.completions;
            if (self->completerDidUpdateResults)
                self->completerDidUpdateResults(self);
        });
}

QList<TextRange> LocalSearchCompleter::highlightRanges(const QString &text, const QString &fragment)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList words = fragment.split(separators, Qt::SkipEmptyParts);
    QList<TextRange> ranges;
    for (const QString &word : words) {
        // Searching again from at + 1 finds every occurrence, overlapping ones included; only
        // those at the start of a word are marked.
        for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
            const bool startsWord = at == 0 || !text.at(at - 1).isLetterOrNumber();
            if (!startsWord)
                continue;
            const TextRange range{at, word.size()};
            // Example: fragment "ma main" on "Main St". "ma" gives {0,2}, then "main" gives {0,4},
            // which removes {0,2}; two ranges that merely overlap are both kept.
            auto within = [](const TextRange &inner, const TextRange &outer) {
                return outer.location <= inner.location &&
                       inner.location + inner.length <= outer.location + outer.length;
            };
            // One mark per stretch: the longest word's.
            if (std::any_of(ranges.begin(), ranges.end(), [&](const TextRange &r) { return within(range, r); }))
                continue;
            ranges.removeIf([&](const TextRange &r) { return within(r, range); });
            ranges.append(range);
        }
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const TextRange &a, const TextRange &b) { return a.location < b.location; });
    return ranges;
}
