// The working-tree status, the index load and the staged changes, warm, on
// the generated 100,000-file tree, on the linux-source tree and on a
// 5,000-file part of it, that make_bench_repos.sh leaves under
// $CORVANE_BENCH_REPOS. Ours is read_index
// plus working_tree_status; the peers are `git status --porcelain=v2
// --untracked-files=all` without and with core.untrackedCache (run with
// --no-optional-locks, so that no run rewrites the index the others read)
// and libgit2's git_status_list_new. Each shape of work tree is measured
// clean, with one file edited, and with every file touched (the reader's
// second run after the touch). The index load is measured on the linux
// index as version 2, version 4 and split; the staged comparison against
// `git diff --cached --quiet`. Twenty passes each; median and p99.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "zgit/config/load_config.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/files/walk_dir_tree.h"
#include "zgit/index/read_index.h"
#include "zgit/status/diff_index_against_tree.h"
#include "zgit/status/working_tree_status.h"

#if CORVANE_HAVE_LIBGIT2
#include <git2.h>
#endif

namespace {

using clock_type = std::chrono::steady_clock;
// All registrations at the end fix their iteration count to this, so the library does not choose
// one itself. With twenty samples the p99 is simply the slowest pass.
constexpr int passes_each = 20;

std::string repos_folder() {
    // An unset variable and an empty one both fall back to the relative folder, which is resolved
    // against the directory the benchmark was started in.
    char const* dir = std::getenv("CORVANE_BENCH_REPOS");
    return dir && *dir ? dir : "build/bench-repos";
}

std::string tree_path(int tree) {
    // The order is that of the first argument in status_shapes and git_status_shapes, and the
    // staged and index benchmarks count on 1 being the linux tree. The number is not
    // range-checked, so it must be 0, 1 or 2.
    static char const* const names[] = {"/status100k", "/linux", "/small"};
    return repos_folder() + names[tree];
}

zgit::posix_file_system& file_system() {
    // One instance serves the whole program and lives until exit. Opened repositories keep a plain
    // pointer to it, so it has to outlive them.
    static zgit::posix_file_system fs;
    return fs;
}

void report(benchmark::State& state, std::vector<double> passes) {
    if (passes.empty()) return;
    // The samples are sorted in place, which is why they are taken by value. With 20 passes the
    // median is element 10, the upper of the two middle ones, and the p99 is element 20 * 99 / 100
    // = 19, the last. The std::min keeps that position inside the vector.
    std::sort(passes.begin(), passes.end());
    state.counters["median_ms"] = passes[passes.size() / 2];
    state.counters["p99_ms"] = passes[std::min(passes.size() - 1, passes.size() * 99 / 100)];
}

// The command goes through the shell, so callers may use pipes, redirections and &&. They must
// quote paths themselves; 0 means success.
int run_shell(std::string const& command) { return std::system(command.c_str()); }

// A repository opened once, with what a scan keeps between status runs.
struct opened_repository {
    SP<zgit::repository> repo;
    SP<zgit::config> configuration;
    zgit::status_options options;
    // status_once passes pointers to these three members on, so what one pass leaves in them is
    // there for the next. The pool and the visited folders, by contrast, are made anew for each
    // run.
    zgit::working_hash_cache hash_cache;
    zgit::listing_time_history history;
    zgit::lookup_cache cache;
};

std::unique_ptr<opened_repository> open_repository(std::string const& work_tree) {
    zgit::posix_file_system* fs = &file_system();
    // Null tells the caller to skip the benchmark. It is returned when .git is not a directory,
    // which includes a .git file that points elsewhere, and when the configuration does not load.
    if (!fs->is_dir((work_tree + "/.git").c_str())) return nullptr;
    auto out = std::make_unique<opened_repository>();
    zgit::config_layers const layers = zgit::config_file_list("git");
    out->repo = SP<zgit::repository>(new zgit::repository(fs, nullptr, work_tree + "/.git", work_tree, false, layers, true));
    out->configuration = zgit::load_config(fs, nullptr, layers, out->repo->git_dir, work_tree);
    if (!out->configuration) return nullptr;
    // The attribute rules are read with the loaded configuration, so this has to come after
    // load_config and its null check.
    out->repo->attribute_rules->reload_attributes(out->repo->common_dir, *out->configuration, false, layers);
    memory_arena arena;
    std::vector<zgit::dir_entry> files;
    std::vector<substring> dirs;
    zgit::walk_dir_tree(fs, out->repo->common_dir, &files, &dirs, &arena, nullptr, 0);
    // The object store gets the listing of the common folder before the repository is handed out,
    // because load() and the staged comparison pass repo->objects on to code that reads through
    // it.
    out->repo->objects->scan_object_directories({{out->repo->common_dir, &files}});
    return out;
}

result<std::unique_ptr<zgit::loaded_index>> load(opened_repository& r, std::string const& file,
                                                 std::vector<zgit::index_conflict>* conflicts) {
    // Loading takes two steps, opening the file and then decoding its entries, and an error from
    // either is returned unchanged. Callers give a fresh conflicts vector to each load and pass
    // the same one to status_once, so that the index and its conflicts belong together.
    auto header = zgit::open_index(&file_system(), r.repo->git_dir, r.repo->hash_kind, file);
    if (!header.ok()) return header.error();
    return zgit::read_index(header.value(), r.repo->hash_kind, false, r.repo->git_dir, &file_system(),
                            r.repo->objects.get(), conflicts);
}

// One status run as the scan makes it; the number of records.
size_t status_once(opened_repository& r, zgit::loaded_index const& index, std::vector<zgit::index_conflict>* conflicts) {
    std::vector<zgit::submodule_record> submodules;
    string_pool pool;
    std::vector<pooled_string const*> visited;
    zgit::file_stat index_stat;
    // The index file's own modification time is an input because in git's format an entry stamped
    // no earlier than the index may hide an edit made within the same clock tick, which the stat
    // data alone cannot show.
    file_system().lstat((r.repo->git_dir + "/index").c_str(), &index_stat);
    zgit::status_inputs in;
    in.configuration = r.configuration.get();
    in.index = &index;
    in.index_mtime = index_stat.mtime;
    in.submodules = &submodules;
    // The filter drivers are built again from the configuration in every run, so their cost is
    // part of the measured time.
    in.filters = SP<zgit::filter_drivers>(new zgit::filter_drivers(*r.configuration));
    in.objects_cache = &r.cache;
    in.options = r.options;
    in.conflicts = conflicts;
    in.hash_cache = &r.hash_cache;
    in.history = &r.history;
    in.pool = &pool;
    in.visited_folders = &visited;
    // The inputs point at locals of this function, which is enough because just the number of
    // records leaves it; the records themselves are dropped here, inside the timed span.
    return zgit::working_tree_status(*r.repo, in).size();
}

// The work tree's shape for one benchmark: 0 clean, 1 one file edited, 2
// every tracked file touched.
class tree_state {
public:
    tree_state(std::string work_tree, int state) : work_tree(std::move(work_tree)) {
        // The parameter has the member's name and was moved from in the initialiser, so the member
        // must be reached through this->. A tree without a top-level Makefile has a file of the
        // generated layout edited instead.
        edited = this->work_tree + (std::filesystem::exists(this->work_tree + "/Makefile") ? "/Makefile" : "/top00/sub000/file00.c");
        if (state == 1) {
            std::ifstream in(edited, std::ios::binary);
            // The old bytes are read before the append so that the destructor can write them back,
            // in binary mode both ways. The output stream is a temporary, so the added line is
            // flushed and the file closed before the constructor returns.
            saved.assign(std::istreambuf_iterator<char>(in), {});
            std::ofstream(edited, std::ios::binary | std::ios::app) << "/* edited */\n";
        }
        // The -z and -0 pair keeps names with spaces or newlines whole, and -h touches a symbolic
        // link itself instead of its target. Contents stay the same; what changes is the stat data
        // that the index is compared with.
        if (state == 2)
            run_shell("cd '" + this->work_tree + "' && git ls-files -z | xargs -0 touch -h -d '2026-03-03 03:03:03'");
    }
    // The edit is undone and the index refreshed, so that the next shape
    // starts from a clean tree whose stat data the index holds.
    ~tree_state() {
        // Only the edited shape fills `saved`, so the other shapes write nothing here. Truncating
        // first drops the appended line.
        if (!saved.empty()) std::ofstream(edited, std::ios::binary | std::ios::trunc) << saved;
        // Unlike status_git's timed command this one runs without --no-optional-locks, because
        // here git is meant to write the refreshed stat data back into the index.
        run_shell("git -C '" + work_tree + "' status > /dev/null");
    }

private:
    std::string work_tree;
    std::string edited;
    std::string saved;
};

void status_ours(benchmark::State& state) {
    init_core();
    auto r = open_repository(tree_path(static_cast<int>(state.range(0))));
    if (!r) return state.SkipWithError("no tree: run make_bench_repos.sh");
    // From here on every return runs the destructor, so the tree is put back even when the index
    // fails to load. That work falls outside the timed passes.
    tree_state shape(r->repo->work_tree, static_cast<int>(state.range(1)));
    std::vector<double> passes;
    size_t records = 0;
    {
        // The warm-up run; after a touch it is the first run, which hashes.
        std::vector<zgit::index_conflict> conflicts;
        auto index = load(*r, "index", &conflicts);
        if (!index.ok()) return state.SkipWithError(index.error().message.c_str());
        // The records of this run are ignored; its use is what it leaves in the caches of `r`,
        // which outlive this block while the index and the conflicts do not.
        status_once(*r, *index.value(), &conflicts);
    }
    for (auto _ : state) {
        // The span covers loading the index and computing the status, as a fresh git process would
        // do both. The clock is read in the last statement, so freeing the index and the conflicts
        // is not in the recorded time.
        auto const start = clock_type::now();
        std::vector<zgit::index_conflict> conflicts;
        auto index = load(*r, "index", &conflicts);
        records = status_once(*r, *index.value(), &conflicts);
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    state.counters["records"] = static_cast<double>(records);
    report(state, passes);
}

void timed_shell(benchmark::State& state, std::string const& command) {
    std::vector<double> passes;
    // One unmeasured run brings the files into the system's cache. Its exit status is not looked
    // at, since a command that fails will fail again in the loop.
    run_shell(command);
    for (auto _ : state) {
        auto const start = clock_type::now();
        // Each sample includes starting the shell and the process. A non-zero exit status ends the
        // benchmark without a report, so the command must be one that returns 0 on the prepared
        // tree.
        if (run_shell(command) != 0) return state.SkipWithError(("failed: " + command).c_str());
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    report(state, passes);
}

void status_git(benchmark::State& state) {
    std::string const work_tree = tree_path(static_cast<int>(state.range(0)));
    if (!std::filesystem::exists(work_tree + "/.git")) return state.SkipWithError("no tree: run make_bench_repos.sh");
    tree_state shape(work_tree, static_cast<int>(state.range(1)));
    std::string const cache = state.range(2) ? "true" : "false";
    // The -c setting holds for this one command, so the tree's own configuration stays unchanged
    // between the runs with and without the cache. It has to stand before the word status, where
    // git takes its global options.
    timed_shell(state, "git -C '" + work_tree + "' --no-optional-locks -c core.untrackedCache=" + cache +
                           " status --porcelain=v2 --untracked-files=all > /dev/null");
}

#if CORVANE_HAVE_LIBGIT2
void status_libgit2(benchmark::State& state) {
    std::string const work_tree = tree_path(static_cast<int>(state.range(0)));
    if (!std::filesystem::exists(work_tree + "/.git")) return state.SkipWithError("no tree: run make_bench_repos.sh");
    tree_state shape(work_tree, static_cast<int>(state.range(1)));
    git_libgit2_init();
    git_repository* repo = nullptr;
    if (git_repository_open(&repo, work_tree.c_str()) != 0) return state.SkipWithError("libgit2 cannot open it");
    git_status_options options = GIT_STATUS_OPTIONS_INIT;
    // Both flags are needed to match git's --untracked-files=all: the first reports untracked
    // entries, the second lists the files inside an untracked folder instead of the folder alone.
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS;
    std::vector<double> passes;
    size_t entries = 0;
    git_status_list* warm = nullptr;
    if (git_status_list_new(&warm, repo, &options) != 0) return state.SkipWithError("status failed");
    git_status_list_free(warm);
    for (auto _ : state) {
        auto const start = clock_type::now();
        // A new list is built and freed within every timed pass, while the repository stays open
        // across them, much as status_ours keeps its opened repository.
        git_status_list* list = nullptr;
        if (git_status_list_new(&list, repo, &options) != 0) return state.SkipWithError("status failed");
        entries = git_status_list_entrycount(list);
        git_status_list_free(list);
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    git_repository_free(repo);
    state.counters["records"] = static_cast<double>(entries);
    report(state, passes);
}
#endif

// The linux index in the form asked for (0 version 2, 1 version 4, 2
// split), written into a git folder that shares the linux objects.
std::string linux_index_copy(int form) {
    std::string const copy = repos_folder() + "/linux-index-" + std::to_string(form);
    std::string const linux = repos_folder() + "/linux";
    // The empty string is the failure result, both for a tree that is not there and for a command
    // that fails below.
    if (!std::filesystem::exists(linux + "/.git")) return "";
    // The marker is touched last in the && chain, so a copy that was interrupted has none and is
    // removed and made again. A finished copy is reused by later runs.
    if (!std::filesystem::exists(copy + "/.done")) {
        // The copy holds just a .git folder, so git is pointed at the original tree for its files.
        std::string const git = "git --git-dir='" + copy + "/.git' --work-tree='" + linux + "' ";
        // The position in this list is the benchmark's argument, so its order must stay in step
        // with the DenseRange(0, 2) registrations.
        char const* const forms[] = {"update-index --index-version 2", "update-index --index-version 4",
                                     "update-index --split-index"};
        if (run_shell("rm -rf '" + copy + "' && mkdir -p '" + copy + "' && cp -r '" + linux + "/.git' '" + copy +
                      "/.git' && " + git + forms[form] + " && touch '" + copy + "/.done'") != 0)
            return "";
    }
    return copy;
}

void read_index_ours(benchmark::State& state) {
    init_core();
    std::string const copy = linux_index_copy(static_cast<int>(state.range(0)));
    if (copy.empty()) return state.SkipWithError("no linux tree: run make_bench_repos.sh");
    zgit::posix_file_system* fs = &file_system();
    std::string const git_dir = copy + "/.git";
    std::vector<double> passes;
    size_t entries = 0;
    for (auto _ : state) {
        auto const start = clock_type::now();
        // No repository is opened here, so the hash kind is given outright as SHA-1 and read_index
        // gets a null object store, where load() passes the repository's.
        auto header = zgit::open_index(fs, git_dir, zgit::object_format::sha1, "index");
        if (!header.ok()) return state.SkipWithError(header.error().message.c_str());
        std::vector<zgit::index_conflict> conflicts;
        auto index = zgit::read_index(header.value(), zgit::object_format::sha1, false, git_dir, fs, nullptr, &conflicts);
        if (!index.ok()) return state.SkipWithError(index.error().message.c_str());
        entries = index.value()->entries.size();
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    state.counters["entries"] = static_cast<double>(entries);
    report(state, passes);
}

void read_index_git(benchmark::State& state) {
    std::string const copy = linux_index_copy(static_cast<int>(state.range(0)));
    if (copy.empty()) return state.SkipWithError("no linux tree: run make_bench_repos.sh");
    // Listing the files makes git load the whole index and needs no look at the work tree. The
    // time also holds the process start and the printing of the names.
    timed_shell(state, "git --git-dir='" + copy + "/.git' ls-files > /dev/null");
}

#if CORVANE_HAVE_LIBGIT2
void read_index_libgit2(benchmark::State& state) {
    std::string const copy = linux_index_copy(static_cast<int>(state.range(0)));
    if (copy.empty()) return state.SkipWithError("no linux tree: run make_bench_repos.sh");
    git_libgit2_init();
    std::vector<double> passes;
    for (auto _ : state) {
        auto const start = clock_type::now();
        git_index* index = nullptr;
        // Each pass starts from a new index object, so nothing parsed in an earlier pass is
        // reused. The || keeps git_index_read from being called on an index that did not open.
        if (git_index_open(&index, (copy + "/.git/index").c_str()) != 0 || git_index_read(index, 1) != 0)
            return state.SkipWithError("libgit2 cannot read the index");
        git_index_free(index);
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    report(state, passes);
}
#endif

void staged_ours(benchmark::State& state) {
    init_core();
    auto r = open_repository(tree_path(1));
    if (!r) return state.SkipWithError("no linux tree: run make_bench_repos.sh");
    std::vector<zgit::index_conflict> conflicts;
    // The index is loaded once, before the loop, so the passes time the comparison alone. The time
    // of staged_git also includes process start and index load.
    auto index = load(*r, "index", &conflicts);
    if (!index.ok()) return state.SkipWithError(index.error().message.c_str());
    std::string head;
    {
        // The ^{tree} suffix makes git print the id of the commit's tree, which is what
        // diff_index_against_tree compares with; the id of the commit itself would not do.
        FILE* p = popen(("git -C '" + r->repo->work_tree + "' rev-parse HEAD^{tree}").c_str(), "r");
        char line[128] = {};
        if (p && std::fgets(line, sizeof line, p)) head = line;
        if (p) pclose(p);
    }
    // The line read still ends in a newline, so 41 characters are cut to the 40 hex digits of a
    // SHA-1 id. Taking the minimum keeps the range inside the string when nothing was read.
    zgit::oid const tree = zgit::parse_oid(substring(head.c_str(), head.c_str() + std::min<size_t>(head.size(), 40)));
    // The cache tree short-cuts everything when the index equals HEAD; the
    // second form walks every tree, as after an index without one.
    bool const walk_all = state.range(0) == 1;
    // The ids are blanked once, outside the timing, and the changed index then serves all passes.
    // The list keeps its length.
    if (walk_all)
        for (auto& t : index.value()->tree_list) t.id = zgit::oid();
    std::vector<double> passes;
    size_t changes = 0;
    for (auto _ : state) {
        auto const start = clock_type::now();
        changes = zgit::diff_index_against_tree(r->repo->objects.get(), &r->cache, *index.value(), tree, nullptr).size();
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    state.counters["changes"] = static_cast<double>(changes);
    report(state, passes);
}

void staged_git(benchmark::State& state) {
    std::string const work_tree = tree_path(1);
    if (!std::filesystem::exists(work_tree + "/.git")) return state.SkipWithError("no linux tree: run make_bench_repos.sh");
    // With --quiet git exits with 1 when something is staged, which timed_shell takes for a
    // failure, so this needs an index that equals HEAD.
    timed_shell(state, "git -C '" + work_tree + "' diff --cached --quiet");
}

// Arguments: tree (0 the generated one, 1 linux, 2 the small one), shape (0 clean, 1 one
// edited, 2 all touched), and for git whether the untracked cache is on.
void status_shapes(benchmark::internal::Benchmark* b) {
    for (int tree : {0, 1, 2})
        for (int shape : {0, 1, 2}) b->Args({tree, shape});
}
void git_status_shapes(benchmark::internal::Benchmark* b) {
    // Three trees, three shapes and two cache settings make 18 runs. The third number is what
    // status_git reads as range(2).
    for (int tree : {0, 1, 2})
        for (int shape : {0, 1, 2})
            for (int cache : {0, 1}) b->Args({tree, shape, cache});
}

}  // namespace

// With a fixed iteration count the library need not call the function repeatedly to find one, so
// the costly edit or touch and its undoing are not repeated for that.
BENCHMARK(status_ours)->Apply(status_shapes)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
BENCHMARK(status_git)->Apply(git_status_shapes)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
#if CORVANE_HAVE_LIBGIT2
BENCHMARK(status_libgit2)->Apply(status_shapes)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
BENCHMARK(read_index_libgit2)->DenseRange(0, 2)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
#endif
// DenseRange includes both ends, so this runs with 0, 1 and 2, the three index forms of
// linux_index_copy.
BENCHMARK(read_index_ours)->DenseRange(0, 2)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
BENCHMARK(read_index_git)->DenseRange(0, 2)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
// Argument 0 leaves the cache tree usable and 1 blanks its ids, so the two results show what the
// short cut saves.
BENCHMARK(staged_ours)->DenseRange(0, 1)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
BENCHMARK(staged_git)->Iterations(passes_each)->Unit(benchmark::kMillisecond);
