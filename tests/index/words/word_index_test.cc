#include "index/words/word_index.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <future>
#include <map>
#include <random>
#include <thread>

#include "tests/index/words/word_fixture.h"

namespace {

using word_test::folder_tree;
using word_test::memory_storage;
using word_test::token_text;

constexpr uint32_t c_hash = 11;
constexpr uint32_t python_hash = 22;

struct project {
    explicit project(std::string root = "/p") : tree(root) {}

    // Registers a file; a hash of ~0 leaves its syntax hash unset.
    catalogue_file const* add(std::string const& path, uint32_t hash, token_text const* words = nullptr) {
        catalogue_file const* file = tree.add(path);
        uint32_t const id = file_ids->add(file, 0);
        if (hash != ~0u) {
            auto held = index->keys_lock();
            index->set_file_syntax_hash(id, hash);
        }
        if (words) storage->put(word_table_key(path), words->stored());
        return file;
    }

    std::map<std::string, uint32_t> chosen(std::string const& current, uint32_t hash,
                                           std::vector<std::string>* order = nullptr) {
        memory_arena arena;
        std::map<std::string, uint32_t> distances;
        for (chosen_file const& file : index->choose_files(current, hash, &arena)) {
            EXPECT_TRUE(distances.emplace(file.path.str(), file.distance).second) << "twice: " << file.path.str();
            if (order) order->push_back(file.path.str());
        }
        return distances;
    }

    folder_tree tree;
    SP<memory_storage> storage{new memory_storage};
    SP<file_id_table> file_ids{new file_id_table};
    SP<word_index> index{new word_index({{tree.root(), detect_path_functions("/", false)}}, storage, file_ids)};
};

TEST(word_index, files_are_chosen_nearest_first_the_same_syntax_before_others) {
    project p;
    p.add("/p/src/current.c", c_hash);
    p.add("/p/src/sibling.c", c_hash);
    p.add("/p/src/sub/deeper.c", c_hash);
    p.add("/p/src/script.py", python_hash);
    catalogue_file const* cleared = p.add("/p/src/cleared.c", c_hash);
    p.add("/p/other/far.c", c_hash);  // outside the current file's directory: not walked
    p.add("/p/src/unset.c", ~0u);     // the last id, beyond the hashes
    {
        auto held = p.index->keys_lock();
        p.index->clear_file(p.file_ids->find(cleared));
    }
    std::vector<std::string> order;
    auto const chosen = p.chosen("/p/src/current.c", c_hash, &order);
    std::map<std::string, uint32_t> const expected = {
        {"/p/src/current.c", 0}, {"/p/src/sibling.c", 0}, {"/p/src/sub/deeper.c", 1},
        {"/p/src/script.py", 10}, {"/p/src/cleared.c", 10},
    };
    EXPECT_EQ(chosen, expected);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order[0], "/p/src/current.c");
    for (std::size_t i = 1; i < order.size(); ++i) EXPECT_LE(chosen.at(order[i - 1]), chosen.at(order[i]));
}

TEST(word_index, an_uncatalogued_directory_walks_up_and_other_folders_start_at_their_path_distance) {
    project p;
    p.add("/p/a.c", c_hash);
    p.add("/p/b.c", c_hash);
    p.add("/p/sub/c.c", c_hash);  // cut: the list holds as many files as are registered
    // The current file's folder is not catalogued: one step up is.
    auto const chosen = p.chosen("/p/new/x.c", c_hash);
    EXPECT_EQ(chosen, (std::map<std::string, uint32_t>{{"/p/new/x.c", 0}, {"/p/a.c", 1}, {"/p/b.c", 1}}));
    // Outside every folder: the root starts at the path distance.
    auto const outside = p.chosen("/elsewhere/deep/y.c", c_hash);
    uint32_t const distance = static_cast<uint32_t>(path_distance("/elsewhere/deep/y.c", "/p"));
    EXPECT_EQ(outside, (std::map<std::string, uint32_t>{{"/elsewhere/deep/y.c", 0}, {"/p/a.c", distance},
                                                         {"/p/b.c", distance}}));
}

TEST(word_index, the_list_holds_no_more_files_than_are_registered) {
    project p;
    p.add("/p/a.c", c_hash);
    p.add("/p/b.c", c_hash);
    p.add("/p/c.c", c_hash);
    EXPECT_EQ(p.chosen("/p/a.c", c_hash).size(), 3u);
    SP<word_index> empty(new word_index);
    memory_arena arena;
    auto const alone = empty->choose_files("/p/a.c", c_hash, &arena);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].path, substring("/p/a.c"));
}

TEST(word_index, a_word_in_two_tables_has_one_id) {
    SP<word_index> index(new word_index);
    token_text const a({"alpha", " ", "beta"}), b({"beta", " ", "gamma"});
    auto ta = a.table(), tb = b.table();
    char const* beta_a = index->intern("beta");
    char const* beta_b = index->intern(substring("beta"));
    EXPECT_EQ(beta_a, beta_b);
    EXPECT_EQ(word_index::id_of(beta_a), 1u);
    EXPECT_EQ(word_index::id_of(index->intern("gamma")), 2u);
    EXPECT_STREQ(index->intern("gamma"), "gamma");
}

// One word at every one of `tokens` positions: 8 bytes a token in memory.
std::string stored_uniform_table(uint32_t tokens) {
    word_table table;
    table.classes.push_back({"source.c", 0, 0});
    auto* positions = static_cast<uint32_t*>(table.arena.alloc(4, 4ull * tokens));
    for (uint32_t i = 0; i < tokens; ++i) positions[i] = i;
    table.words.push_back({"a", 1, 0, tokens, positions});
    table.sequence.assign(tokens, 0);
    binary_output_stream out;
    write_word_table(out, table);
    return std::string(out.begin, out.end);
}

TEST(word_index, past_the_cache_bound_only_the_running_querys_tables_stay) {
    project p;
    uint32_t const tokens = 2000000;  // 16 MB a table: two fit under the bound, three do not
    for (char const* name : {"/p/a.c", "/p/b.c", "/p/c.c"}) {
        p.add(name, c_hash);
        p.storage->put(word_table_key(name), stored_uniform_table(tokens));
    }
    token_text const current({"x"});
    auto table = current.table();
    auto rank_over = [&](std::vector<char const*> const& paths) {
        std::vector<chosen_file> files = {{"/p/current.c", 0}};
        for (char const* path : paths) files.push_back({path, 0});
        memory_arena arena;
        completion_query query;
        query.current = table.get();
        p.index->rank_completions(files, &arena, query);
    };
    rank_over({"/p/a.c", "/p/b.c"});
    EXPECT_EQ(p.index->cached_tables(), 2u);
    int const reads = p.storage->reads;
    rank_over({"/p/a.c"});  // cached: not read again
    EXPECT_EQ(p.storage->reads, reads);
    rank_over({"/p/c.c"});
    EXPECT_EQ(p.index->cached_tables(), 1u);
    EXPECT_LE(p.index->cached_bytes(), word_index::cache_bound);
    rank_over({"/p/a.c"});  // dropped: read again
    EXPECT_EQ(p.storage->reads, reads + 2);
}

// Ranking over the chosen files of a project: the edited buffer's table
// and its context, the siblings' tables from storage.
struct ranking {
    explicit ranking(std::vector<std::string> const& current_tokens) : current(current_tokens) {
        table = current.table();
        p.add("/p/current.c", c_hash);
    }

    void sibling(std::string const& name, std::vector<std::string> const& tokens) {
        kept.push_back(std::make_unique<token_text>(tokens));
        p.add("/p/" + name, c_hash, kept.back().get());
    }

    // The context is the ten tokens before the last `typed` ones.
    std::vector<ranked_completion> rank(uint32_t flags, bool likely_only = false, std::string const& prefix = "",
                                        std::size_t typed = 1) {
        completion_query query;
        query.prefix = substring(prefix_text = prefix);
        query.likely_only = likely_only;
        query.trailing_flags = flags;
        query.current = table.get();
        std::size_t const start = current.texts.size() - typed;
        query.position = static_cast<uint32_t>(start);
        for (std::size_t i = start >= 10 ? start - 10 : 0; i < start; ++i) {
            contexts.push_back(convert_utf32_to_utf8(current.texts[i]));
            query.context.push_back({substring(contexts.back()), table->classes.at(0)});
        }
        auto const files = p.index->choose_files("/p/current.c", c_hash, &arena);
        auto result = p.index->rank_completions(files, &arena, query);
        for (auto const& r : result) EXPECT_TRUE(std::isfinite(r.score)) << r.text.str();
        for (std::size_t i = 1; i < result.size(); ++i) EXPECT_GE(result[i - 1].score, result[i].score);
        return result;
    }

    static float score_of(std::vector<ranked_completion> const& ranked, std::string const& text) {
        for (auto const& r : ranked)
            if (r.text == substring(text)) return r.score;
        return -1;
    }

    project p;
    token_text current;
    std::unique_ptr<word_table> table;
    std::vector<std::unique_ptr<token_text>> kept;
    std::deque<std::string> contexts;
    std::string prefix_text;
    memory_arena arena;
};

std::vector<std::string> const call_line = {"int", " ", "v", " ", "=", " ", "foo_bar", "(", "1", ")", ";"};
std::vector<std::string> const typed_line = {"int", " ", "v", " ", "=", " ", "foo_b"};

TEST(completion_ranking, a_call_only_in_a_sibling_file_is_offered_with_its_bracket) {
    struct case_ {
        uint32_t flags;
        char const* offered;
        char const* not_offered;
    };
    case_ const cases[] = {
        {trailing_symbols | trailing_open_bracket, "foo_bar(", "foo_bar"},
        {trailing_symbols, "foo_bar", "foo_bar("},
        {0, "foo_bar", "foo_bar("},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.flags);
        ranking r(typed_line);
        r.sibling("sibling.c", call_line);
        auto const ranked = r.rank(c.flags, true, "foo_b");
        EXPECT_GT(ranking::score_of(ranked, c.offered), 0) << "missing " << c.offered;
        EXPECT_LT(ranking::score_of(ranked, c.not_offered), 0);
    }
}

TEST(completion_ranking_threads, the_main_threads_part_answers_while_a_ranking_holds_the_index) {
    ranking r(typed_line);
    r.sibling("sibling.c", call_line);
    std::promise<void> reading;
    std::promise<void> go_on;
    std::shared_future<void> const gate = go_on.get_future().share();
    bool first = true;
    // The ranking's first read of a stored table stops until let go.
    r.p.storage->before_get = [&] {
        if (!first) return;
        first = false;
        reading.set_value();
        gate.wait();
    };
    std::vector<ranked_completion> ranked;
    std::thread ranker([&] { ranked = r.rank(trailing_symbols | trailing_open_bracket, true, "foo_b"); });
    reading.get_future().wait();
    // What the main thread asks, and the builder's writes, while the
    // ranking is under way on its pool thread.
    auto main_part = std::async(std::launch::async, [&] {
        memory_arena arena;
        std::size_t const chosen = r.p.index->choose_files("/p/current.c", c_hash, &arena).size();
        auto held = r.p.index->keys_lock();
        r.p.index->set_file_syntax_hash(0, c_hash);
        return chosen;
    });
    // Only a guard against a hang: a waiting main part would never end.
    bool const answered = main_part.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    go_on.set_value();
    ranker.join();
    EXPECT_TRUE(answered) << "the main thread waited for the ranking";
    EXPECT_EQ(main_part.get(), 2u);
    EXPECT_GT(ranking::score_of(ranked, "foo_bar("), 0) << "the ranking went on after the wait";
}

TEST(completion_ranking, more_files_after_the_same_context_rank_higher_and_a_second_occurrence_adds_nothing) {
    ranking r({"x", " ", "=", " ", "w"});
    r.sibling("a.c", {"x", " ", "=", " ", "often"});
    r.sibling("b.c", {"x", " ", "=", " ", "often"});
    r.sibling("c.c", {"x", " ", "=", " ", "often", " ", "x", " ", "=", " ", "seldom", " ", "x", " ", "=", " ",
                      "seldom"});
    auto const ranked = r.rank(0);
    EXPECT_GT(ranking::score_of(ranked, "often"), ranking::score_of(ranked, "seldom"));
    ranking once({"x", " ", "=", " ", "w"});
    once.sibling("a.c", {"x", " ", "=", " ", "seldom"});
    once.sibling("b.c", {"x", " ", "=", " ", "often"});
    ranking twice({"x", " ", "=", " ", "w"});
    twice.sibling("a.c", {"x", " ", "=", " ", "seldom", " ", "x", " ", "=", " ", "seldom"});
    twice.sibling("b.c", {"x", " ", "=", " ", "often"});
    EXPECT_FLOAT_EQ(ranking::score_of(once.rank(0), "seldom"), ranking::score_of(twice.rank(0), "seldom"));
}

TEST(completion_ranking, suffixes_stay_within_four_bytes) {
    ranking r({"y", " ", "=", " ", "w"});
    r.sibling("a.c", {"y", " ", "=", " ", "name", ".", "_", ".", "::", "x"});
    auto const ranked = r.rank(trailing_symbols);
    EXPECT_GT(ranking::score_of(ranked, "name._."), 0);
    for (auto const& c : ranked) EXPECT_LE(c.text.length(), std::string("name").size() + 4) << c.text.str();
}

// The rows where no context matched (SG = 0) or no word of the buffer lies
// in the completion point's scope (LS = 0): finite scores, a strict order.
TEST(completion_ranking, zero_divisors_give_finite_scores) {
    struct case_ {
        char const* what;
        std::vector<std::string> current;
        std::vector<std::string> sibling;
        char const* offered;
    };
    std::vector<case_> const cases = {
        // Nothing follows the context anywhere: only the buffer's own words.
        {"SG = 0", {"alpha", " ", "beta", " "}, {"gamma", " ", "delta"}, "alpha"},
        // The buffer holds no word, only punctuation: only the context model.
        {"LS = 0", {"=", " "}, {"=", " ", "val"}, "val"},
        {"SG = 0 and LS = 0", {"=", " "}, {"gamma"}, nullptr},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.what);
        ranking r(c.current);
        r.sibling("a.c", c.sibling);
        auto const ranked = r.rank(0, false, "", 0);  // rank checks finiteness and order
        if (c.offered) {
            EXPECT_GT(ranking::score_of(ranked, c.offered), 0);
        } else {
            EXPECT_TRUE(ranked.empty());
        }
    }
}

TEST(completion_ranking, likely_only_drops_unclear_firsts) {
    // A number first: nothing.
    ranking number({"n", " ", "=", " "});
    number.sibling("a.c", {"n", " ", "=", " ", "1.5", " ", "n", " ", "=", " ", "1.5", " ", "n", " ", "=", " ",
                           "word"});
    EXPECT_TRUE(number.rank(0, true, "", 0).empty());
    // The prefix keeps what starts with its first byte and holds the rest in order.
    ranking prefixed({"n", " ", "=", " ", "w"});
    prefixed.sibling("a.c", {"n", " ", "=", " ", "FooBar", " ", "n", " ", "=", " ", "fbx"});
    auto const ranked = prefixed.rank(0, true, "fb");
    EXPECT_GT(ranking::score_of(ranked, "FooBar"), 0);
    EXPECT_GT(ranking::score_of(ranked, "fbx"), 0);
    EXPECT_LT(ranking::score_of(ranked, "n"), 0);
}

TEST(completion_ranking, texts_over_255_bytes_are_never_returned) {
    std::string const long_word(256, 'l'), longest(255, 'l');
    ranking r({"t", " ", "=", " ", "w"});
    r.sibling("a.c", {"t", " ", "=", " ", long_word, " ", "t", " ", "=", " ", longest});
    auto const ranked = r.rank(0);
    EXPECT_LT(ranking::score_of(ranked, long_word), 0);
    EXPECT_GT(ranking::score_of(ranked, longest), 0);
}

// Damaged stored tables (cut or with flipped bytes) read as empty or as
// what they still hold; the ranking goes on over the rest.
TEST(completion_ranking, damaged_stored_tables_never_break_a_ranking) {
    std::mt19937 random(9);
    std::string const good = token_text({"x", " ", "=", " ", "value", "(", " ", "x", " ", "=", " ", "other"}).stored();
    for (int round = 0; round < 200; ++round) {
        ranking r({"x", " ", "=", " ", "w"});
        r.sibling("good.c", {"x", " ", "=", " ", "value"});
        std::string damaged = good.substr(0, random() % (good.size() + 1));
        for (int flips = random() % 4; flips > 0 && !damaged.empty(); --flips)
            damaged[random() % damaged.size()] ^= static_cast<char>(1 << (random() % 8));
        r.p.add("/p/damaged.c", c_hash);
        r.p.storage->put(word_table_key("/p/damaged.c"), damaged);
        auto const ranked = r.rank(trailing_symbols | trailing_open_bracket);  // checks finite scores and order
        ASSERT_GT(ranking::score_of(ranked, "value"), 0) << "round " << round;
    }
}

}  // namespace
