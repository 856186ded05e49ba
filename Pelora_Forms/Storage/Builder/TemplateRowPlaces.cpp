/*
 * Converts places between text and numbers and works out the places for a new row order. reorder
 * keeps the places of a longest rising run from longestRise, spreads the moved rows between their
 * kept neighbours, and renumbers every row by gap when two places stop rising.
 */
#include "TemplateRowPlaces.h"

#include <algorithm>
#include <vector>

namespace {

// The indexes of a longest strictly rising run (not contiguous) of the places.
std::vector<qsizetype> longestRise(const QList<std::optional<double>> &places)
{
    std::vector<qsizetype> tails; // per run length, the index ending the lowest such run
    // before[i] is the index preceding i in the run ending at i, or -1.
    std::vector<qsizetype> before(size_t(places.size()), -1);
    for (qsizetype i = 0; i < places.size(); ++i) {
        // A row without a place joins no run, so it always gets a new one.
        if (!places.at(i))
            continue;
        const double place = *places.at(i);
        // The places in tails rise, so binary search finds the first run end not below this place;
        // an equal place never extends a run.
        const auto at = std::lower_bound(tails.begin(), tails.end(), place,
                                         [&](qsizetype index, double value) { return *places.at(index) < value; });
        if (at != tails.begin())
            before[size_t(i)] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<qsizetype> run;
    for (qsizetype i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[size_t(i)])
        run.push_back(i);
    std::reverse(run.begin(), run.end());
    return run;
}

} // namespace

QString TemplateRowPlaces::text(double place)
{
    // 17 significant digits, so the text reads back as the same double.
    return QString::number(place, 'g', 17);
}

std::optional<double> TemplateRowPlaces::number(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double place = text->toDouble(&ok);
    return ok ? std::optional(place) : std::nullopt;
}

double TemplateRowPlaces::after(const QList<std::optional<double>> &places)
{
    std::optional<double> last;
    for (const std::optional<double> &place : places) {
        if (place && (!last || *place > *last))
            last = place;
    }
    // Example: 1024, none, 3072 give 4096; no places at all give gap.
    return last ? *last + gap : gap;
}

QList<std::optional<double>> TemplateRowPlaces::reorder(const QList<std::optional<double>> &places)
{
    const std::vector<qsizetype> kept = longestRise(places);
    QList<std::optional<double>> result(places.size());
    QList<double> all(places.size());
    for (qsizetype k : kept)
        all[k] = *places.at(k);
    // Each stretch of moved rows between two kept ones, spread between them.
    qsizetype start = 0;
    for (size_t next = 0; next <= kept.size(); ++next) {
        const qsizetype end = next < kept.size() ? kept[next] : places.size();
        // Example: places 1024, 3072, 2048 keep indexes 0 and 2, so the one row between them gets
        // 1024 + 1024 × 1/2 = 1536.
        const qsizetype count = end - start;
        const bool hasLow = start > 0;
        const bool hasHigh = end < places.size();
        const double low = hasLow ? all.at(start - 1) : 0;
        const double high = hasHigh ? all.at(end) : 0;
        for (qsizetype j = 0; j < count; ++j) {
            double place;
            // Before the first kept row, places step down from it by gap; after the last, or with
            // none kept, they step up from low (0).
            if (hasLow && hasHigh)
                place = low + (high - low) * double(j + 1) / double(count + 1);
            else if (hasHigh)
                place = high - gap * double(count - j);
            else
                place = low + gap * double(j + 1);
            // As stored: the text is what is read back.
            place = text(place).toDouble();
            all[start + j] = place;
            result[start + j] = place;
        }
        start = end + 1;
    }
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (all.at(i) <= all.at(i - 1)) {
            // No room left between two neighbours: number them all afresh.
            for (qsizetype r = 0; r < result.size(); ++r)
                result[r] = gap * double(r + 1);
            return result;
        }
    }
    return result;
}
