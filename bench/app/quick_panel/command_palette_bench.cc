// The command palette over the shipped commands (the Default package's
// command file, each command enabled where the focus is, key bindings from
// the shipped keymap) and one "Set Syntax: " entry per shipped syntax, as a
// text sheet's palette lists them: each keystroke of a few queries typed one
// character at a time into the palette's input (refiltering, selecting and
// previewing the best row, then making and measuring its first screen of 12
// rows), median, 90th and 99th percentile. `fzy -e` filters the same
// captions from scratch for each prefix, its start-up taken off.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/quick_panel/command_file_list.h"
#include "app/quick_panel/command_palette_data_source.h"
#include "app/quick_panel/multi_step_input_control.h"
#include "bench/ui/filter/filter_bench_support.h"
#include "core/json_reader.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/quick_panel/filter_window_parts.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/parse_key_bindings.h"
#include "ui/commands/command.h"

namespace {

using namespace filter_bench;
namespace fs = std::filesystem;

constexpr int first_screen = 12;
char const* const palette_queries[] = {"togsb", "dupli", "setsynpy", "foldall"};

// The stream is not checked, so a file that cannot be opened comes back as an empty string and not
// as an error.
std::string read_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

fs::path packages_folder() { return fs::path(test_support::source_dir()) / "packages"; }

// A failed parse gives a default value, so a caller has to test the kind before it reads elements,
// as the rig does for the command file.
value parsed(fs::path const& path) {
    value v;
    std::string const text = read_file(path);
    if (!parse_value(substring(text), &v, nullptr, nullptr, nullptr)) return value();
    return v;
}

// Every command the shipped file names, enabled and visible.
class any_command : public command {
public:
    // The command keeps its own copy of the name, which keeps the pointer returned by name() valid
    // for as long as the command lives.
    explicit any_command(std::string name) : name_(std::move(name)) {}
    char const* name() const override { return name_.c_str(); }
    using command::run;
    void run(value const&) override {}

private:
    std::string name_;
};

// Gives the palette a control that knows the listed commands. Names are cut at the first space, so
// "set_file_type {...}" becomes "set_file_type"; a command without arguments has no space and is
// kept whole. The set folds entries that differ only in their arguments into one command.
class commands_control : public control {
public:
    explicit commands_control(std::vector<command_file_entry> const& entries) {
        for (command_file_entry const& e : entries) {
            std::string const text = e.command.str();
            names.insert(text.substr(0, text.find(' ')));
        }
    }
    // Each call allocates new commands and this control keeps no pointer to them.
    void create_commands(std::vector<command*>* out) override {
        for (std::string const& n : names) out->push_back(new any_command(n));
    }

private:
    std::set<std::string> names;
};

// The palette as a text sheet opens it, shown in a window of its own.
struct palette_rig {
    // Loads the data first, then builds the controls on top of it. If the command file does not
    // hold an array, it returns early with entries empty and no palette made, so test entries
    // before touching palette.
    palette_rig() {
        value const commands = parsed(packages_folder() / "Default" / "Default.corvane-commands");
        if (commands.kind() != vkARRAY) return;
        for (value const& element : commands.as_array()) {
            command_file_entry e;
            if (command_file_entry_from_value(element, &arena, &e)) entries.push_back(e);
        }
        parse_key_bindings(parsed(packages_folder() / "Default" / "Default (Linux).corvane-keymap"), &bindings);
        // Directory iteration has no fixed order; the sort after this loop gives every run the
        // same list.
        for (auto const& f : fs::recursive_directory_iterator(packages_folder())) {
            // Hidden syntaxes are not offered.
            std::string const kind = f.path().extension().string();
            if (kind != ".corvane-syntax" && kind != ".tmLanguage") continue;
            std::string const text = read_file(f.path());
            // A plain text search, not a parse: it finds the YAML key only at the start of a line,
            // and the plist key only with its true value on the next line behind a single tab.
            bool const hidden = text.find("\nhidden: true") != std::string::npos ||
                                text.find("<key>hidden</key>\n\t<true/>") != std::string::npos;
            if (!hidden) syntaxes.push_back(f.path().stem().string());
        }
        std::sort(syntaxes.begin(), syntaxes.end());

        // The control collects its command names in its constructor, so entries must be filled by
        // now.
        root = SP<control>(new commands_control(entries));
        native.attach_root(root.get());
        // The source is handed addresses of this rig's members, and the input factory below
        // captures this, so the rig must stay where it was built.
        auto source = std::make_shared<command_palette_data_source>(
            std::vector<SP<control>>{root}, value_map(), &last_text, &last_caption, &bindings, &entries, nullptr,
            [] {});
        for (std::string const& name : syntaxes) {
            std::string const caption = "Set Syntax: " + name;
            std::string const command = "set_file_type {\"syntax\": \"Packages/" + name + ".corvane-syntax\"}";
            // Both strings are locals of this pass, so their text is duplicated into the source's
            // own arena.
            source->add_entry(dupstr(substring(caption), source->arena()), dupstr(substring(command), source->arena()),
                              substring());
        }
        palette = SP<multi_step_input_control>(new multi_step_input_control(
            source,
            [this] {
                // The parts of each input made are kept in the rig, so they outlive this call.
                inputs.push_back(std::make_unique<filter_window_testing::input_parts>());
                return inputs.back()->control;
            },
            &state, value(), false));
        root->add_child(palette.get());
        palette->set_frame({0, 0, 700, 400});
        palette->layout();
        if (palette->input()) palette->input()->focus(nullptr);
    }

    TextBuffer& input() { return *palette->input()->current_view()->buffer; }
    // Appends straight to the input's buffer, with no key event. The palette must have an input,
    // since input() does not check for one.
    void type(std::string const& c) { input().insert(input().size(), convert_utf8_to_utf32(substring(c)), true, true); }
    void clear() {
        SelectionRegion all(0, input().size());
        if (!all.empty()) input().erase(all);
    }
    void first_rows() {
        value_filter_source* list = palette->list();
        // A query with fewer matches than a full screen makes only the rows it has: 5 matches, 5
        // rows.
        for (int row = 0; row < std::min(first_screen, list->row_count()); ++row) {
            SP<control> c = list->create_row_control(row);
            benchmark::DoNotOptimize(c->size_constraints(0, 0));
        }
    }
    // Commands first, then syntaxes, the order in which the rig supplies them to the palette.
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (command_file_entry const& e : entries) out.push_back(e.caption.str());
        for (std::string const& name : syntaxes) out.push_back("Set Syntax: " + name);
        return out;
    }

    // Members are destroyed in reverse order, so the references to the palette and root go before
    // the state, bindings, entries and arena declared above them. Keep that order when adding
    // members.
    memory_arena arena{4096};
    std::vector<command_file_entry> entries;
    std::vector<std::string> syntaxes;
    key_binding_table bindings;
    std::string last_text, last_caption;
    filter_state state;
    fake_window native;
    SP<control> root;
    std::vector<std::unique_ptr<filter_window_testing::input_parts>> inputs;
    SP<multi_step_input_control> palette;
};

// Each iteration types every prefix of every query.
template <class Key, class After>
void time_palette_keys(benchmark::State& state, Key key, After after_query) {
    // Holds one sample per key, so the percentiles are over single keystrokes, while an
    // iteration's time is the mean of its keys. The four queries have 5, 5, 8 and 7 letters: 25
    // keys an iteration.
    std::vector<double> seconds;
    for (auto _ : state) {
        double total = 0;
        int keys = 0;
        for (std::string const query : palette_queries) {
            for (std::size_t n = 1; n <= query.size(); ++n, ++keys) {
                // The key function gets the whole prefix and returns its own time, so after_query
                // and the loop's bookkeeping are not counted.
                double const s = key(query.substr(0, n));
                seconds.push_back(s);
                total += s;
            }
            after_query();
        }
        state.SetIterationTime(total / keys);
    }
    report_with_p99(state, std::move(seconds));
}

void palette_keys_ours(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return;
    }
    palette_rig rig;
    // The order matters: with no entries there may be no palette to ask for its list.
    if (rig.entries.empty() || !rig.palette->list()) {
        state.SkipWithError("the shipped command file did not load");
        return;
    }
    state.counters["entries"] = double(rig.palette->list()->entry_count());
    time_palette_keys(
        state,
        [&](std::string const& typed) {
            auto const start = std::chrono::steady_clock::now();
            // The input already holds the earlier letters, so only the last is typed: for "tog",
            // "g" goes after "to". This takes one byte, so the queries must stay ASCII.
            rig.type(typed.substr(typed.size() - 1));
            rig.first_rows();
            // Clearing the input happens after the whole query, outside the measured time.
            return seconds_since(start);
        },
        [&] { rig.clear(); });
}

void palette_keys_fzy(benchmark::State& state) {
    if (!test_support::have_program("fzy")) {
        state.SkipWithError("no fzy");
        return;
    }
    palette_rig rig;
    std::string const input = lines_of(rig.captions());
    double const start_up_median = fzy_start_up(state);
    time_palette_keys(
        state,
        [&](std::string const& typed) {
            double s = 0;
            fzy_lines(typed, input, &s);
            // A run can be quicker than the median start-up; 3.0 ms less 3.2 ms counts as 0, not
            // as a negative time.
            return std::max(0.0, s - start_up_median);
        },
        [] {});
}

// 20 iterations of 25 keys give 500 samples for the percentiles; the 5 iterations of fzy give 125.
BENCHMARK(palette_keys_ours)->Name("palette_per_key/ours")->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(palette_keys_fzy)->Name("palette_per_key/fzy")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
