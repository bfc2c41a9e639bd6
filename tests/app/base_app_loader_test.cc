/*
 * Exercises the loader from construction to destruction over small resource loaders that live in
 * the test. Constructing it registers the URL protocols, and destroying it withdraws them.
 * load_global_settings then copies preferences into the I/O scheduler, the window factory and
 * settings shared by the whole process. Because such settings outlive a loader, tests that change
 * them put them back where later tests depend on it. The text services are created and started in
 * separate steps, and they react to reload notifications only between the start and the loader's
 * end.
 */
#include "app/base_app_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/init_core.h"
#include "core/named_notifications.h"
#include "core/read_file.h"
#include "core/resource_loader.h"
#include "core/settings.h"
#include "core/settings_loader.h"
#include "core/string_buffer.h"
#include "core/tempfile.h"
#include "core/thread.h"
#include "core/url_protocol.h"
#include "platform/global_settings.h"
#include "render/interface_settings.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/source/hexadecimal_encoding.h"
#include "tests/core/run_main_queue.h"
#include "tests/support/empty_resource_loader.h"
#include "tests/tandril/text/services/services_test_loader.h"

namespace {

// Holds one resource, "Packages/A/a.txt"; records the paths asked for.
class one_resource_loader final : public test_support::empty_resource_loader {
public:
    bool read_resource(substring path, string_buffer* out, unsigned long, read_file_error* error) override {
        // Recorded before the path is compared, so failed reads are in the list as well.
        asked.push_back(path.str());
        if (path == substring("Packages/A/a.txt")) {
            *out = substring("resource bytes");
            return true;
        }
        if (error) *error = read_file_error::not_found;
        return false;
    }
    // Answers at once on the calling thread, with null bytes for every path, including the one it
    // holds. The worker call comes before the requester call, and then the callback is deleted, so
    // it must have been allocated with new.
    void read_resource_async(substring path, read_file_callback* callback, unsigned long) override {
        asked.push_back("async " + path.str());
        callback->on_worker(path, nullptr, 0);
        callback->on_requester(path, nullptr, 0);
        delete callback;
    }

    std::vector<std::string> asked;
};

class ignoring_callback final : public read_file_callback {
public:
    void on_worker(substring, char const*, size_t) override {}
    void on_requester(substring, char const*, size_t) override {}
};

TEST(base_app_loader_threads, registers_the_protocols_for_its_lifetime) {
    // Declared outside the block because the loader keeps using it until it is destroyed.
    one_resource_loader resources;
    {
        base_app_loader loader(&resources);
        for (char const* scheme : {"file://", "http://", "https://", "res://"}) {
            // The scheme alone selects the protocol; what follows it need not exist, since nothing
            // is read here.
            url_protocol* protocol = find_url_protocol(std::string(scheme) + "x/y");
            ASSERT_NE(protocol, nullptr) << scheme;
            EXPECT_STREQ(protocol->scheme(), scheme);
        }
        // A scheme nobody registered gives null, the same answer expected for all four once the
        // loader is gone.
        EXPECT_EQ(find_url_protocol("ftp://x/y"), nullptr);
    }
    for (char const* url : {"file:///x", "http://x/", "https://x/", "res://x"})
        EXPECT_EQ(find_url_protocol(url), nullptr) << url;
}

TEST(base_app_loader_threads, res_urls_read_the_resource_path_through_the_catalogue) {
    one_resource_loader resources;
    base_app_loader loader(&resources);
    string_buffer out;
    ASSERT_TRUE(read_url("res://Packages/A/a.txt", &out, 100, nullptr));
    EXPECT_EQ(out.str(), "resource bytes");
    // Starts as a different error, so not_found below can only have been set by the read.
    read_file_error error = read_file_error::io_error;
    EXPECT_FALSE(read_url("res://Packages/A/b.txt", &out, 100, &error));
    EXPECT_EQ(error, read_file_error::not_found);
    read_url_async("res://Packages/B/c.txt", new ignoring_callback, 100);
    EXPECT_EQ(resources.asked,
              (std::vector<std::string>{"Packages/A/a.txt", "Packages/A/b.txt", "async Packages/B/c.txt"}));
}

TEST(base_app_loader_threads, file_urls_read_like_read_file_now_and_on_the_main_thread) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    ASSERT_TRUE(dir);
    std::string const path = std::string(dir->path()) + "/notes.txt";
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before the first read.
    std::ofstream(path, std::ios::binary) << "some notes\n\x01\x02";
    std::string expected;
    // The expected text comes from read_file itself, control bytes included, so the test demands
    // the same result as that function whatever it does with such bytes.
    ASSERT_TRUE(read_file(path.c_str(), &expected, 1 << 20, nullptr));

    one_resource_loader resources;
    base_app_loader loader(&resources);
    string_buffer out;
    ASSERT_TRUE(read_url("file://" + path, &out, 1 << 20, nullptr));
    EXPECT_EQ(out.str(), expected);

    struct main_thread_read final : read_file_callback {
        void on_worker(substring, char const*, size_t) override {}
        void on_requester(substring, char const* bytes, size_t size) override {
            // A failed read passes null and leaves the optional empty, which stays distinct from a
            // file that was read and had no content.
            if (bytes) data->emplace(bytes, size);
            *thread = current_thread_id();
        }
        std::optional<std::string>* data;
        int* thread;
    };
    std::optional<std::string> data;
    // Zero stands for "not answered yet"; the loop below stops when the callback stores its
    // thread's number here.
    int thread = 0;
    // The callback is handed over to the read. Its results go through pointers to local variables,
    // so the test never needs to touch the callback object afterwards.
    auto* callback = new main_thread_read;
    callback->data = &data;
    callback->thread = &thread;
    read_url_async("file://" + path, callback, 1 << 20);
    // The answer is delivered through the main queue, so this thread has to keep running that
    // queue while it waits. The limit of 20 seconds turns a lost answer into a failure instead of
    // a hang.
    int64_t const give_up = time_now_milliseconds() + 20000;
    while (thread == 0 && time_now_milliseconds() < give_up) {
        run_main_queue();
        if (thread == 0) sleep_in_ms(1);
    }
    ASSERT_NE(thread, 0) << "the read never reached the main thread";
    // An empty optional never equals a string, so a failed read fails here too.
    EXPECT_EQ(data, expected);
    EXPECT_EQ(thread, current_thread_id());
}

TEST(base_app_loader_threads, io_workers_only_ever_raise_the_worker_count) {
    one_resource_loader resources;
    base_app_loader loader(&resources);
    io_scheduler* io = loader.file_system()->scheduler();
    EXPECT_EQ(io->worker_count(), 2);
    struct step {
        value setting;
        int expected;
    };
    // One loader serves all the steps, so each builds on the last. From 2 workers, a setting of 1
    // changes nothing, 5 raises the count, and 3 leaves it at 5. The string "8" is not converted,
    // the negative number is ignored, and 6 raises it again.
    step const steps[] = {
        {value::make_int(1), 2}, {value::make_int(5), 5},   {value::make_int(3), 5},
        {value("8"), 5},         {value::make_int(-4), 5}, {value::make_int(6), 6},
    };
    for (step const& s : steps) {
        // A fresh object for each step, so no key from an earlier step is still set.
        settings preferences;
        preferences.set("io_workers", value(s.setting));
        loader.load_global_settings(preferences);
        EXPECT_EQ(io->worker_count(), s.expected);
    }
}

TEST(base_app_loader_threads, copies_enable_hexadecimal_encoding_for_the_file_loader) {
    one_resource_loader resources;
    base_app_loader loader(&resources);
    // The flag belongs to the process, not to this loader, so its value is remembered and restored
    // at the end.
    bool const initial = hexadecimal_encoding_enabled();
    struct step {
        std::optional<value> setting;
        bool expected;
    };
    // Only a real boolean changes the flag. After false, both an absent setting and the integer 1
    // leave it false; after true, the string "false" leaves it true.
    step const steps[] = {
        {value::make_bool(false), false}, {std::nullopt, false},          {value::make_int(1), false},
        {value::make_bool(true), true},   {value("false"), true},         {value::make_bool(false), false},
    };
    for (step const& s : steps) {
        settings preferences;
        if (s.setting) preferences.set("enable_hexadecimal_encoding", value(*s.setting));
        loader.load_global_settings(preferences);
        EXPECT_EQ(hexadecimal_encoding_enabled(), s.expected);
    }
    // The function returns a reference to the flag itself, so assigning to the call changes it.
    hexadecimal_encoding_enabled() = initial;
}

TEST(base_app_loader_threads, hands_the_desktop_settings_over_and_defaults_the_absent_or_mistyped) {
    one_resource_loader resources;
    base_app_loader loader(&resources);
    struct handed_over {
        bool reveal_menu, key_translation;
        int bypass;
        double scroll_speed;
        bool smooth_scroll, animation, tree_animation;
    };
    struct step {
        std::vector<std::pair<char const*, value>> given;
        handed_over expected;
    };
    // The second step moves every value away from its default, so the third proves that mistyped
    // values bring the defaults back instead of keeping what was there. An integer is accepted for
    // the scroll speed, 3 becoming 3.0, and a compositor value of 0 is kept as given, not treated
    // as absent.
    step const steps[] = {
        {{}, {true, true, 2, 1.0, true, true, true}},
        {{{"reveal_menu", value::make_bool(false)},
          {"gtk_enable_key_translation", value::make_bool(false)},
          {"x11_wm_bypass_compositor", value::make_int(-1)},
          {"scroll_speed", value::make_double(2.5)},
          {"smooth_scroll", value::make_bool(false)},
          {"animation_enabled", value::make_bool(false)},
          {"tree_animation_enabled", value::make_bool(false)}},
         {false, false, -1, 2.5, false, false, false}},
        // Values of another kind count as absent.
        {{{"reveal_menu", value("false")},
          {"x11_wm_bypass_compositor", value("1")},
          {"scroll_speed", value::make_bool(true)},
          {"smooth_scroll", value::make_int(0)}},
         {true, true, 2, 1.0, true, true, true}},
        {{{"scroll_speed", value::make_int(3)}, {"x11_wm_bypass_compositor", value::make_int(0)}},
         {true, true, 0, 3.0, true, true, true}},
    };
    for (step const& s : steps) {
        settings preferences;
        for (auto const& [key, v] : s.given) preferences.set(key, value(v));
        loader.load_global_settings(preferences);
        interface_settings const& toolkit = ui_settings();
        // Filled by position, so the order here must match the fields of handed_over.
        handed_over const got{px_reveal_menu(),        px_key_translation(),    px_compositor_bypass(),
                              toolkit.scroll_speed,    toolkit.smooth_scroll,   toolkit.animation_enabled,
                              toolkit.tree_animation_enabled};
        EXPECT_EQ(got.reveal_menu, s.expected.reveal_menu);
        EXPECT_EQ(got.key_translation, s.expected.key_translation);
        EXPECT_EQ(got.bypass, s.expected.bypass);
        EXPECT_EQ(got.scroll_speed, s.expected.scroll_speed);
        EXPECT_EQ(got.smooth_scroll, s.expected.smooth_scroll);
        EXPECT_EQ(got.animation, s.expected.animation);
        EXPECT_EQ(got.tree_animation, s.expected.tree_animation);
    }
}

TEST(base_app_loader_threads, client_side_decorations_and_the_debug_log_change_only_when_set) {
    one_resource_loader resources;
    base_app_loader loader(&resources);
    // The default depends on the desktop, so it is read instead of assumed, and an empty settings
    // object must leave it as it is.
    bool const desktop_default = px_client_side_decorations();
    settings none;
    loader.load_global_settings(none);
    EXPECT_EQ(px_client_side_decorations(), desktop_default);
    EXPECT_FALSE(ui_settings().rendering_debug_log);
    // The opposite value comes first and the default second, so the change is visible and the
    // process ends up as it began. The value "none" for rendering_debug must not turn the log on.
    for (bool decorated : {!desktop_default, desktop_default}) {
        settings preferences;
        preferences.set("gtk_client_side_window_decorations", value::make_bool(decorated));
        preferences.set("rendering_debug", value("none"));
        loader.load_global_settings(preferences);
        EXPECT_EQ(px_client_side_decorations(), decorated);
        EXPECT_FALSE(ui_settings().rendering_debug_log);
    }
    settings logging;
    logging.set("rendering_debug", value("log"));
    loader.load_global_settings(logging);
    EXPECT_TRUE(ui_settings().rendering_debug_log);
    // The log switch is shared by the process, so it is turned off again for the tests that
    // follow.
    set_rendering_debug_log(false);
}

TEST(hexadecimal_encoding, is_enabled_until_a_setting_says_otherwise) {
    // The tests that change it put it back.
    EXPECT_TRUE(hexadecimal_encoding_enabled());
}

}  // namespace

TEST(base_app_loader_threads, asks_windows_for_opengl_only_when_hardware_acceleration_says_so) {
    one_resource_loader resources;
    base_app_loader loader(&resources);
    struct step {
        std::optional<value> setting;
        bool opengl;
    };
    // The flag follows each load instead of sticking: after "opengl" has set it, "none" or an
    // absent setting clears it. The comparison is exact, so "OpenGL" does not count, and neither
    // does the boolean true.
    step const steps[] = {
        {std::nullopt, false},      {value("opengl"), true},  {value("none"), false},
        {value("opengl"), true},    {std::nullopt, false},    {value("OpenGL"), false},
        {value::make_bool(true), false},
    };
    for (step const& s : steps) {
        settings preferences;
        if (s.setting) preferences.set("hardware_acceleration", value(*s.setting));
        loader.load_global_settings(preferences);
        // Only this one bit is tested; the factory's other flags may have any value.
        EXPECT_EQ((loader.window_factory()->extra_flags & px_window_opengl) != 0, s.opengl);
    }
}

TEST(base_app_loader_threads, owns_the_text_services_and_hands_them_file_settings_reloads) {
    init_core();
    register_plist_keys();
    services_test::loader resources;
    // Outside the block, so that both this and the preferences outlive the loader whose services
    // use them.
    settings_loader settings_files(&resources, nullptr);
    SP<settings> preferences = settings_files.load(TextServices::preferences_name);
    int changes = 0;
    // The address of the counter serves as the listener's key, and the same address removes it at
    // the end.
    preferences->add_on_change(&changes, [&changes] { ++changes; });
    {
        base_app_loader loader(&resources);
        EXPECT_EQ(loader.text_services(), nullptr);
        // Without text services nobody passes the notification on to the preferences, so the count
        // stays at zero.
        post_notification(SyntaxLoader::reload_notification, nullptr);
        EXPECT_EQ(changes, 0);

        loader.create_text_services(&settings_files, nullptr);
        ASSERT_NE(loader.text_services(), nullptr);
        EXPECT_NE(loader.text_services()->snippets, nullptr);
        EXPECT_EQ(loader.text_services()->window_factory, loader.window_factory());
        loader.start_text_services();
        // The same notification now leads to exactly one change, already counted when the post
        // returns.
        post_notification(SyntaxLoader::reload_notification, nullptr);
        EXPECT_EQ(changes, 1);
        // Runs what is waiting in the main queue while the loader and its services still exist.
        run_main_queue();
    }
    // With the loader destroyed its services no longer listen, so the count must not move.
    post_notification(SyntaxLoader::reload_notification, nullptr);
    EXPECT_EQ(changes, 1);
    // The listener refers to a local variable that is destroyed before the preferences are, so it
    // is removed first.
    preferences->clear_on_change(&changes);
}
