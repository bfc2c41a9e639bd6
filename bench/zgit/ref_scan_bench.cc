// The reference steps of a scan over 100,000 packed refs and 1,000 loose
// ones: the loose walk, the packed read, the merge and HEAD. Peers: one
// `git for-each-ref` of names and ids (the ids name no objects) to
// /dev/null, and libgit2's git_reference_foreach. The
// same refs as a one-table reftable stack (written by the tests' reftable
// writer) are read by ours for the comparison with packed-refs. The
// repository is made once in a temporary folder.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/tempfile.h"
#include "tests/zgit/refs/ref_scan.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/refs/reftable.h"

#if CORVANE_HAVE_LIBGIT2
#include <git2.h>
#endif

namespace {

using clock_type = std::chrono::steady_clock;

// Both counts also serve as the expected total, 101,000, that our two benchmarks check after each
// pass.
constexpr int packed_count = 100000;
constexpr int loose_count = 1000;

// Forty hex digits and the terminator fill the 41 bytes. One is added so that 0 does not give the
// all-zero id, which stands for no object: hex_id(15) is 38 zeros followed by 10.
std::string hex_id(int n) {
    char text[41];
    std::snprintf(text, sizeof text, "%040x", n + 1);
    return text;
}

// ok covers the git repository alone. tables_list stays empty when the table could not be written,
// so that only the reftable benchmark is skipped.
struct bench_repo {
    std::unique_ptr<tempfile> dir;
    std::string git_dir;
    std::string tables_list;
    bool ok = false;
};

// The lambda runs on the first call, and every benchmark then shares the result. An early return
// leaves ok false, and that failure is kept as well: later calls do not try again.
bench_repo const& repo() {
    static bench_repo const made = [] {
        init_core();
        bench_repo r;
        r.dir.reset(create_tempdir());
        if (!r.dir) return r;
        std::string const root = r.dir->path();
        if (std::system(("git init -q '" + root + "/repo'").c_str()) != 0) return r;
        r.git_dir = root + "/repo/.git";
        // The header promises sorted names, which lets a reader search the file without sorting
        // it. The names must therefore be sorted before they are written.
        std::string packed = "# pack-refs with: peeled fully-peeled sorted \n";
        std::vector<std::string> names;
        for (int i = 0; i < packed_count; ++i) {
            // Of each ten numbers one is a tag, one a remote branch and eight are local branches:
            // 20 gives refs/tags/v20, 21 refs/remotes/origin/b21 and 22 refs/heads/topic/b22. That
            // makes 10,000 tags, 10,000 remote branches and 80,000 heads.
            char const* kind = i % 10 == 0 ? "tags/v" : i % 10 == 1 ? "remotes/origin/b" : "heads/topic/b";
            names.push_back(std::string("refs/") + kind + std::to_string(i));
        }
        // The order is by bytes, not by number, so b102 comes before b12. Ids are handed out by
        // position after this sort, and the table below uses the same positions.
        std::sort(names.begin(), names.end());
        for (int i = 0; i < packed_count; ++i) packed += hex_id(i) + " " + names[i] + "\n";
        std::ofstream(r.git_dir + "/packed-refs", std::ios::binary) << packed;
        std::filesystem::create_directories(r.git_dir + "/refs/heads/loose");
        // The loose names share no name with the packed ones, so no ref hides another and the
        // total is the plain sum. The ids do repeat those of the first 1,000 packed refs.
        for (int i = 0; i < loose_count; ++i)
            std::ofstream(r.git_dir + "/refs/heads/loose/l" + std::to_string(i), std::ios::binary) << hex_id(i) << "\n";
        std::ofstream(r.git_dir + "/HEAD", std::ios::binary) << "ref: refs/heads/loose/l7\n";
        // The same refs as one table.
        std::string json = "[{\"name\":\"t1\",\"block_size\":4096,\"refs\":[";
        // In a reftable, value type 1 is a ref with one object id and type 3 a symbolic ref, as
        // used for HEAD below.
        for (int i = 0; i < packed_count; ++i) json += "[\"" + names[i] + "\",1,\"" + hex_id(i) + "\"],";
        for (int i = 0; i < loose_count; ++i) json += "[\"refs/heads/loose/l" + std::to_string(i) + "\",1,\"" + hex_id(i) + "\"],";
        // HEAD comes last and closes the array, which is why each entry before it can end in a
        // comma.
        json += "[\"HEAD\",3,\"refs/heads/loose/l7\"]]}]";
        std::filesystem::create_directories(root + "/reftable");
        std::string const writer = std::string(CORVANE_SOURCE_DIR) + "/tests/zgit/refs/reftable_writer.py";
        if (FILE* out = popen(("python3 '" + writer + "' '" + root + "/reftable'").c_str(), "w")) {
            std::fwrite(json.data(), 1, json.size(), out);
            // pclose waits for the writer, so the path is set only once the table is complete and
            // python has reported success.
            if (pclose(out) == 0) r.tables_list = root + "/reftable/tables.list";
        }
        r.ok = true;
        return r;
    }();
    return made;
}

// Sorts the caller's vector in place. With 20 passes the median is index 10 and the 90th
// percentile index 18.
void report(benchmark::State& state, std::vector<double>* milliseconds) {
    if (milliseconds->empty()) return;
    std::sort(milliseconds->begin(), milliseconds->end());
    state.counters["median_ms"] = (*milliseconds)[milliseconds->size() / 2];
    state.counters["p90_ms"] = (*milliseconds)[milliseconds->size() * 9 / 10];
}

// The pool and the lists are new in each pass, so nothing read earlier is reused. Their
// destruction falls outside the recorded times.
void bm_ours_packed(benchmark::State& state) {
    bench_repo const& r = repo();
    if (!r.ok) return state.SkipWithError("cannot make the repository");
    zgit::posix_file_system fs;
    zgit::repo_folders const folders{&fs, r.git_dir, r.git_dir};
    std::vector<double> times;
    for (auto _ : state) {
        auto const start = clock_type::now();
        string_pool pool;
        zgit::ref_lists refs;
        zgit_test::scan_refs(&refs, folders, zgit::object_format::sha1, &pool);
        benchmark::DoNotOptimize(refs.heads.data());
        times.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
        // Checked after the time is taken, so that a scan that loses refs fails instead of looking
        // fast.
        if (refs.heads.size() + refs.remotes.size() + refs.tags.size() != packed_count + loose_count)
            return state.SkipWithError("wrong number of refs");
    }
    report(state, &times);
}

void bm_ours_reftable(benchmark::State& state) {
    bench_repo const& r = repo();
    // This test is enough without ok, because the path is set only after the git repository was
    // made.
    if (r.tables_list.empty()) return state.SkipWithError("no reftable (python3 missing?)");
    zgit::posix_file_system fs;
    std::vector<double> times;
    for (auto _ : state) {
        auto const start = clock_type::now();
        string_pool pool;
        auto table = zgit::read_reftable_stack(&fs, r.tables_list, &pool, true);
        zgit::ref_lists refs;
        refs.heads = std::move(table.heads);
        refs.remotes = std::move(table.remotes);
        refs.tags = std::move(table.tags);
        refs.table = std::move(table.others);
        // Sorting and resolving HEAD are part of the measured time, so that the result is
        // comparable with a full scan and not just with reading the file.
        for (auto* list : {&refs.heads, &refs.remotes, &refs.tags}) zgit::sort_ref_entries(list);
        zgit::resolve_head(&refs, zgit::repo_folders{&fs, r.git_dir, r.git_dir}, zgit::object_format::sha1);
        times.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
        // HEAD leads to l7, whose id ends in 8, so a zero id means that HEAD was not resolved.
        if (refs.heads.size() + refs.remotes.size() + refs.tags.size() != packed_count + loose_count ||
            refs.head_id.is_zero())
            return state.SkipWithError("wrong reftable result");
    }
    report(state, &times);
}

void bm_git(benchmark::State& state) {
    bench_repo const& r = repo();
    if (!r.ok) return state.SkipWithError("cannot make the repository");
    // The format asks for names and ids only. git's default format also prints the object type,
    // for which it would have to read the objects.
    std::string const command = "git --git-dir='" + r.git_dir + "' for-each-ref --format='%(refname) %(objectname)' >/dev/null";
    std::vector<double> times;
    for (auto _ : state) {
        auto const start = clock_type::now();
        if (std::system(command.c_str()) != 0) return state.SkipWithError("git for-each-ref failed");
        times.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    report(state, &times);
}

#if CORVANE_HAVE_LIBGIT2
void bm_libgit2(benchmark::State& state) {
    bench_repo const& r = repo();
    if (!r.ok) return state.SkipWithError("cannot make the repository");
    git_libgit2_init();
    std::vector<double> times;
    for (auto _ : state) {
        auto const start = clock_type::now();
        git_repository* g = nullptr;
        if (git_repository_open(&g, r.git_dir.c_str()) != 0) return state.SkipWithError("libgit2 cannot open it");
        size_t count = 0;
        // The callback has no captures, so it converts to the C function pointer, and the count
        // travels through the void pointer. It owns each reference it is given and must free it;
        // returning 0 continues the walk.
        git_reference_foreach(
            g,
            [](git_reference* ref, void* counter) {
                ++*static_cast<size_t*>(counter);
                git_reference_free(ref);
                return 0;
            },
            &count);
        git_repository_free(g);
        times.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
        benchmark::DoNotOptimize(count);
    }
    report(state, &times);
    git_libgit2_shutdown();
}
BENCHMARK(bm_libgit2)->Name("refs_100k_packed_1k_loose/libgit2")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
#endif

// Real time makes the rows comparable, as git's work is done in a child process.
BENCHMARK(bm_ours_packed)->Name("refs_100k_packed_1k_loose/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(bm_git)->Name("refs_100k_packed_1k_loose/git")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(bm_ours_reftable)->Name("refs_101k_reftable/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
