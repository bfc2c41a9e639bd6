// Changes to a source's listeners while it tells them of a change.

#include "ui/observe/stream_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/observe/observer.h"

namespace {

// Logs its name on every notice and then runs what the test gives it.
struct acting_listener : stream_listener {
    // The log is shared by the listeners of a test and held by pointer, so it has to outlive them;
    // each test declares it first.
    acting_listener(std::string name, std::string* log) : name(std::move(name)), log(log) {}
    void on_changed() override {
        *log += name + ";";
        // Runs after the name is logged, so the notice stands in the log ahead of whatever the
        // action causes. Calling an empty std::function would throw, hence the test.
        if (action) action();
    }
    void on_unsubscribed(stream_source_base*) override { *log += name + " left;"; }
    std::string name;
    std::string* log;
    std::function<void()> action;
};

TEST(StreamSource, a_listener_leaving_during_a_notice_is_not_told_after_it_and_skips_nobody) {
    std::string log;
    acting_listener a("a", &log), b("b", &log), c("c", &log), d("d", &log);
    observable<int> source;
    for (auto* l : {&a, &b, &c, &d}) source.subscribe(l);
    // Runs while the source is going through its listeners. Removing a moves the others up, yet b,
    // the next in line, must still get its turn, while c must lose its own.
    a.action = [&] {
        source.unsubscribe(&a);  // itself
        source.unsubscribe(&c);  // one not yet told
    };
    source.set(1, false);
    EXPECT_EQ(log, "a;a left;c left;b;d;");
    log.clear();
    source.set(2, false);
    EXPECT_EQ(log, "b;d;");
}

TEST(StreamSource, a_listener_destroyed_by_a_notice_is_not_told) {
    std::string log;
    acting_listener first("first", &log), last("last", &log);
    observable<int> source;
    source.subscribe(&first);
    int destroyed_calls = 0;
    auto doomed = std::make_unique<observer>([&] { ++destroyed_calls; });
    doomed->observe(&source);
    source.subscribe(&last);
    // The order is first, doomed, last. The observer is destroyed before its turn and leaves the
    // source in the middle of the notice, so its callback never runs and last is still told.
    first.action = [&] { doomed.reset(); };
    source.set(1, false);
    EXPECT_EQ(destroyed_calls, 0);
    EXPECT_EQ(log, "first;last;");
    EXPECT_EQ(source.listeners().items().size(), 2u);
}

TEST(StreamSource, a_listener_joining_during_a_notice_hears_the_next_one) {
    std::string log;
    acting_listener first("first", &log), late("late", &log);
    observable<int> source;
    source.subscribe(&first);
    // The running notice does not reach late. The second set runs this action again, and the
    // repeated subscribe adds nothing.
    first.action = [&] { source.subscribe(&late); };
    source.set(1, false);
    EXPECT_EQ(log, "first;");
    log.clear();
    source.set(2, false);
    EXPECT_EQ(log, "first;late;");
}

TEST(StreamSource, a_nested_notice_tells_a_listener_that_joined_before_it) {
    std::string log;
    acting_listener first("first", &log), late("late", &log);
    observable<int> source;
    source.subscribe(&first);
    bool nested = false;
    first.action = [&] {
        // The inner notice calls this action again, and the guard makes that second run do
        // nothing.
        if (nested) return;
        nested = true;
        source.subscribe(&late);
        // Tells first and late before it returns. The outer notice then goes on without late,
        // which joined after it had begun, so late stands in the log once.
        source.set(2, false);  // the next notice, inside the first
    };
    source.set(1, false);
    EXPECT_EQ(log, "first;first;late;");
}

TEST(StreamSource, subscribing_twice_or_leaving_unsubscribed_changes_nothing) {
    std::string log;
    acting_listener a("a", &log), stranger("stranger", &log);
    observable<int> source;
    source.subscribe(&a);
    source.subscribe(&a);
    source.unsubscribe(&stranger);
    source.set(1, false);
    EXPECT_EQ(log, "a;");
    EXPECT_EQ(source.listeners().items().size(), 1u);
}

TEST(StreamSource, a_notice_without_listeners_does_nothing) {
    observable<int> source;
    // The set is forced, so a notice is due even though nobody listens, and the value must still
    // be stored.
    source.set(1, true);
    EXPECT_EQ(source.current(), 1);
    EXPECT_TRUE(source.listeners().items().empty());
}

}  // namespace
