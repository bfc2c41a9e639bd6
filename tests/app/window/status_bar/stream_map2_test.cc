/*
 * Checks a source that combines a text with a true-or-false flag, the setting source that provides
 * such a flag, and how both are freed. Sources are made with new and end when their last
 * subscriber leaves. The map subscribes to its two inputs, so letting go of the map ends the whole
 * chain. Tests change an input, read current() and count notices, then change the setting again to
 * see that nothing is called.
 */
#include "app/window/status_bar/stream_map2.h"

#include <gtest/gtest.h>

#include <string>

#include "app/window/status_bar/setting_stream_source.h"
#include "core/settings.h"
#include "core/value.h"
#include "tests/support/json_values.h"
#include "ui/observe/observer.h"

namespace {

// A text that its subscribers own, saying when it goes.
class owned_text final : public ref_counted_stream_source<std::string> {
public:
    // The flag belongs to the test and has to outlive the source, whose destructor writes to it.
    explicit owned_text(bool* gone) : gone(gone) {}
    ~owned_text() override { *gone = true; }
    std::string current() const override { return text; }
    // The text is stored before the listeners run, since they read current() from inside their
    // callback.
    void set(std::string t) {
        text = std::move(t);
        notify_listeners();
    }

private:
    bool* gone;
    std::string text = "UTF-8";
};

struct setting_stream_test : ::testing::Test {
    void set(value v) {
        layer->set("show_encoding", std::move(v));
        layer->notify_changed();
    }
    SP<settings> layer{new settings()};
};

TEST_F(setting_stream_test, reads_the_setting_with_its_default_and_notifies_each_change) {
    struct row {
        value set;
        bool fallback, expected;
    } const rows[] = {
        {value(), true, true},
        {value(), false, false},
        {value::make_bool(false), true, false},
        {value::make_bool(true), false, true},
        {value("no"), true, true},  // another kind counts as unset
        {value::make_int(0), false, false},
    };
    for (row const& r : rows) {
        // No delete follows: the observer below becomes the owner in effect, and the pointer
        // dangles once that observer is gone.
        auto* source = new setting_stream_source<bool>(layer, "show_encoding", r.fallback);
        // Lives outside the inner block, so it can still be read after the observer has ended.
        int notices = 0;
        {
            observer watching([&notices] { ++notices; });
            watching.observe(source);
            set(r.set);
            EXPECT_EQ(source->current(), r.expected) << test_support::compact(r.set) << " " << r.fallback;
            // The first row reads the same before and after, and its change still brings one
            // notice.
            EXPECT_EQ(notices, 1);
        }
        // The last subscriber's leaving ended the source and its callback.
        set(value::make_bool(true));
        EXPECT_EQ(notices, 1);
    }
}

TEST_F(setting_stream_test, a_map_shows_its_text_only_while_the_flag_holds_and_its_last_subscriber_ends_the_chain) {
    bool text_gone = false;
    auto* text = new owned_text(&text_gone);
    auto* flag = new setting_stream_source<bool>(layer, "show_encoding", true);
    auto* map = new stream_map2(text, flag);
    // The map subscribes when it is built, before anyone observes the map itself.
    EXPECT_EQ(text->subscription_count(), 1);
    EXPECT_EQ(flag->subscription_count(), 1);

    std::string seen;
    int notices = 0;
    auto watching = std::make_unique<observer>([&] {
        ++notices;
        // Read from inside the notice, so the map has to give the new value by then and not after
        // the callback returns.
        seen = map->current();
    });
    watching->observe(map);
    EXPECT_EQ(map->current(), "UTF-8");

    set(value::make_bool(false));
    EXPECT_EQ(seen, "");
    text->set("UTF-16 LE");
    EXPECT_EQ(seen, "");  // told, still hidden
    set(value::make_bool(true));
    EXPECT_EQ(seen, "UTF-16 LE");
    text->set("Western (Windows 1252)");
    EXPECT_EQ(seen, "Western (Windows 1252)");
    // Two flag changes and two text changes. The text that changed while hidden counts as well,
    // although what is seen stayed empty.
    EXPECT_EQ(notices, 4);

    watching.reset();
    EXPECT_TRUE(text_gone);
    set(value::make_bool(false));  // no callback of the ended flag is left to run
    EXPECT_EQ(notices, 4);
}

TEST_F(setting_stream_test, a_map_whose_text_ends_first_reads_empty) {
    bool text_gone = false;
    auto* text = new owned_text(&text_gone);
    auto* flag = new setting_stream_source<bool>(layer, "show_encoding", true);
    auto* map = new stream_map2(text, flag);
    observer watching;
    watching.observe(map);
    // The flag is still alive and true, so an empty result can come just from the missing text.
    // The map must drop its pointer here or current() would read freed memory.
    delete text;  // a source that ends although subscribed tells its subscribers
    EXPECT_TRUE(text_gone);
    EXPECT_EQ(map->current(), "");
}

}  // namespace
