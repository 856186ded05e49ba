/*
 * Checks the grid reducer's shared instance. When it starts from a null or foreign state, any
 * action other than a deletion yields a new GridViewState with no selection flag and no index
 * path. A deletion overwrites both fields with its own values, and other actions carry an existing
 * grid state forward unchanged. The last test checks that shared() returns one instance whose
 * store reduces through it and notifies a subscriber only while it is subscribed.
 */
#include "DeletedAction.h"
#include "GridViewReducer.h"
#include "GridViewState.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class OtherAction : public Action {};
class OtherState : public ReduxState {};

// Counts notifications and keeps a copy of the latest grid state. A state of any other type is
// recorded as a default GridViewState, so the counter still moves.
class CountingSubscriber : public StoreSubscriber {
public:
    void newState(const ReduxState &state) override
    {
        ++calls;
        last = dynamic_cast<const GridViewState *>(&state) ? *dynamic_cast<const GridViewState *>(&state)
                                                            : GridViewState();
    }
    int calls = 0;
    GridViewState last;
};

// Casts a reduced state to the grid type, failing the current test without aborting it if the cast
// yields null. The static default gives callers something to read instead of a null reference.
const GridViewState &asGridState(const std::shared_ptr<const ReduxState> &state)
{
    const auto *grid = dynamic_cast<const GridViewState *>(state.get());
    EXPECT_NE(grid, nullptr);
    static const GridViewState none;
    return grid ? *grid : none;
}

} // namespace

TEST(GridViewReducer, AnActionOtherThanDeletionGivesAFreshStateFromNothingOrAForeignState)
{
    GridViewReducer &reducer = GridViewReducer::shared();
    // Both starting points, null and a foreign state type, must lead to the same fresh grid state.
    for (const std::shared_ptr<const ReduxState> &start :
         {std::shared_ptr<const ReduxState>(), std::shared_ptr<const ReduxState>(std::make_shared<OtherState>())}) {
        const auto state = reducer.reduce(OtherAction(), start);
        EXPECT_FALSE(asGridState(state).didSelectedState);
        EXPECT_FALSE(asGridState(state).indexPath.has_value());
    }
}

TEST(GridViewReducer, ADeletionWritesItsValuesAndAnyOtherActionKeepsThem)
{
    GridViewReducer &reducer = GridViewReducer::shared();
    auto state = reducer.reduce(DeletedAction(true, IndexPath{0, 1}), nullptr);
    state = reducer.reduce(DeletedAction(true, IndexPath{2, 5}), state);
    EXPECT_TRUE(asGridState(state).didSelectedState);
    EXPECT_EQ(asGridState(state).indexPath, (IndexPath{2, 5}));
    state = reducer.reduce(OtherAction(), state);
    EXPECT_EQ(asGridState(state).indexPath, (IndexPath{2, 5}));
    // An empty IndexPath is stored as a present but empty path, which differs from the absent path
    // the reducer gives a fresh state.
    state = reducer.reduce(DeletedAction(false, IndexPath()), state);
    EXPECT_FALSE(asGridState(state).didSelectedState);
    EXPECT_EQ(asGridState(state).indexPath, IndexPath());
    EXPECT_TRUE(asGridState(state).indexPath->isEmpty());
}

TEST(GridViewReducer, TheSharedInstanceHoldsOneStoreThatReducesThroughIt)
{
    GridViewReducer &reducer = GridViewReducer::shared();
    EXPECT_EQ(&reducer, &GridViewReducer::shared());
    const std::shared_ptr<Store> store = reducer.store();
    ASSERT_TRUE(store);
    EXPECT_EQ(store, GridViewReducer::shared().store());

    CountingSubscriber subscriber;
    store->subscribe(&subscriber);
    store->dispatch(DeletedAction(true, IndexPath()));
    store->unsubscribe(&subscriber);
    // This dispatch comes after unsubscribing, so it must leave the call count at 1.
    store->dispatch(DeletedAction(true, IndexPath()));
    EXPECT_EQ(subscriber.calls, 1);
    EXPECT_TRUE(subscriber.last.didSelectedState);
    EXPECT_EQ(subscriber.last.indexPath, IndexPath());
    EXPECT_TRUE(asGridState(store->state()).didSelectedState);
}
