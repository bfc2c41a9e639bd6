#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/basic_queue_runner.h"
#include "core/default_file_system.h"
#include "core/file_info.h"

namespace {

// Stats of 256 paths (four system headers and a missing name, in turn),
// delivered back to the calling thread.
constexpr int stat_count = 256;

std::string path_of(int i) {
    static char const* const names[] = {"stdio.h", "stdlib.h", "string.h", "errno.h", "missing.h"};
    return std::string("/usr/include/") + names[i % 5];
}

// Counts results on the requester's side and stops its loop after the last.
class counting_stat_callback final : public stat_file_callback {
public:
    counting_stat_callback(int* left, basic_queue_runner* runner) : left(left), runner(runner) {}
    void on_worker(substring, bool ok, file_info const* info) override {
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(info->size);
    }
    void on_requester(substring, bool, file_info const*) override {
        if (--*left == 0) runner->shutdown();
    }

private:
    int* left;
    basic_queue_runner* runner;
};

void bm_async_stat_ours(benchmark::State& state) {
    work_queue results;
    default_file_system files(&results, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        basic_queue_runner runner(&results);
        int left = stat_count;
        for (int i = 0; i < stat_count; ++i) files.stat_file(path_of(i), new counting_stat_callback(&left, &runner), 0);
        runner.run();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * stat_count);
}

// The same stats made one after another on the calling thread.
void bm_async_stat_sync(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < stat_count; ++i) {
            std::string const path = path_of(i);
            file_info info;
            bool const ok = stat_file(path.c_str(), &info);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(info.size);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * stat_count);
}

BENCHMARK(bm_async_stat_ours)->Name("stat_256_round_trip/ours")->Arg(2)->UseRealTime();
BENCHMARK(bm_async_stat_sync)->Name("stat_256_round_trip/sync")->Arg(2)->UseRealTime();

}  // namespace
