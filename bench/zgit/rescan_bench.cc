// The whole repository scan on the generated 100,000-file tree and on the
// linux-source tree of make_bench_repos.sh: a new record's first scan, a
// scan with nothing changed, one with a file edited and one after a commit,
// against `git status --porcelain=v2 --branch --untracked-files=all`
// without and with core.untrackedCache, and libgit2's git_status_list_new.
// The reads each scan makes through the file system are counted. Rename
// pairing is measured alone on 4,000 deleted and 4,000 added 4 KB blobs.
// Twenty passes each; median and p99.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "tests/zgit/files/counting_file_system.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/files/walk_dir_tree.h"
#include "zgit/scan/repository_record.h"
#include "zgit/trees/detect_renames.h"

#if CORVANE_HAVE_LIBGIT2
#include <git2.h>
#endif

namespace {

using clock_type = std::chrono::steady_clock;
// With 20 passes the median is index 10 and the 99th percentile index 19, which is the slowest
// pass.
constexpr int passes_each = 20;
// Used for the unchanged and the committed shape. A commit changes the git folder, so that folder
// has to be read again along with the work tree.
constexpr uint32_t tracker_options = zgit::rescan_nested_repos | zgit::rescan_git_dir | zgit::rescan_work_tree;

std::string repos_folder() {
    char const* dir = std::getenv("CORVANE_BENCH_REPOS");
    return dir && *dir ? dir : "build/bench-repos";
}

// 0 is the generated tree and any other number the linux one; shapes() passes 0 and 1.
std::string tree_path(int tree) { return repos_folder() + (tree == 0 ? "/status100k" : "/linux"); }

// Takes a copy, so sorting leaves the caller's passes in their order.
void report(benchmark::State& state, std::vector<double> passes) {
    if (passes.empty()) return;
    std::sort(passes.begin(), passes.end());
    state.counters["median_ms"] = passes[passes.size() / 2];
    state.counters["p99_ms"] = passes[std::min(passes.size() - 1, passes.size() * 99 / 100)];
}

int run_shell(std::string const& command) { return std::system(command.c_str()); }

SP<zgit::repository_record> new_record(zgit::file_system* fs, std::string const& work_tree) {
    return SP<zgit::repository_record>(new zgit::repository_record(fs, nullptr, work_tree + "/.git", work_tree, false,
                                                                   zgit::config_file_list("git"), true));
}

// One file edited (or edited and committed) before each pass; the file,
// the branch and the index are put back at the end.
class edited_file {
public:
    // Takes the Makefile if the tree has one, and otherwise a source file of the generated tree.
    // The content is read in binary before any edit so that it can be put back byte for byte, and
    // a private ref marks the commit to return to.
    explicit edited_file(std::string const& work_tree)
        : work_tree(work_tree),
          path(work_tree + (std::filesystem::exists(work_tree + "/Makefile") ? "/Makefile" : "/top00/sub000/file00.c")) {
        std::ifstream in(path, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), {});
        run_shell(git() + "update-ref refs/bench/start HEAD");
    }
    // The soft reset moves the branch back without touching files, and the second reset makes the
    // index match it. Both are needed only if a commit was tried. The file is then rewritten, and
    // the closing status lets git refresh the index entry for its new timestamp. The marker ref
    // goes last, as the reset depends on it.
    ~edited_file() {
        if (committed) run_shell(git() + "reset -q --soft refs/bench/start && " + git() + "reset -q");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << saved;
        run_shell(git() + "update-ref -d refs/bench/start && " + git() + "status > /dev/null");
    }
    // Starts from the saved text each time, so edits do not pile up: pass 3 writes the original
    // plus one line with the number 3. The number makes each pass differ from the one before.
    void edit(int pass) { std::ofstream(path, std::ios::binary | std::ios::trunc) << saved << "/* edit " << pass << " */\n"; }
    // The edit committed, so that HEAD, its log and the index all change.
    bool commit(int pass) {
        // The edit must come first, because git commit fails when there is nothing to commit.
        edit(pass);
        // Set before git runs, so the destructor also cleans up after a commit that failed part of
        // the way.
        committed = true;
        return run_shell(git() + "commit -q -a -m 'bench " + std::to_string(pass) + "' > /dev/null") == 0;
    }

private:
    // Turning off automatic gc keeps the commits from setting off a repack, which would change the
    // object store between passes.
    std::string git() const { return "git -C '" + work_tree + "' -c gc.auto=0 "; }
    std::string work_tree;
    std::string path;
    std::string saved;
    bool committed = false;
};

// Shapes: 0 a new record's first scan, 1 nothing changed, 2 one file edited,
// 3 after a commit.
void rescan_ours(benchmark::State& state) {
    init_core();
    // The first argument picks the tree and the second the shape, in the order shapes() passes
    // them.
    std::string const work_tree = tree_path(static_cast<int>(state.range(0)));
    if (!std::filesystem::exists(work_tree + "/.git")) return state.SkipWithError("no tree: run make_bench_repos.sh");
    int const shape = static_cast<int>(state.range(1));
    zgit_test::counting_file_system fs;
    // Declared before the record, so the record is destroyed first and the tree restored after it.
    // The restoring also happens on the early returns below.
    edited_file file(work_tree);
    SP<zgit::repository_record> record = new_record(&fs, work_tree);
    // An untimed scan fills the record, so that shapes 1 to 3 measure a rescan of known state. For
    // shape 0 this record is replaced before it is timed.
    record->rescan(zgit::first_scan_options);
    std::vector<double> passes;
    uint64_t reads = 0;
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (shape == 0) record = new_record(&fs, work_tree);
        if (shape == 2) file.edit(pass);
        if (shape == 3 && !file.commit(pass)) return state.SkipWithError("git commit failed");
        ++pass;
        // Taken after the edit or commit and just before the scan, so the difference counts the
        // reads of the scan alone.
        uint64_t const before = fs.reads.load();
        state.ResumeTiming();
        auto const start = clock_type::now();
        // Shape 2 leaves out the git folder, since an edit touches only the work tree.
        record->rescan(shape == 0 ? zgit::first_scan_options : shape == 2 ? zgit::rescan_nested_repos | zgit::rescan_work_tree
                                                                           : tracker_options);
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
        reads += fs.reads.load() - before;
    }
    // The maximum guards against dividing by zero if no pass ran.
    state.counters["reads_per_scan"] = static_cast<double>(reads) / std::max(1, pass);
    // Taken from the last pass, as a check that the scan saw what the shape changed.
    state.counters["changes"] = static_cast<double>(record->work_tree_changes.size());
    report(state, passes);
}

// Shapes 0 and 1 are the same measurement here, because git status keeps no record in memory
// between runs.
void rescan_git(benchmark::State& state, bool untracked_cache) {
    std::string const work_tree = tree_path(static_cast<int>(state.range(0)));
    if (!std::filesystem::exists(work_tree + "/.git")) return state.SkipWithError("no tree: run make_bench_repos.sh");
    int const shape = static_cast<int>(state.range(1));
    edited_file file(work_tree);
    // Without optional locks, status does not write its refreshed index back, so a timed pass
    // leaves the index as it found it.
    std::string const command = "git -C '" + work_tree + "' --no-optional-locks -c core.untrackedCache=" +
                                (untracked_cache ? "true" : "false") +
                                " status --porcelain=v2 --branch --untracked-files=all > /dev/null";
    // One untimed run brings the files into the system's cache before the first measured pass.
    run_shell(command);
    std::vector<double> passes;
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (shape == 2) file.edit(pass);
        if (shape == 3 && !file.commit(pass)) return state.SkipWithError("git commit failed");
        ++pass;
        state.ResumeTiming();
        auto const start = clock_type::now();
        if (run_shell(command) != 0) return state.SkipWithError("git status failed");
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    report(state, passes);
}
// BENCHMARK registers functions that take only the state, so each setting of the cache gets its
// own wrapper.
void rescan_git_plain(benchmark::State& state) { rescan_git(state, false); }
void rescan_git_cached(benchmark::State& state) { rescan_git(state, true); }

#if CORVANE_HAVE_LIBGIT2
void rescan_libgit2(benchmark::State& state) {
    std::string const work_tree = tree_path(static_cast<int>(state.range(0)));
    if (!std::filesystem::exists(work_tree + "/.git")) return state.SkipWithError("no tree: run make_bench_repos.sh");
    int const shape = static_cast<int>(state.range(1));
    edited_file file(work_tree);
    git_libgit2_init();
    git_status_options options = GIT_STATUS_OPTIONS_INIT;
    // Recursing into untracked folders lists their files one by one, matching
    // --untracked-files=all in the git command.
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS;
    std::vector<double> passes;
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (shape == 2) file.edit(pass);
        if (shape == 3 && !file.commit(pass)) return state.SkipWithError("git commit failed");
        ++pass;
        state.ResumeTiming();
        auto const start = clock_type::now();
        // The repository is opened each time, as a scan reads its state anew.
        git_repository* repo = nullptr;
        if (git_repository_open(&repo, work_tree.c_str()) != 0) return state.SkipWithError("libgit2 cannot open it");
        git_status_list* list = nullptr;
        if (git_status_list_new(&list, repo, &options) != 0) return state.SkipWithError("status failed");
        git_status_list_free(list);
        git_repository_free(repo);
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    report(state, passes);
}
#endif

// 4,000 deleted and 4,000 added 4 KB blobs, each added one a near copy of a
// deleted one.
void renames_ours(benchmark::State& state) {
    init_core();
    std::string const repo = repos_folder() + "/renames8k";
    // The marker is touched as the last step of the command chain, so a build that stopped early
    // is done again and a finished one is reused by later runs.
    if (!std::filesystem::exists(repo + "/.done")) {
        std::filesystem::create_directories(repo);
        run_shell("git init -q '" + repo + "'");
        std::ofstream script(repo + "/make.py");
        // Each body has 110 lines, cut at 4,096 characters; the added copy swaps the last 60 for a
        // short tail. For i = 1234 the old blob has 4,096 bytes and the new one 4,036 + 17 =
        // 4,053. Low numbers have shorter lines and stay under the cut: blob 0 has 3,850 bytes.
        script << "import sys\n"
                  "for i in range(4000):\n"
                  "    body = ''.join('blob %d line %d of the renamed text\\n' % (i, l) for l in range(110))[:4096]\n"
                  "    for name, text in (('old', body), ('new', body[:-60] + 'edited tail %d\\n' % i)):\n"
                  "        open('%s/%s%d' % (sys.argv[1], name, i), 'w').write(text)\n";
        // Closing writes out the buffered text; python would otherwise read an incomplete script.
        script.close();
        // hash-object prints one id per path in the order it reads them, so line n of ids belongs
        // to line n of names. The sed step adds the folder, as ls prints bare names.
        if (run_shell("mkdir -p '" + repo + "/blobs' && python3 '" + repo + "/make.py' '" + repo + "/blobs' && cd '" + repo +
                      "' && ls blobs > names && sed 's|^|blobs/|' names | git hash-object -w --stdin-paths > ids && touch .done") != 0)
            return state.SkipWithError("could not write the blobs");
    }
    // The ids in the order of the names they were hashed from.
    std::vector<std::string> names, ids;
    std::ifstream id_list(repo + "/ids"), name_list(repo + "/names");
    for (std::string id; std::getline(id_list, id);) ids.push_back(id);
    for (std::string n; std::getline(name_list, n);) names.push_back(n);
    // The loop below indexes ids by the position of the name, so both lists must have the same
    // length.
    if (names.size() != ids.size()) return state.SkipWithError("blob list mismatch");
    zgit::posix_file_system fs;
    memory_arena arena;
    std::vector<zgit::dir_entry> files;
    std::vector<substring> dirs;
    // The walk must follow the writing of the blobs, or the store would be given a listing without
    // them.
    zgit::walk_dir_tree(&fs, repo + "/.git", &files, &dirs, &arena, nullptr, 0);
    SP<zgit::object_store> store(new zgit::object_store(&fs, zgit::object_format::sha1));
    store->scan_object_directories({{repo + "/.git", &files}});
    std::vector<zgit::change> changes;
    for (size_t i = 0; i < names.size(); ++i) {
        zgit::change c;
        // Both paths hold the blob's own name. The side whose id is set tells the two kinds apart:
        // old0 gets only an old id and is a deletion, new0 only a new id and is an addition.
        c.old_path = c.new_path = names[i];
        if (names[i].starts_with("old")) c.old_id = zgit::parse_oid(ids[i]), c.old_mode = 0100644;
        else c.new_id = zgit::parse_oid(ids[i]), c.new_mode = 0100644;
        changes.push_back(c);
    }
    std::vector<double> passes;
    size_t found = 0;
    for (auto _ : state) {
        // detect_renames gets a pointer to the list and may change it, so each pass works on a
        // fresh copy. The copy and the new cache are made before the clock starts.
        std::vector<zgit::change> list = changes;
        zgit::lookup_cache cache;
        auto const start = clock_type::now();
        found = zgit::detect_renames(store.get(), &cache, &list, nullptr, false);
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    state.counters["renames"] = static_cast<double>(found);
    report(state, passes);
}

// Two trees by four shapes give eight runs per benchmark; the arguments 1 and 2 mean the linux
// tree with one file edited.
void shapes(benchmark::internal::Benchmark* b) {
    for (int tree : {0, 1})
        for (int shape : {0, 1, 2, 3}) b->Args({tree, shape});
}

}  // namespace

// The fixed count keeps the library from choosing its own number of passes, which would also mean
// more commits. Compare the median_ms and p99_ms counters, which are wall time; the library's CPU
// column does not show work done in a child git.
BENCHMARK(rescan_ours)->Name("rescan/ours")->Apply(shapes)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
BENCHMARK(rescan_git_plain)->Name("rescan/git")->Apply(shapes)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
BENCHMARK(rescan_git_cached)->Name("rescan/git_untracked_cache")->Apply(shapes)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
#if CORVANE_HAVE_LIBGIT2
BENCHMARK(rescan_libgit2)->Name("rescan/libgit2")->Apply(shapes)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(renames_ours)->Name("detect_renames/ours")->Iterations(passes_each)->Unit(benchmark::kMillisecond);
