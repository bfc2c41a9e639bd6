/*
 * Drives the module loader with packages held in memory and fake runners that record the messages
 * sent to them. A test has the version files read, reports runners as ready and compares the
 * messages: 43 with the list of zipped packages, 40 for each module to load, then 3. Later changes
 * to the packages give 41 for a reload, 42 for an unload and 44 for the refresh of the commands.
 * The loader does its work through the main work queue, so the tests run that queue until enough
 * messages have come. Runner 0 is Python 3.3 and runner 1 is Python 3.14.
 */
#include "plugin/host/plugin_module_loader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/clock.h"
#include "core/main_thread_queue.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/python_version.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/fake_runners.h"
#include "tests/plugin/host/memory_packages.h"
#include "tests/support/log_lines.h"

namespace {

using host_testing::fake_runners;
using host_testing::memory_packages;

using texts = std::vector<std::string>;

std::string const zip_folder = "/installed/";

// One package per version text, each with one module and a zipped copy;
// N has no version file.
struct versioned_packages : memory_packages {
    // A belongs to the 3.3 runner and B, C and D to the 3.14 one; B's text ends in a newline to
    // show that this does no harm. G's text names no version, so its module must load nowhere.
    versioned_packages() {
        for (auto const& [package, version] : std::map<std::string, std::string>{
                 {"A", "3.3"}, {"B", "3.8\n"}, {"C", "3.13"}, {"D", "3.14"}, {"G", "garbage"}}) {
            files["Packages/" + package + "/.python-version"] = version;
        }
        // Each module is named like its package, so A gives the module A.A.
        for (char const* package : {"A", "B", "C", "D", "G", "N"})
            files["Packages/" + std::string(package) + "/" + package + ".py"] = "";
        // A file in a subfolder and one with the syntax_test_ prefix are not plug-in modules, so
        // neither may show up among the loads.
        files["Packages/N/sub/deeper.py"] = "";
        files["Packages/N/syntax_test_n.py"] = "";
        // Not a name the runner could import.
        files["Packages/N/bad-name.py"] = "";
    }
    // C and D have no zip here, so they appear among the loaded modules but not in a 43 list.
    // Default is the reverse, a zip without any module files.
    static std::vector<std::string> zips() {
        std::vector<std::string> all;
        for (char const* package : {"A", "B", "Default", "G", "N"})
            all.push_back(zip_folder + package + ".corvane-package");
        return all;
    }
};

// Each test makes its loader as a local variable, so the loader goes before the runners and
// packages that it works with.
class plugin_module_loader_threads : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // runners.
    void SetUp() override { ASSERT_TRUE(runners.created) << runners.error; }

    // Both runners report ready and take their modules, as after start-up.
    void bring_up(plugin_module_loader& loader) {
        // The ready reports below carry only a runner index; the loader has to be the host's
        // client before they are made.
        runner_host().client = &loader;
        // The first default serves packages without a version file, which puts N in the 3.3
        // runner. The second is the version of the User package.
        loader.set_default_versions(python_3_3, python_3_14);
        loader.read_python_version_files(versioned_packages::zips());
        // The versions decide which runner gets which package, so the reading is finished before
        // either runner reports ready.
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return loader.initial_versions_read(); }));
        api_plugin_runner_ready(0);
        api_plugin_runner_ready(1);
        // Runner 0 gets four messages (the list, A.A, N.N and 3) and runner 1 five (the list, B.B,
        // C.C, D.D and 3). Waiting for all of them keeps start-up messages out of what a test
        // records after forget().
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&] {
            return runners.events(0).size() >= 4 && runners.events(1).size() >= 5;
        }));
    }

    // Runner 0 never reports ready here, so a test can put it in another state first and check
    // that it gets nothing.
    void bring_up_only_3_14(plugin_module_loader& loader) {
        runner_host().client = &loader;
        loader.set_default_versions(python_3_3, python_3_14);
        loader.read_python_version_files(versioned_packages::zips());
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return loader.initial_versions_read(); }));
        api_plugin_runner_ready(1);
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return runners.texts(1).size() >= 5; }));
    }

    fake_runners runners;
    versioned_packages packages;
};

TEST_F(plugin_module_loader_threads, each_package_loads_in_the_runner_its_version_file_names) {
    test_support::log_lines log;
    plugin_module_loader loader(&packages, nullptr);
    bring_up(loader);
    std::string const shared = zip_folder + "Default.corvane-package";
    // Default is importable in both runners; the others only in their own.
    EXPECT_EQ(runners.texts(0), (texts{"43 " + zip_folder + "A.corvane-package," + shared + "," + zip_folder +
                                           "N.corvane-package",
                                       "40 A.A", "40 N.N", "3"}));
    // C and D load although the list does not name them, as they have no zip. G is missing from
    // both runners' messages.
    EXPECT_EQ(runners.texts(1), (texts{"43 " + zip_folder + "B.corvane-package," + shared, "40 B.B", "40 C.C",
                                       "40 D.D", "3"}));
    EXPECT_EQ(plugin_runner_state_of(python_3_3), runner_ready);
    EXPECT_EQ(plugin_runner_state_of(python_3_14), runner_ready);
    EXPECT_EQ(log.containing("ignoring plugins in package G, version file Packages/G/.python-version contains an "
                             "invalid version: \"garbage\"")
                  .size(),
              1u);
    EXPECT_EQ(log.containing("ignoring plugin Packages/N/bad-name.py: not a module name").size(), 1u);
    EXPECT_EQ(loader.package_python_version("G"), python_invalid);
    EXPECT_FALSE(loader.is_module_loaded("G.G"));
    EXPECT_FALSE(loader.is_module_loaded("N.sub.deeper"));
}

TEST_F(plugin_module_loader_threads, a_changed_version_file_moves_the_modules_then_refreshes_the_commands) {
    plugin_module_loader loader(&packages, nullptr);
    bring_up(loader);
    // Start-up leaves both runners at runner_ready, so the test sets the online state by hand.
    for (uint64_t i = 0; i < plugin_runner_count; ++i) {
        plugin_runner(i).state = runner_online;
        plugin_runner(i).online = 1;
    }
    // Drops the start-up messages, so the exact comparisons below see only what the change caused.
    runners.forget();
    // Stamped here, not by the runners' threads: their stamps of the moves
    // may come late and shorten the measured delay.
    int64_t const changed_at = time_now_milliseconds();
    packages.change("Packages/B/.python-version", "3.3");
    // Message 44 closes the sequence in each runner. The empty() checks come first because back()
    // on an empty vector is undefined.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] {
        return !runners.events(0).empty() && runners.events(0).back().id == 44 && !runners.events(1).empty() &&
               runners.events(1).back().id == 44;
    }));
    std::string const shared = zip_folder + "Default.corvane-package";
    // The old runner unloads B.B before its list shrinks, and the new one gets the list with B's
    // zip before it loads B.B, so the package is importable by then.
    EXPECT_EQ(runners.texts(1), (texts{"42 B.B", "43 " + shared, "44"}));
    EXPECT_EQ(runners.texts(0), (texts{"43 " + zip_folder + "A.corvane-package," + zip_folder +
                                           "B.corvane-package," + shared + "," + zip_folder + "N.corvane-package",
                                       "40 B.B", "44"}));
    // One refresh, at least 100 ms after the change it covers.
    EXPECT_GE(runners.events(0).back().at_ms - changed_at, 100);
    EXPECT_GE(runners.events(1).back().at_ms - changed_at, 100);
    EXPECT_EQ(loader.package_python_version("B"), python_3_3);
}

TEST_F(plugin_module_loader_threads, module_files_reload_blocking_and_unload_where_their_package_runs) {
    plugin_module_loader loader(&packages, nullptr);
    bring_up(loader);
    for (uint64_t i = 0; i < plugin_runner_count; ++i) plugin_runner(i).state = runner_online;
    runners.forget();
    // Three changes with three outcomes: the saved file reloads in runner 1 where D runs, the
    // removed one unloads in runner 0 where A runs, and the file in a subfolder sends nothing.
    packages.change("Packages/D/D.py", "# saved");
    packages.remove("Packages/A/never_loaded.py");
    packages.change("Packages/D/sub/no.py", "");
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return runners.texts(0).size() >= 2 && runners.texts(1).size() >= 2; }));
    // No 43 comes first, because a changed module file leaves the package list as it was.
    EXPECT_EQ(runners.texts(1), (texts{"41 D.D", "44"}));
    // Unloaded even though it was never loaded.
    EXPECT_EQ(runners.texts(0), (texts{"42 A.never_loaded", "44"}));
}

TEST_F(plugin_module_loader_threads, a_disabled_3_3_runner_hands_its_packages_to_the_3_14_runner) {
    plugin_module_loader loader(&packages, nullptr);
    runner_host().client = &loader;
    // The runner is stopped and marked disabled, and the loader is told, before the version files
    // are read, so the packages are given out with only the 3.14 runner in play.
    plugin_runner(0).running = 0;
    set_plugin_runner_state(python_3_3, runner_disabled);
    loader.on_runner_disabled(python_3_3);
    loader.set_default_versions(python_3_3, python_3_14);
    loader.read_python_version_files(versioned_packages::zips());
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return loader.initial_versions_read(); }));
    api_plugin_runner_ready(1);
    // Seven messages are the list, five modules and the closing 3.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return runners.texts(1).size() >= 7; }));
    texts const got = runners.texts(1);
    EXPECT_EQ(got.front(), "43 " + zip_folder + "A.corvane-package," + zip_folder + "B.corvane-package," +
                               zip_folder + "Default.corvane-package," + zip_folder + "N.corvane-package");
    // A and N have moved over from the 3.3 runner, while G, whose version is invalid, still loads
    // nowhere.
    EXPECT_EQ(texts(got.begin() + 1, got.end()), (texts{"40 A.A", "40 B.B", "40 C.C", "40 D.D", "40 N.N", "3"}));
    EXPECT_TRUE(runners.texts(0).empty());
}

TEST_F(plugin_module_loader_threads, a_dead_runner_gets_nothing_and_its_packages_run_nowhere) {
    plugin_module_loader loader(&packages, nullptr);
    plugin_runner(0).running = 0;
    // Unlike a disabled runner, a dead one keeps its claim: A is not handed to the 3.14 runner but
    // ends up with python_invalid.
    set_plugin_runner_state(python_3_3, runner_dead);
    bring_up_only_3_14(loader);
    EXPECT_TRUE(runners.texts(0).empty());
    EXPECT_EQ(loader.package_python_version("A"), python_invalid);
    EXPECT_FALSE(loader.is_module_loaded("A.A"));
    EXPECT_TRUE(loader.is_module_loaded("B.B"));
}

TEST_F(plugin_module_loader_threads, a_runner_ready_before_the_version_files_are_read_waits_for_them) {
    plugin_module_loader loader(&packages, nullptr);
    runner_host().client = &loader;
    loader.set_default_versions(python_3_3, python_3_14);
    loader.read_python_version_files(versioned_packages::zips());
    // The main queue has not been run since the reading began, so the runner's report below comes
    // before the versions are known.
    ASSERT_FALSE(loader.initial_versions_read());
    api_plugin_runner_ready(1);
    // The early report is remembered as runner_pending instead of being answered with an
    // incomplete list.
    EXPECT_EQ(plugin_runner_state_of(python_3_14), runner_pending);
    // The end of the reading sends the list and starts the loading.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return runners.texts(1).size() >= 5; }));
    EXPECT_EQ(runners.texts(1).front(), "43 " + zip_folder + "B.corvane-package," + zip_folder +
                                            "Default.corvane-package");
    EXPECT_EQ(plugin_runner_state_of(python_3_14), runner_ready);
    // The 3.3 runner, still only started, gets nothing and stays as it was.
    EXPECT_TRUE(runners.texts(0).empty());
    EXPECT_EQ(plugin_runner_state_of(python_3_3), runner_started);
}

TEST_F(plugin_module_loader_threads, the_user_package_ignores_its_version_file) {
    test_support::log_lines log;
    // The file asks for 3.3, while the default for the User package is 3.14, so the runner that
    // gets User.mine shows which of them counted.
    packages.files["Packages/User/.python-version"] = "3.3";
    packages.files["Packages/User/mine.py"] = "";
    plugin_module_loader loader(&packages, nullptr);
    bring_up(loader);
    EXPECT_TRUE(log.has("ignoring .python-version inside User package"));
    EXPECT_EQ(loader.user_python_version(), python_3_14);
    texts const got = runners.texts(1);
    // Runner 1 now gets six messages while bring_up waits for five. With modules sent in package
    // order, as in the lists above, User.mine is the fifth and has arrived.
    EXPECT_NE(std::find(got.begin(), got.end(), "40 User.mine"), got.end());
}

}  // namespace
