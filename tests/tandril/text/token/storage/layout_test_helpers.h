#pragma once
// Texts cut into layout runs, layouts over the fixed-advance test font, and a
// recording observer, for the layout walk's tests.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/unicode/grapheme_cluster.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/storage/fold_data.h"
#include "tandril/text/token/storage/layout_item.h"
#include "tandril/text/token/storage/layout_walk.h"
#include "tandril/text/token/storage/phantom_object.h"
#include "tandril/text/token/storage/token_run.h"
#include "tests/render/fixed_advance_font.h"

namespace layout_test {

inline constexpr char32_t wide = U'\u4E2D';
inline constexpr char32_t acute = U'\u0301';

// Letters 10 wide, the wide character 20, combining marks 0; lines 10 high.
inline std::shared_ptr<fixed_advance_font> test_font() {
    auto font = std::make_shared<fixed_advance_font>(10, 10);
    font->set_advance(wide, 20);
    font->set_advance(acute, 0);
    return font;
}

// Interning scope names hashes them; the core must be ready first.
struct core_ready {
    core_ready() { init_core(); }
};

// The scopes runs are given: prose, code and a comment inside code.
struct scopes : core_ready {
    ScopeNameTable table;
    ScopeName const* prose = table.intern("text.plain");
    ScopeName const* code = table.intern("source.c++");
    ScopeName const* comment = table.intern("source.c++ comment.line.double-slash");
};

inline bool all_blank(std::u32string const& s) {
    return s.find_first_not_of(U" \t") == std::u32string::npos;
}

// A text and the runs that cover it; the runs point into `text`.
struct run_list {
    std::u32string text;
    std::vector<layout_run> runs;
    // Where each run starts in the text; phantoms take no room.
    std::vector<int64_t> starts;

    void add(size_t begin, size_t end, ScopeName const* scope) {
        layout_run r;
        r.text = u32substring(text.data() + begin, text.data() + end);
        r.scope = scope;
        if (all_blank(text.substr(begin, end - begin))) r.flags |= run_all_blank;
        runs.push_back(r);
        starts.push_back(static_cast<int64_t>(begin));
    }
    void add_phantom(size_t at, PhantomObject* object, uint8_t kind) {
        layout_run r;
        r.text = u32substring(text.data() + at, text.data() + at);
        r.flags = run_phantom;
        r.phantom = object;
        r.phantom_kind = kind;
        runs.push_back(r);
        starts.push_back(static_cast<int64_t>(at));
    }
};

// Cuts the text into runs the way the storage holds it: every line break a
// run of its own, and each run 1 to `longest` clusters, never inside a
// cluster; each run gets one of the scopes at random.
inline void cut_into_runs(run_list* list, std::mt19937& rng, std::vector<ScopeName const*> const& scope_choice,
                          unsigned longest = 6) {
    std::u32string const& t = list->text;
    size_t at = 0;
    while (at < t.size()) {
        ScopeName const* const scope = scope_choice[rng() % scope_choice.size()];
        if (t[at] == U'\n') {
            list->add(at, at + 1, scope);
            ++at;
            continue;
        }
        size_t end = at;
        unsigned const clusters = 1 + rng() % longest;
        for (unsigned i = 0; i < clusters && end < t.size() && t[end] != U'\n'; ++i)
            end = next_grapheme_boundary(t.data() + end, t.data() + t.size()) - t.data();
        list->add(at, end, scope);
        at = end;
    }
}

// Words (some long, some with wide characters or combining accents),
// spaces, tabs and line breaks.
inline std::u32string random_text(std::mt19937& rng, size_t about) {
    std::u32string t;
    while (t.size() < about) {
        unsigned const what = rng() % 10;
        if (what < 5) {
            unsigned const n = 1 + rng() % (rng() % 5 == 0 ? 30 : 8);
            for (unsigned i = 0; i < n; ++i) {
                t += rng() % 6 == 0 ? wide : static_cast<char32_t>(U'a' + rng() % 5);
                if (rng() % 6 == 0) t += acute;
            }
        } else if (what < 7) {
            t.append(1 + rng() % 3, U' ');
        } else if (what < 8) {
            t.append(1 + rng() % 2, U'\t');
        } else {
            t += U'\n';
        }
    }
    return t;
}

// Every position between two clusters, both ends included.
inline std::vector<int64_t> cluster_boundaries(std::u32string const& t) {
    std::vector<int64_t> at{0};
    for (char32_t const* p = t.data(); p != t.data() + t.size();) {
        p = next_grapheme_boundary(p, t.data() + t.size());
        at.push_back(p - t.data());
    }
    return at;
}

// A layout item over the font; folds are added through `folds`.
struct layout {
    std::shared_ptr<fixed_advance_font> font = test_font();
    SP<FoldData> folds = SP<FoldData>(new FoldData);
    LayoutItem item;

    layout(double tab_width, double wrap_width, bool indent_wrapped = false, float padding_top = 0,
           float padding_bottom = 0) {
        item.font = font;
        item.tab_width = static_cast<float>(tab_width);
        item.wrap_width = static_cast<float>(wrap_width);
        item.indent_wrapped_lines = indent_wrapped;
        item.padding_top = padding_top;
        item.padding_bottom = padding_bottom;
        item.folds = folds;
    }
    void fold(int64_t begin, int64_t end) { folds->folded.add(SelectionRegion(begin, end)); }
    layout_params params() const { return layout_params(item); }
};

// Every unit the walk reports.
struct recorder : layout_observer {
    std::vector<layout_unit> units;
    void unit(layout_unit const& u) override { units.push_back(u); }
};

inline std::vector<layout_unit> units_of(layout_params const& params, run_list const& list) {
    recorder r;
    layout_walker walker(params, initial_layout_state(params), 0, &r);
    for (layout_run const& run : list.runs) walker.step(run);
    return r.units;
}

// A phantom of a fixed size that remembers what it was asked with.
class fixed_phantom : public PhantomObject {
public:
    fixed_phantom(double width, double height) : width(width), height(height) {}
    std::pair<double, double> measure(TokenRun const*, double available, double start_x) override {
        asked_width = available;
        asked_x = start_x;
        return {width, height};
    }
    bool size_changed() override { return false; }

    double width;
    double height;
    double asked_width = -1;
    double asked_x = -1;
};

// Some runs shaped narrower or wider than their clusters add up to.
inline void vary_run_widths(run_list* list, std::mt19937& rng) {
    for (layout_run& run : list->runs)
        if (rng() % 4 == 0 && !(run.text.length() == 1 && run.text[0] == U'\n'))
            run.width = static_cast<float>(10 * run.text.length() * (0.5 + (rng() % 10) / 10.0));
}

// `count` phantoms, each one of the two given with a random kind, before
// random runs.
inline void insert_phantoms(run_list* list, std::mt19937& rng, SP<fixed_phantom> const (&phantoms)[2], int count) {
    for (int k = 0; k < count; ++k) {
        size_t const at = rng() % list->runs.size();
        list->runs.insert(list->runs.begin() + static_cast<long>(at), layout_run());
        list->starts.insert(list->starts.begin() + static_cast<long>(at), list->starts[at]);
        layout_run& phantom = list->runs[at];
        phantom.text = u32substring(list->text.data() + list->starts[at], list->text.data() + list->starts[at]);
        phantom.flags = run_phantom;
        phantom.phantom = phantoms[rng() % 2].get();
        phantom.phantom_kind = static_cast<uint8_t>(rng() % 5);
    }
}

}  // namespace layout_test
