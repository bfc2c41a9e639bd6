// Observers and listener lists: one call per change notice, sources
// dropped on destruction, batches told once per listener.

#include "ui/observe/observer.h"

#include <gtest/gtest.h>

namespace {

// Checks how change notices travel from observable values to the objects listening to them.
// Setting an observable tells its listeners if the value differs or the second argument forces it;
// an observer turns that into its callback and leaves its sources when destroyed. The list test
// drives a stream_listener_list directly and counts the calls each listener gets.
struct counting_listener : stream_listener {
    void on_changed() override { ++changes; }
    int changes = 0;
};

TEST(Observer, an_observer_of_two_sources_is_called_once_per_notice) {
    observable<bool> one;
    observable<bool> two;
    int calls = 0;
    observer watch([&] { ++calls; });
    watch.observe(&one);
    watch.observe(&two);
    one.set(true, false);
    EXPECT_EQ(calls, 1);
    two.set(true, false);
    EXPECT_EQ(calls, 2);
    two.set(true, false);
    EXPECT_EQ(calls, 2) << "an unchanged value tells nobody";
    two.set(true, true);
    EXPECT_EQ(calls, 3) << "unless forced";
    EXPECT_TRUE(one.current());
    watch.clear_callback();
    // The value does change here, but with the callback cleared the count stays at 3.
    one.set(false, false);
    EXPECT_EQ(calls, 3);
}

TEST(Observer, destroying_an_observer_unsubscribes_it_from_every_source) {
    observable<bool> one;
    observable<bool> two;
    {
        observer watch([] {});
        watch.observe(&one);
        watch.observe(&two);
        EXPECT_EQ(one.listeners().items().size(), 1u);
    }
    EXPECT_TRUE(one.listeners().items().empty());
    EXPECT_TRUE(two.listeners().items().empty());
    one.set(true, false);  // nobody left to call
}

TEST(ListenerList, add_missing_keeps_order_and_skips_those_present) {
    counting_listener a, b, c;
    stream_listener_list pending;
    pending.add(&b);
    stream_listener_list first;
    first.add(&a);
    first.add(&b);
    stream_listener_list second;
    second.add(&b);
    second.add(&c);
    second.add(&a);
    // pending starts with b. The first merge adds a and skips b, the second adds only c, which
    // gives b, a, c.
    pending.add_missing(first);
    pending.add_missing(second);
    EXPECT_EQ(pending.items(), (std::vector<stream_listener*>{&b, &a, &c}));
    pending.notify_and_clear();
    EXPECT_EQ(a.changes, 1);
    EXPECT_EQ(b.changes, 1);
    EXPECT_EQ(c.changes, 1);
    EXPECT_TRUE(pending.items().empty());
    // The list can be filled again after being cleared.
    pending.add(&a);
    pending.notify_and_free();
    EXPECT_EQ(a.changes, 2);
    EXPECT_TRUE(pending.items().empty());
}

}  // namespace
