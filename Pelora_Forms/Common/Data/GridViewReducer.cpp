/*
 * Creates the one grid store on first use and supplies its reducer, which copies the last
 * GridViewState and overwrites it with a DeletedAction's values. The store calls reduce through a
 * lambda holding the raw instance pointer, which stays valid because the instance is never
 * deleted.
 */
#include "GridViewReducer.h"

#include "DeletedAction.h"
#include "GridViewState.h"

GridViewReducer &GridViewReducer::shared()
{
    // Never destroyed: subscribers may still unsubscribe while the app shuts down.
    static GridViewReducer *const instance = [] {
        auto *reducer = new GridViewReducer;
        reducer->m_store = std::make_shared<Store>(
            [reducer](const Action &action, const std::shared_ptr<const ReduxState> &state) {
                return reducer->reduce(action, state);
            });
        return reducer;
    }();
    return *instance;
}

std::shared_ptr<const ReduxState> GridViewReducer::reduce(const Action &action,
                                                          const std::shared_ptr<const ReduxState> &state)
{
    GridViewState next;
    // A missing state, or one of another type, starts from the defaults: false and no index path.
    if (const auto *current = dynamic_cast<const GridViewState *>(state.get()))
        next = *current;
    if (const auto *deleted = dynamic_cast<const DeletedAction *>(&action)) {
        next.didSelectedState = deleted->didSelected();
        next.indexPath = deleted->indexPath();
    }
    return std::make_shared<const GridViewState>(next);
}
