// A saved file's new symbol, from the save to goto symbol in project
// listing it, through the index controller: the folder's rescan (as its
// watch would start it), the 1,000 ms delay, the incremental crawl with the
// built program as the workers over the shipped C syntax, and the builder's
// update and its listing. A project of 200 C files; the delay is the floor.
// No other program updates an index this way, so there is no peer: the
// figures are the median, p95 and p99.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/basic_queue_runner.h"
#include "core/clock.h"
#include "core/default_file_system.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "index/controller/index_catalogue_folders.h"
#include "index/controller/index_controller.h"
#include "index/index_records.h"
#include "tests/index/memory_crawl_storage.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

namespace {

std::string const program = CORVANE_BINARY_DIR "/bin/corvane_text";
std::string const builtin_packages = CORVANE_BINARY_DIR "/bin/Packages";
constexpr int file_count = 200;

bool run_main_until(std::function<bool()> const& done) {
    int64_t const give_up = time_now_milliseconds() + 120000;
    while (!done()) {
        if (time_now_milliseconds() > give_up) return false;
        basic_queue_runner runner(&px_main_work_queue());
        px_run_on_main_thread([&runner] { runner.shutdown(); }, 1);
        runner.run();
    }
    return true;
}

void write_bytes(std::string const& path, std::string const& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string module_text(int file, int version) {
    return "int f" + std::to_string(file) + "_v" + std::to_string(version) + "(void) {\n    return 0;\n}\n";
}

void save_to_visible(benchmark::State& state) {
    init_core();
    catalogue_watch_enabled = false;
    crawler::worker_count(4);
    test_support::temporary_folder temp;
        std::string const root = temp.path() + "/proj";
    for (int i = 0; i < file_count; ++i)
        write_bytes(root + "/src" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".c",
                                module_text(i, 0));
    default_file_system file_system{&px_main_work_queue(), 1};
    SP<index_test::memory_crawl_storage> storage(new index_test::memory_crawl_storage);
    uint64_t stamp = 0;
    index_controller_parts parts;
    parts.preferences = SP<settings>(new settings);
    parts.storage = storage;
    parts.syntax_stamp = [&stamp] { return stamp; };
    parts.worker_command = {program, {temp.path() + "/data", temp.path() + "/local", builtin_packages}};
    SP<index_controller> controller(new index_controller(std::move(parts)));
    auto folders = std::make_unique<index_catalogue_folders>(
        &file_system, std::vector<index_catalogue_folders::folder>{{root, {}, {}, {}, {}}}, controller.get());
    // Listed where goto symbol in project opens from, once the builder has
    // made the listing again after its job.
    auto defined = [&](std::string const& name) {
        SP<symbol_index> index = controller->symbol_index();
        if (!index || !index->listing_current()) return false;
        auto const [first, last] = index->listing()->rows_named(substring(name));
        return first != last;
    };
    if (!run_main_until([&] { return !controller->current_crawler() && defined("f0_v0"); })) {
        state.SkipWithError("the first crawl did not finish");
        return;
    }
    file_record_header header;
    read_file_record_header(*storage, substring(root + "/src0/f0.c"), &header);
    stamp = header.stamp;

    std::vector<double> seconds;
    int version = 0;
    for (auto _ : state) {
        ++version;
        int const file = version % file_count;
        std::string const dir = root + "/src" + std::to_string(file % 10);
        std::string const name = "f" + std::to_string(file) + "_v" + std::to_string(version);
        auto const start = std::chrono::steady_clock::now();
        write_bytes(dir + "/f" + std::to_string(file) + ".c", module_text(file, version));
        folders->rescan(substring(dir));
        if (!run_main_until([&] { return !controller->current_crawler() && defined(name); })) {
            state.SkipWithError("the update did not arrive");
            break;
        }
        double const s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds.push_back(s);
        state.SetIterationTime(s);
    }
    report_median_and_tail(state, std::move(seconds));
    folders.reset();
    controller->stop_crawler(true);
}

BENCHMARK(save_to_visible)->Name("index_save_to_visible/ours")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
