// Bracket matching over lexed text: the cases worked out by hand, and random
// bracket texts with comments and strings against a naive matcher that reads
// each character's scope from the storage one position at a time, short ones
// and long ones whose runs fill many blocks.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tandril/text/token/storage/bracket_search.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

using namespace toy_storage;

namespace {

constexpr uint32_t all_kinds = bracket_parentheses | bracket_square | bracket_braces | bracket_angle;

class bracket_search_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_core(); }

    void SetUp() override { counts.parse("-(comment, string)"); }

    toy_syntax toy;
    cached_selector counts;
};

struct enclosing_case {
    char const* text;
    int64_t point;
    uint32_t mask;
    int64_t distance;
    int64_t begin;
    int64_t end;
};

TEST_F(bracket_search_test, EnclosingPairsByHand) {
    enclosing_case const cases[] = {
        {"f(a, [b])", 7, bracket_parentheses | bracket_square, 100, 5, 8},
        {"f(a, [b])", 7, bracket_parentheses, 100, 1, 9},
        {"(x)", 0, bracket_parentheses, 100, 0, 3},
        {"(x)", 3, bracket_parentheses, 100, 0, 3},
        {"(x)", 1, bracket_parentheses, 100, 0, 3},
        // Brackets in a string or a comment do not count.
        {"(a \")\" b)", 2, bracket_parentheses, 100, 0, 9},
        {"(a /* ( */ b)", 2, bracket_parentheses, 100, 0, 13},
        {"(\")\")", 0, bracket_parentheses, 100, 0, 5},
        // Nor does a bracket right at the point that sits in a comment.
        {"(/*(*/)", 3, bracket_parentheses, 100, 0, 7},
        // The distance limits both walks.
        {"(aaaaaa)", 4, bracket_parentheses, 2, 0, 0},
        {"(aaaaaa)", 4, bracket_parentheses, 4, 0, 8},
        {"(aaaaaa)", 4, bracket_parentheses, 3, 0, 0},
        // The first kind to close decides; the other side must agree.
        {"(a]", 1, bracket_parentheses | bracket_square, 100, 0, 0},
        {"{<a>}", 2, bracket_braces, 100, 0, 5},
        {"{<a>}", 2, all_kinds, 100, 1, 4},
        // A closing bracket just before the point is the pair asked for.
        {"[a] (b)", 3, all_kinds, 100, 0, 3},
        {"", 0, all_kinds, 100, 0, 0},
        {"(a\n(b)\nc)", 8, bracket_parentheses, 100, 0, 9},
        {"(x)", -5, bracket_parentheses, 100, 0, 3},
        {"(x)", 50, bracket_parentheses, 100, 0, 3},
    };
    for (enclosing_case const& c : cases) {
        auto storage = fresh_storage(toy.handle, u32(c.text));
        SelectionRegion const found = find_enclosing_brackets(storage.get(), c.point, c.mask, c.distance, counts);
        EXPECT_EQ(found, SelectionRegion(c.begin, c.end)) << c.text << " at " << c.point;
        EXPECT_EQ(found.xpos, -1.0);
    }
}

struct balance_case {
    char const* text;
    int64_t begin;
    int64_t end;
    int32_t depth;
    int64_t out;  // -1: untouched
};

TEST_F(bracket_search_test, BalanceByHand) {
    balance_case const cases[] = {
        {"(a)", 0, 3, 0, -1},
        {"((a)", 0, 4, 1, 0},
        {"(a(b", 0, 4, 2, 2},
        {"a))", 0, 3, -2, 2},
        {"a)()", 0, 4, -1, 1},
        {"))((", 0, 4, 0, -1},
        {")(", 0, 2, 0, -1},
        {"((a)", 1, 4, 0, -1},
        {"((a)", 4, 0, 1, 0},
        {"(\"(\"", 0, 4, 1, 0},
        // Closing brackets pop whatever opened last, of any kind.
        {"[(]", 0, 3, 1, 0},
        {"/* ) */ (", 0, 9, 1, 8},
    };
    for (balance_case const& c : cases) {
        auto storage = fresh_storage(toy.handle, u32(c.text));
        int64_t out = -1;
        EXPECT_EQ(bracket_balance(storage.get(), {c.begin, c.end}, bracket_parentheses | bracket_square, counts, &out),
                  c.depth)
            << c.text;
        EXPECT_EQ(out, c.out) << c.text;
    }
}

// The selector the buffer counts brackets with.
TEST_F(bracket_search_test, SelectorSkipsCommentsAndStrings) {
    ScopeNameTable names;
    struct scope_case {
        char const* scope;
        bool counts;
    } const cases[] = {
        {"source.c", true},
        {"source.c comment.line", false},
        {"source.c string.quoted.double punctuation", false},
        {"source.c commentary", true},
        {"source.c meta.string-like", true},
        {"comment", false},
        {"source.c stringy.thing", true},
    };
    for (scope_case const& c : cases)
        EXPECT_EQ(counts.match(names.intern(substring(c.scope))), c.counts) << c.scope;
}

// Which characters of the text are brackets that count: read position by
// position through the storage's scope query.
struct naive_text {
    std::u32string text;
    std::vector<bool> counted;

    // +1 opening, -1 closing, 0 other, for kind k.
    int sign(int64_t p, int k) const {
        static constexpr char32_t open[] = {U'(', U'[', U'{', U'<'};
        static constexpr char32_t close[] = {U')', U']', U'}', U'>'};
        if (!counted[p]) return 0;
        return text[p] == open[k] ? 1 : text[p] == close[k] ? -1 : 0;
    }
};

// The enclosing pair by its definition: from the start, the first position
// forward where some enabled kind has one more closing than opening bracket,
// and the first position backward where some kind has one more opening than
// closing; the pair when both are of the same kind.
SelectionRegion naive_enclosing(naive_text const& t, int64_t point, uint32_t mask, int64_t distance) {
    int64_t const size = static_cast<int64_t>(t.text.size());
    point = std::clamp<int64_t>(point, 0, size);
    int64_t const low = std::max<int64_t>(point - distance, 0);
    int64_t const high = std::min<int64_t>(point + distance, size);
    auto enabled = [&](int k) { return (mask >> k) & 1; };
    int64_t start = point;
    bool opening_at = false, closing_before = false;
    for (int k = 0; k < 4; ++k) {
        if (!enabled(k)) continue;
        opening_at |= point < size && t.sign(point, k) > 0;
        closing_before |= point > 0 && t.sign(point - 1, k) < 0;
    }
    if (opening_at)
        start = point + 1;
    else if (closing_before)
        start = point - 1;

    int64_t close = -1, open = -1;
    int close_kind = -1, open_kind = -1;
    for (int64_t c = start; c < high && close < 0; ++c)
        for (int k = 0; k < 4 && close < 0; ++k) {
            if (!enabled(k)) continue;
            int balance = 0;
            for (int64_t q = start; q <= c; ++q) balance += t.sign(q, k);
            if (balance == -1 && t.sign(c, k) < 0) close = c, close_kind = k;
        }
    for (int64_t o = start - 1; o >= low && open < 0; --o)
        for (int k = 0; k < 4 && open < 0; ++k) {
            if (!enabled(k)) continue;
            int balance = 0;
            for (int64_t q = o; q < start; ++q) balance += t.sign(q, k);
            if (balance == 1 && t.sign(o, k) > 0) open = o, open_kind = k;
        }
    if (close_kind < 0 || close_kind != open_kind) return {0, 0};
    return {open, close + 1};
}

// The balance by counting: the depth is openings minus closings; a
// positive depth names the last opening bracket not closed by a later one
// (matching each closing to the nearest earlier open opening), a negative
// one the closing bracket where the running depth first hit its minimum.
int32_t naive_balance(naive_text const& t, int64_t begin, int64_t end, uint32_t mask, int64_t* out) {
    std::vector<int> depth_after;
    std::vector<int64_t> unmatched;
    int depth = 0, lowest = 0;
    int64_t lowest_at = -1;
    for (int64_t p = begin; p < end; ++p) {
        int s = 0;
        for (int k = 0; k < 4; ++k)
            if ((mask >> k) & 1) s += t.sign(p, k);
        if (s > 0) unmatched.push_back(p);
        if (s < 0 && !unmatched.empty()) unmatched.pop_back();
        depth += s;
        if (s < 0 && depth < lowest) lowest = depth, lowest_at = p;
    }
    if (depth > 0) *out = unmatched.back();
    if (depth < 0) *out = lowest_at;
    return depth;
}

TEST_F(bracket_search_test, RandomTextsAgreeWithNaiveMatcher) {
    static char const* const parts[] = {"(", ")", "[", "]", "{", "}", "<", ">", "(", ")", "x",
                                        " ", "\n", "/*", "*/", "\"", "\\", "ab"};
    std::mt19937 rng(20261221);
    int const rounds = property_iterations(300);
    for (int round = 0; round < rounds; ++round) {
        std::string text;
        int const pieces = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < pieces; ++i) text += parts[rng() % std::size(parts)];
        auto storage = fresh_storage(toy.handle, u32(text.c_str()));
        naive_text t{storage->text(), {}};
        for (int64_t p = 0; p < static_cast<int64_t>(t.text.size()); ++p) {
            ScopeName const* scope = storage->scope_name_at(p);
            std::string const name = scope->text().str();
            t.counted.push_back(name.find("comment") == std::string::npos &&
                                name.find("string") == std::string::npos);
        }
        int64_t const size = storage->size();
        for (int probe = 0; probe < 8; ++probe) {
            int64_t const point = static_cast<int64_t>(rng() % (size + 3)) - 1;
            uint32_t const mask = 1 + rng() % 15;
            int64_t const distance = rng() % 3 ? 1000 : static_cast<int64_t>(rng() % 8);
            EXPECT_EQ(find_enclosing_brackets(storage.get(), point, mask, distance, counts),
                      naive_enclosing(t, point, mask, distance))
                << "text '" << text << "' point " << point << " mask " << mask << " distance " << distance;

            int64_t const a = static_cast<int64_t>(rng() % (size + 1));
            int64_t const b = static_cast<int64_t>(rng() % (size + 1));
            int64_t got = -7, want = -7;
            EXPECT_EQ(bracket_balance(storage.get(), {a, b}, mask, counts, &got),
                      naive_balance(t, std::min(a, b), std::max(a, b), mask, &want))
                << "text '" << text << "' region " << a << "," << b << " mask " << mask;
            EXPECT_EQ(got, want) << "text '" << text << "' region " << a << "," << b << " mask " << mask;
        }
    }
}

// The naive matcher's definition with running sums per kind, so that texts
// of many blocks can be checked: sums[k][p] is the sign total before p.
struct summed_text {
    explicit summed_text(naive_text const& t) : t(t) {
        int64_t const size = static_cast<int64_t>(t.text.size());
        for (int k = 0; k < 4; ++k) {
            sums[k].assign(size + 1, 0);
            for (int64_t p = 0; p < size; ++p) sums[k][p + 1] = sums[k][p] + t.sign(p, k);
        }
    }

    SelectionRegion enclosing(int64_t point, uint32_t mask, int64_t distance) const {
        int64_t const size = static_cast<int64_t>(t.text.size());
        point = std::clamp<int64_t>(point, 0, size);
        int64_t const low = std::max<int64_t>(point - distance, 0);
        int64_t const high = std::min<int64_t>(point + distance, size);
        auto enabled = [&](int k) { return (mask >> k) & 1; };
        bool opening_at = false, closing_before = false;
        for (int k = 0; k < 4; ++k) {
            if (!enabled(k)) continue;
            opening_at |= point < size && t.sign(point, k) > 0;
            closing_before |= point > 0 && t.sign(point - 1, k) < 0;
        }
        int64_t const start = opening_at ? point + 1 : closing_before ? point - 1 : point;
        int64_t close = -1, open = -1;
        int close_kind = -1, open_kind = -1;
        for (int64_t c = start; c < high && close < 0; ++c)
            for (int k = 0; k < 4 && close < 0; ++k)
                if (enabled(k) && t.sign(c, k) < 0 && sums[k][c + 1] - sums[k][start] == -1)
                    close = c, close_kind = k;
        for (int64_t o = start - 1; o >= low && open < 0; --o)
            for (int k = 0; k < 4 && open < 0; ++k)
                if (enabled(k) && t.sign(o, k) > 0 && sums[k][start] - sums[k][o] == 1) open = o, open_kind = k;
        if (close_kind < 0 || close_kind != open_kind) return {0, 0};
        return {open, close + 1};
    }

    naive_text const& t;
    std::vector<int> sums[4];
};

TEST_F(bracket_search_test, LongTextsAgreeWithNaiveMatcher) {
    static char const* const parts[] = {"(", ")", "[", "]", "{", "}", "<", ">", "(", ")", "(", ")",
                                        "x", " ", "\n", "/*", "*/", "\"", "word", "  two words"};
    std::mt19937 rng(20261227);
    int const rounds = property_iterations(6);
    for (int round = 0; round < rounds; ++round) {
        std::string text;
        while (text.size() < 30000) text += parts[rng() % std::size(parts)];
        auto storage = fresh_storage(toy.handle, u32(text.c_str()));
        naive_text t{storage->text(), {}};
        for (int64_t p = 0; p < static_cast<int64_t>(t.text.size()); ++p) {
            std::string const name = storage->scope_name_at(p)->text().str();
            t.counted.push_back(name.find("comment") == std::string::npos &&
                                name.find("string") == std::string::npos);
        }
        summed_text const summed(t);
        int64_t const size = storage->size();
        for (int probe = 0; probe < 200; ++probe) {
            int64_t const point = static_cast<int64_t>(rng() % (size + 3)) - 1;
            uint32_t const mask = 1 + rng() % 15;
            int64_t const distance = rng() % 4 ? size : static_cast<int64_t>(rng() % 3000);
            EXPECT_EQ(find_enclosing_brackets(storage.get(), point, mask, distance, counts),
                      summed.enclosing(point, mask, distance))
                << "round " << round << " point " << point << " mask " << mask << " distance " << distance;

            int64_t const a = static_cast<int64_t>(rng() % (size + 1));
            int64_t const b = static_cast<int64_t>(rng() % (size + 1));
            int64_t got = -7, want = -7;
            EXPECT_EQ(bracket_balance(storage.get(), {a, b}, mask, counts, &got),
                      naive_balance(t, std::min(a, b), std::max(a, b), mask, &want))
                << "round " << round << " region " << a << "," << b << " mask " << mask;
            EXPECT_EQ(got, want) << "round " << round << " region " << a << "," << b << " mask " << mask;
            if (HasFailure()) return;
        }
    }
}

}  // namespace
