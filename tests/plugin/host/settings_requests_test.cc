// Plug-ins read, write, erase and watch settings objects by id: values of
// every kind come back as they went, a listener hears each real change once
// and not a write of the same value, clearing a key lets its callbacks go,
// and a view's erase reaches its buffer's layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/settings_loader.h"
#include "plugin/host/plugin_host_services.h"
#include "plugin/host/plugin_settings_registry.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/plugin/host/registered_view_rig.h"
#include "tests/plugin/host/runner_answers.h"
#include "tests/support/empty_resource_loader.h"

namespace {

using host_testing::registered_view_rig;
using host_testing::runner_answers;
using host_testing::serve_request;

// The fixture registers one settings object and sends the numbered requests through `ask`. Tests
// also touch `layer` directly, to prepare what a request should find or to give it a parent.
class settings_requests_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        // events() reads what reached runner 1, so that is the runner marked as online.
        plugin_runner(1).online = 1;
        id = plugin_settings().register_settings(layer, 0);
    }
    // The events runner 1 got apart from replies, as "id argument".
    std::vector<std::string> events() {
        std::vector<std::string> result;
        // Replies carry id 0 and are dropped. What stays reads like "64 21": event 64 with the
        // argument 21.
        for (auto const& e : ask.runners.events(1))
            if (e.id != 0) result.push_back(std::to_string(e.id) + " " + e.argument);
        return result;
    }
    // Sync: a request with an answer is served after every earlier one.
    void settle() { ask.answer<56>(id, std::string("-")); }

    runner_answers ask;
    SP<settings> layer{new settings};
    uint32_t id = 0;
};

TEST_F(settings_requests_threads, values_of_every_kind_come_back_as_they_were_set) {
    // The string mixes a character of two UTF-8 bytes with one of four, and the map holds an array
    // again, so both encoding and nesting are put to the test.
    value_array nested;
    nested.push_back(value(std::string("é𝄞")));
    nested.push_back(value(value_map{{"deep", value(value_array{value::make_bool(false)})}}));
    // The integer limits would not survive a detour through a double: the largest int64 would
    // round up to 2^63. The long string checks that size alone does not cut a value short.
    std::vector<value> const values = {
        value(),
        value::make_bool(true),
        value::make_int(std::numeric_limits<int64_t>::min()),
        value::make_int(std::numeric_limits<int64_t>::max()),
        value::make_double(-0.125),
        value::make_double(1e308),
        value(std::string()),
        value(std::string(100000, 'x')),
        value(std::move(nested)),
        value(value_map()),
    };
    // The same key is written each time, so each value after the first also replaces one that was
    // there before.
    for (value const& v : values) {
        ask.answer<57>(id, std::string("key"), v);
        EXPECT_EQ(ask.answer<54>(id, std::string("key")), v);
        // The first value is null, and request 54 answers null for a missing key too. Only this
        // request tells a stored null from nothing stored.
        EXPECT_TRUE(ask.answer<56>(id, std::string("key")));
    }
    // Request 55 brings its own fallback, here 7, and gets it back for a missing key; request 54
    // has none and answers null.
    EXPECT_EQ(ask.answer<55>(id, std::string("missing"), value::make_int(7)), value::make_int(7));
    EXPECT_EQ(ask.answer<54>(id, std::string("missing")), value());
    // An empty key is never stored.
    ask.answer<57>(id, std::string(), value::make_int(1));
    EXPECT_FALSE(ask.answer<56>(id, std::string()));
}

TEST_F(settings_requests_threads, a_listener_hears_each_change_and_lets_go_when_cleared) {
    // Callbacks 21 and 22 share the key "watch" and 23 stands under "other", so clearing "watch"
    // must drop two of them and leave the third listening.
    ask.answer<59>(id, std::string("watch"), plugin_api::object_id(21));
    ask.answer<59>(id, std::string("watch"), plugin_api::object_id(22));
    ask.answer<59>(id, std::string("other"), plugin_api::object_id(23));
    ask.answer<57>(id, std::string("tab_size"), value::make_int(4));
    ask.answer<57>(id, std::string("tab_size"), value::make_int(4));  // no change: nobody hears
    ask.answer<58>(id, std::string("absent"));                       // nothing erased
    ask.answer<58>(id, std::string("tab_size"));
    ask.answer<60>(id, std::string("watch"));
    // This write comes after the clearing, so only callback 23 may hear it.
    ask.answer<57>(id, std::string("tab_size"), value::make_int(2));
    settle();
    // Three lines for the set and three for the erase come first, so the two "47" lines sit at
    // indexes 6 and 7. The size check keeps `begin() + 8` inside the vector when events are
    // missing.
    std::vector<std::string> got = events();
    // The cleared callbacks go in no promised order.
    if (got.size() > 7) std::sort(got.begin() + 6, got.begin() + 8);
    EXPECT_EQ(got, (std::vector<std::string>{
                       "64 21", "64 22", "64 23",  // set
                       "64 21", "64 22", "64 23",  // erase
                       "47 21", "47 22",           // cleared
                       "64 23",
                   }));
    EXPECT_EQ(ask.answer<54>(id, std::string("tab_size")), value::make_int(2));
}

TEST_F(settings_requests_threads, the_dictionary_holds_what_the_parents_give_too) {
    SP<settings> parent(new settings);
    parent->set("from_parent", value::make_int(1));
    parent->set("both", value::make_int(1));
    layer->add_parent(parent);
    layer->set("both", value::make_int(2));
    // "both" is 1 in the parent and 2 in the layer, and the layer's own value wins; "from_parent"
    // comes through as it is.
    std::map<std::string, value> const dict = ask.answer<61>(id);
    EXPECT_EQ(dict, (std::map<std::string, value>{{"both", value::make_int(2)}, {"from_parent", value::make_int(1)}}));
    // The key was never set on the layer itself, so request 56 has to look at the parents as well.
    EXPECT_TRUE(ask.answer<56>(id, std::string("from_parent")));
}

TEST_F(settings_requests_threads, erasing_from_a_view_also_erases_from_its_buffer) {
    registered_view_rig rig(U"text");
    uint32_t const view_settings = ask.answer<186>(rig.id);
    ASSERT_NE(view_settings, 0u);
    // Asking again must give the same id, not register the view's settings a second time.
    EXPECT_EQ(ask.answer<186>(rig.id), view_settings);
    rig.view->get_settings()->set("tab_size", value::make_int(3));
    rig.buffer->get_settings()->set("tab_size", value::make_int(5));
    // The view's 3 hides the buffer's 5 while both are set.
    EXPECT_EQ(ask.answer<54>(view_settings, std::string("tab_size")), value::make_int(3));
    ask.answer<58>(view_settings, std::string("tab_size"));
    // Each layer is looked at by itself, so a value left behind in either one shows.
    EXPECT_EQ(rig.view->get_settings()->get_own("tab_size"), nullptr);
    EXPECT_EQ(rig.buffer->get_settings()->get_own("tab_size"), nullptr);
}

// Packages without files; the settings loader stays its own listener.
class no_packages final : public test_support::empty_resource_loader {
public:
    void add_listener(void*, resource_change_listener*) override {}
};

TEST_F(settings_requests_threads, the_global_settings_files_are_the_preferences) {
    no_packages packages;
    settings_loader loader(&packages, nullptr);
    // The services keep a plain pointer to a loader that lives on this test's stack.
    plugin_services().settings = &loader;
    uint32_t const preferences = ask.answer<52>(std::string("Preferences.corvane-settings"));
    // Zero is ruled out because three failed lookups would also agree with each other below.
    EXPECT_NE(preferences, 0u);
    EXPECT_EQ(ask.answer<52>(std::string("Global.corvane-settings")), preferences);
    EXPECT_EQ(ask.answer<52>(std::string("Base File.corvane-settings")), preferences);
    EXPECT_NE(ask.answer<52>(std::string("Other.corvane-settings")), preferences);
    // The pointer must go before the loader does at the end of the scope. The checks above are
    // EXPECTs, so a failed one still gets here.
    plugin_services().settings = nullptr;
}

}  // namespace
