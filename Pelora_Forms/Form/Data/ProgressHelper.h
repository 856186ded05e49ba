#pragma once

#include "PeloraFormRowEntity.h"

#include <QList>

#include <optional>

// How far a saved form is filled in, for the forms list: the list sets
// formsRowTemplate to one form's rows, then reads progress().
struct ProgressHelper {
    static std::optional<QList<PeloraFormRowEntity>> formsRowTemplate;

    // The share of rows whose value is present and not empty (a space is a
    // value), 0 to 1; 0 without rows.
    static double progress();
};
