#pragma once

#include "ObjectQuery.h"
#include "RecordKeys.h"

#include <QList>
#include <QString>

#include <optional>

// The places of a template's rows. Each row keeps a number (its position);
// rows stored before places were kept have none and come first, in the
// order they were stored. A new order gives new numbers only to the rows
// that moved — the fewest: the longest run of rows whose numbers already
// rise in the new order keeps them — each between its new neighbours.
class TemplateRowPlaces {
public:
    TemplateRowPlaces() = delete;

    // Between the places of neighbouring rows when a template is numbered afresh.
    static constexpr double gap = 1024;

    static QString text(double place);
    static std::optional<double> number(const std::optional<QString> &text);
    // The place after every one of these: past the largest, or the first.
    static double after(const QList<std::optional<double>> &places);
    // The places for rows in a new order, given each row's place now (none
    // for a row that has none yet). Per row: its new place, or none where
    // the place it has stays. When places cannot be kept (no room left
    // between two neighbours), every row gets a new one.
    static QList<std::optional<double>> reorder(const QList<std::optional<double>> &places);

    // The template rows (keys beginning "PeloraTemplate") in their order.
    template <class R> static ObjectQuery<R> inOrder()
    {
        return ObjectQuery<R>().hasPrefix(&R::primaryId, RecordKeys::templateRowPrefix()).byNumberIn(&R::position);
    }
};
