// Observers and listener lists: one call per change notice, sources
// dropped on destruction, batches told once per listener.

#include "ui/observe/observer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

// Records what a source tells it, and the hooks of the source it watches.
struct recording_listener : stream_listener {
    explicit recording_listener(std::string name, std::string* log) : name(std::move(name)), log(log) {}
    void on_changed() override { *log += name + " changed;"; }
    void on_subscribed(stream_source_base*) override { *log += name + " subscribed;"; }
    void on_unsubscribed(stream_source_base*) override { *log += name + " unsubscribed;"; }
    std::string name;
    std::string* log;
};

struct hooked_source : observable<bool> {
    explicit hooked_source(std::string* log) : log(log) {}
    void on_listener_added(stream_listener*) override { *log += "added;"; }
    void on_listener_removed(stream_listener*) override { *log += "removed;"; }
    std::string* log;
};

TEST(Observer, a_source_tells_its_listeners_in_order_and_its_end_without_the_removal_hook) {
    std::string log;
    recording_listener first("first", &log);
    recording_listener second("second", &log);
    {
        hooked_source source(&log);
        source.set(true, false);  // nobody to tell
        source.subscribe(&first);
        source.subscribe(&second);
        source.set(false, false);
        source.unsubscribe(&first);
        source.subscribe(&first);
    }
    EXPECT_EQ(log,
              "first subscribed;added;second subscribed;added;first changed;second changed;"
              "first unsubscribed;removed;first subscribed;added;second unsubscribed;first unsubscribed;");
}

TEST(Observer, an_observer_outliving_its_source_forgets_it) {
    int calls = 0;
    observer watch([&] { ++calls; });
    observable<unsigned long> kept;
    {
        observable<unsigned long> gone;
        watch.observe(&gone);
        watch.observe(&kept);
    }
    kept.set(7, false);
    EXPECT_EQ(calls, 1);
    // Destroying the observer now touches only the source that is left.
}

TEST(ListenerList, add_missing_keeps_order_and_skips_those_present) {
    counting_listener a, b, c;
    listener_list pending;
    pending.add(&b);
    listener_list first;
    first.add(&a);
    first.add(&b);
    listener_list second;
    second.add(&b);
    second.add(&c);
    second.add(&a);
    pending.add_missing(first);
    pending.add_missing(second);
    EXPECT_EQ(pending.items(), (std::vector<stream_listener*>{&b, &a, &c}));
    pending.notify_and_clear();
    EXPECT_EQ(a.changes, 1);
    EXPECT_EQ(b.changes, 1);
    EXPECT_EQ(c.changes, 1);
    EXPECT_TRUE(pending.items().empty());
    pending.add(&a);
    pending.notify_and_free();
    EXPECT_EQ(a.changes, 2);
    EXPECT_TRUE(pending.items().empty());
}

}  // namespace
