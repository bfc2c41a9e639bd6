// Ignore verdicts and attributes for every path of the linux-source work
// tree (the linux-ignores copy, whose top file lacks Debian's closing "/*") with
// its own ".gitignore" and ".gitattributes" files. Ours judges each
// path through the lists a walk builds (the repository-wide rules, then each
// folder's ".gitignore", top down) and resolves attributes with a fresh store
// that reads each folder's file when first needed; the peers are one
// `git check-ignore --no-index --stdin` and one `git check-attr -a --stdin`
// process fed every path, and libgit2's git_ignore_path_is_ignored. The tree
// comes from make_bench_repos.sh under $CORVANE_BENCH_REPOS.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "zgit/attributes/attributes.h"
#include "zgit/config/load_config.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/repository/global_ignore_rules.h"

#if CORVANE_HAVE_LIBGIT2
#include <git2.h>
#endif

namespace {

// Lists the work tree once into a bench_tree that all the benchmarks share, then times ignore
// verdicts for every path and attributes for the files alone. Each timed pass starts afresh, with
// the configuration and rules loaded again or a new git process, so that reading those files
// counts on every side. judge_folder walks the listing with a growing and shrinking rule list,
// while run_git feeds the joined paths to git and counts what it prints. Without the tree,
// load_tree gives null and each benchmark skips itself.
struct listed_entry {
    std::string path;  // relative to the work tree
    bool is_directory;
    // Stays 0 for a file, which is also the index of the top folder, so read it only when
    // is_directory is set.
    size_t folder;  // the listing of a directory, in tree.folders
};

struct listed_folder {
    std::string path;
    std::vector<listed_entry> entries;
};

// Folders refer to each other by index, not by pointer, because the vector moves its elements as
// it grows. A folder comes before its contents in all_paths, and file_paths keeps the same order
// without the folders.
struct bench_tree {
    std::string work_tree;
    std::vector<listed_folder> folders;  // [0] is the top
    std::vector<std::string> all_paths;
    std::vector<std::string> file_paths;
    std::string paths_nul;  // every path, NUL-terminated, for git
    std::string files_nul;
};

zgit::posix_file_system& file_system() {
    static zgit::posix_file_system fs;
    return fs;
}

// Lists path and everything below it, and returns its index in tree->folders. A folder takes its
// index before its subfolders do: with a and b at the top and c inside a, the top is 0, a is 1,
// a/c is 2 and b is 3.
size_t list_folder(bench_tree* tree, std::string const& path) {
    size_t const index = tree->folders.size();
    tree->folders.push_back({path, {}});
    memory_arena arena;
    std::vector<zgit::dir_entry> entries;
    file_system().list_dir(tree->work_tree, path, false, &entries, &arena);
    std::vector<listed_entry> listed;
    for (zgit::dir_entry const& e : entries) {
        std::string const name(e.name, e.name_length);
        // Only the repository's own folder at the top is left out, as it is no part of the work
        // tree.
        if (path.empty() && name == ".git") continue;
        listed.push_back({path.empty() ? name : path + "/" + name, (e.kind & zgit::kind_directory) != 0, 0});
    }
    for (listed_entry& e : listed) {
        tree->all_paths.push_back(e.path);
        if (e.is_directory) e.folder = list_folder(tree, e.path);
        else tree->file_paths.push_back(e.path);
    }
    // Stored through the index and only now, since the calls above append to folders and would
    // leave an earlier reference dangling.
    tree->folders[index].entries = std::move(listed);
    return index;
}

// Runs the listing on the first call and keeps the result, null included, until the process ends.
// Later calls cost next to nothing, so each benchmark can ask for the tree itself.
bench_tree const* load_tree() {
    static bench_tree const* const loaded = [] {
        init_core();
        char const* dir = std::getenv("CORVANE_BENCH_REPOS");
        auto* tree = new bench_tree;
        tree->work_tree = std::string(dir && *dir ? dir : "build/bench-repos") + "/linux-ignores";
        // The cast gives both returns of the lambda the same type, without which its result type
        // cannot be deduced.
        if (!file_system().is_dir((tree->work_tree + "/.git").c_str())) return static_cast<bench_tree*>(nullptr);
        list_folder(tree, "");
        // Appends the NUL as a character, so "a" and "b/c" become six bytes. The git commands read
        // this form with -z, which leaves any file name intact.
        for (auto const& p : tree->all_paths) tree->paths_nul += p + '\0';
        for (auto const& p : tree->file_paths) tree->files_nul += p + '\0';
        return tree;
    }();
    return loaded;
}

using clock_type = std::chrono::steady_clock;

// The median and slowest pass, in milliseconds.
void report(benchmark::State& state, std::vector<double> passes, size_t paths) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * paths));
    if (passes.empty()) return;
    std::sort(passes.begin(), passes.end());
    // Of five passes this takes the third; the vector is a copy, so sorting leaves the caller's
    // order alone.
    state.counters["median_ms"] = passes[passes.size() / 2];
    state.counters["max_ms"] = passes.back();
}

struct ignore_context {
    zgit::file_system* fs;
    bench_tree const* tree;
    zgit::path_pattern_list rules;
    size_t ignored = 0;
};

// Uses c->rules as a stack: the folder's own patterns go on top, hold for its whole subtree, and
// are cut off at the end. With 10 rules on entry and 3 in this folder's file, the subtree is
// judged by at least 13, and the next sibling starts with 10 again.
void judge_folder(ignore_context* c, size_t index, bool folder_ignored) {
    listed_folder const& folder = c->tree->folders[index];
    size_t const kept = c->rules.size();
    // Git cannot bring back a path whose parent folder is ignored, so below such a folder no file
    // is read and no pattern is tried.
    if (!folder_ignored) {
        std::string const file = (folder.path.empty() ? c->tree->work_tree : c->tree->work_tree + "/" + folder.path) +
                                 "/.gitignore";
        zgit::load_path_patterns(c->fs, file, folder.path, false, &c->rules, false);
    }
    for (listed_entry const& e : folder.entries) {
        bool const ignored = folder_ignored || zgit::match_path_patterns(c->rules, e.path.c_str(), e.is_directory);
        // Counts folders as well as files, each path once.
        c->ignored += ignored;
        if (e.is_directory) judge_folder(c, e.folder, ignored);
    }
    c->rules.resize(kept);
}

void ignore_ours(benchmark::State& state) {
    bench_tree const* tree = load_tree();
    if (!tree) return state.SkipWithError("no linux tree: run make_bench_repos.sh");
    zgit::file_system* fs = &file_system();
    std::string const git_dir = tree->work_tree + "/.git";
    std::vector<double> passes;
    size_t ignored = 0;
    for (auto _ : state) {
        auto const start = clock_type::now();
        SP<zgit::config> const c = zgit::load_config(fs, nullptr, zgit::config_file_list("git"), git_dir,
                                                     tree->work_tree);
        if (!c) return state.SkipWithError("the configuration does not load");
        // A new context for each pass, so neither rules nor the count carry over.
        ignore_context context{fs, tree, {}, 0};
        // Must come before the walk: in git the last matching pattern decides, so the patterns of
        // the folders have to stand after these.
        zgit::add_global_ignore_rules(fs, git_dir, tree->work_tree, false, *c, &context.rules);
        judge_folder(&context, 0, false);
        ignored = context.ignored;
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    state.counters["ignored"] = static_cast<double>(ignored);
    report(state, passes, tree->all_paths.size());
}

// Runs git with every path on its standard input; the NUL-separated records
// it prints are counted.
void run_git(benchmark::State& state, std::string const& arguments, std::string const& input, size_t paths,
             char const* counter, size_t fields_per_record) {
    bench_tree const* tree = load_tree();
    if (!tree) return state.SkipWithError("no linux tree: run make_bench_repos.sh");
    // The output goes to a file beside the work tree. popen gives only a pipe for writing here,
    // and with a file git never waits for a reader while the paths are still being sent. Each pass
    // overwrites it, so the count below is that of the last pass.
    std::string const out = tree->work_tree + "/../bench-git-output";
    std::string const command = "git -C '" + tree->work_tree + "' " + arguments + " > '" + out + "'";
    std::vector<double> passes;
    for (auto _ : state) {
        auto const start = clock_type::now();
        FILE* in = popen(command.c_str(), "w");
        if (!in) return state.SkipWithError("cannot start git");
        std::fwrite(input.data(), 1, input.size(), in);
        // Waits for git to end, so the pass covers all its work and the start of the shell too.
        int const status = pclose(in);
        // pclose returns a wait status with the exit code in the second byte: 256 is exit code 1,
        // by which check-ignore says that no path is ignored.
        if (status != 0 && status != 256) return state.SkipWithError("git failed");
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    size_t nuls = 0;
    if (FILE* f = std::fopen(out.c_str(), "rb")) {
        for (int ch; (ch = std::fgetc(f)) != EOF;) nuls += ch == 0;
        std::fclose(f);
    }
    // With three fields a record, 12 NULs make 4 records.
    state.counters[counter] = static_cast<double>(nuls / fields_per_record);
    report(state, passes, paths);
}

void ignore_git(benchmark::State& state) {
    bench_tree const* tree = load_tree();
    if (!tree) return state.SkipWithError("no linux tree: run make_bench_repos.sh");
    // --no-index has tracked files judged too; otherwise git would leave them out and the counts
    // would differ. It prints one field for each ignored path.
    run_git(state, "check-ignore --no-index --stdin -z", tree->paths_nul, tree->all_paths.size(), "ignored", 1);
}

#if CORVANE_HAVE_LIBGIT2
void ignore_libgit2(benchmark::State& state) {
    bench_tree const* tree = load_tree();
    if (!tree) return state.SkipWithError("no linux tree: run make_bench_repos.sh");
    git_libgit2_init();
    // Folders carry their "/" so that libgit2 need not stat them.
    std::vector<std::string> paths;
    for (listed_folder const& folder : tree->folders) {
        for (listed_entry const& e : folder.entries) paths.push_back(e.is_directory ? e.path + "/" : e.path);
    }
    std::vector<double> passes;
    size_t ignored = 0;
    for (auto _ : state) {
        auto const start = clock_type::now();
        // Opened anew in each pass, so that rules cached in the repository object do not help the
        // next one.
        git_repository* repo = nullptr;
        if (git_repository_open(&repo, tree->work_tree.c_str()) != 0)
            return state.SkipWithError("libgit2 cannot open the repository");
        ignored = 0;
        for (std::string const& p : paths) {
            int is_ignored = 0;
            if (git_ignore_path_is_ignored(&is_ignored, repo, p.c_str()) != 0)
                return state.SkipWithError("git_ignore_path_is_ignored failed");
            ignored += is_ignored != 0;
        }
        git_repository_free(repo);
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    state.counters["ignored"] = static_cast<double>(ignored);
    report(state, passes, paths.size());
}
#endif

void attributes_ours(benchmark::State& state) {
    bench_tree const* tree = load_tree();
    if (!tree) return state.SkipWithError("no linux tree: run make_bench_repos.sh");
    zgit::file_system* fs = &file_system();
    std::string const git_dir = tree->work_tree + "/.git";
    std::vector<double> passes;
    size_t with_text = 0;
    for (auto _ : state) {
        auto const start = clock_type::now();
        zgit::config_layers const layers = zgit::config_file_list("git");
        SP<zgit::config> const c = zgit::load_config(fs, nullptr, layers, git_dir, tree->work_tree);
        if (!c) return state.SkipWithError("the configuration does not load");
        // A new store for each pass has to read the attribute files again; reload_attributes comes
        // before the first lookup.
        SP<zgit::attributes> const store(new zgit::attributes(fs, tree->work_tree));
        store->reload_attributes(git_dir, *c, false, layers);
        with_text = 0;
        // Counts files with a value for text, whereas the git run counts every attribute value, so
        // the two counters are not meant to agree.
        for (std::string const& path : tree->file_paths) with_text += store->lookup_attributes(path).text != 0;
        passes.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    state.counters["with_text"] = static_cast<double>(with_text);
    report(state, passes, tree->file_paths.size());
}

void attributes_git(benchmark::State& state) {
    bench_tree const* tree = load_tree();
    if (!tree) return state.SkipWithError("no linux tree: run make_bench_repos.sh");
    // Each value comes as path, attribute and value, hence three fields; a file with two
    // attributes counts twice, one with none not at all.
    run_git(state, "check-attr -a --stdin -z", tree->files_nul, tree->file_paths.size(), "attribute_values", 3);
}

// Wall time is used because git works in a child process, whose processor time is not charged to
// this one. The fixed five iterations give report() its five passes.
BENCHMARK(ignore_ours)->Name("ignore_every_path/ours")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ignore_git)->Name("ignore_every_path/git")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
#if CORVANE_HAVE_LIBGIT2
BENCHMARK(ignore_libgit2)
    ->Name("ignore_every_path/libgit2")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif
// This pair goes over file_paths, so its items per second are files, while the runs above count
// folders too.
BENCHMARK(attributes_ours)
    ->Name("attributes_every_file/ours")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(attributes_git)
    ->Name("attributes_every_file/git")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
