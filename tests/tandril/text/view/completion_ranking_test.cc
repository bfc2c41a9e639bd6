#include "tandril/text/view/auto_complete/completion_ranking.h"
#include "tandril/text/view/auto_complete/completion_ranking_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/fuzzy_match.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"

namespace {

struct completion {
    char const* trigger;
    uint8_t origin = completion_from_plugin;
    bool exact = false;
    bool plain = false;
    int bonus = 0;
    char const* annotation = "";
};

SP<auto_complete_source> make_source(std::vector<completion> const& completions, bool strict = false) {
    memory_arena arena;
    std::vector<filter_entry> entries;
    std::vector<completion_row_info> infos;
    for (auto const& c : completions) {
        entries.push_back(make_filter_entry(c.trigger, c.trigger, c.exact, c.bonus, true, &arena));
        completion_row_info info;
        info.origin = c.origin;
        info.plain = c.plain;
        info.annotation = dupstr(c.annotation, &arena);
        infos.push_back(info);
    }
    SP<auto_complete_source> source(new auto_complete_source(std::move(entries), std::move(infos), std::move(arena),
                                                             "auto_complete", nullptr, nullptr, nullptr));
    source->set_strict(strict);
    return source;
}

std::vector<std::string> shown(auto_complete_source& source) {
    std::vector<std::string> triggers;
    for (int row = 0; row < source.row_count(); ++row) {
        filter_entry const& e = source.entry(source.entry_of_row(row));
        triggers.emplace_back(e.text, e.text_length);
    }
    return triggers;
}

int score_of(auto_complete_source& source, char const* typed, char const* trigger) {
    source.set_filter(typed, 0);
    for (int row = 0; row < source.row_count(); ++row) {
        filter_entry const& e = source.entry(source.entry_of_row(row));
        if (std::string(e.text, e.text_length) == trigger) return source.score_of_row(row);
    }
    return fuzzy_no_match;
}

TEST(completion_ranking, an_empty_filter_keeps_entry_order_with_eight_words) {
    std::vector<completion> completions;
    std::vector<std::string> const words = {"w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9"};
    completions.push_back({"first"});
    for (auto const& w : words) completions.push_back({w.c_str(), completion_from_buffer_words});
    completions.push_back({"index", completion_from_project_index});
    completions.push_back({"last", completion_from_snippet_file});
    auto source = make_source(completions);
    EXPECT_EQ(shown(*source),
              (std::vector<std::string>{"first", "w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "last"}));
}

TEST(completion_ranking, transposed_variants) {
    struct variants_case {
        std::u32string typed;
        std::vector<std::u32string> expected;
    };
    // Never the first letter, never a separator such as '.'.
    variants_case const cases[] = {
        {U"pritn", {U"pritn", U"pirtn", U"prtin", U"print"}},
        {U"ab.cd", {U"ab.cd", U"ab.dc"}},
        {U"aab", {U"aab", U"aba"}},
        {U"ab", {U"ab"}},
        {U"x::y", {U"x::y"}},
    };
    for (auto const& c : cases) {
        std::vector<std::u32string> texts;
        for (auto const& v : make_filter_variants(c.typed, 0, true)) texts.push_back(v.text);
        EXPECT_EQ(texts, c.expected) << convert_utf32_to_utf8(c.typed);
    }
}

TEST(completion_ranking, a_transposition_costs_50) {
    auto source = make_source({{"print"}, {"printf"}, {"rpint"}});
    int const typed_right = score_of(*source, "print", "print");
    ASSERT_NE(typed_right, fuzzy_no_match);
    EXPECT_EQ(score_of(*source, "pritn", "print"), typed_right + 50);
    // Swapping the first two letters is never tried.
    EXPECT_EQ(score_of(*source, "rpint", "print"), fuzzy_no_match);
    // Nor is a swap across '.'.
    auto dotted = make_source({{"ab.c"}});
    dotted->set_filter("a.bc", 0);
    for (auto const& v : dotted->filter()) EXPECT_NE(v.text, U"ab.c");
}

TEST(completion_ranking, bonus_from_weight) {
    struct bonus_case {
        double weight;
        bool strict;
        int expected;
    };
    bonus_case const cases[] = {{0.5, false, 25}, {1.999, false, 99}, {3, false, 128}, {0.03, true, 60},
                                {0.1, true, 128},  {-1, false, 0},     {-0.001, true, 0}, {1e300, false, 128},
                                {std::numeric_limits<double>::quiet_NaN(), false, 0}};
    for (auto const& c : cases) EXPECT_EQ(completion_bonus(c.weight, c.strict), c.expected) << c.weight;
}

TEST(completion_ranking, tails) {
    EXPECT_EQ(make_filter_tails(U"foo::bar", 0), (std::vector<std::u32string>{U"bar", U":bar", U"::bar", U"foo::bar"}));
    EXPECT_EQ(make_filter_tails(U"foo.", 0), (std::vector<std::u32string>{U".", U"foo."}));
    EXPECT_EQ(make_filter_tails(U"a.bc", 3), (std::vector<std::u32string>{U".bc", U"a.bc"}));
    EXPECT_TRUE(make_filter_tails(U"", 0).empty());
    // At most 33 tails, shortest first.
    std::u32string many;
    for (int i = 0; i < 40; ++i) many += U"a.";
    many += U"z";
    std::vector<std::u32string> const tails = make_filter_tails(many, 0);
    EXPECT_EQ(tails.size(), 32u);
    EXPECT_TRUE(std::is_sorted(tails.begin(), tails.end(), [](auto const& a, auto const& b) { return a.size() < b.size(); }));
}

TEST(completion_ranking, overlap) {
    struct overlap_case {
        std::u32string typed;
        std::u32string trigger;
        std::u32string expected;
    };
    overlap_case const cases[] = {
        {U"foo.ba", U"bar", U"ba"},
        {U"foo::ba", U"bar", U"ba"},
        {U"foo.bar", U"foo.bar", U"foo.bar"},
        {U"xyz", U"abc", U"xyz"},
        {U"obj.pritn", U"print", U"pritn"},
        // "b.c" could begin the trigger, though "y." is not in it.
        {U"y.b.c", U"bxb.c", U"b.c"},
        {U"y.q.c", U"bxb.c", U"c"},
        {U"", U"abc", U""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(completion_overlap(c.typed, c.trigger), c.expected) << convert_utf32_to_utf8(c.typed);
}

TEST(completion_ranking, the_tail_after_a_dot_is_scored) {
    auto source = make_source({{"bar"}, {"foobar"}, {"baz"}});
    source->set_filter("foo.ba", 0);
    std::vector<std::string> const rows = shown(*source);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "bar"), rows.end());
    EXPECT_EQ(score_of(*source, "foo.ba", "bar"), score_of(*source, "ba", "bar"));
}

TEST(completion_ranking, an_exact_snippet_trigger_comes_first) {
    auto source = make_source({{"print", completion_from_plugin, false, false, 128},
                               {"printer"},
                               {"print", completion_from_snippet_file, true}});
    source->set_filter("print", 0);
    ASSERT_GE(source->row_count(), 2);
    EXPECT_EQ(source->entry_of_row(0), 2);
    EXPECT_EQ(source->score_of_row(0), completion_exact_match);
    // Only the case as typed counts as exact.
    source->set_filter("Print", 0);
    EXPECT_NE(source->score_of_row(0), completion_exact_match);
}

TEST(completion_ranking, a_plain_trigger_typed_in_full_does_not_match) {
    auto plain = make_source({{"print", completion_from_plugin, false, true}});
    plain->set_filter("print", 0);
    EXPECT_EQ(plain->row_count(), 0);
    auto inserting_more = make_source({{"print", completion_from_plugin, false, false}});
    inserting_more->set_filter("print", 0);
    EXPECT_EQ(inserting_more->row_count(), 1);
}

TEST(completion_ranking, strict_order_keeps_entries_and_hides_weak_matches) {
    std::vector<completion> const completions = {{"zprint"}, {"print_value"}, {"apxrin"}, {"print"}, {"pan"}};
    auto strict = make_source(completions, true);
    strict->set_filter("prin", 0);
    // Shown when the matcher scores at most -50 per typed character.
    std::vector<std::string> expected;
    for (int i = 0; i < strict->entry_count(); ++i) {
        filter_entry const& e = strict->entry(i);
        char const* w = reinterpret_cast<char const*>(e.weights);
        int const s = fuzzy_score(U"prin", substring(static_cast<char const*>(e.match), static_cast<char const*>(e.match) + e.match_length),
                                  substring(w, w + e.match_length), auto_complete_source::default_matcher_flags);
        if (s <= -50 * 4) expected.emplace_back(e.text, e.text_length);
    }
    EXPECT_EQ(shown(*strict), expected);
    EXPECT_EQ(check_auto_complete_source(*strict), "");
    // "apxrin" matches, but weakly; "pan" does not match at all.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), "apxrin"), 0);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "print"), expected.end());
    auto loose = make_source({{"apxrin"}});
    loose->set_filter("prin", 0);
    EXPECT_EQ(loose->row_count(), 1);
    // No transposed variants in strict order.
    EXPECT_EQ(strict->filter().size(), 1u);
}

TEST(completion_ranking, set_filter_refines_forward_and_recalculates_otherwise) {
    auto source = make_source({{"print"}, {"private"}, {"pop"}});
    EXPECT_EQ(source->set_filter("p", 0), auto_complete_source::filter_refined);
    EXPECT_EQ(source->set_filter("pr", 0), auto_complete_source::filter_refined);
    EXPECT_EQ(source->set_filter("pr", 0), auto_complete_source::filter_unchanged);
    EXPECT_EQ(source->set_filter("p", 0), auto_complete_source::filter_recalculated);
    EXPECT_EQ(shown(*source).size(), 3u);
    EXPECT_EQ(source->set_filter("po", 0), auto_complete_source::filter_refined);
    EXPECT_EQ(shown(*source), (std::vector<std::string>{"pop"}));
    EXPECT_EQ(check_auto_complete_source(*source), "");
}

TEST(completion_ranking, history_preselection) {
    auto source = make_source({{"main"},
                               {"map"},
                               {"match"},
                               {"mat", completion_from_snippet_file, false, false, 0, "matrix"}});
    source->set_filter("obj.ma", 0);
    ASSERT_EQ(source->row_count(), 4);
    auto row_named = [&](char const* trigger) {
        for (int row = 0; row < source->row_count(); ++row) {
            filter_entry const& e = source->entry(source->entry_of_row(row));
            if (std::string(e.text, e.text_length) == trigger) return row;
        }
        return -1;
    };
    selection_history_store history(128);
    EXPECT_EQ(source->row_from_history(history), 0);
    history.add("matc", "match");
    EXPECT_EQ(source->row_from_history(history), row_named("match"));
    // The shortest key that begins with the typed word wins ...
    history.add("mai", "main");
    EXPECT_EQ(source->row_from_history(history), row_named("main"));
    // ... and of keys of equal length the newest.
    history.add("map", "map");
    EXPECT_EQ(source->row_from_history(history), row_named("map"));
    // A snippet is named by its trigger, a tab and its annotation.
    history.add("ma", "mat\tmatrix");
    EXPECT_EQ(source->row_from_history(history), row_named("mat"));
    history.add("m", "mat");
    EXPECT_EQ(source->row_from_history(history), row_named("mat"));
    // Keys that do not begin with the typed word do not count.
    history.add("x", "main");
    EXPECT_EQ(source->row_from_history(history), row_named("mat"));
}

TEST(completion_ranking, history_looks_only_at_the_first_32_rows) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back("item" + std::to_string(100 + i));
    std::vector<completion> completions;
    for (auto const& n : names) completions.push_back({n.c_str()});
    auto source = make_source(completions);
    source->set_filter("item", 0);
    ASSERT_EQ(source->row_count(), 40);
    std::string const late(source->entry(source->entry_of_row(32)).text, 7);
    std::string const early(source->entry(source->entry_of_row(31)).text, 7);
    selection_history_store history(128);
    history.add("ite", late);
    EXPECT_EQ(source->row_from_history(history), 0);
    history.add("item", early);
    EXPECT_EQ(source->row_from_history(history), 31);
}

struct recording_subscriber : table_data_source::subscriber {
    std::vector<std::string> calls;
    void begin_changes() override { calls.push_back("begin"); }
    void end_changes() override { calls.push_back("end"); }
    void rows_inserted(int first, int count, bool, value const&) override {
        calls.push_back("inserted " + std::to_string(first) + " " + std::to_string(count));
    }
    void rows_removed(int first, int count, bool, value const&) override {
        calls.push_back("removed " + std::to_string(first) + " " + std::to_string(count));
    }
    void rows_changed(int first, int count) override {
        calls.push_back("changed " + std::to_string(first) + " " + std::to_string(count));
    }
    void reload() override { calls.push_back("reload"); }
    void reveal_row(int row, int a, int b) override {
        calls.push_back("reveal " + std::to_string(row) + " " + std::to_string(a) + " " + std::to_string(b));
    }
};

TEST(completion_ranking, the_list_hears_of_each_change) {
    auto source = make_source({{"print"}, {"private"}, {"pop"}, {"zoo"}});
    recording_subscriber list;
    source->set_subscriber(&list);
    source->set_filter("p", 0);
    source->set_filter("z", 0);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"begin", "removed 0 4", "inserted 0 3", "end", "begin",
                                                     "removed 0 3", "inserted 0 1", "end"}));
    source->set_filter("", 0);
    list.calls.clear();
    source->select_row_internal(2, 0);
    source->select_row_internal(4, 0);
    source->select_row(-1, 0);
    source->select_row(1, 0x40);
    source->move_selection(-5, false, true);
    source->move_selection(+9, false, false);
    EXPECT_EQ(source->selected_row(), 3);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"begin", "changed 0 1", "changed 2 1", "end", "reveal 2 1 0",
                                                     "begin", "changed 2 1", "changed 1 1", "end", "reveal 1 1 1",
                                                     "begin", "changed 1 1", "changed 0 1", "end", "reveal 0 1 1",
                                                     "begin", "changed 0 1", "changed 3 1", "end"}));
}

TEST(completion_ranking, widest_rows) {
    std::vector<completion> completions = {{"ab", completion_from_plugin, false, false, 0, "long annotation"},
                                           {"abcdef", completion_from_plugin, false, false, 0, "x"},
                                           {"abc\xc3\xa9\xc3\xa9", completion_from_plugin, false, false, 0, ""}};
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) many.push_back("a" + std::string(static_cast<std::size_t>(i % 4), 'q'));
    for (auto const& m : many) completions.push_back({m.c_str()});
    auto source = make_source(completions);
    recording_subscriber list;
    source->set_subscriber(&list);
    bool details = true;
    std::vector<int> triggers;
    std::vector<int> annotations;
    source->widest_rows(&details, &triggers, &annotations);
    EXPECT_FALSE(details);
    ASSERT_EQ(triggers.size(), 32u);
    ASSERT_EQ(annotations.size(), 32u);
    // Characters, not bytes: "abcéé" (7 bytes) is shorter than "abcdef".
    EXPECT_EQ(triggers[0], 1);
    EXPECT_EQ(annotations[0], 0);
    EXPECT_EQ(annotations[1], 1);
    for (std::size_t i = 1; i < triggers.size(); ++i) {
        auto length = [&](int row) {
            filter_entry const& e = source->entry(source->entry_of_row(row));
            return std::count_if(e.text, e.text + e.text_length, [](char c) { return (c & 0xc0) != 0x80; });
        };
        EXPECT_GE(length(triggers[i - 1]), length(triggers[i]));
    }
    EXPECT_EQ(list.calls.back(), "reload");
}

TEST(completion_ranking, details_from_the_definition_lookup) {
    memory_arena arena;
    std::vector<filter_entry> entries;
    std::vector<completion_row_info> infos(3);
    for (char const* t : {"alpha", "beta", "gamma"}) entries.push_back(make_filter_entry(t, t, false, 0, true, &arena));
    std::vector<std::string> asked;
    completion_definition_lookup lookup = [&asked](substring trigger, uint8_t) {
        asked.push_back(trigger.str());
        return completion_definitions{trigger.str(), trigger.str() == "beta" ? 2 : 0};
    };
    SP<auto_complete_source> source(new auto_complete_source(std::move(entries), std::move(infos), std::move(arena),
                                                             "auto_complete", nullptr, std::move(lookup), nullptr));
    bool details = false;
    std::vector<int> triggers;
    std::vector<int> annotations;
    source->widest_rows(&details, &triggers, &annotations);
    EXPECT_TRUE(details);
    EXPECT_EQ(asked, (std::vector<std::string>{"alpha", "beta"}));
}

// Words from syllables, so that many share prefixes and scores tie often.
std::vector<std::string> generated_identifiers(int n) {
    char const* const syllables[] = {"get", "set", "pr", "int", "val", "ue", "_", "x", "buf", "fer", "Map", "it"};
    std::vector<std::string> names;
    unsigned state = 12345;
    for (int i = 0; i < n; ++i) {
        std::string name;
        int const parts = 1 + static_cast<int>(state % 4);
        for (int k = 0; k < parts; ++k) {
            state = state * 1103515245 + 12345;
            name += syllables[(state >> 16) % std::size(syllables)];
        }
        names.push_back(name);
    }
    return names;
}

// The rows as the ranking is described: every entry scored on its own, a
// stable sort by score, weak matches and words beyond the eighth left out.
std::vector<auto_complete_source::ranked_entry> expected_rows(auto_complete_source& source) {
    std::vector<auto_complete_source::ranked_entry> scored;
    for (int i = 0; i < source.entry_count(); ++i) {
        int const s = source.filter_text().empty()
                          ? 0
                          : score_completion(source.filter(), source.entry(i), source.row_info(i), false,
                                             source.matcher_flags());
        if (s < completion_weak_match) scored.push_back({s, i});
    }
    std::stable_sort(scored.begin(), scored.end(), [](auto const& a, auto const& b) { return a.score < b.score; });
    std::vector<auto_complete_source::ranked_entry> rows;
    int words = 0;
    for (auto const& r : scored)
        if (!is_word_origin(source.row_info(r.entry_index).origin) || words++ < auto_complete_source::max_word_rows)
            rows.push_back(r);
    return rows;
}

std::vector<auto_complete_source::ranked_entry> rows_of(auto_complete_source& source) {
    std::vector<auto_complete_source::ranked_entry> rows;
    for (int row = 0; row < source.row_count(); ++row) rows.push_back({source.score_of_row(row), source.entry_of_row(row)});
    return rows;
}

TEST(completion_ranking_threads, the_same_rows_with_one_and_eight_workers) {
    std::vector<std::string> const names = generated_identifiers(4000);
    std::vector<completion> completions;
    for (unsigned i = 0; i < names.size(); ++i)
        completions.push_back({names[i].c_str(), i % 5 == 0 ? completion_from_buffer_words : completion_from_plugin});
    task_pool one(0);
    task_pool eight(7);
    auto single = make_source(completions);
    auto parallel = make_source(completions);
    single->set_task_pool(&one);
    parallel->set_task_pool(&eight);
    // Typing forward, deleting, and typing something else.
    for (char const* typed : {"g", "ge", "get", "getv", "getva", "getv", "s", "pritn", "buf.it", "x_M", ""}) {
        SCOPED_TRACE(typed);
        single->set_filter(typed, 0);
        parallel->set_filter(typed, 0);
        std::vector<auto_complete_source::ranked_entry> const rows = rows_of(*single);
        EXPECT_TRUE(rows == rows_of(*parallel));
        EXPECT_TRUE(rows == expected_rows(*single));
        EXPECT_EQ(check_auto_complete_source(*parallel), "");
    }
}

// Typing forward narrows the list; it must show what a list filtered
// afresh shows, even where a longer text scores an entry better than a
// shorter one did (the "more than 2 code points and over 50" rule).
TEST(completion_ranking, refining_shows_what_a_fresh_filter_shows) {
    char const* const syllables[] = {"get", "Set", "pr", "int", "val", "ue", "_", "x", "buf", "Fer", "map", "it", "."};
    unsigned state = 2024;
    auto next = [&state](unsigned n) {
        state = state * 1103515245 + 12345;
        return (state >> 16) % n;
    };
    int refined_steps = 0;
    for (int list = 0; list < 2000; ++list) {
        std::vector<std::string> names;
        for (unsigned i = 0, n = 5 + next(40); i < n; ++i) {
            std::string name;
            for (unsigned k = 0, parts = 1 + next(4); k < parts; ++k) name += syllables[next(std::size(syllables))];
            names.push_back(name);
        }
        std::vector<completion> completions;
        for (std::string const& name : names)
            completions.push_back({name.c_str(), next(4) == 0 ? completion_from_buffer_words : completion_from_plugin});
        auto typing = make_source(completions);
        // Typed from one of the names, with now and then a letter of another.
        std::string const& model = names[next(static_cast<unsigned>(names.size()))];
        std::string typed;
        for (unsigned step = 0; step < model.size() + 2; ++step) {
            if (next(3) == 0) typed += names[next(static_cast<unsigned>(names.size()))][0];
            else if (step < model.size()) typed += model[step];
            if (typing->set_filter(typed, 0) == auto_complete_source::filter_refined) ++refined_steps;
            auto fresh = make_source(completions);
            fresh->set_filter(typed, 0);
            ASSERT_TRUE(rows_of(*typing) == rows_of(*fresh)) << "list " << list << " typed " << typed;
        }
    }
    EXPECT_GT(refined_steps, 0);
}

}  // namespace

