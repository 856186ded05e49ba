/*
 * Exercises Store directly. dispatch passes the action and the current state to the reducer
 * function given at construction, replaces the state with the result, then notifies subscribers in
 * subscription order. A subscriber listed twice is notified once per entry, and one unsubscribe
 * removes every entry. Unsubscribing an unknown or null pointer is ignored, changes made during a
 * notification take effect from the next dispatch, and destroyed subscribers are skipped and
 * dropped. The last test uses the store shared through GridViewReducer and puts its state back
 * afterwards.
 */
#include "DeletedAction.h"
#include "GridViewReducer.h"
#include "GridViewState.h"
#include "Store.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace {

// Writes "<name>" into a shared log for each notification, with the
// state's deletion flag, and can run something while being notified.
class LoggingSubscriber : public StoreSubscriber {
public:
    // The log is borrowed, not owned, so it must outlive the subscriber; m_log is dereferenced on
    // every notification.
    LoggingSubscriber(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) {}
    void newState(const ReduxState &state) override
    {
        const auto *grid = dynamic_cast<const GridViewState *>(&state);
        // Appends e.g. "a+" for a grid state whose deletion flag is set, and "a-" for a cleared
        // flag or any non-grid state.
        m_log->append(m_name + (grid && grid->didSelectedState ? "+" : "-"));
        // onNotify lets a test unsubscribe, subscribe or destroy objects from inside a dispatch.
        if (onNotify)
            onNotify();
    }
    std::function<void()> onNotify;

private:
    QString m_name;
    QStringList *m_log;
};

class OtherAction : public Action {};
class OtherState : public ReduxState {};

// Builds a fresh store for each test, so subscriber lists don't carry over between tests, while
// reduction still goes through the shared GridViewReducer.
std::unique_ptr<Store> gridStore()
{
    return std::make_unique<Store>(
        [](const Action &action, const std::shared_ptr<const ReduxState> &state) {
            return GridViewReducer::shared().reduce(action, state);
        });
}

// Null when the store has no state yet or holds a non-grid state.
const GridViewState *gridState(const Store &store)
{
    return dynamic_cast<const GridViewState *>(store.state().get());
}

} // namespace

TEST(Store, ADispatchWithoutSubscribersOnlyReplacesTheState)
{
    auto store = gridStore();
    EXPECT_EQ(store->state(), nullptr);
    store->dispatch(DeletedAction(true, IndexPath{0, 3}));
    const auto first = store->state();
    ASSERT_TRUE(gridState(*store));
    EXPECT_TRUE(gridState(*store)->didSelectedState);
    store->dispatch(DeletedAction(false, IndexPath{0, 3}));
    // Each dispatch produces a new state object, even when only the flag differs.
    EXPECT_NE(store->state(), first);
    EXPECT_TRUE(store->subscribers().empty());
}

TEST(Store, TheReducerGetsTheActionAndTheCurrentStateAndEachSubscriberTheNewState)
{
    QStringList log;
    std::vector<const ReduxState *> seen;
    // Records the state pointer the reducer receives, so the test can check it is exactly the
    // store's previous state: null first, then the state left by the first dispatch.
    auto store = std::make_unique<Store>([&](const Action &action, const std::shared_ptr<const ReduxState> &state) {
        seen.push_back(state.get());
        return GridViewReducer::shared().reduce(action, state);
    });
    LoggingSubscriber a("a", &log);
    store->subscribe(&a);
    store->dispatch(DeletedAction(true, IndexPath()));
    const ReduxState *afterFirst = store->state().get();
    store->dispatch(OtherAction());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], nullptr);
    EXPECT_EQ(seen[1], afterFirst);
    EXPECT_EQ(log, QStringList({"a+", "a+"})); // the other action carried the state forward
}

TEST(Store, AnObjectSubscribedTwiceIsNotifiedTwiceAndOneUnsubscribeRemovesBoth)
{
    QStringList log;
    LoggingSubscriber a("a", &log), b("b", &log), c("c", &log);
    auto store = gridStore();
    store->subscribe(&a);
    store->subscribe(&b);
    // a is listed twice, so the first dispatch logs a+ at both of its positions.
    store->subscribe(&a);
    store->subscribe(&c);
    store->dispatch(DeletedAction(true, IndexPath()));
    EXPECT_EQ(log, QStringList({"a+", "b+", "a+", "c+"}));

    // One call removes both entries for a, leaving b and c in their order.
    store->unsubscribe(&a);
    EXPECT_EQ(store->subscribers(), (std::vector<StoreSubscriber *>{&b, &c}));
    log.clear();
    store->dispatch(DeletedAction(true, IndexPath()));
    EXPECT_EQ(log, QStringList({"b+", "c+"}));
}

TEST(Store, UnsubscribingAnObjectThatWasNeverSubscribedChangesNothing)
{
    QStringList log;
    LoggingSubscriber a("a", &log), b("b", &log), stranger("x", &log);
    auto store = gridStore();
    store->subscribe(&a);
    store->subscribe(&b);
    store->unsubscribe(&stranger);
    // Unsubscribing null must change nothing either.
    store->unsubscribe(nullptr);
    EXPECT_EQ(store->subscribers(), (std::vector<StoreSubscriber *>{&a, &b}));
}

TEST(Store, ChangesToTheListDuringANotificationCountFromTheNextDispatch)
{
    QStringList log;
    LoggingSubscriber a("a", &log), b("b", &log), late("late", &log);
    auto store = gridStore();
    store->subscribe(&a);
    store->subscribe(&b);
    // During the first dispatch, a removes b, adds late and clears its own hook so this runs only
    // once. The expected log shows b is still notified and late is not until the next dispatch.
    a.onNotify = [&] {
        store->unsubscribe(&b);
        store->subscribe(&late);
        a.onNotify = nullptr;
    };
    store->dispatch(DeletedAction(true, IndexPath()));
    EXPECT_EQ(log, QStringList({"a+", "b+"}));
    log.clear();
    store->dispatch(DeletedAction(false, IndexPath()));
    EXPECT_EQ(log, QStringList({"a-", "late-"}));
}

TEST(Store, ADestroyedSubscriberIsNeverCalledEvenWithoutUnsubscribing)
{
    QStringList log;
    auto store = gridStore();
    LoggingSubscriber keeper("keeper", &log);
    auto gone = std::make_unique<LoggingSubscriber>("gone", &log);
    auto victim = std::make_unique<LoggingSubscriber>("victim", &log);
    store->subscribe(gone.get());
    store->subscribe(&keeper);
    store->subscribe(victim.get());
    // gone is destroyed while still subscribed, and the store must not call it.
    gone.reset(); // forgot to unsubscribe
    // An earlier subscriber destroys a later one within the same dispatch.
    keeper.onNotify = [&] { victim.reset(); };
    store->dispatch(DeletedAction(true, IndexPath()));
    // Only keeper is notified: gone was destroyed beforehand and victim during keeper's own
    // notification, and both are dropped from the list.
    EXPECT_EQ(log, QStringList({"keeper+"}));
    EXPECT_EQ(store->subscribers(), (std::vector<StoreSubscriber *>{&keeper}));

    // A new object that happens to take a destroyed one's place is only
    // notified for its own subscription.
    log.clear();
    keeper.onNotify = nullptr;
    auto fresh = std::make_unique<LoggingSubscriber>("fresh", &log);
    store->subscribe(fresh.get());
    store->dispatch(DeletedAction(true, IndexPath()));
    // One entry each, keeper then fresh, in subscription order.
    EXPECT_EQ(log, QStringList({"keeper+", "fresh+"}));
}

TEST(Store, TheSharedGridStoreStartsAFreshStateAndKeepsTheLastDeletionsValuesThroughDispatch)
{
    const std::shared_ptr<Store> store = GridViewReducer::shared().store();
    ASSERT_TRUE(store);
    // Other tests share this store: its state is put back as it was.
    struct Restore {
        std::shared_ptr<Store> store;
        // The default member initializer can read store because members are initialised in
        // declaration order. The destructor restores the state even when an ASSERT returns early.
        std::shared_ptr<const ReduxState> state = store->state();
        ~Restore() { store->setState(state); }
    } restore{store};
    QStringList log;
    LoggingSubscriber a("a", &log);
    store->subscribe(&a);

    // A first dispatch of another action, from no state or a foreign one.
    for (const std::shared_ptr<const ReduxState> &start :
         {std::shared_ptr<const ReduxState>(), std::shared_ptr<const ReduxState>(std::make_shared<OtherState>())}) {
        // setState replaces the state without notifying, so only the dispatch below adds to the
        // log.
        store->setState(start);
        store->dispatch(OtherAction());
        ASSERT_TRUE(gridState(*store));
        EXPECT_FALSE(gridState(*store)->didSelectedState);
        EXPECT_FALSE(gridState(*store)->indexPath.has_value());
    }

    // Two deletions: the second one's values, also where they are "less".
    store->dispatch(DeletedAction(true, IndexPath{0, 1}));
    store->dispatch(DeletedAction(false, IndexPath{2, 5}));
    ASSERT_TRUE(gridState(*store));
    EXPECT_FALSE(gridState(*store)->didSelectedState);
    EXPECT_EQ(gridState(*store)->indexPath, (IndexPath{2, 5}));
    // Four notifications: two from the other action, each giving a fresh state with the flag
    // cleared, then one per deletion, whose flags are true then false.
    EXPECT_EQ(log, QStringList({"a-", "a-", "a+", "a-"}));
    store->unsubscribe(&a);
}
