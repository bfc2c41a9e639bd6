// A folder change in a project of 500 folders with comments: the folders
// put into the project data, the file rewritten in place and written
// atomically and synced. The peer is Python's json.load and json.dump of the
// same project without its comments (Python's reader refuses them), written
// with the same guarantees: a temporary file, fsync, rename. Both alternate
// between adding a folder and removing it, so the file keeps its size.

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/project/project_file.h"
#include "app/window/project/project_folders.h"
#include "core/value.h"
#include "core/write_file.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr int folder_count = 500;
constexpr int runs = 30;

// The project's text, each folder with a comment when `comments` is set.
std::string project_text(bool comments) {
    std::string text = comments ? "// A large project\n{\n\t\"folders\":\n\t[\n" : "{\n\t\"folders\":\n\t[\n";
    for (int i = 0; i < folder_count; ++i) {
        if (comments) text += "\t\t// folder " + std::to_string(i) + "\n";
        text += "\t\t{\n\t\t\t\"path\": \"src/module" + std::to_string(i) + "\",\n";
        text += "\t\t\t\"folder_exclude_patterns\": [\"build\", \"out\"]\n\t\t}";
        text += i + 1 < folder_count ? ",\n" : "\n";
    }
    text += "\t],\n\t\"settings\": {\"tab_size\": 4}\n}\n";
    return text;
}

struct project_fixture {
    project_fixture() {
        std::string const text = project_text(true);
        write_file(path.c_str(), text.data(), text.size(), 0);
        project.set_path(path);
        project.read(nullptr);
        folders = *project_folders_member(project.data());
        grown = folders;
        value_map added;
        added["path"] = "added";
        grown.as_array().emplace_back(std::move(added));
    }
    test_support::temporary_folder root;
    std::string path = root.path() + "/big.corvane-project";
    project_file project;
    value folders;
    value grown;
};

void folder_change_in_500_folders(benchmark::State& state) {
    static project_fixture fixture;
    if (fixture.folders.kind() != vkARRAY || fixture.folders.as_array().size() != folder_count) {
        state.SkipWithError("the project did not read");
        return;
    }
    bool add = true;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        fixture.project.set_folders(add ? fixture.grown : fixture.folders);
        std::string failure;
        project_write const outcome = fixture.project.write(fixture.path, &failure);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        if (outcome != project_write::written) state.SkipWithError(failure.c_str());
        state.SetIterationTime(took.count());
        add = !add;
    }
}

std::vector<double> python_seconds() {
    test_support::temporary_folder root;
    std::string const path = root.path() + "/big.json";
    std::string const text = project_text(false);
    write_file(path.c_str(), text.data(), text.size(), 0);
    std::string const script =
        "import json, os, sys, time\n"
        "path = sys.argv[1]\n"
        "for run in range(int(sys.argv[2])):\n"
        "    start = time.perf_counter()\n"
        "    with open(path) as f: project = json.load(f)\n"
        "    if run % 2 == 0: project['folders'].append({'path': 'added'})\n"
        "    else: project['folders'].pop()\n"
        "    temporary = path + '.tmp'\n"
        "    with open(temporary, 'w') as f:\n"
        "        json.dump(project, f, indent='\\t')\n"
        "        f.flush()\n"
        "        os.fsync(f.fileno())\n"
        "    os.replace(temporary, path)\n"
        "    print(time.perf_counter() - start)\n";
    std::istringstream lines(test_support::run_command({"python3", "-c", script, path, std::to_string(runs)}).out);
    std::vector<double> seconds;
    for (double s; lines >> s;) seconds.push_back(s);
    return seconds;
}

void python_load_and_dump_peer(benchmark::State& state) {
    static std::vector<double> const seconds = python_seconds();
    static std::size_t next = 0;
    replay_peer_seconds(state, seconds, &next);
}

}  // namespace

BENCHMARK(folder_change_in_500_folders)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, runs);
});
BENCHMARK(python_load_and_dump_peer)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, runs);
});
