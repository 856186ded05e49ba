/*
 * Maps a header model's kind to a newly made header view, or to null when the model or its kind is
 * missing.
 */
#include "PeloraFormRowHeaderFactory.h"

#include "PeloraRowHeaderOnlyTitle.h"
#include "PeloraRowHeaderWithSubtitle.h"

std::unique_ptr<PeloraHeaderUI>
PeloraFormRowHeaderFactory::make(const std::shared_ptr<PeloraRowHeaderTemplate> &rowHeader) const
{
    if (!rowHeader)
        return nullptr;
    const std::optional<PeloraRowHeaderType> type = rowHeader->headerType();
    if (!type)
        return nullptr;
    switch (*type) {
    case PeloraRowHeaderType::WithSubtitle:
        return std::make_unique<PeloraRowHeaderWithSubtitle>(rowHeader);
    case PeloraRowHeaderType::OnlyTitle:
        return std::make_unique<PeloraRowHeaderOnlyTitle>(rowHeader);
    }
    // Reached only for a value outside both enumerators; without it the function could run off its
    // end.
    return nullptr;
}
