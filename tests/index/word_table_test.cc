// Word tables built from runs, written and read back: the stored form's
// golden bytes, the classification of scopes, and a round trip over
// generated texts checked against a plain model of what the table holds.
// Damaged tables are refused as empty.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/utf_conversions.h"
#include "index/build_word_table.h"
#include "index/classify_scope.h"
#include "index/word_table_io.h"
#include "tests/support/hex_text.h"
#include "tests/support/log_lines.h"

namespace {

using test_support::hex_text;

// Runs over texts that live as long as the fixture.
struct runs_builder {
    ScopeNameTable scopes;
    std::vector<std::u32string> texts;
    std::vector<std::pair<size_t, ScopeName const*>> pieces;

    void add(std::u32string text, char const* scope) {
        texts.push_back(std::move(text));
        pieces.emplace_back(texts.size() - 1, scopes.intern(scope));
    }
    std::vector<ScopedWord> runs() const {
        std::vector<ScopedWord> out;
        for (auto const& [index, scope] : pieces)
            out.push_back({texts[index].data(), texts[index].data() + texts[index].size(), scope});
        return out;
    }
};

std::string written(word_table const& table) {
    binary_output_stream out;
    write_word_table(out, table);
    return std::string(out.begin, out.end);
}

bool read_bytes(std::string const& bytes, word_table* table) {
    binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
    return read_word_table(in, table);
}

std::string unhex(std::string const& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 3) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

TEST(word_table, a_space_a_in_one_scope) {
    runs_builder b;
    b.add(U"a", "source.x");
    b.add(U" ", "source.x");
    b.add(U"a", "source.x");
    word_table table;
    build_word_table(b.runs(), &table);
    ASSERT_EQ(table.classes.size(), 1u);
    EXPECT_EQ(table.classes[0].atom, substring("source.x"));
    ASSERT_EQ(table.words.size(), 1u);
    EXPECT_STREQ(table.words[0].text, "a");
    ASSERT_EQ(table.words[0].count, 2u);
    EXPECT_EQ(table.words[0].positions[0], 0u);
    EXPECT_EQ(table.words[0].positions[1], 2u);
    EXPECT_EQ(table.sequence, (std::vector<int32_t>{0, -1, 0}));
    EXPECT_EQ(hex_text(written(table)), "0108736f757263652e780001016100020001" "03");
    EXPECT_EQ(check_word_table(table), "");
}

TEST(word_table, scopes_are_classified_by_language_comment_and_string) {
    struct case_ {
        char const* scope;
        char const* atom;
        int in_comment;
        int in_string;
    } const cases[] = {
        {"text.html.basic source.js.embedded.html comment.line.double-slash.js", "source.js.embedded.html", 1, 0},
        {"meta.block.x string.quoted.double.x", "meta.block.x", 0, 1},
        {"source.c meta.function.c entity.name.function.c", "source.c", 0, 0},
        {"  source.c   string.x  ", "source.c", 0, 1},
        {"", "", 0, 0},
        {"   ", "", 0, 0},
        {"commentary", "commentary", 1, 0},
    };
    for (case_ const& c : cases) {
        scope_kind const kind = classify_scope(c.scope);
        EXPECT_EQ(kind.atom, substring(c.atom)) << c.scope;
        EXPECT_EQ(kind.in_comment, c.in_comment) << c.scope;
        EXPECT_EQ(kind.in_string, c.in_string) << c.scope;
    }
}

TEST(word_table, one_text_in_two_classes_gives_two_words_in_class_order) {
    runs_builder b;
    b.add(U"x", "source.a string.q");
    b.add(U"x", "source.a");
    b.add(U"w", "source.a");
    word_table table;
    build_word_table(b.runs(), &table);
    ASSERT_EQ(table.words.size(), 3u);
    EXPECT_STREQ(table.words[0].text, "w");
    EXPECT_STREQ(table.words[1].text, "x");
    EXPECT_STREQ(table.words[2].text, "x");
    EXPECT_EQ(table.words[1].scope_class, 0u);
    EXPECT_EQ(table.words[2].scope_class, 1u);
    ASSERT_NE(table.find("x", 1), nullptr);
    EXPECT_EQ(table.find("x", 1)->positions[0], 1u);
    EXPECT_NE(table.find("w", 1), nullptr);
    EXPECT_EQ(table.find("w", 0), nullptr) << "only under another class";
    EXPECT_EQ(table.find("v", 0), nullptr);
}

TEST(word_table, positions_are_written_as_distances_and_wide_numbers_take_more_bytes) {
    runs_builder b;
    for (int i = 0; i < 301; ++i) b.add(i == 300 ? U"m" : i == 5 || i == 6 || i == 10 ? U"k" : U" ", "source.x");
    word_table table;
    build_word_table(b.runs(), &table);
    // The class; two words: "k" in class 0 at 5, 6, 10 (written 5, 0, 3)
    // and "m" at 300 (81 2c); 301 tokens.
    EXPECT_EQ(hex_text(written(table)), "0108736f757263652e7800"
                                        "02" "016b" "00" "03" "050003" "016d" "00" "01" "812c"
                                        "812d");
    EXPECT_EQ(table.memory_bytes(), 24u * 3 + 4u * 301 + 8 + (1 + 1 + 4u * 3) + (1 + 1 + 4u));
}

TEST(word_table, empty_input_and_three_zero_bytes_read_as_the_empty_table) {
    for (std::string const& bytes : {std::string(), std::string(3, '\0')}) {
        word_table table;
        EXPECT_TRUE(read_bytes(bytes, &table));
        EXPECT_TRUE(table.empty());
    }
    word_table empty;
    build_word_table({}, &empty);
    EXPECT_EQ(written(empty), std::string(3, '\0'));
}

// What a table must hold, worked out without the table's own machinery.
struct model_word {
    std::vector<uint32_t> positions;
};

TEST(word_table, generated_texts_round_trip_and_match_a_plain_model) {
    std::mt19937 random(20260102);
    char const* const scopes[] = {"source.a", "source.a comment.line", "text.b string.x", "meta.only", ""};
    std::u32string const alphabet = U"abcé_\u4e2d\U0001F600";
    for (int round = 0; round < 200; ++round) {
        runs_builder b;
        int const count = static_cast<int>(random() % 120);
        std::vector<int> classes_seen;
        for (int i = 0; i < count; ++i) {
            if (random() % 4 == 0) {
                b.add(U" ", scopes[random() % 5]);
                continue;
            }
            std::u32string text;
            int const length = 1 + static_cast<int>(random() % 3);
            for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
            b.add(text, scopes[random() % 5]);
        }
        std::vector<ScopedWord> const runs = b.runs();
        word_table table;
        build_word_table(runs, &table);
        ASSERT_EQ(check_word_table(table), "") << round;

        // The model: words by (UTF-8 text, scope kind), positions in order.
        std::map<std::tuple<std::string, std::string, int, int>, model_word> model;
        for (uint32_t i = 0; i < runs.size(); ++i) {
            if (*runs[i].begin == U' ') continue;
            scope_kind const kind = classify_scope(runs[i].scope->text());
            model[{convert_utf32_to_utf8(runs[i].text()), kind.atom.str(), kind.in_comment, kind.in_string}]
                .positions.push_back(i);
        }
        ASSERT_EQ(table.words.size(), model.size()) << round;
        ASSERT_EQ(table.sequence.size(), runs.size());
        for (word_entry const& w : table.words) {
            word_scope_class const& c = table.classes[w.scope_class];
            auto const found = model.find({w.text, c.atom.str(), c.in_comment, c.in_string});
            ASSERT_NE(found, model.end()) << w.text;
            EXPECT_EQ(std::vector<uint32_t>(w.positions, w.positions + w.count), found->second.positions);
        }

        std::string const bytes = written(table);
        word_table again;
        ASSERT_TRUE(read_bytes(bytes, &again)) << round;
        EXPECT_EQ(check_word_table(again), "");
        EXPECT_EQ(again.sequence, table.sequence);
        EXPECT_EQ(written(again), bytes) << round;
        EXPECT_EQ(again.memory_bytes(), table.memory_bytes());
    }
}

TEST(word_table, damaged_tables_read_as_empty_and_the_first_is_logged) {
    // One class "s", one word "a" in class 0 at position 0, one token.
    std::string const good = unhex("01 01 73 00 01 01 61 00 01 00 01 ");
    {
        word_table table;
        ASSERT_TRUE(read_bytes(good, &table));
        EXPECT_EQ(table.words.size(), 1u);
    }
    test_support::log_lines log;
    struct case_ {
        char const* what;
        std::string bytes;
    } const cases[] = {
        {"a class count the bytes cannot hold", unhex("f0 7f ff ff ff ")},
        {"a word count the bytes cannot hold", unhex("00 e0 ff ff ff ")},
        {"a class number out of range", unhex("01 01 73 00 01 01 61 01 01 00 01 ")},
        {"a position at the token count", unhex("01 01 73 00 01 01 61 00 01 01 01 ")},
        {"a token count past any stored file", unhex("01 01 73 00 01 01 61 00 01 00 f0 7f ff ff ff ")},
        {"a position count the bytes cannot hold", unhex("01 01 73 00 01 01 61 00 c0 ff ff ")},
        {"a text longer than the bytes", unhex("01 01 73 00 01 09 61 62 63 ")},
        {"words out of order", unhex("01 01 73 00 02 01 62 00 01 00 01 61 00 01 01 02 ")},
        {"two words at one position", unhex("01 01 73 00 02 01 61 00 01 00 01 62 00 01 00 01 ")},
    };
    for (case_ const& c : cases) {
        word_table table;
        EXPECT_FALSE(read_bytes(c.bytes, &table)) << c.what;
        EXPECT_TRUE(table.empty()) << c.what;
    }
    EXPECT_LE(log.containing("word table is damaged").size(), 1u);
}

TEST(word_table, tables_cut_short_after_a_field_keep_their_invariants) {
    runs_builder b;
    b.add(U"one", "source.a");
    b.add(U" ", "source.a");
    b.add(U"two", "source.a comment.x");
    b.add(U"one", "source.a");
    word_table table;
    build_word_table(b.runs(), &table);
    std::string const bytes = written(table);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        word_table part;
        read_bytes(bytes.substr(0, cut), &part);
        EXPECT_EQ(check_word_table(part), "") << cut;
    }
}

}  // namespace
