#pragma once
// Runs a search to its end on the test's thread, which plays the main
// thread, and records what the handler was told, in order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/basic_queue_runner.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "file_search/search_files.h"
#include "file_search/search_result_handler.h"

namespace file_search_test {

struct recorded_search {
    std::vector<std::string> events;  // "begin N", "file PATH", "error MESSAGE", "finished"
    std::vector<file_search_result> reports;
    unsigned file_count = 0;
    int calls_after_finished = 0;
};

class recording_handler final : public search_result_handler {
public:
    recording_handler(recorded_search* out, basic_queue_runner* runner) : out(out), runner(runner) {}

    void on_begin(unsigned file_count, search_spec const&) override {
        seen("begin " + std::to_string(file_count));
        out->file_count = file_count;
    }
    void on_file(file_search_result const& report) override {
        seen("file " + report.path);
        out->reports.push_back(report);
        if (on_each_file) on_each_file(report);
    }
    void on_finished() override {
        seen("finished");
        finished = true;
        runner->shutdown();
    }
    void on_error(std::string const& message) override { seen("error " + message); }

    std::function<void(file_search_result const&)> on_each_file;

private:
    void seen(std::string event) {
        if (finished) ++out->calls_after_finished;
        out->events.push_back(std::move(event));
    }

    recorded_search* const out;
    basic_queue_runner* const runner;
    bool finished = false;
};

inline void ensure_task_pool() {
    static bool const installed = [] {
        init_core();
        std::string error;
        return global_task_pool() || init_task_pool(&error);
    }();
    ASSERT_TRUE(installed);
}

// Runs the search `spec` and returns when on_finished has run; then runs the queue
// once more, so that anything posted after the end would be seen.
inline recorded_search run_search(search_spec* spec,
                                  std::function<void(file_search_result const&)> on_each_file = {}) {
    recorded_search out;
    ensure_task_pool();
    basic_queue_runner runner(&px_main_work_queue());
    recording_handler handler(&out, &runner);
    handler.on_each_file = std::move(on_each_file);
    spec->handler = &handler;
    start_search(spec);
    runner.run();
    px_run_on_main_thread([&runner] { runner.shutdown(); }, 0);
    runner.run();
    return out;
}

// Runs the search with `inner` as its handler (which may release itself in
// on_finished) and returns once on_finished has run.
inline void run_search_with(search_spec* spec, search_result_handler* inner) {
    struct stopper final : search_result_handler {
        search_result_handler* inner;
        basic_queue_runner* runner;
        void on_begin(unsigned n, search_spec const& s) override { inner->on_begin(n, s); }
        void on_file(file_search_result const& r) override { inner->on_file(r); }
        void on_error(std::string const& m) override { inner->on_error(m); }
        void on_finished() override {
            inner->on_finished();
            runner->shutdown();
        }
    } stop;
    ensure_task_pool();
    basic_queue_runner runner(&px_main_work_queue());
    stop.inner = inner;
    stop.runner = &runner;
    spec->handler = &stop;
    start_search(spec);
    runner.run();
}

// "LINE: TEXT" for match lines, "LINE- TEXT" for context lines, 1-based.
inline std::vector<std::string> line_texts(file_search_result const& report) {
    std::vector<std::string> out;
    for (result_line const& l : report.lines)
        out.push_back(std::to_string(l.line + 1) + (l.regions.empty() ? "- " : ": ") +
                      convert_utf32_to_utf8(u32substring(l.text)));
    return out;
}

}  // namespace file_search_test
