// What the buffer adds to the storage's answers: phantom ids, hyphenated
// completion words, the compiled syntax's path, and bracket search with the
// buffer's bracket settings and its comment and string exclusion.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tandril/text/token/storage/bracket_search.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

using namespace text_buffer_testing;

namespace {

class sized_phantom : public PhantomObject {
public:
    std::pair<double, double> measure(TokenRun const*, double, double) override { return {1, 1}; }
    bool size_changed() override { return false; }
};

TEST(text_buffer_queries, PhantomIdsAreNeverGivenTwice) {
    buffer_fixture f;
    f.buffer->insert(0, u32("abcdef"), true, false);
    int fired = 0;
    f.buffer->add_phantom_listener(&fired, [&fired] { ++fired; });

    // The region is passed with its ends reversed, {4, 2}, and the query must answer with (2, 4).
    // An id that was erased answers (-1, -1), which the tests below use as the sign that a phantom
    // is gone.
    int64_t const first = f.buffer->add_phantom(7, {4, 2}, SP<PhantomObject>(new sized_phantom), 1);
    EXPECT_EQ(f.buffer->query_phantoms(first), SelectionRegion(2, 4));
    f.buffer->erase_phantom(first);
    EXPECT_EQ(f.buffer->query_phantoms(first), SelectionRegion(-1, -1));
    int64_t const second = f.buffer->add_phantom(7, {1, 1}, SP<PhantomObject>(new sized_phantom), 1);
    EXPECT_EQ(second, first + 1);
    // One call each for the add, the erase and the second add. The queries in between must not
    // fire.
    EXPECT_EQ(fired, 3);

    // Erases by key, not by id: 7 is the key both phantoms were added under. The size stays 6
    // because phantoms take no room in the text.
    f.buffer->erase_phantoms(7);
    EXPECT_EQ(f.buffer->query_phantoms(second), SelectionRegion(-1, -1));
    EXPECT_EQ(f.buffer->size(), 6);
    EXPECT_EQ(utf8(f.text()), "abcdef");
}

TEST(text_buffer_queries, EmptyPhantomsAtAndInside) {
    buffer_fixture f;
    f.buffer->insert(0, u32("abcdef"), true, false);
    int64_t const at_two = f.buffer->add_phantom(1, {2, 2}, SP<PhantomObject>(new sized_phantom), 1);
    int64_t const at_four = f.buffer->add_phantom(1, {4, 4}, SP<PhantomObject>(new sized_phantom), 1);
    int64_t const spanning = f.buffer->add_phantom(1, {1, 5}, SP<PhantomObject>(new sized_phantom), 1);
    // The region is reversed here too and covers 1 to 4. The empty phantom at 2 is strictly inside
    // and goes, while the one at 4 sits on an end and stays.
    f.buffer->erase_empty_phantoms_inside({4, 1});
    EXPECT_EQ(f.buffer->query_phantoms(at_two), SelectionRegion(-1, -1));
    EXPECT_EQ(f.buffer->query_phantoms(at_four), SelectionRegion(4, 4));  // on an end, not inside
    // The spanning phantom (1, 5) covers position 4 as well, but it is not empty, so this call
    // must leave it alone.
    f.buffer->erase_empty_phantoms_at(4);
    EXPECT_EQ(f.buffer->query_phantoms(at_four), SelectionRegion(-1, -1));
    EXPECT_EQ(f.buffer->query_phantoms(spanning), SelectionRegion(1, 5));
}

// The listeners hear an erase only when a phantom went: the text control
// repaints its whole view for each call.
TEST(text_buffer_queries, AnEraseThatFindsNothingFiresNoListener) {
    struct case_ {
        char const* name;
        void (*erase)(TextBuffer& buffer, int64_t id);
        bool erases;
    };
    // The phantom under test is empty, sits at 3 and has the key 1; each case either hits it or
    // just misses it. The lambdas capture nothing so that they convert to the plain function
    // pointer, which is why the id comes in as an argument.
    case_ const cases[] = {
        {"the key", [](TextBuffer& b, int64_t) { b.erase_phantoms(1); }, true},
        {"another key", [](TextBuffer& b, int64_t) { b.erase_phantoms(2); }, false},
        {"the id", [](TextBuffer& b, int64_t id) { b.erase_phantom(id); }, true},
        {"an id never given", [](TextBuffer& b, int64_t id) { b.erase_phantom(id + 100); }, false},
        {"empty ones at its place", [](TextBuffer& b, int64_t) { b.erase_empty_phantoms_at(3); }, true},
        {"empty ones elsewhere", [](TextBuffer& b, int64_t) { b.erase_empty_phantoms_at(4); }, false},
        {"empty ones inside a region around it", [](TextBuffer& b, int64_t) { b.erase_empty_phantoms_inside({1, 5}); },
         true},
        {"empty ones inside a region beside it",
         [](TextBuffer& b, int64_t) { b.erase_empty_phantoms_inside({4, 6}); }, false},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        buffer_fixture f;
        f.buffer->insert(0, u32("abcdef"), true, false);
        // Added before the listener is registered, so that `fired` counts calls caused by the
        // erase alone.
        int64_t const id = f.buffer->add_phantom(1, {3, 3}, SP<PhantomObject>(new sized_phantom), 1);
        int fired = 0;
        f.buffer->add_phantom_listener(&fired, [&fired] { ++fired; });
        c.erase(*f.buffer, id);
        EXPECT_EQ(fired, c.erases ? 1 : 0);
        EXPECT_EQ(f.buffer->query_phantoms(id) == SelectionRegion(-1, -1), c.erases);
        // Erasing again finds nothing.
        c.erase(*f.buffer, id);
        EXPECT_EQ(fired, c.erases ? 1 : 0);
    }
}

TEST(text_buffer_queries, CompletionWordsKeepHyphenatedWordsWhole) {
    buffer_fixture f;
    // The hyphen must be a separator in the settings in use; otherwise "well-known" would stay
    // whole by itself and the test would prove nothing.
    ASSERT_NE(f.buffer->word_separators().find(U'-'), std::u32string::npos);
    f.buffer->insert(0, u32("well-known words\nwell"), true, false);
    memory_arena arena;
    std::vector<u32substring> words;
    f.buffer->collect_completion_words(-1, 3, &words, &arena);
    std::vector<std::string> texts;
    for (u32substring w : words) texts.push_back(convert_utf32_to_utf8(w));
    // Sorting keeps the test independent of the order in which words are collected. The expected
    // list also shows that "known" is not offered on its own and that the separate "well" still
    // is.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"well", "well-known", "words"}));
}

TEST(text_buffer_queries, CompiledSyntaxPath) {
    buffer_fixture f;
    toy_storage::toy_syntax toy;
    f.buffer->storage().set_syntax(toy.handle);
    // Filled beforehand so that a call returning true without writing the path would fail the
    // comparison.
    std::string path = "unchanged";
    ASSERT_TRUE(f.buffer->compiled_syntax_path(&path));
    EXPECT_EQ(path, "Packages/Toy/Toy.corvane-syntax");
}

TEST(text_buffer_queries, BracketsFollowTheBufferSettings) {
    buffer_fixture f;
    toy_storage::toy_syntax toy;
    f.buffer->storage().set_syntax(toy.handle);
    // Offsets used below: ( at 1, [ at 5, ] at 7, ) at 8, the string from 10 to 12 with its ( at
    // 11, and the comment from 14 to 18 with its [ at 16.
    f.buffer->insert(0, u32("f(a, [b]) \"(\" /*[*/"), true, false);
    EXPECT_EQ(f.buffer->bracket_mask(), bracket_parentheses);
    // Position 7 lies between b and ]. With parentheses alone the answer is the outer pair, from 1
    // to just past the ) at 8; once square brackets are switched on, the inner pair from 5 to 8 is
    // nearer and wins.
    EXPECT_EQ(f.buffer->find_enclosing_brackets(7, f.buffer->bracket_mask(), 100), SelectionRegion(1, 9));
    f.set("match_brackets_square", value::make_bool(true));
    EXPECT_EQ(f.buffer->find_enclosing_brackets(7, f.buffer->bracket_mask(), 100), SelectionRegion(5, 8));

    // The brackets in the string and the comment do not count.
    int64_t out = -1;
    // If the ( at 11 and the [ at 16 were counted, two brackets would be left open. With a balance
    // of 0, `out` keeps the -1 it was given.
    EXPECT_EQ(f.buffer->bracket_balance({0, f.buffer->size()}, bracket_parentheses | bracket_square, &out), 0);
    EXPECT_EQ(out, -1);
    // The selector matches where brackets count, despite its name: it refuses the closing quote at
    // 12 and accepts the parenthesis at 1.
    EXPECT_FALSE(f.buffer->bracket_exclusion_selector().match(f.buffer->scope_name_at(12)));
    EXPECT_TRUE(f.buffer->bracket_exclusion_selector().match(f.buffer->scope_name_at(1)));
}

}  // namespace
