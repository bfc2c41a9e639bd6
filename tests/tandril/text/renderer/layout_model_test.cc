// The layout walk against a Python model written from its description: for
// random texts (tabs, spaces, wide characters, combining marks, flags, words
// longer than the wrap width, code, comments and prose), wrapping on and
// off, random folds, indented continuation rows and paddings, with a
// fixed-advance and a proportional font, every piece, fold placeholder,
// guide segment and laid-out line must be where the model puts it; and
// every position laid out goes back to itself through a hit test.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/unicode/grapheme_cluster.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/token/storage/code_scope.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/render/fixed_advance_font.h"
#include "tests/support/oracle.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

// Random tokens go into a real storage and renderer, and record_observer turns the layout walk
// into text records. The same runs, folds, advances and settings are written out as input for the
// Python model. Input for all seeds is gathered first, Python runs once, and its answers are then
// compared seed by seed. Numbers are compared as text with three decimals, so both sides must
// print the same record forms in the same order. Hit tests are checked in C++ while each seed's
// renderer is alive.
std::string fmt(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

// Writes what the walk places in the model's record form.
class record_observer : public layout_observer {
public:
    explicit record_observer(sink_metrics const& m) : metrics(m), guides(m, 1e300) {}

    bool wants_clusters() const override { return false; }
    // Of the units only fold placeholders are recorded; text arrives through piece().
    void unit(layout_unit const& u) override {
        if (u.kind == layout_unit::fold_marker) add('f', u.begin, u.left_x, u.left_top, u.right_x);
    }
    void piece(layout_piece const& p) override { add('p', p.position, p.x0, p.top, p.x1); }
    // Rows and blank rows make no records here. They feed the guide builder, whose finished
    // segments the test adds after the walk.
    void row(int16_t level, int16_t const* counters, double top, double height) override {
        guides.row(level, counters, top, height);
    }
    void blank_row(double top) override { guides.blank_row(top); }

    std::vector<std::string> records;
    sink_metrics metrics;
    guide_segment_builder guides;

private:
    void add(char kind, int64_t position, double x0, double top, double x1) {
        // The padding is added to the top, so a record gives the place of the glyphs and not of
        // the line box. The test reads position and edges back from this text, so its field order
        // matters there too.
        records.push_back(std::string(1, kind) + " " + std::to_string(position) + " " + fmt(x0) + " " +
                          fmt(top + metrics.padding_top) + " " + fmt(x1));
    }
};

constexpr char32_t wide = U'\u4E2D';
// A combining mark with no advance of its own: it must stay with the letter before it and add no
// width.
constexpr char32_t acute = U'\u0301';

std::shared_ptr<fixed_advance_font> make_font(bool proportional, float height, std::string* advances) {
    auto font = std::make_shared<fixed_advance_font>(height, 10);
    // One table feeds both the font and the model's "advance" lines, so the two cannot disagree
    // about a width. Other characters get 10 on both sides.
    std::vector<std::pair<char32_t, float>> table = {{wide, 20}, {acute, 0}};
    if (proportional) {
        // Letters get from 5 to 17 pixels: "a" is 97, 97 % 7 = 6, so 17; "b" gives 0, so 5.
        for (char32_t c = U'a'; c <= U'z'; ++c) table.push_back({c, 5.0f + (c % 7) * 2});
        table.push_back({U' ', 6});
        table.push_back({U'\n', 6});
    }
    for (auto const& [c, w] : table) {
        font->set_advance(c, w);
        *advances += "advance " + std::to_string(c) + " " + fmt(w) + "\n";
    }
    *advances += "default 10\n";
    return font;
}

class layout_model_test : public token_storage_check::storage_test {
protected:
    ScopeName const* code = scopes.intern(substring("source.c"));
    ScopeName const* comment = scopes.intern(substring("source.c comment.line"));

    // Random lines of tokens: indentation, words of each kind, blanks.
    std::vector<LexedToken> random_tokens(std::mt19937& rng) {
        std::vector<LexedToken> tokens;
        ScopeName const* const choice[] = {plain, code, comment};
        auto scope = [&] { return choice[rng() % 3]; };
        int const lines = 3 + static_cast<int>(rng() % 20);
        for (int l = 0; l < lines; ++l) {
            // About one line in six is blank, and half of those hold spaces, so blank rows with
            // and without indentation both occur.
            if (rng() % 6 == 0) {
                if (rng() % 2) tokens.push_back(token(U"   ", scope()));
                tokens.push_back(token(U"\n", scope()));
                continue;
            }
            int const tabs = static_cast<int>(rng() % 4);
            if (tabs) tokens.push_back(token(std::u32string(tabs, U'\t'), scope()));
            if (rng() % 3 == 0) tokens.push_back(token(std::u32string(1 + rng() % 5, U' '), scope()));
            int const words = 1 + static_cast<int>(rng() % 6);
            for (int w = 0; w < words; ++w) {
                std::u32string word;
                switch (rng() % 6) {
                // 25 to 64 copies of one letter, at least 250 pixels in the fixed font. That is
                // more than most wrap widths, so the word itself has to be broken.
                case 0: word = std::u32string(25 + rng() % 40, U'a' + static_cast<char32_t>(rng() % 26)); break;
                case 1: word = std::u32string(1 + rng() % 4, wide); break;
                case 2: word = U"e\u0301e\u0301x"; break;
                // Four regional indicators that form two flags. A break, fold or caret may come
                // between the flags but not inside one.
                case 3: word = U"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"; break;
                default:
                    for (unsigned n = 1 + rng() % 8; n > 0; --n) word.push_back(U'a' + static_cast<char32_t>(rng() % 26));
                }
                tokens.push_back(token(word, scope()));
                if (w + 1 < words) {
                    // Tabs between words start at uneven x positions, unlike those of the
                    // indentation.
                    if (rng() % 4 == 0) tokens.push_back(token(U"\t", scope()));
                    else tokens.push_back(token(U" ", scope()));
                }
            }
            // Half of the texts end without a newline, so the last line is tried both empty and
            // filled.
            if (l + 1 < lines || rng() % 2) tokens.push_back(token(U"\n", scope()));
        }
        return tokens;
    }
};

// The storage's runs in the model's input form.
std::string runs_of(TokenStorage const& storage) {
    std::string out;
    for (TokenBlock const* b = storage.blocks().first; b; b = b->next) {
        for (uint32_t i = 0; i < b->run_count; ++i) {
            TokenRun const* run = b->runs[i];
            out += std::string("run ") + (scope_is_code(run->scope) ? "1" : "0");
            // Characters go out as decimal code points, because raw newlines, tabs and spaces
            // would break up the line-based input.
            for (char32_t c : std::u32string(run->text().begin, run->text().end)) out += " " + std::to_string(c);
            out += "\n";
        }
    }
    return out;
}

TEST_F(layout_model_test, pieces_placeholders_guides_and_lines_equal_the_python_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    int const seeds = token_testing::property_iterations(80);
    std::string input;
    std::vector<std::vector<std::string>> expected_by_seed;
    std::vector<std::string> descriptions;
    for (int seed = 1; seed <= seeds; ++seed) {
        // The seed alone starts the generator, so the seed number in a failure message is enough
        // to find the case again.
        std::mt19937 rng(seed);
        std::vector<LexedToken> const tokens = random_tokens(rng);
        std::unique_ptr<TokenStorage> storage = storage_with(tokens);
        int64_t const size = storage->size();

        std::string params;
        bool const proportional = rng() % 2;
        float const height = rng() % 3 == 0 ? 30 : 10;
        auto font = make_font(proportional, height, &params);
        ViewStyle style(nullptr);
        style.fonts.regular = font.get();
        // 37 is not a multiple of the fixed 10-pixel advance, so tab stops also fall in the middle
        // of a character column.
        float const tabs[] = {10, 20, 37, 40};
        style.tab_width = tabs[rng() % 4];
        style.word_wrap = rng() % 3 != 0;
        // Drawn even when wrapping is off, so the later random choices do not shift with that
        // setting.
        float const wrap = static_cast<float>(60 + rng() % 240);
        style.line_padding_top = static_cast<float>(rng() % 4);
        style.line_padding_bottom = static_cast<float>(rng() % 4);
        style.indent_subsequent_lines = rng() % 2;
        // Folds begin and end between clusters, as folds of whole lines do.
        std::u32string text;
        for (LexedToken const& t : tokens) text.append(t.characters.begin, t.characters.end);
        // Holds every cluster boundary from 0 to the end of the text, so the last entry is the
        // text's length.
        std::vector<int64_t> boundaries{0};
        for (char32_t const* p = text.data(); p != text.data() + text.size();)
            boundaries.push_back((p = next_grapheme_boundary(p, text.data() + text.size())) - text.data());
        SP<FoldData> folds(new FoldData);
        for (int f = static_cast<int>(rng() % 4); f > 0 && size > 2; --f) {
            // The last boundary is never a start, so j is at least i + 1 and no fold is empty. A
            // fold covers 1 to 20 clusters, fewer when the text ends first.
            size_t const i = rng() % (boundaries.size() - 1);
            size_t const j = std::min(boundaries.size() - 1, i + 1 + rng() % 20);
            SelectionRegion const fold(boundaries[i], boundaries[j]);
            // A candidate touching an earlier fold is dropped, so folds stay separate and there
            // may be fewer than were drawn.
            if (!folds->folded.touches(fold)) folds->folded.add(fold);
        }

        auto renderer = SP<text_token_renderer>(new text_token_renderer(*storage, style, folds, wrap, 0));
        // The layout must exist before the walk, which takes the index returned here.
        uint32_t const index = renderer->ensure_layout();
        record_observer observer(renderer->metrics());
        storage->walk_layout(index, -1, 1e300, &observer);
        std::vector<std::string> got = observer.records;
        // Records come in a fixed order, walk records first, then guides, then lines, since the
        // lists are compared element by element.
        for (guide_segment const& s : observer.guides.segments)
            got.push_back("g " + fmt(s.y0) + " " + fmt(s.y1) + " " + std::to_string(s.level) + " " +
                          std::to_string(s.block_id));
        for (line_entry const& l : renderer->visible_lines({0, -1, 1e30, 1e300}))
            got.push_back("l " + std::to_string(l.line) + " " + std::to_string(l.start) + " " +
                          std::to_string(l.end) + " " + fmt(l.glyph_top) + " " + fmt(l.top) + " " + fmt(l.bottom));
        expected_by_seed.push_back(got);
        descriptions.push_back("seed " + std::to_string(seed) + (proportional ? " proportional" : " fixed") +
                               " height " + fmt(height) + " tab " + fmt(style.tab_width) + " wrap " +
                               (style.word_wrap ? fmt(wrap) : "off") + " indent " +
                               std::to_string(style.indent_subsequent_lines));

        // The model gets "inf" as the wrap width when wrapping is off. The font's advances follow
        // the params line.
        input += "params " + fmt(height) + " " + fmt(style.line_padding_top) + " " + fmt(style.line_padding_bottom) +
                 " " + fmt(style.tab_width) + " " + (style.word_wrap ? fmt(wrap) : "inf") + " " +
                 (style.indent_subsequent_lines ? "1" : "0") + "\n" + params;
        for (SelectionRegion const& f : folds->folded)
            input += "fold " + std::to_string(f.begin()) + " " + std::to_string(f.end()) + "\n";
        input += runs_of(*storage) + "end\n";

        // Each position between clusters, outside folds, comes back from
        // its layout point. The hit test aims one pixel left of a point, so
        // a position after a character narrower than that is left out.
        std::vector<double> right_edges(text.size() + 1, -1), left_edges(text.size() + 1, -1);
        for (std::string const& r : observer.records) {
            std::istringstream words(r);
            char kind;
            int64_t position;
            double x0, top, x1;
            words >> kind >> position >> x0 >> top >> x1;
            left_edges[position] = x0;
            right_edges[position] = x1;
        }
        for (char32_t const* p = text.data(); p <= text.data() + text.size();) {
            int64_t const position = p - text.data();
            // Only positions strictly inside a fold are left out; its two ends are still checked.
            bool const folded = std::any_of(folds->folded.begin(), folds->folded.end(), [&](SelectionRegion const& f) {
                return position > f.begin() && position < f.end();
            });
            // For example, a record 1 pixel wide at position - 1 makes this true. One pixel left
            // of the point would then be the record's own left edge, and the answer could be the
            // position before.
            bool const narrow = position > 0 && left_edges[position - 1] >= 0 &&
                                right_edges[position - 1] - left_edges[position - 1] < 2;
            if (!folded && !narrow) {
                vec2 const point = renderer->text_to_layout(position);
                EXPECT_EQ(renderer->hit_test(point, hit_test_mode::nearest), position)
                    << descriptions.back() << " at " << position;
            }
            // The end of the text is checked like any other position. Leaving here keeps
            // next_grapheme_boundary from being asked for a boundary past it.
            if (p == text.data() + text.size()) break;
            p = next_grapheme_boundary(p, text.data() + text.size());
        }
        renderer = nullptr;
    }

    std::string const model = test_support::source_dir() + "/tests/tandril/text/renderer/layout_model.py";
    test_support::command_output const out = test_support::run_command({"python3", model}, input);
    // A model that failed would otherwise show up as a mismatch in every seed.
    ASSERT_EQ(out.exit_status, 0);
    std::istringstream lines(out.out);
    for (size_t seed = 0; seed < expected_by_seed.size(); ++seed) {
        std::vector<std::string> want;
        // Each seed's answer ends with "end", as its input did, which keeps the two lists in step.
        for (std::string line; std::getline(lines, line) && line != "end";) want.push_back(line);
        EXPECT_EQ(expected_by_seed[seed], want) << descriptions[seed];
        // One seed's difference is enough to read. A hit test that failed earlier counts here as
        // well, so the loop then ends after its first comparison.
        if (HasFailure()) break;
    }
}

}  // namespace
