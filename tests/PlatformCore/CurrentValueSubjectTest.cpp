/*
 * Tests CurrentValueSubject with an optional int. A new subscriber is first handed the current
 * value during sink. Each send sets the value and delivers it to every subscriber in subscription
 * order before returning. Cancelling a handle, or destroying it, ends its subscription, even from
 * inside a delivery. A handle may outlive its subject.
 */
#include "CurrentValueSubject.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Subject = CurrentValueSubject<std::optional<int>>;

TEST(CurrentValueSubject, ReplaysCurrentValueDuringSubscribeThenDeliversInOrder)
{
    Subject subject{std::nullopt};
    std::vector<std::string> log;
    // At subscribe, a is handed the current nullopt, which gives "a-".
    auto a = subject.sink([&](const std::optional<int> &v) { log.push_back("a" + (v ? std::to_string(*v) : "-")); });
    subject.send(1);
    auto b = subject.sink([&](const std::optional<int> &v) { log.push_back("b" + (v ? std::to_string(*v) : "-")); });
    subject.send(2);
    // b's "b1" comes from its own replay at subscribe. For 2, a and b are reached in the order
    // they subscribed.
    EXPECT_EQ(log, (std::vector<std::string>{"a-", "a1", "b1", "a2", "b2"}));
}

TEST(CurrentValueSubject, DeliveryIsSynchronous)
{
    Subject subject{std::nullopt};
    int seen = 0;
    auto handle = subject.sink([&](const std::optional<int> &v) { seen = v.value_or(-1); });
    subject.send(7);
    EXPECT_EQ(seen, 7); // delivered before send returned
}

TEST(CurrentValueSubject, CancelAndDestructionEndTheSubscription)
{
    Subject subject{0};
    int calls = 0;
    // The handle named cancelled is kept. dropped is destroyed at the end of its braces.
    auto cancelled = subject.sink([&](const std::optional<int> &) { ++calls; });
    {
        auto dropped = subject.sink([&](const std::optional<int> &) { ++calls; });
    }
    // Each of the two subscribers was called once by its replay at subscribe.
    EXPECT_EQ(calls, 2); // two replays
    cancelled.cancel();
    subject.send(1);
    EXPECT_EQ(calls, 2);
    // After one cancel and one destruction no subscriber is left, so the send of 1 reaches none.
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(CurrentValueSubject, CancelDuringDeliveryStopsLaterSubscribersOfTheSameSend)
{
    Subject subject{std::nullopt};
    std::vector<int> log;
    // second is declared before first, so the first subscriber's lambda can cancel it.
    Cancellable second;
    auto first = subject.sink([&](const std::optional<int> &v) {
        // The replays at subscribe carry nullopt, so nothing is logged or cancelled before the
        // sends.
        if (v) {
            log.push_back(1);
            second.cancel();
        }
    });
    second = subject.sink([&](const std::optional<int> &v) {
        if (v)
            log.push_back(2);
    });
    subject.send(5);
    subject.send(6);
    // The first subscriber cancels the second during the send of 5, so the second never logs. 1
    // appears once for each send.
    EXPECT_EQ(log, (std::vector<int>{1, 1}));
}

TEST(CurrentValueSubject, SubscriberMayCancelItselfAndSubscribeOthersDuringDelivery)
{
    Subject subject{std::nullopt};
    std::vector<std::string> log;
    Cancellable self;
    std::vector<Cancellable> added;
    // The replay at subscribe carries nullopt and returns early. self.cancel is therefore not
    // called before sink has returned the handle into self.
    self = subject.sink([&](const std::optional<int> &v) {
        if (!v)
            return;
        log.push_back("self" + std::to_string(*v));
        self.cancel();
        // The subscriber added here is handed the current value 1 at subscribe, which logs "new1".
        // The send still running does not reach it a second time, since "new1" appears only once.
        added.push_back(subject.sink([&](const std::optional<int> &w) { log.push_back("new" + std::to_string(*w)); }));
    });
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"self1", "new1", "new2"}));
}

TEST(CurrentValueSubject, HandleOutlivesSubject)
{
    Cancellable handle;
    {
        Subject subject{1};
        handle = subject.sink([](const std::optional<int> &) {});
    }
    handle.cancel(); // must not touch the destroyed subject
    // After the subject is gone, cancel is still allowed and leaves the handle inactive.
    EXPECT_FALSE(handle.isActive());
}
