/*
 * Computes the filled share of whatever rows were last stored in the shared static
 * formsRowTemplate; e.g. 3 filled of 4 gives 0.75.
 */
#include "ProgressHelper.h"

std::optional<QList<PeloraFormRowEntity>> ProgressHelper::formsRowTemplate;

double ProgressHelper::progress()
{
    // No list or an empty one returns 0 before the division by the size.
    if (!formsRowTemplate || formsRowTemplate->isEmpty())
        return 0.0;
    qsizetype filled = 0;
    for (const PeloraFormRowEntity &row : *formsRowTemplate)
        filled += row.checkedInValue && !row.checkedInValue->isEmpty();
    return static_cast<double>(filled) / static_cast<double>(formsRowTemplate->size());
}
