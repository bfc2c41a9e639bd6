#include "app/base_app_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/read_file.h"
#include "core/resource_loader.h"
#include "core/settings.h"
#include "core/string_buffer.h"
#include "core/tempfile.h"
#include "core/thread.h"
#include "core/url_protocol.h"
#include "tandril/text/token/source/hexadecimal_encoding.h"
#include "tests/core/run_main_queue.h"

namespace {

// Holds one resource, "Packages/A/a.txt"; records the paths asked for.
class one_resource_loader final : public resource_loader {
public:
    bool read_resource(substring path, string_buffer* out, unsigned long, read_file_error* error) override {
        asked.push_back(path.str());
        if (path == substring("Packages/A/a.txt")) {
            *out = substring("resource bytes");
            return true;
        }
        if (error) *error = read_file_error::not_found;
        return false;
    }
    void read_resource_async(substring path, read_file_callback* callback, unsigned long) override {
        asked.push_back("async " + path.str());
        callback->on_worker(path, nullptr, 0);
        callback->on_requester(path, nullptr, 0);
        delete callback;
    }
    bool stat_resource(substring, file_info*, string_buffer*) override { return false; }
    bool stat_resource_dir(substring, file_info*, string_buffer*) override { return false; }
    bool resource_exists(substring, resource_volume const*) override { return false; }
    bool write_resource(substring, substring, unsigned int) override { return false; }
    bool make_dir(substring, bool) override { return false; }
    bool resolve_path(substring, string_buffer*) override { return false; }
    void find_resources(substring, std::vector<file_info>*, memory_arena*) override {}
    void find_resource_variants(substring, bool, std::vector<file_info>*, memory_arena*) override {}
    void add_listener(void*, resource_change_listener* listener) override { delete listener; }
    void remove_listener(resource_change_listener*) override {}
    void remove_listeners(void*) override {}

    std::vector<std::string> asked;
};

class ignoring_callback final : public read_file_callback {
public:
    void on_worker(substring, char const*, size_t) override {}
    void on_requester(substring, char const*, size_t) override {}
};

TEST(base_app_loader_threads, registers_the_protocols_for_its_lifetime) {
    one_resource_loader resources;
    {
        base_app_loader loader(&resources);
        for (char const* scheme : {"file://", "http://", "https://", "res://"}) {
            url_protocol* protocol = find_url_protocol(std::string(scheme) + "x/y");
            ASSERT_NE(protocol, nullptr) << scheme;
            EXPECT_STREQ(protocol->scheme(), scheme);
        }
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
    std::ofstream(path, std::ios::binary) << "some notes\n\x01\x02";
    std::string expected;
    ASSERT_TRUE(read_file(path.c_str(), &expected, 1 << 20, nullptr));

    one_resource_loader resources;
    base_app_loader loader(&resources);
    string_buffer out;
    ASSERT_TRUE(read_url("file://" + path, &out, 1 << 20, nullptr));
    EXPECT_EQ(out.str(), expected);

    struct main_thread_read final : read_file_callback {
        void on_worker(substring, char const*, size_t) override {}
        void on_requester(substring, char const* bytes, size_t size) override {
            if (bytes) data->emplace(bytes, size);
            *thread = current_thread_id();
        }
        std::optional<std::string>* data;
        int* thread;
    };
    std::optional<std::string> data;
    int thread = 0;
    auto* callback = new main_thread_read;
    callback->data = &data;
    callback->thread = &thread;
    read_url_async("file://" + path, callback, 1 << 20);
    int64_t const give_up = time_now_milliseconds() + 20000;
    while (thread == 0 && time_now_milliseconds() < give_up) {
        run_main_queue();
        if (thread == 0) sleep_in_ms(1);
    }
    ASSERT_NE(thread, 0) << "the read never reached the main thread";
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
    step const steps[] = {
        {value::make_int(1), 2}, {value::make_int(5), 5},   {value::make_int(3), 5},
        {value("8"), 5},         {value::make_int(-4), 5}, {value::make_int(6), 6},
    };
    for (step const& s : steps) {
        settings preferences;
        preferences.set("io_workers", value(s.setting));
        loader.load_global_settings(preferences);
        EXPECT_EQ(io->worker_count(), s.expected);
    }
}

TEST(base_app_loader_threads, copies_enable_hexadecimal_encoding_for_the_file_loader) {
    one_resource_loader resources;
    base_app_loader loader(&resources);
    bool const initial = hexadecimal_encoding_enabled();
    struct step {
        std::optional<value> setting;
        bool expected;
    };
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
    hexadecimal_encoding_enabled() = initial;
}

TEST(hexadecimal_encoding, is_enabled_until_a_setting_says_otherwise) {
    // The tests that change it put it back.
    EXPECT_TRUE(hexadecimal_encoding_enabled());
}

}  // namespace
