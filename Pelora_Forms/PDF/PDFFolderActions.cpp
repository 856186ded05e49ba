/*
 * Holds one process-wide folder-actions object: shared() makes a LocalPDFFolderActions whenever
 * none is set, and setShared swaps it, an empty pointer restoring that default.
 */
#include "PDFFolderActions.h"

#include "LocalPDFFolderActions.h"

namespace {
std::shared_ptr<PDFFolderActions> &current()
{
    static std::shared_ptr<PDFFolderActions> actions;
    return actions;
}
} // namespace

std::shared_ptr<PDFFolderActions> PDFFolderActions::shared()
{
    if (!current())
        current() = std::make_shared<LocalPDFFolderActions>();
    return current();
}

void PDFFolderActions::setShared(std::shared_ptr<PDFFolderActions> actions)
{
    current() = std::move(actions);
}
