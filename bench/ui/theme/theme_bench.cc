// A 3,000-rule theme in three files chained by "extends", loaded to ready,
// against GTK 3 loading the same rules as CSS with
// gtk_css_provider_load_from_data; and restyling a 2,040-control subtree
// after a hover change of its root, against GTK 3 recomputing the styles of
// an equal tree of boxes under the same rules after
// gtk_style_context_set_state on its root, offscreen on the test display.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/ui/bench_setup.h"
#include "bench/ui/theme/gtk_style_peer.h"
#include "core/init_core.h"
#include "core/settings.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/package_loader.h"
#include "ui/control/themed_control.h"
#include "ui/theme/load_theme.h"
#include "ui/theme/theme_class.h"

namespace {

constexpr int rules_per_file = 1000;
constexpr int class_pool = 100;
// The restyled tree has 40 groups of 50 boxes: 40 * 51 = 2,040 controls below the root.
constexpr int groups = 40, per_group = 50;

// The same rules written twice: as three theme files and as one style sheet, which holds the rules
// of all three in the order they were generated.
struct generated_theme {
    std::string files[3];  // the theme, what it extends, what that extends
    std::string css;
};

// Gives "k0" to "k99". The generator is passed by reference, so a call moves the caller's sequence
// on by one number.
std::string pool_class(std::mt19937& rng) { return "k" + std::to_string(rng() % class_pool); }

// Writes each rule in both languages from the same random draws. The seed is fixed and the
// standard defines what mt19937 yields, so all runs load the same rules. Adding, removing or
// reordering a draw changes every rule after it, and with that makes new timings incomparable with
// old ones.
generated_theme generate() {
    std::mt19937 rng(3000);
    generated_theme out;
    char const* const extends[3] = {"Middle.corvane-theme", "Deep.corvane-theme", nullptr};
    for (int f = 0; f < 3; ++f) {
        std::string rules;
        for (int r = 0; r < rules_per_file; ++r) {
            // A rule names one class or, half of the time, two; the second draw may repeat the
            // first.
            std::vector<std::string> classes = {pool_class(rng)};
            if (rng() % 2) classes.push_back(pool_class(rng));
            std::vector<std::string> attributes;
            std::string states;
            // The state conditions are added to both forms together: the attribute "!disabled" in
            // the theme, for example, is :not(:disabled) in the CSS. A quarter of the rules ask
            // for hover, and a tenth for each of the other two.
            if (rng() % 4 == 0) {
                attributes.push_back("\"hover\"");
                states += ":hover";
            }
            if (rng() % 10 == 0) {
                attributes.push_back("\"selected\"");
                states += ":selected";
            }
            if (rng() % 10 == 0) {
                attributes.push_back("\"!disabled\"");
                states += ":not(:disabled)";
            }
            std::string parent_json, parent_css;
            // One draw decides the ancestor: 0 and 1 ask for the hovered root, 2 for some class of
            // the pool, and 3 to 9 for none. The fifth of the rules that need a hovered "troot"
            // are the ones whose match can change when the restyle benchmarks flip the root's
            // hover state.
            if (unsigned const p = rng() % 10; p < 2) {
                parent_json = R"(, "parents": [{"class": "troot", "attributes": ["hover"]}])";
                parent_css = ".troot:hover ";
            } else if (p < 3) {
                std::string const c = pool_class(rng);
                parent_json = R"(, "parents": [{"class": ")" + c + "\"}]";
                parent_css = "." + c + " ";
            }
            // One of ten values from 0.1 to 1.0; a draw ending in 4 gives 0.5.
            double const opacity = 0.1 + 0.1 * (rng() % 10);
            // The theme lists a and then b, while the CSS padding takes the vertical value first
            // and so gets them swapped: 3 and 5 become [3, 5] and "5px 3px".
            int const a = static_cast<int>(rng() % 8), b = static_cast<int>(rng() % 8);
            // Exactly enough for "#", six hex digits and the null character. The mask below keeps
            // the number within six digits.
            char tint[8];
            std::snprintf(tint, sizeof tint, "#%06x", static_cast<unsigned>(rng() & 0xffffff));
            // The classes k3 and k41 become "k3 k41" in the theme and ".k3.k41" in the CSS. There
            // is no space between the CSS names, as a space would mean a descendant instead of one
            // box with both classes.
            std::string joined, dotted;
            for (std::string const& c : classes) {
                joined += (joined.empty() ? "" : " ") + c;
                dotted += "." + c;
            }
            std::string attribute_list;
            for (std::string const& name : attributes) attribute_list += (attribute_list.empty() ? "" : ", ") + name;
            // The last rule keeps its comma before the closing bracket, so the files are not
            // strict JSON and need a reader that accepts this.
            rules += "{\"class\": \"" + joined + "\", \"attributes\": [" + attribute_list + "]" + parent_json +
                     ", \"layer0.opacity\": " + std::to_string(opacity) + ", \"content_margin\": [" +
                     std::to_string(a) + ", " + std::to_string(b) + "], \"layer0.tint\": \"" + tint + "\"},\n";
            out.css += parent_css + dotted + states + " { opacity: " + std::to_string(opacity) + "; padding: " +
                       std::to_string(b) + "px " + std::to_string(a) + "px; background-color: " + tint + "; }\n";
        }
        // The first file extends the second and the second the third, whose null entry ends the
        // chain.
        out.files[f] = std::string("{") + (extends[f] ? "\"extends\": \"" + std::string(extends[f]) + "\", " : "") +
                       "\"rules\": [\n" + rules + "]}";
    }
    return out;
}

// Generated at the first call and kept until the program ends, so both sides read the same text
// and pointers into it stay valid.
generated_theme const& theme_text() {
    static generated_theme const* made = new generated_theme(generate());
    return *made;
}

// Runs the core's one-time setup and fills the in-memory package at the first call; later calls
// return the same loader.
test_support::package_loader& packages() {
    static test_support::package_loader* loaded = [] {
        init_core();
        run_class_callbacks();
        auto* p = new test_support::package_loader;
        char const* const names[3] = {"Top.corvane-theme", "Middle.corvane-theme", "Deep.corvane-theme"};
        for (int f = 0; f < 3; ++f) p->files[std::string("Packages/Bench/") + names[f]].bytes = theme_text().files[f];
        return p;
    }();
    return *loaded;
}

// Loads the theme from the top of the chain into a new object with new settings, so a call does
// not start from the result of an earlier one.
SP<loaded_theme> load_top() {
    SP<loaded_theme> t = new loaded_theme(&packages());
    load_theme(t.get(), "Top.corvane-theme", "", "", new settings, nullptr, nullptr);
    return t;
}

void toolkit_theme_load(benchmark::State& state) {
    // Called for its side effect: the setup and the generated text are ready before the loop, and
    // the first timed load does not pay for them.
    packages();
    for (auto _ : state) {
        SP<loaded_theme> t = load_top();
        // Readiness is checked straight after the call, so the load must have finished by the time
        // it returns. The count shows that the whole chain was followed: with one file left out
        // there would be about 2,000 rules instead of 3,000.
        if (!t->is_ready() || t->rules().size() < 3 * rules_per_file) state.SkipWithError("the theme did not load");
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(toolkit_theme_load)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 15); });

void gtk_theme_load(benchmark::State& state) {
    if (!gtk_ready()) return state.SkipWithError("no display for GTK");
    // Fetched before the loop so that generating the text is not timed.
    std::string const& css = theme_text().css;
    for (auto _ : state) {
        if (!gtk_peer_load_css(css.c_str())) state.SkipWithError("GTK refused the CSS");
    }
}
BENCHMARK(gtk_theme_load)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 15); });

// The classes of box i: one or two names of the pool.
std::string const& classes_of(int i) {
    // Both trees take their names from this one list, made from its own fixed seed, so box i has
    // the same classes on either side. The strings are never freed, which lets the GTK side hand
    // out their c_str() pointers. Valid indices are 0 to 2,039, and they are not checked.
    static std::vector<std::string> const* all = [] {
        auto* names = new std::vector<std::string>;
        std::mt19937 rng(2040);
        for (int k = 0; k < groups * (per_group + 1); ++k) {
            std::string c = pool_class(rng);
            if (rng() % 2) c += " " + pool_class(rng);
            names->push_back(c);
        }
        return names;
    }();
    return (*all)[i];
}

// The indices are taken in the order gtk_peer_make_styled_tree uses, a group before its boxes. If
// one side changed its order, the two trees would no longer match the same rules.
void toolkit_theme_restyle(benchmark::State& state) {
    SP<loaded_theme> t = load_top();
    SP<themed_control> root = new themed_control;
    root->set_theme_class("troot");
    int index = 0;
    for (int g = 0; g < groups; ++g) {
        SP<themed_control> group = new themed_control;
        group->set_theme_class(substring(classes_of(index++)));
        for (int i = 0; i < per_group; ++i) {
            SP<themed_control> box = new themed_control;
            box->set_theme_class(substring(classes_of(index++)));
            group->add_child(box.get());
        }
        root->add_child(group.get());
    }
    // The theme is set once the tree is complete, and outside the loop, so the first styling of
    // the controls is not timed.
    root->set_theme(t.get());
    // Successive iterations turn the root's hover on and off in turn, so the time is an average
    // over both directions, as it is for the GTK peer.
    for (auto _ : state) root->toggle_attributes(attr_hover, false);
    root->set_theme(nullptr);
}
BENCHMARK(toolkit_theme_restyle)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });

void gtk_theme_restyle(benchmark::State& state) {
    if (!gtk_ready()) return state.SkipWithError("no display for GTK");
    // Captures nothing, so that it converts to the plain function pointer the C interface takes.
    auto class_of = [](int i, void*) { return classes_of(i).c_str(); };
    void* tree = gtk_peer_make_styled_tree(theme_text().css.c_str(), "troot", groups, per_group, class_of, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(gtk_peer_toggle_root_hover(tree));
    gtk_peer_free_styled_tree(tree);
}
BENCHMARK(gtk_theme_restyle)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });

}  // namespace

BENCHMARK_MAIN();
