// The key-binding matcher: later bindings win, chords wait while they may
// still match, contexts decide, and unmatched input comes out one record
// at a time.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/interfaces/key_codes.h"
#include "platform/window/binding_matcher.h"
#include "tests/support/json_values.h"
#include "tests/support/package_loader.h"
#include "ui/bindings/parse_key_bindings.h"
#include "ui/menus/load_value_async.h"

namespace {

constexpr uint32_t ctrl = key_modifier::ctrl;

// The last member is the code point, 0 for a key. Since ctrl is the default, a key without
// modifiers needs an explicit 0.
key_spec k(int32_t code, uint32_t modifiers = ctrl) { return {code, modifiers, 0}; }
// A code point of -1 matches any character: q reaches insert_any through it below.
key_spec ch(int32_t code_point) { return {0, 0, code_point}; }

input_record key_record(int32_t code, uint32_t modifiers = ctrl) {
    input_record r;
    r.kind = key;
    r.pressed = 1;
    r.key_code = code;
    r.modifiers = modifiers;
    return r;
}

input_record char_record(uint32_t c) {
    input_record r;
    r.kind = character;
    r.code_point = c;
    return r;
}

// Each context becomes a condition with the operand true. The overload of run that takes a set
// looks only at the key, so operator and operand have no effect there.
key_binding binding(std::vector<key_spec> keys, char const* command, std::vector<std::string> contexts = {}) {
    key_binding b;
    b.keys = std::move(keys);
    b.command = command;
    for (auto& c : contexts) b.contexts.push_back({c, 0, value::make_bool(true)});
    return b;
}

// "command" for a bound result, "-" plus the key or character for an
// unbound one; "|" closes each feed, "wait" when it left input pending.
std::string run(key_binding_table* table, std::vector<input_record> const& inputs,
                binding_matcher::context_check check) {
    // A new matcher for each call keeps input left pending by one row from reaching the next.
    binding_matcher matcher(std::move(check), nullptr);
    matcher.set_table(table);
    std::string out;
    for (input_record const& in : inputs) {
        std::vector<binding_match> results;
        bool const done = matcher.feed(in, &results);
        for (auto const& r : results) {
            // An empty command marks an unbound record; "*" marks a match made through an
            // any-character binding.
            if (!r.command.empty()) out += r.command + (r.any_character ? "*" : "") + " ";
            else if (r.record.kind == character)
                out += "-" + std::string(1, static_cast<char>(r.record.code_point)) + " ";
            else out += "-k" + std::to_string(r.record.key_code) + " ";
        }
        // No results means the input is held back as the start of a chord. "!" shows that feed
        // returned false, which the rows expect when the record just fed comes out unbound.
        out += results.empty() ? "wait|" : (done ? "|" : "!|");
    }
    return out;
}

// A condition holds when its key is in the set. The lambda may capture the set by reference
// because the matcher that keeps it is gone before this call returns.
std::string run(key_binding_table* table, std::vector<input_record> const& inputs, std::set<std::string> holding = {}) {
    return run(table, inputs, [&](binding_context const& c, void*) { return holding.count(c.key) > 0; });
}

TEST(binding_matcher, chords_later_bindings_contexts_and_unbound_input) {
    key_binding_table chords;
    chords.add(binding({k('k'), k('b')}, "toggle_side_bar"));
    chords.add(binding({k('b')}, "build"));
    // Same chord as above, but with a later binding on its first key: ctrl+k runs delete_line at
    // once, nothing waits, and the following ctrl+b is matched afresh and comes out as -k98.
    key_binding_table later_single;
    later_single.add(binding({k('k'), k('b')}, "toggle_side_bar"));
    later_single.add(binding({k('k')}, "delete_line"));
    key_binding_table characters;
    characters.add(binding({ch('j'), ch('j')}, "exit_insert_mode"));
    characters.add(binding({ch(-1)}, "insert_any", {"vi"}));
    // All contexts of a binding must hold: with "editor" alone, ctrl+p stays unbound because
    // "panel" is missing.
    key_binding_table guarded;
    guarded.add(binding({k('k'), k('b')}, "chord", {"editor"}));
    guarded.add(binding({k('p')}, "guarded_p", {"editor", "panel"}));

    struct row {
        key_binding_table* table;
        std::vector<input_record> inputs;
        std::set<std::string> holding;
        std::string expected;
    };
    // The last row sets no table at all; the matcher must then hand the key back unbound. Keys
    // print as their codes, so ctrl+p appears as -k112.
    for (row const& r : std::vector<row>{
             {&chords, {key_record('k'), key_record('b')}, {}, "wait|toggle_side_bar |"},
             {&chords, {key_record('b')}, {}, "build |"},
             // k then x: the chord fails, both come out unbound in order.
             {&chords, {key_record('k'), key_record('x')}, {}, "wait|-k107 -k120 !|"},
             // k then b without ctrl: no fit, both unbound.
             {&chords, {key_record('k'), key_record('b', 0)}, {}, "wait|-k107 -k98 !|"},
             // The later single binding wins before the chord is looked at.
             {&later_single, {key_record('k'), key_record('b')}, {}, "delete_line |-k98 !|"},
             {&characters, {char_record('j'), char_record('j')}, {}, "wait|exit_insert_mode |"},
             {&characters, {char_record('j'), char_record('x')}, {}, "wait|-j -x !|"},
             {&characters, {char_record('q')}, {"vi"}, "insert_any* |"},
             // Contexts: a chord waits only when its contexts hold.
             {&guarded, {key_record('k')}, {}, "-k107 !|"},
             {&guarded, {key_record('k'), key_record('b')}, {"editor"}, "wait|chord |"},
             {&guarded, {key_record('p')}, {"editor"}, "-k112 !|"},
             {&guarded, {key_record('p')}, {"editor", "panel"}, "guarded_p |"},
             {nullptr, {key_record('p')}, {}, "-k112 !|"},
         }) {
        EXPECT_EQ(run(r.table, r.inputs, r.holding), r.expected);
    }
}

TEST(binding_matcher, pending_characters_are_the_leading_characters) {
    key_binding_table table;
    // A key between two characters shows where the leading characters end: with j and ctrl+x both
    // pending, only j is reported.
    table.add(binding({ch('j'), k('x'), ch('k')}, "mixed"));
    binding_matcher matcher([](binding_context const&, void*) { return true; }, nullptr);
    matcher.set_table(&table);
    std::vector<binding_match> results;
    // While a chord waits, feed returns true and adds no results, so the caller can tell input
    // that is held from input that is unbound.
    EXPECT_TRUE(matcher.feed(char_record('j'), &results));
    EXPECT_TRUE(matcher.feed(key_record('x'), &results));
    EXPECT_TRUE(results.empty());
    std::vector<input_record> const pending = matcher.pending_characters();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].code_point, static_cast<uint32_t>('j'));
    EXPECT_TRUE(matcher.feed(char_record('k'), &results));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].command, "mixed");
    // The match carries the record that completed the chord, here k, not the j that began it.
    EXPECT_EQ(results[0].record.code_point, static_cast<uint32_t>('k'));
    EXPECT_FALSE(matcher.has_pending());
}

}  // namespace

namespace {

// Answers a condition when some control of the chain holds its key with
// that operand (the control's answer for the operator is equality here).
struct fake_focus_chain {
    std::vector<std::map<std::string, std::string>> controls;  // key -> operand's JSON text
    bool answers(binding_context const& c) const {
        // A control without the key is passed over, and one that answers no does not end the
        // search. The auto_pair row relies on this: its first control is empty and the second one
        // answers.
        for (auto const& control : controls) {
            auto found = control.find(c.key);
            if (found == control.end()) continue;
            // The comparison is between JSON texts, so a string operand keeps its quotes: the
            // controls hold "\"find\"" for find, but plain "true" for a boolean.
            bool const equal = found->second == test_support::compact(c.operand);
            if (c.op == context_equal ? equal : !equal) return true;
        }
        // A key that no control holds is false for either operator, so even a not-equal condition
        // needs a control that knows the key.
        return false;
    }
};

// A table parsed from three packages' keymaps and the user's copy.
void load_packages(key_binding_table* table) {
    test_support::package_loader packages;
    packages.files["Packages/A/Default.corvane-keymap"].bytes = R"([
        {"keys": ["ctrl+s"], "command": "save"},
        {"keys": ["ctrl+k", "ctrl+b"], "command": "toggle_side_bar"},
        {"keys": ["<character>"], "command": "insert_pair", "context": [{"key": "auto_pair", "operand": true}]},
        {"keys": ["escape"], "command": "hide_panel", "context": [{"key": "panel_visible", "operand": true}]}
    ])";
    packages.files["Packages/B/Default.corvane-keymap"].bytes = R"([
        {"keys": ["ctrl+s"], "command": "save_b"},
        {"keys": ["ctrl+d"], "command": "noop"}
    ])";
    packages.files["Packages/C/Default (Linux).corvane-keymap"].bytes = R"([
        {"keys": ["ctrl+s"], "command": "save_in_panel", "context": [{"key": "panel", "operand": "find"}]}
    ])";
    packages.files["Packages/User/Default.corvane-keymap"].bytes = R"([
        {"keys": ["ctrl+k", "ctrl+b"], "command": "my_side_bar"}
    ])";
    struct into_table : load_value_callback {
        explicit into_table(key_binding_table* t) : table(t) {}
        void loaded(substring, value const& combined, std::vector<error> const& errors) override {
            // A mistake in the keymap texts above shows up here, not later as a binding that is
            // missing.
            EXPECT_TRUE(errors.empty());
            parse_key_bindings(combined, table);
        }
        key_binding_table* table;
    };
    // The callback must have run before this returns, despite the name: the loader is a local
    // object, and callers read the table straight away.
    load_value_async("Default.corvane-keymap", false, &packages, new into_table(table));
}

TEST(binding_matcher, resolves_a_keymap_combined_from_packages_through_the_focus_chain) {
    key_binding_table table;
    load_packages(&table);
    // The four files hold 4 + 2 + 1 + 1 = 8 bindings. save_b replaces save and my_side_bar
    // replaces toggle_side_bar, each with the same keys and no context, which leaves 6.
    // save_in_panel is also on ctrl+s but has a context and stays beside save_b.
    ASSERT_EQ(table.bindings().size(), 6u);  // save and the chord were replaced
    struct row {
        std::vector<input_record> inputs;
        std::vector<std::map<std::string, std::string>> controls;
        char const* resolved;
    };
    // Letters use their character value, such as 113 for q, but this code is negative, as the
    // unbound row prints it: -2147483621.
    constexpr int32_t escape = key_codes::escape;
    row const rows[] = {
        // A later copy wins; a false condition falls back to an earlier binding.
        {{key_record('s')}, {}, "save_b |"},
        {{key_record('s')}, {{{"panel", "\"find\""}}}, "save_in_panel |"},
        {{key_record('s')}, {{{"panel", "\"replace\""}}}, "save_b |"},
        // The user's chord replaced the package's one.
        {{key_record('k'), key_record('b')}, {}, "wait|my_side_bar |"},
        {{char_record('x')}, {{}, {{"auto_pair", "true"}}}, "insert_pair* |"},
        {{char_record('x')}, {}, "-x !|"},
        {{key_record(escape, 0)}, {{{"panel_visible", "true"}}}, "hide_panel |"},
        {{key_record(escape, 0)}, {{{"panel_visible", "false"}}}, "-k-2147483621 !|"},
        // "noop" is a command like any other: the key is taken.
        {{key_record('d')}, {}, "noop |"},
        {{key_record('q')}, {}, "-k113 !|"},
    };
    for (row const& r : rows) {
        fake_focus_chain chain{r.controls};
        std::string const out =
            run(&table, r.inputs, [&](binding_context const& c, void*) { return chain.answers(c); });
        EXPECT_EQ(out, r.resolved) << r.resolved;
    }
}

TEST(binding_matcher, a_chord_pending_across_a_reload_is_dropped) {
    key_binding_table source, combined;
    load_packages(&source);
    combined.add_all(source);
    // Every condition is refused, so only bindings without a context can match; ctrl+s must
    // therefore give save_b and not save_in_panel.
    binding_matcher matcher([](binding_context const&, void*) { return false; }, nullptr);
    matcher.set_table(&combined);
    std::vector<binding_match> results;
    // Ctrl+k begins the my_side_bar chord, so the matcher holds this record while the table
    // changes beneath it.
    matcher.feed(key_record('k'), &results);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(matcher.has_pending());
    // The loader rebuilds the combined table from a refilled source.
    source.clear();
    load_packages(&source);
    // The matcher still points at this table and set_table is not called again, so it has to
    // notice by itself that the bindings it was matching against are gone.
    combined.clear();
    combined.add_all(source);
    EXPECT_TRUE(matcher.feed(key_record('s'), &results));
    // One result means that the held ctrl+k is not handed back. That differs from a chord broken
    // by a wrong key, where the held record comes out too, as in "-k107 -k120".
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].command, "save_b");
}

}  // namespace
