// Typing latency as the screen shows it: an XTEST key to the damage it
// causes, in the text control (text_host) against gvim and gedit, on a small
// C file and on a 47 MB Python file (the system's Python library, its
// top-level modules concatenated ten times). The harness times each of 200
// keys; medians and 90th percentiles are reported. A peer that is not
// installed is skipped.

#include <benchmark/benchmark.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"
#include "tests/support/temporary_folder.h"

namespace {

std::string const keymap = CORVANE_SOURCE_DIR "/packages/Default/Default.corvane-keymap";

test_support::display_rig* typing_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

test_support::temporary_folder& files() {
    static test_support::temporary_folder folder;
    return folder;
}

bool write_file(std::string const& path, std::string const& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool const written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::string read_whole(std::string const& path) {
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, n);
    std::fclose(file);
    return bytes;
}

std::string const& small_c_file() {
    static std::string const path = [] {
        std::string text = "#include <stdio.h>\n\n";
        for (int i = 0; i < 20; ++i)
            text += "static int twice_" + std::to_string(i) + "(int x) {\n    return 2 * x + " + std::to_string(i) +
                    ";\n}\n\n";
        text += "int main(void) {\n    printf(\"%d\\n\", twice_3(4));\n    return 0;\n}\n";
        std::string const p = files().path() + "/small.c";
        return write_file(p, text) ? p : std::string();
    }();
    return path;
}

// The folder of the interpreter's standard library, found by its os.py.
std::string python_library_folder() {
    std::vector<std::string> found;
    if (DIR* lib = opendir("/usr/lib")) {
        while (dirent* entry = readdir(lib)) {
            std::string const name = entry->d_name;
            if (name.rfind("python3.", 0) == 0 && !read_whole("/usr/lib/" + name + "/os.py").empty())
                found.push_back("/usr/lib/" + name);
        }
        closedir(lib);
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.back();
}

std::string const& large_python_file() {
    static std::string const path = [] {
        std::string const folder = python_library_folder();
        if (folder.empty()) return std::string();
        std::vector<std::string> modules;
        if (DIR* lib = opendir(folder.c_str())) {
            while (dirent* entry = readdir(lib)) {
                std::string const name = entry->d_name;
                if (name.size() > 3 && name.compare(name.size() - 3, 3, ".py") == 0) modules.push_back(name);
            }
            closedir(lib);
        }
        std::sort(modules.begin(), modules.end());
        std::string once;
        for (std::string const& name : modules) once += read_whole(folder + "/" + name);
        std::string text;
        text.reserve(once.size() * 10);
        for (int i = 0; i < 10; ++i) text += once;
        std::string const p = files().path() + "/large.py";
        return write_file(p, text) ? p : std::string();
    }();
    return path;
}

void bm_keys(benchmark::State& state, std::string const& file, std::vector<std::string> program) {
    if (file.empty()) {
        state.SkipWithError("the file to type into could not be made");
        return;
    }
    program.push_back(file);
    test_support::time_by_damage(state, typing_rig(), DAMAGE_TIMING, "keys", 200, program);
}

std::vector<std::string> ours() { return {TEXT_HOST, keymap}; }
std::vector<std::string> gvim() {
    return {"gvim", "-f", "-n", "-u", "NONE", "-U", "NONE", "-N", "-c", "set guicursor=a:blinkon0", "-c", "startinsert"};
}
std::vector<std::string> gedit() { return {"gedit", "--new-window", "-s"}; }

void bm_small_ours(benchmark::State& s) { bm_keys(s, small_c_file(), ours()); }
void bm_small_gvim(benchmark::State& s) { bm_keys(s, small_c_file(), gvim()); }
void bm_small_gedit(benchmark::State& s) { bm_keys(s, small_c_file(), gedit()); }
void bm_large_ours(benchmark::State& s) { bm_keys(s, large_python_file(), ours()); }
void bm_large_gvim(benchmark::State& s) { bm_keys(s, large_python_file(), gvim()); }
void bm_large_gedit(benchmark::State& s) { bm_keys(s, large_python_file(), gedit()); }

void registered(void (*body)(benchmark::State&), char const* name) {
    benchmark::RegisterBenchmark(name, body)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

int const registrations = [] {
    registered(bm_small_ours, "key_to_damage/small_c/ours");
    registered(bm_small_gvim, "key_to_damage/small_c/gvim");
    registered(bm_small_gedit, "key_to_damage/small_c/gedit");
    registered(bm_large_ours, "key_to_damage/python_47mb/ours");
    registered(bm_large_gvim, "key_to_damage/python_47mb/gvim");
    registered(bm_large_gedit, "key_to_damage/python_47mb/gedit");
    return 0;
}();

}  // namespace
