// The meta information store's start over 300 generated "*.tmPreferences"
// files (shell variables, indentation patterns, symbol switches, icons):
//   start_cached: the store made while the summary cache is current, so no
//     file is parsed;
//   start_uncached: the same with the cache gone, so every file is parsed
//     and the summary written;
//   start_cached_disk / start_uncached_disk: the same with the files and
//     the cache read from a folder on disk (in the page cache), the list of
//     files known beforehand as the package catalogue knows it;
//   plistutil_convert: libplist's plistutil converting the same 300 files
//     from XML to binary, one run a file, as the peer for parsing them.
// The files are held in memory or written to a temporary folder. Every case reports the median and the 90th
// percentile of its repetitions.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/median_and_tail.h"
#include "core/notification_manager.h"
#include "core/read_file.h"
#include "core/string_buffer.h"
#include "core/write_file.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tests/support/empty_resource_loader.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"
#include "tests/tandril/text/syntax/meta_info_test_loader.h"

namespace {

// Times the making of a MetaInfoStore over a set of preference files generated from a fixed seed.
// loader() holds the files in memory and on_disk() copies them into a folder; each is built once,
// on first use, and makes one throwaway store so that a current cache exists. The start cases hand
// one of these shared loaders to start(), with a callback that removes the cache or does nothing.
// As the loaders are shared, a case sees the cache as the case before it left it, and the uncached
// ones must remove it before every start.
constexpr int file_count = 300;

char const* const atoms[] = {"source", "text", "meta", "string", "comment", "entity", "name", "function", "class",
                             "quoted", "double", "block", "line", "c", "python", "js", "rust", "go", "markup"};
constexpr int atom_count = sizeof atoms / sizeof atoms[0];

// One root scope such as "source.python", then zero to two dotted scopes after spaces. A draw of 2
// gives, for example, "text.go meta.block string.line".
std::string scope_of(std::mt19937& rng) {
    std::string out = std::string(rng() % 2 ? "source." : "text.") + atoms[rng() % atom_count];
    for (int n = static_cast<int>(rng() % 3); n > 0; --n) {
        out += std::string(" ") + atoms[rng() % atom_count] + "." + atoms[rng() % atom_count];
    }
    return out;
}

// One name and value entry of the shellVariables array. Both strings go into the XML unescaped, so
// callers must not pass text containing "<" or "&".
std::string pair(std::string const& name, std::string const& text) {
    return "\t\t\t<dict>\n\t\t\t\t<key>name</key>\n\t\t\t\t<string>" + name + "</string>\n\t\t\t\t<key>value</key>\n" +
           "\t\t\t\t<string>" + text + "</string>\n\t\t\t</dict>\n";
}

// The number n only shows in the name and the icon. Which settings appear is drawn from rng, which
// the caller carries from file to file, so an added or removed draw here changes all the files
// after it.
std::string preferences_file(int n, std::mt19937& rng) {
    std::string settings;
    if (rng() % 2) {
        settings += "\t\t<key>shellVariables</key>\n\t\t<array>\n";
        settings += pair("TM_COMMENT_START", "// ") + pair("TM_COMMENT_START_2", "/*") + pair("TM_COMMENT_END_2", "*/");
        // Zero to three further variables. Their names come from 50 numbers, so the same name can
        // turn up in several files or twice in one.
        for (int v = static_cast<int>(rng() % 4); v > 0; --v) {
            settings += pair("TM_VARIABLE_" + std::to_string(rng() % 50), "value " + std::to_string(rng()));
        }
        settings += "\t\t</array>\n";
    }
    // Each optional section is present in about half the files, independently of the others. The
    // patterns hold quotes and backslashes but no "<" or "&", so they can stand in XML as they
    // are.
    if (rng() % 2) {
        settings += "\t\t<key>increaseIndentPattern</key>\n\t\t<string>^.*\\{[^}\"']*$|^\\s*(if|for|while)\\b.*:$"
                    "</string>\n\t\t<key>decreaseIndentPattern</key>\n\t\t<string>^\\s*(\\}|\\]|else\\b)</string>\n"
                    "\t\t<key>bracketIndentNextLinePattern</key>\n\t\t<string>^\\s*(if|while)\\s*\\(.*\\)\\s*$"
                    "</string>\n\t\t<key>preserveIndent</key>\n\t\t<true/>\n";
    }
    if (rng() % 2) {
        settings += "\t\t<key>showInSymbolList</key>\n\t\t<integer>1</integer>\n"
                    "\t\t<key>showInIndexedSymbolList</key>\n\t\t<integer>1</integer>\n"
                    "\t\t<key>symbolTransformation</key>\n\t\t<string>\n\t\t\ts/^\\s*//;\n\t\t\ts/\\(.*//;\n"
                    "\t\t</string>\n";
    }
    // Written for every file, so the settings dictionary is never empty.
    settings += "\t\t<key>icon</key>\n\t\t<string>file_type_" + std::to_string(n) + "</string>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n\t<key>name</key>\n\t<string>Preferences " +
           std::to_string(n) + "</string>\n\t<key>scope</key>\n\t<string>" + scope_of(rng) +
           "</string>\n\t<key>settings</key>\n\t<dict>\n" + settings + "\t</dict>\n</dict>\n</plist>\n";
}

// The generated files, mounted in memory, the cache made once.
test_support::meta_info_test_loader& loader() {
    // The pointer is static and its object is never deleted, so the files stay valid for every
    // store made during the run.
    static test_support::meta_info_test_loader* const files = [] {
        auto* made = new test_support::meta_info_test_loader;
        std::mt19937 rng(28);
        for (int n = 0; n < file_count; ++n) {
            // The files are spread over 40 package folders: file 85 becomes "Packages/Package
            // 5/Preferences 85.tmPreferences". With 300 files, packages 0 to 19 get eight and the
            // rest seven. The number n in the name keeps the paths distinct.
            std::string const path = "Packages/Package " + std::to_string(n % 40) + "/Preferences " +
                                     std::to_string(n) + ".tmPreferences";
            made->files[path] = test_support::meta_info_test_loader::file{preferences_file(n, rng), 1000 + n};
        }
        // Errors are only logged; the generated files have none.
        set_notification_manager(new NotificationManager(true));
        // Made only for its side effect, which is to leave the summary cache among the loader's
        // files.
        MetaInfoStore warm(made);
        return made;
    }();
    return *files;
}

// The files of the memory loader in a folder, read from there; the list of
// files stays in memory.
class disk_loader final : public test_support::empty_resource_loader {
public:
    explicit disk_loader(test_support::meta_info_test_loader const& listed) {
        for (auto const& [path, file] : listed.files) {
            // loader() has already put its cache among the files. It is skipped here, so that the
            // folder's cache is written by a store that read from the folder.
            if (!substring(path).ends_with(".tmPreferences")) continue;
            // The listing keeps the made-up time, not the one the file gets on disk, so the
            // reported times are the same in every run.
            listing.push_back({path, file.mtime});
            write(path, file.bytes);
        }
    }
    void forget_cache() { std::remove(on_disk(test_support::meta_info_test_loader::cache_path).c_str()); }

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        return read_file(on_disk(path).c_str(), out, max_size, error);
    }
    bool write_resource(substring path, substring data, unsigned int flags) override {
        return write_file(on_disk(path).c_str(), data.begin, data.length(), flags);
    }
    // Parents are made as needed and an existing folder is accepted. A failure throws instead of
    // returning false.
    bool make_dir(substring path, bool) override {
        std::filesystem::create_directories(on_disk(path));
        return true;
    }
    // The pattern is ignored and the whole listing returned, which is enough because the
    // constructor admits only ".tmPreferences" paths. The cache file is never listed.
    void find_resources(substring, std::vector<file_info>* results, memory_arena* arena) override {
        for (auto const& [path, mtime] : listing) {
            file_info info;
            string_buffer copy;
            copy = substring(path);
            // The buffer ends with each pass, so the result must take the path made in the
            // caller's arena.
            info.path = copy.copy_to(arena);
            info.write_time = mtime;
            results->push_back(info);
        }
    }

private:
    std::string on_disk(substring path) const { return folder.path() + "/" + path.str(); }
    void write(std::string const& path, std::string const& bytes) {
        std::string const where = on_disk(path);
        std::filesystem::create_directories(std::filesystem::path(where).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the bytes are written
        // out before a store reads the file.
        std::ofstream(where, std::ios::binary) << bytes;
    }

    test_support::temporary_folder folder;
    std::vector<std::pair<std::string, int64_t>> listing;
};

// Inside disk_loader the same name means the member that turns a resource path into a path in the
// folder.
disk_loader& on_disk() {
    static disk_loader* const files = [] {
        auto* made = new disk_loader(loader());
        MetaInfoStore warm(made);
        return made;
    }();
    return *files;
}

template <class Loader, class Forget>
void start(benchmark::State& state, Loader& files, Forget forget) {
    for (auto _ : state) {
        state.PauseTiming();
        // Runs before each start with the clock stopped, since the previous uncached start wrote
        // the cache again.
        forget();
        state.ResumeTiming();
        auto store = std::make_unique<MetaInfoStore>(&files);
        // Asking for the current information belongs to the timed part, so work left until this
        // call is counted too.
        benchmark::DoNotOptimize(store->current());
        state.PauseTiming();
        // The store is destroyed with the clock stopped, leaving its teardown out of the figure.
        store.reset();
        state.ResumeTiming();
    }
}

void start_cached(benchmark::State& state) {
    start(state, loader(), [] {});
}

void start_uncached(benchmark::State& state) {
    start(state, loader(), [] { loader().files.erase(test_support::meta_info_test_loader::cache_path); });
}

void start_cached_disk(benchmark::State& state) {
    start(state, on_disk(), [] {});
}

void start_uncached_disk(benchmark::State& state) {
    start(state, on_disk(), [] { on_disk().forget_cache(); });
}

void plistutil_convert(benchmark::State& state) {
    if (!test_support::have_program("plistutil")) {
        state.SkipWithError("plistutil is not installed (scripts/debian-packages)");
        return;
    }
    test_support::temporary_folder folder;
    std::vector<std::string> paths;
    for (auto const& [path, file] : loader().files) {
        if (!substring(path).ends_with(".tmPreferences")) continue;
        // Named by position, starting at "0.tmPreferences", so files from different packages can
        // share one flat folder.
        paths.push_back(folder.path() + "/" + std::to_string(paths.size()) + ".tmPreferences");
        std::ofstream(paths.back(), std::ios::binary) << file.bytes;
    }
    // Every conversion overwrites this one file, so the folder does not grow with the runs.
    std::string const out = folder.path() + "/converted.plist";
    for (auto _ : state) {
        for (std::string const& path : paths) {
            std::vector<std::string> const argv = {"plistutil", "-i", path, "-o", out, "-f", "bin"};
            if (test_support::run_command(argv).exit_status != 0) state.SkipWithError("plistutil failed");
        }
    }
}

BENCHMARK(start_cached)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(start_uncached)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(start_cached_disk)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
BENCHMARK(start_uncached_disk)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
// One iteration already starts 300 processes, so the count is fixed instead of being left to the
// library to raise.
BENCHMARK(plistutil_convert)->Iterations(1)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });

}  // namespace
