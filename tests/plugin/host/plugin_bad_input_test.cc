// What a broken package or a misbehaving runner hands the editor is refused
// with its answer and named once in the log: hostile module file names are
// never sent to a runner (nor forge log lines), a version file that cannot
// be read keeps its package's modules out, ten thousand plug-in commands
// are all reachable and each let go once, and a flood of malformed requests
// gets one refusal and one empty reply each while good requests go on
// being served.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/main_thread_queue.h"
#include "plugin/host/plugin_module_loader.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/python_version.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/fake_runners.h"
#include "tests/plugin/host/memory_packages.h"
#include "tests/plugin/host/wire_request.h"
#include "tests/support/log_lines.h"

namespace {

using host_testing::fake_runners;
using host_testing::serve_request;
using texts = std::vector<std::string>;

// Package N holds one good module beside files no runner could import;
// package U has a version file that is listed but cannot be read.
struct hostile_packages : host_testing::memory_packages {
    hostile_packages() {
        files["Packages/N/.python-version"] = "3.14";
        files["Packages/N/good.py"] = "";
        for (std::string const& name : hostile_names()) files["Packages/N/" + name] = "";
        files["Packages/U/.python-version"] = "";
        files["Packages/U/u.py"] = "";
    }
    // The file names, each with how the log shows it.
    static std::vector<std::pair<std::string, std::string>> hostile() {
        return {
            {"bad-name.py", "bad-name.py"},
            {"with space.py", "with space.py"},
            {"2fast.py", "2fast.py"},
            {"caf\xc3\xa9.py", "caf\\xc3\\xa9.py"},
            {std::string("nul\0x.py", 8), "nul\\x00x.py"},
            {"evil\nplugins loaded.py", "evil\\nplugins loaded.py"},
        };
    }
    static std::vector<std::string> hostile_names() {
        std::vector<std::string> names;
        for (auto const& [name, shown] : hostile()) names.push_back(name);
        return names;
    }
    void read_resource_async(substring path, read_file_callback* callback, unsigned long max_size) override {
        if (substring(path) == substring("Packages/U/.python-version"))
            return empty_resource_loader::read_resource_async(path, callback, max_size);
        memory_packages::read_resource_async(path, callback, max_size);
    }
};

class plugin_bad_input_threads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(runners.created) << runners.error; }
    fake_runners runners;
};

TEST_F(plugin_bad_input_threads, hostile_module_files_are_named_once_and_never_sent) {
    test_support::log_lines log;
    hostile_packages packages;
    plugin_module_loader loader(&packages, nullptr);
    runner_host().client = &loader;
    loader.set_default_versions(python_3_3, python_3_14);
    loader.read_python_version_files({});
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return loader.initial_versions_read(); }));
    api_plugin_runner_ready(1);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] {
        texts const got = runners.texts(1);
        return std::find(got.begin(), got.end(), "3") != got.end();
    }));

    texts loads;
    for (std::string const& text : runners.texts(1))
        if (text.rfind("40 ", 0) == 0) loads.push_back(text);
    EXPECT_EQ(loads, texts{"40 N.good"});
    for (auto const& [name, shown] : hostile_packages::hostile()) {
        EXPECT_EQ(log.containing("ignoring plugin Packages/N/" + shown + ": not a module name").size(), 1u)
            << shown;
    }
    EXPECT_FALSE(log.has("plugins loaded")) << "a file name forged a log line";
    for (std::string const& line : log.containing("ignoring plugin"))
        EXPECT_EQ(line.find_first_of(std::string("\n\0", 2)), std::string::npos) << line;

    EXPECT_EQ(log.containing("ignoring plugins in package U, version file Packages/U/.python-version is empty or "
                             "could not be read")
                  .size(),
              1u);
    EXPECT_EQ(loader.package_python_version("U"), python_invalid);
    EXPECT_FALSE(loader.is_module_loaded("U.u"));
    runner_host().client = nullptr;
}

TEST_F(plugin_bad_input_threads, ten_thousand_commands_are_all_found_and_each_let_go_once) {
    host_testing::memory_packages packages;
    plugin_module_loader loader(&packages, nullptr);
    runner_host().client = &loader;
    constexpr plugin_api::object_id first_object = 1000;
    constexpr size_t count = 10000;
    std::vector<std::pair<plugin_api::object_id, std::string>> commands;
    for (size_t i = 0; i < count; ++i) commands.emplace_back(first_object + i, "flood_" + std::to_string(i));
    // 280 notify_application_commands, void.
    serve_request(1, 280, 0, commands);
    for (size_t i : {size_t(0), size_t(1), count / 2, count - 1}) {
        command* found = loader.find_application_command(substring(commands[i].second));
        ASSERT_NE(found, nullptr) << commands[i].second;
        EXPECT_EQ(std::string(found->name()), commands[i].second);
    }
    EXPECT_EQ(loader.find_application_command(substring("flood_" + std::to_string(count))), nullptr);

    // A new list lets every old command go: one event 47 each.
    serve_request(1, 280, 0, std::vector<std::pair<plugin_api::object_id, std::string>>{{1, "kept"}});
    EXPECT_NE(loader.find_application_command(substring("kept")), nullptr);
    EXPECT_EQ(loader.find_application_command(substring("flood_0")), nullptr);
    std::multiset<std::string> released;
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] {
        released.clear();
        for (host_testing::noted_event const& e : runners.events(1))
            if (e.id == 47) released.insert(e.argument);
        return released.size() >= count;
    }));
    EXPECT_EQ(released.size(), count);
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(released.count(std::to_string(first_object + i)), 1u) << i;
    runner_host().client = nullptr;
}

TEST_F(plugin_bad_input_threads, a_flood_of_malformed_requests_is_refused_one_by_one) {
    test_support::log_lines log;
    constexpr uint32_t flood = 2000;
    for (uint32_t reply = 1; reply <= flood; ++reply) {
        // 111 view_selection_size without its view id; an unknown id; an
        // empty message.
        serve_request(1, 111, reply);
        serve_request(1, 282, reply);
        dispatch_host_request(1, string_buffer());
    }
    // A good request after the flood is still served: 111 of a view never
    // registered answers i32 0.
    serve_request(1, 111, flood + 1, uint32_t(5));
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return runners.events(1).size() >= flood + 1; }));
    std::vector<host_testing::noted_event> const got = runners.events(1);
    ASSERT_EQ(got.size(), size_t(flood + 1));
    for (uint32_t reply = 1; reply <= flood + 1; ++reply) {
        host_testing::noted_event const& e = got[reply - 1];
        EXPECT_EQ(e.id, 0u);
        ASSERT_EQ(e.argument, std::to_string(reply) + " 4") << "one empty i32 reply per request, in order";
        EXPECT_EQ(e.result, std::string(4, '\0'));
    }
    EXPECT_EQ(log.containing("refused a malformed call (message 111) from peer 1").size(), size_t(flood));
}

}  // namespace
