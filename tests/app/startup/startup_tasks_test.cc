// The tasks start-up leaves to the main loop, under a clock the test turns:
// they run in the order of their delays (file reading, the plug-in runners
// and the network library, the safe-mode notice only in safe mode, the
// snippets); and the check for
// an older version's packages by the size of their comment plug-in.

#include "app/startup/startup_tasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/memory_resource_loader.h"

namespace {

using strings = std::vector<std::string>;

// Holds the posted tasks and runs them as a clock reaching each delay would.
struct stepped_clock {
    struct posted {
        int delay_ms;
        function<void() &&> task;
    };
    std::vector<posted> waiting;

    task_poster poster() {
        return [this](int delay_ms, function<void() &&> task) { waiting.push_back({delay_ms, std::move(task)}); };
    }
    // Runs what is due by `now`, earliest first, posting order among equals.
    void advance_to(int now) {
        std::stable_sort(waiting.begin(), waiting.end(),
                         [](posted const& a, posted const& b) { return a.delay_ms < b.delay_ms; });
        while (!waiting.empty() && waiting.front().delay_ms <= now) {
            function<void() &&> task = std::move(waiting.front().task);
            waiting.erase(waiting.begin());
            std::move(task)();
        }
    }
};

strings run_tasks(bool safe_mode, std::vector<int> const& steps) {
    strings ran;
    startup_actions actions;
    actions.open_file_reading = [&ran] { ran.push_back("files"); };
    actions.start_plugin_runners = [&ran] { ran.push_back("runners"); };
    actions.load_network_library = [&ran] { ran.push_back("network"); };
    actions.load_snippets = [&ran] { ran.push_back("snippets"); };
    if (safe_mode) actions.show_notice = [&ran](std::string const& m) { ran.push_back(m.substr(0, 9)); };
    stepped_clock clock;
    task_poster post = clock.poster();
    post_startup_tasks(std::move(actions), post);
    // Nothing runs while start-up itself goes on.
    EXPECT_TRUE(ran.empty());
    for (int step : steps) {
        clock.advance_to(step);
        ran.push_back("@" + std::to_string(step));
    }
    return ran;
}

TEST(startup_tasks, run_in_the_order_of_their_delays) {
    EXPECT_EQ(run_tasks(false, {0, 199, 200, 499, 500}),
              (strings{"files", "@0", "@199", "runners", "network", "@200", "@499", "snippets", "@500"}));
    EXPECT_EQ(run_tasks(true, {0, 200, 249, 250, 500}),
              (strings{"files", "@0", "runners", "network", "@200", "@249", "Safe Mode", "@250", "snippets", "@500"}));
    // A clock that jumps runs each once, in order.
    EXPECT_EQ(run_tasks(true, {1000}), (strings{"files", "runners", "network", "Safe Mode", "snippets", "@1000"}));
}

TEST(startup_tasks, the_safe_mode_notice_names_the_product_and_warns_of_erasure) {
    std::string const notice = safe_mode_notice();
    EXPECT_EQ(notice.rfind("Safe Mode\n\nCorvane Text has been started in safe mode.", 0), 0u);
    EXPECT_NE(notice.find("will be erased the next time the application is started in safe mode."),
              std::string::npos);
}

TEST(startup_tasks, only_the_old_comment_plugin_size_warns_of_old_packages) {
    struct size_case {
        size_t size;
        bool warns;
    };
    for (size_case c : {size_case{8825, false}, size_case{8826, true}, size_case{8827, false}}) {
        test_support::memory_resource_loader packages;
        packages.files["Packages/Default/comment.py"].bytes.assign(c.size, '#');
        EXPECT_EQ(old_default_packages_installed(packages), c.warns) << c.size;
    }
    test_support::memory_resource_loader none;
    EXPECT_FALSE(old_default_packages_installed(none));
}

}  // namespace
