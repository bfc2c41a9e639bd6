// Random edits of a token storage against a plain UTF-32 string: after every
// step the block tree keeps its rules and every lookup agrees with a naive
// computation on the string. CORVANE_PROPERTY_ITERATIONS sets the number of
// steps per seed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tandril/text/token/storage/phantom_entry.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

using token_storage_check::check;
using token_storage_check::counted_by_converters;
using token_storage_check::text_of;

// Anything that does not parse to a positive number falls back to 150: unset, "abc" (atoi gives
// 0), "0" and "-5" alike. "40" gives 40.
int steps_per_seed() {
    char const* text = std::getenv("CORVANE_PROPERTY_ITERATIONS");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 150;
}

// The string the storage must hold, with the answers worked out naively from
// prefix sums that refresh() rebuilds after each edit.
struct text_model {
    // Edited directly by the fixture's insert() and erase(); the vectors below are stale from then
    // until refresh() runs.
    std::u32string text;
    // Counts by character, filled on demand by units_of(). They do not depend on position, so
    // refresh() keeps them. References into a std::map survive later inserts, so the one
    // units_of() returns stays good.
    std::map<char32_t, text_counts> units;
    // Entry i of the first four describes the text before character i, so they hold size + 1
    // entries and the last one covers the whole text. row_starts has one entry per row instead.
    std::vector<int64_t> utf8_before, utf16_before, breaks_before, line_start_of, row_starts;

    text_counts const& units_of(char32_t c) {
        auto found = units.find(c);
        if (found == units.end()) found = units.emplace(c, counted_by_converters(&c, &c + 1)).first;
        return found->second;
    }

    // For "a\nb" this gives breaks_before {0, 0, 1, 1}, line_start_of {0, 0, 2, 2} and row_starts
    // {0, 2}. Empty text still has one row, starting at 0.
    void refresh() {
        std::size_t n = text.size();
        utf8_before.assign(n + 1, 0);
        utf16_before.assign(n + 1, 0);
        breaks_before.assign(n + 1, 0);
        line_start_of.assign(n + 1, 0);
        row_starts.assign(1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            text_counts const& u = units_of(text[i]);
            bool line_break = text[i] == U'\n';
            utf8_before[i + 1] = utf8_before[i] + u.utf8;
            utf16_before[i + 1] = utf16_before[i] + u.utf16;
            breaks_before[i + 1] = breaks_before[i] + line_break;
            // A line break belongs to the row it ends: position i is still on the old row, and i +
            // 1 is the first position of the new one.
            line_start_of[i + 1] = line_break ? i + 1 : line_start_of[i];
            if (line_break) row_starts.push_back(i + 1);
        }
    }

    int64_t size() const { return static_cast<int64_t>(text.size()); }
    int64_t clamp(int64_t p) const { return std::max<int64_t>(0, std::min(p, size())); }
    int64_t row_of(int64_t p) const { return breaks_before[clamp(p)]; }
    int64_t line_start(int64_t p) const { return line_start_of[clamp(p)]; }
    // Unlike row_of() and line_start(), this does not clamp: both positions must lie in 0..size().
    code_unit_offsets units_between(int64_t a, int64_t b) const {
        return {utf8_before[b] - utf8_before[a], utf16_before[b] - utf16_before[a]};
    }
    // A negative row counts as row 0. A row past the last gives -1, which both text_point
    // functions turn into the end of the text.
    int64_t row_start(int64_t row) const {
        row = std::max<int64_t>(row, 0);
        return row < static_cast<int64_t>(row_starts.size()) ? row_starts[row] : -1;
    }
    // Unclamped, a column may run over the line break into later rows: in "ab\ncd", row 0 column 4
    // is position 4, while clamped it stops at the break, position 2.
    int64_t text_point(int64_t row, int64_t column, bool clamp_to_line) const {
        int64_t start = row_start(row);
        if (start < 0) return size();
        column = std::max<int64_t>(column, 0);
        // The column is compared with what is left of the text before it is added, so a huge
        // column never enters the sum.
        int64_t result = column > size() - start ? size() : start + column;
        if (clamp_to_line)
            for (int64_t i = start; i < result; ++i)
                if (text[i] == U'\n') return i;
        return result;
    }
    // The walk with a budget of code units, as a user of the conversion
    // would describe it.
    int64_t text_point_units(int64_t row, int64_t column, bool clamp_to_line, bool utf8) {
        int64_t q = row_start(row);
        if (q < 0) return size();
        int64_t budget = std::max<int64_t>(column, 0);
        if (budget == 0) return q;
        for (; q < size(); ++q) {
            // Tested before the break's own unit is spent, so a clamped walk can stop at the break
            // but not behind it.
            if (clamp_to_line && text[q] == U'\n') return q;
            budget -= utf8 ? units_of(text[q]).utf8 : units_of(text[q]).utf16;
            // The column ends inside this character, so the answer is the position before it.
            // U+1F600 takes four UTF-8 units: columns 1 to 3 stay before it and column 4 lands
            // after it.
            if (budget < 0) return q;
            if (budget == 0) return q + 1;
        }
        return size();
    }
};

class token_storage_property : public token_storage_check::storage_test {
protected:
    std::mt19937_64 rng;
    text_model model;
    std::unique_ptr<TokenStorage> storage;
    // Only the two addresses matter here, as distinct non-null contexts; the bytes are not read in
    // this fixture.
    alignas(8) static inline char contexts[2];
    // Laid out as a real phantom run, without an object.
    phantom_run phantom{nullptr, 0, nullptr};

    // Both ends are included, so callers pass size - 1 for an index and size for a position that
    // may be the end.
    int64_t random(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(rng); }

    std::u32string random_text(int64_t n) {
        // The characters cover one to four UTF-8 units and one or two UTF-16 units, so a lookup
        // that mixes up the three ways of counting gives a different answer. The space stands
        // twice and is drawn twice as often.
        static constexpr char32_t alphabet[] = {U'a', U'b', U'x', U' ', U' ', U'\t', U'\n', U'\u00e9',
                                                U'\u20ac', U'\U0001F600', U'\U00010348', U'z'};
        std::u32string text;
        for (int64_t i = 0; i < n; ++i) text += alphabet[random(0, std::size(alphabet) - 1)];
        return text;
    }

    lexer_context random_context() {
        int64_t k = random(0, 2);
        return k == 2 ? nullptr : reinterpret_cast<lexer_context>(&contexts[k]);
    }

    // Tokens over the text, mostly short so that the text spans many blocks,
    // now and then longer than a run can be.
    void add_random_tokens(std::u32string const& text, std::vector<LexedToken>* tokens) {
        for (std::size_t at = 0; at < text.size();) {
            // About one token in 41 draws a length up to 400; the others get one to three
            // characters. The next line cuts the last token to the text that is left.
            std::size_t n = random(0, 40) == 0 ? random(1, 400) : random(1, 3);
            n = std::min(n, text.size() - at);
            tokens->push_back(token(text.substr(at, n), random(0, 1) ? plain : keyword, random_context()));
            at += n;
        }
    }

    // Rebuilds part of a run as a token with the run's own scope and context, for edits that cut
    // through a run.
    LexedToken piece_of(TokenRun const* run, std::size_t from, std::size_t to) {
        return token(std::u32string(run->characters() + from, run->characters() + to), run->scope, run->context());
    }

    // The storage is edited in whole runs, so text that lands inside a run replaces that run with
    // head, new tokens and tail. At offset 2 of a five-character run, the head is characters 0 to
    // 2 and the tail 2 to 5.
    void insert(int64_t p, std::u32string const& text) {
        RunPosition at = storage->locate(p);
        std::vector<LexedToken> tokens;
        if (at.offset > 0) {
            // Inside a run: the run is cut in two around the new text.
            TokenRun const* run = at.block->runs[at.run];
            // Both pieces are built while the run is still in the storage, since the erase below
            // takes it out.
            LexedToken head = piece_of(run, 0, at.offset);
            LexedToken tail = piece_of(run, at.offset, run->length);
            // Tokens are added at the position the erase returns, because the old one describes
            // the tree before the erase.
            at = storage->erase_runs({at.block, at.run, 0}, {at.block, at.run + 1, 0});
            tokens.push_back(head);
            add_random_tokens(text, &tokens);
            tokens.push_back(tail);
        } else {
            add_random_tokens(text, &tokens);
        }
        storage->add_tokens(at.block, at.run, tokens.data(), tokens.size());
        model.text.insert(p, text);
    }

    // Takes out each run the range touches, then puts back the parts outside it. With runs "abc"
    // and "def", erasing 1 to 4 removes both and adds "a" and "ef". If both ends lie in one run,
    // both pieces come from that run.
    void erase(int64_t a, int64_t b) {
        RunPosition first = storage->locate(a);
        RunPosition end = storage->locate(b);
        std::vector<LexedToken> kept;
        if (first.offset > 0) kept.push_back(piece_of(first.block->runs[first.run], 0, first.offset));
        if (end.offset > 0) {
            TokenRun const* run = end.block->runs[end.run];
            kept.push_back(piece_of(run, end.offset, run->length));
            // The end of the erased range is exclusive, so it moves past the run that was cut;
            // otherwise that run would stay beside its copied tail.
            ++end.run;
        }
        RunPosition at = storage->erase_runs({first.block, first.run, 0}, end);
        if (!kept.empty()) storage->add_tokens(at.block, at.run, kept.data(), kept.size());
        model.text.erase(a, b - a);
    }

    // A phantom run before the run at a position.
    void add_phantom(int64_t p) {
        RunPosition at = storage->locate(p);
        // Runs can only be put between runs, so a position inside one makes this step do nothing.
        // The model is left alone either way, since a phantom adds no text.
        if (at.offset) return;
        TokenRun const* run = &phantom.header;
        storage->insert_runs(at.block, at.run, std::span(&run, 1));
    }

    // Of 100 draws, 55 insert, 40 erase and 5 add a phantom. Empty text forces an insert, since
    // the erase needs at least one character to start from. About one edit in 31 draws its length
    // from a much larger range.
    void random_step() {
        int64_t n = model.size();
        int64_t kind = random(0, 99);
        if (kind < 55 || n == 0) {
            int64_t length = random(0, 30) == 0 ? random(500, 3000) : random(1, 120);
            insert(random(0, n), random_text(length));
        } else if (kind < 95) {
            int64_t a = random(0, n - 1);
            int64_t length = random(0, 30) == 0 ? random(1, 6000) : random(1, 100);
            erase(a, std::min(n, a + length));
        } else {
            add_phantom(random(0, n));
        }
    }

    // Two draws in six land within three of either end of the text, possibly outside it, to
    // exercise the clamping of lookups.
    int64_t random_position() {
        int64_t n = model.size();
        switch (random(0, 5)) {
            case 0: return random(-3, 3);
            case 1: return n + random(-3, 3);
            default: return random(0, n);
        }
    }

    void check_lookups(int step) {
        // Must come first: the edits changed only the model's string, and the answers below are
        // read from the rebuilt sums.
        model.refresh();
        ASSERT_EQ(check(*storage), "") << "step " << step;
        ASSERT_EQ(storage->size(), model.size()) << "step " << step;
        // Size and text are compared before the lookups, so a lookup that fails later is wrong
        // about the right text.
        ASSERT_EQ(text_of(*storage), model.text) << "step " << step;
        ASSERT_EQ(storage->line_break_count(), model.row_of(model.size()));
        ASSERT_EQ(storage->total_code_units(), model.units_between(0, model.size()));

        int64_t p = random_position();
        for (int k = 0; k < 25; ++k) {
            // Every other lookup lands near the previous one, where the
            // cursor answers it.
            p = k % 2 ? p + random(-700, 700) : random_position();
            SCOPED_TRACE("step " + std::to_string(step) + " position " + std::to_string(p));
            int64_t c = model.clamp(p);
            bool inside = p >= 0 && p < model.size();
            ASSERT_EQ(storage->char_at(p), inside ? model.text[p] : 0);
            if (inside) {
                RunPosition at = storage->locate(p);
                TokenRun const* run = at.block->runs[at.run];
                // A phantom may sit just before this run at the same position; locate() must pass
                // over it to the run that holds the character.
                ASSERT_FALSE(run->is_phantom());
                ASSERT_LT(at.offset, run->length);
                ASSERT_EQ(run->characters()[at.offset], model.text[p]);
                // Finds the run's start a second way, from the block's offset plus the lengths of
                // the runs before it, and compares it with the position minus the offset locate()
                // gave.
                int64_t run_start = storage->text_node_offset(at.block);
                for (uint32_t i = 0; i < at.run; ++i) run_start += at.block->runs[i]->length;
                ASSERT_EQ(run_start, p - at.offset);
                ASSERT_EQ(storage->token_text_before(p).str(), model.text.substr(run_start, at.offset));
            }
            int64_t row = model.row_of(c);
            int64_t start = model.line_start(c);
            ASSERT_EQ(storage->row_of(p), row);
            ASSERT_EQ(storage->row_col(p), (row_column{row, c - start}));
            code_unit_offsets before = model.units_between(0, c);
            code_unit_offsets in_line = model.units_between(start, c);
            // Here UTF-16 comes before UTF-8, the reverse of code_unit_offsets.
            ASSERT_EQ(storage->row_col_units(p), (row_column_units{row, c - start, in_line.utf16, in_line.utf8}));
            ASSERT_EQ(storage->code_units_at(p), before);
            int64_t q = random_position();
            // The two positions come in either order and may lie outside the text, so the expected
            // value is an absolute difference of clamped rows.
            ASSERT_EQ(storage->count_line_breaks(p, q), std::abs(model.row_of(p) - model.row_of(q)));
        }
        int64_t rows = model.row_of(model.size());
        for (int k = 0; k < 15; ++k) {
            // rows is the index of the last row, so the draw includes one row too low and one too
            // high.
            int64_t row = random(-1, rows + 1);
            int64_t column = random(0, 20) == 0 ? (int64_t(1) << 40) : random(-2, 60);
            bool clamp = random(0, 1);
            SCOPED_TRACE("step " + std::to_string(step) + " row " + std::to_string(row) + " column " +
                         std::to_string(column) + " clamp " + std::to_string(clamp));
            ASSERT_EQ(storage->text_point(row, column, clamp), model.text_point(row, column, clamp));
            ASSERT_EQ(storage->text_point_utf8(row, column, clamp), model.text_point_units(row, column, clamp, true));
            ASSERT_EQ(storage->text_point_utf16(row, column, clamp),
                      model.text_point_units(row, column, clamp, false));
        }
    }

    void run_seed(uint64_t seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        rng.seed(seed);
        // The model and the storage are both made anew, so nothing of the previous seed's text
        // remains.
        model = text_model();
        storage = std::make_unique<TokenStorage>(syntax);
        // Blocks made later must get records for the layouts already there.
        if (seed % 2 == 0) storage->insert_item(LayoutItem());
        insert(0, random_text(20000));
        check_lookups(0);
        int steps = steps_per_seed();
        // A failed ASSERT leaves only the function it stands in, so this loop and the test body
        // have to ask for fatal failures themselves.
        for (int step = 1; step <= steps && !HasFatalFailure(); ++step) {
            random_step();
            check_lookups(step);
        }
    }
};

TEST_F(token_storage_property, random_edits_agree_with_a_string) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        run_seed(seed);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
