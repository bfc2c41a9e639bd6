// Reading every object of a repository by id, in git's listed order and in
// a random order: find_object with one lookup_cache per pass, against
// `git cat-file --batch` fed the same ids and libgit2's git_odb_read. The
// repositories come from make_bench_repos.sh under $CORVANE_BENCH_REPOS
// (default build/bench-repos).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "zgit/files/posix_file_system.h"
#include "zgit/files/walk_dir_tree.h"
#include "zgit/objects/object_store.h"

#if CORVANE_HAVE_LIBGIT2
#include <git2.h>
#endif

namespace {

// An empty variable counts as unset. The default is a relative path, so it resolves only when the
// program starts in the folder that contains build.
std::string repos_dir() {
    char const* dir = std::getenv("CORVANE_BENCH_REPOS");
    return dir && *dir ? dir : "build/bench-repos";
}

// One repository's ids in both orders, as parsed ids for the in-process readers and as text for
// git's standard input. load_repo fills it once and the benchmarks share it read-only.
struct bench_repo {
    std::string work;     // for git -C
    std::string git_dir;  // the folder holding objects
    std::vector<std::string> hex_listed;
    std::vector<zgit::oid> listed;
    std::vector<zgit::oid> shuffled;
    std::string listed_text;  // one id a line, for git
    std::string shuffled_text;
};

// The first call for a name runs git and fills the entry; later calls return the same one, so all
// readers of a repository get identical ids in identical order. An entry without ids stays in the
// map too, so a missing repository gives null each time without starting git again. The returned
// pointers stay valid as other repositories are added, because std::map does not move its
// elements.
bench_repo const* load_repo(std::string const& name) {
    static std::map<std::string, bench_repo> repos;
    auto it = repos.find(name);
    if (it != repos.end()) return it->second.listed.empty() ? nullptr : &it->second;
    bench_repo& r = repos[name];
    r.work = repos_dir() + "/" + name;
    r.git_dir = r.work + "/.git";
    // Errors are discarded, so a missing repository shows up as no output, which becomes the null
    // return below.
    std::string const command =
        "git -C '" + r.work + "' cat-file --batch-all-objects --batch-check='%(objectname)' 2>/dev/null";
    if (FILE* out = popen(command.c_str(), "r")) {
        // A SHA-1 line needs 42 bytes: 40 digits, the newline and the terminator. One fgets
        // therefore reads one whole id.
        char line[128];
        while (std::fgets(line, sizeof line, out)) {
            std::string hex(line);
            while (!hex.empty() && hex.back() == '\n') hex.pop_back();
            r.listed.push_back(zgit::parse_oid(hex));
            r.listed_text += hex + "\n";
        }
        pclose(out);
    }
    r.shuffled = r.listed;
    // The fixed seed gives ours, git and libgit2 the same random sequence, and repeats it from run
    // to run with the same standard library.
    std::shuffle(r.shuffled.begin(), r.shuffled.end(), std::mt19937(42));
    // Made from the shuffled ids rather than shuffled separately, so the text and the vector agree
    // line by line.
    for (zgit::oid const& id : r.shuffled) r.shuffled_text += zgit::oid_to_hex(id) + "\n";
    return r.listed.empty() ? nullptr : &r;
}

// Per-object latencies of one pass: median and 99th percentile.
void report(benchmark::State& state, std::vector<double>* nanoseconds, size_t objects_per_pass) {
    // Counts objects, not passes: 3 passes over 20,000 objects are 60,000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * objects_per_pass));
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * objects_per_pass), benchmark::Counter::kIsRate);
    // bm_git passes an empty vector, as single lookups cannot be timed through a pipe. It gets the
    // rates only, and the indexing below needs at least one value.
    if (nanoseconds->empty()) return;
    std::sort(nanoseconds->begin(), nanoseconds->end());
    state.counters["median_ns"] = (*nanoseconds)[nanoseconds->size() / 2];
    // For 20,000 latencies this is index 19,800. The division rounds down, so the index stays
    // below the size for any non-empty vector.
    state.counters["p99_ns"] = (*nanoseconds)[nanoseconds->size() * 99 / 100];
}

using clock_type = std::chrono::steady_clock;

// The folder walk and the store's scan happen once, before the timed loop, so a pass measures
// lookups alone. The latencies reported are those of the last pass, while the rates cover all
// passes.
void bm_ours(benchmark::State& state, char const* name, bool random_order) {
    bench_repo const* repo = load_repo(name);
    if (!repo) return state.SkipWithError("no benchmark repository: run make_bench_repos.sh");
    zgit::posix_file_system fs;
    SP<zgit::object_store> store(new zgit::object_store(&fs, zgit::object_format::sha1));
    memory_arena arena;
    std::vector<zgit::dir_entry> files;
    std::vector<substring> dirs;
    zgit::walk_dir_tree(&fs, repo->git_dir, &files, &dirs, &arena, nullptr, 0);
    store->scan_object_directories({{repo->git_dir, &files}});
    auto const& ids = random_order ? repo->shuffled : repo->listed;
    std::vector<double> latencies;
    // Clearing keeps the capacity, so no push_back inside a pass has to reallocate.
    latencies.reserve(ids.size());
    for (auto _ : state) {
        latencies.clear();
        // A new cache for each pass keeps one pass from being answered out of the cache of the one
        // before. The store itself is kept.
        zgit::lookup_cache cache;
        for (zgit::oid const& id : ids) {
            auto const start = clock_type::now();
            auto found = store->find_object(id, &cache, zgit::size_limit::object_limit);
            latencies.push_back(std::chrono::duration<double, std::nano>(clock_type::now() - start).count());
            if (!found.ok()) return state.SkipWithError(found.error().message.c_str());
            benchmark::DoNotOptimize(found.value().content->data());
        }
    }
    report(state, &latencies, ids.size());
}

// A pass covers starting git, sending the ids, all the lookups and git's exit.
void bm_git(benchmark::State& state, char const* name, bool random_order) {
    bench_repo const* repo = load_repo(name);
    if (!repo) return state.SkipWithError("no benchmark repository: run make_bench_repos.sh");
    std::string const& ids = random_order ? repo->shuffled_text : repo->listed_text;
    std::string const command = "git -C '" + repo->work + "' cat-file --batch >/dev/null";
    for (auto _ : state) {
        FILE* in = popen(command.c_str(), "w");
        if (!in) return state.SkipWithError("cannot start git");
        // All ids can be written before anything is read back, because git's output goes to
        // /dev/null and cannot fill a pipe and stall it.
        std::fwrite(ids.data(), 1, ids.size(), in);
        // Closing the pipe ends git's input, and pclose then waits for it to exit, so the pass
        // includes the last lookup.
        if (pclose(in) != 0) return state.SkipWithError("git cat-file failed");
    }
    std::vector<double> none;
    report(state, &none, repo->listed.size());
}

#if CORVANE_HAVE_LIBGIT2
// Each pass opens the repository anew with the clock paused, so handles and their state are not
// carried over and opening is not counted.
void bm_libgit2(benchmark::State& state, char const* name, bool random_order) {
    bench_repo const* repo = load_repo(name);
    if (!repo) return state.SkipWithError("no benchmark repository: run make_bench_repos.sh");
    git_libgit2_init();
    // Its object cache would answer later passes from memory.
    git_libgit2_opts(GIT_OPT_ENABLE_CACHING, 0);
    auto const& ids = random_order ? repo->shuffled : repo->listed;
    std::vector<double> latencies;
    latencies.reserve(ids.size());
    for (auto _ : state) {
        state.PauseTiming();
        git_repository* r = nullptr;
        git_odb* odb = nullptr;
        if (git_repository_open(&r, repo->work.c_str()) != 0 || git_repository_odb(&odb, r) != 0)
            return state.SkipWithError("libgit2 cannot open the repository");
        latencies.clear();
        state.ResumeTiming();
        for (zgit::oid const& id : ids) {
            git_oid g;
            git_oid_fromraw(&g, id.bytes);
            auto const start = clock_type::now();
            git_odb_object* object = nullptr;
            if (git_odb_read(&object, odb, &g) != 0) return state.SkipWithError("git_odb_read failed");
            benchmark::DoNotOptimize(git_odb_object_data(object));
            git_odb_object_free(object);
            // Taken after the free, so a latency here includes releasing the object.
            latencies.push_back(std::chrono::duration<double, std::nano>(clock_type::now() - start).count());
        }
        state.PauseTiming();
        git_odb_free(odb);
        git_repository_free(r);
        state.ResumeTiming();
    }
    report(state, &latencies, ids.size());
    git_libgit2_shutdown();
}
#endif

void register_all() {
    struct bench_case {
        char const* label;
        char const* repo;
        bool random_order;
    };
    static bench_case const cases[] = {
        {"packed_linux_listed", "linux", false},
        {"packed_linux_random", "linux", true},
        {"loose_20k_listed", "loose20k", false},
        {"loose_20k_random", "loose20k", true},
    };
    for (bench_case const& c : cases) {
        std::string const label = c.label;
        // Gives names such as packed_linux_random/ours. Real time is needed for a fair comparison,
        // since git works in a child process whose CPU time is not this process's own. The
        // repository name is passed as a bare pointer, which is fine for a string literal.
        benchmark::RegisterBenchmark((label + "/ours").c_str(), bm_ours, c.repo, c.random_order)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
        benchmark::RegisterBenchmark((label + "/git").c_str(), bm_git, c.repo, c.random_order)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
#if CORVANE_HAVE_LIBGIT2
        benchmark::RegisterBenchmark((label + "/libgit2").c_str(), bm_libgit2, c.repo, c.random_order)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
#endif
    }
}

// The initializer runs before main, so the benchmarks are registered by the time the library looks
// for them. The comma expression only supplies a value for the variable.
int const registered = (register_all(), 0);

}  // namespace
