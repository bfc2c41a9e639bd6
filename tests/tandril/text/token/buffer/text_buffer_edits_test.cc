// Random inserts, erases and replaces through a TextBuffer against a model:
// a plain string edited by the same rules, three views' selections moved by
// an independent copy of the shift rule, the change tracker's pieces, and a
// mirror string rebuilt from the text listener's records, with a tracker of
// its own fed the mirror's characters around each record.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/property_iterations.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/token/changes/change_tracker_model.h"

namespace {

using text_buffer_testing::buffer_fixture;
using text_buffer_testing::u32;
using text_buffer_testing::utf8;

// The model's shift rule, written from the rule every structure that
// follows edits obeys.
int64_t model_point_after_insert(int64_t point, int64_t p, int64_t n, bool moves_at_p) {
    // Points after p always move; a point exactly at p moves only when asked to. Inserting 3
    // characters at 5 takes point 6 to 9, and point 5 to 8 or leaves it at 5.
    return point > p || (point == p && moves_at_p) ? point + n : point;
}

// Points inside the erased range collapse onto its start, later ones move back by the whole
// length. Erasing 3 characters at 4 leaves 4 alone, takes 6 and 7 to 4, and 9 to 6.
int64_t model_point_after_erase(int64_t point, int64_t p, int64_t length) {
    if (point <= p) return point;
    return point < p + length ? p : point - length;
}

// Here d is the net change in length at p: positive inserts d characters, negative erases -d. A
// replace is passed in the same way, so five characters replaced by three count as two erased at
// its start. Only empty regions heed `stay`.
std::vector<SelectionRegion> model_shift(std::vector<SelectionRegion> const& regions, int64_t p, int64_t d,
                                         bool stay) {
    std::vector<SelectionRegion> out;
    for (SelectionRegion const& r : regions) {
        SelectionRegion moved;
        if (d > 0 && r.empty()) {
            // An empty region needs a branch of its own: under the rule for non-empty ones its
            // begin would move and its end stay, turning a caret at p into a reversed region.
            int64_t const at = model_point_after_insert(r.a, p, d, !stay);
            moved = SelectionRegion(at, at);
        } else if (d > 0) {
            // A non-empty region's begin moves at p, its end does not.
            bool const forward = !r.reversed();
            int64_t const begin = model_point_after_insert(r.begin(), p, d, true);
            // Text inserted at either edge therefore stays outside the region: two characters at 5
            // take 5..9 to 7..11, while two at 9 leave it at 5..9.
            int64_t const end = model_point_after_insert(r.end(), p, d, false);
            moved = forward ? SelectionRegion(begin, end) : SelectionRegion(end, begin);
        } else {
            // Moving a and b separately keeps the direction, since erasing never swaps the order
            // of two points; at most they meet and the region becomes empty.
            moved = SelectionRegion(model_point_after_erase(r.a, p, -d), model_point_after_erase(r.b, p, -d));
        }
        // Drops a region only when it equals the one kept before it. Carets at 4 and 6 both land
        // on 4 when 4..7 is erased, and one remains.
        if (out.empty() || !(out.back() == moved)) out.push_back(moved);
    }
    return out;
}

// Gives the text an insert at `position` should really put in, with tabs turned into spaces. With
// tab stops of 4 and an insert at column 2, "x\ty" becomes "x y": x ends at column 3, so the tab
// needs one space. Without tab stops each tab becomes tab_size spaces wherever it stands.
std::u32string model_translate(std::u32string const& model, int64_t position, std::u32string const& text,
                               bool translate, bool tab_stops, int tab_size) {
    if (!translate) return text;
    int64_t column = 0;
    if (tab_stops) {
        // Positions outside the text are tried too; their column is unused.
        int64_t line_start = std::clamp<int64_t>(position, 0, static_cast<int64_t>(model.size()));
        while (line_start > 0 && model[static_cast<size_t>(line_start - 1)] != U'\n') --line_start;
        column = position - line_start;
    }
    std::u32string out;
    for (char32_t c : text) {
        if (c == U'\t') {
            // A tab already on a stop gets the full width, never zero spaces.
            int64_t const n = tab_stops ? tab_size - column % tab_size : tab_size;
            out.append(static_cast<size_t>(n), U' ');
            column += n;
        } else {
            out.push_back(c);
            // A line break inside the inserted text starts a new line, so later tabs are measured
            // from there and not from the insert's own column.
            column = c == U'\n' ? 0 : column + 1;
        }
    }
    return out;
}

// Row and columns of a position counted in the mirror's own characters.
struct mirror_place {
    int64_t row = 0, col = 0, col_utf16 = 0, col_utf8 = 0;
};

int64_t utf16_units(char32_t c) { return c >= 0x10000 ? 2 : 1; }
// For example é takes 2 bytes, € takes 3 and an emoji at U+1F600 takes 4; that emoji is also two
// UTF-16 units, while the other two are one each.
int64_t utf8_bytes(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Counts from the start of the text, so position must lie in 0..size. In "a\né€" position 4 is row
// 1, col 2, col_utf16 2 and col_utf8 5.
mirror_place place_in(std::u32string const& text, int64_t position) {
    mirror_place place;
    for (int64_t i = 0; i < position; ++i) {
        char32_t const c = text[static_cast<size_t>(i)];
        if (c == U'\n') {
            place = mirror_place{place.row + 1, 0, 0, 0};
        } else {
            ++place.col;
            place.col_utf16 += utf16_units(c);
            place.col_utf8 += utf8_bytes(c);
        }
    }
    return place;
}

// Replays each record onto its own copy of the text, checking every field
// against that copy before the change.
struct mirror_listener {
    // Must equal the buffer's text when the listener is added, as each later record is applied on
    // top of it.
    std::u32string text;
    // Filled during replay and asserted empty after each step of the test.
    std::vector<std::string> problems;

    // Records are replayed in order, each one's positions being read against the text as the
    // records before it left it.
    void replay(std::vector<text_change> const& changes) {
        for (text_change const& c : changes) {
            // Has to come before any indexing into the text. A record refused here is not applied.
            if (c.a < 0 || c.b < c.a || c.b > static_cast<int64_t>(text.size())) {
                problems.push_back("record out of range");
                continue;
            }
            mirror_place const a = place_in(text, c.a);
            mirror_place const b = place_in(text, c.b);
            int64_t len16 = 0, len8 = 0;
            for (int64_t i = c.a; i < c.b; ++i) {
                len16 += utf16_units(text[static_cast<size_t>(i)]);
                len8 += utf8_bytes(text[static_cast<size_t>(i)]);
            }
            if (c.a_row != a.row || c.a_col != a.col || c.a_col_utf16 != a.col_utf16 || c.a_col_utf8 != a.col_utf8)
                problems.push_back("a place of record at " + std::to_string(c.a));
            if (c.b_row != b.row || c.b_col != b.col || c.b_col_utf16 != b.col_utf16 || c.b_col_utf8 != b.col_utf8)
                problems.push_back("b place of record at " + std::to_string(c.b));
            if (c.len_utf16 != len16 || c.len_utf8 != len8)
                problems.push_back("removed lengths of record at " + std::to_string(c.a));
            std::u32string const inserted = u32(c.text);
            // The neighbours are taken from the text before the change, with 0 where the record
            // touches the start or the end of the text.
            char32_t const before = c.a > 0 ? text[static_cast<size_t>(c.a - 1)] : 0;
            char32_t const after = c.b < static_cast<int64_t>(text.size()) ? text[static_cast<size_t>(c.b)] : 0;
            std::u32string const erased = text.substr(static_cast<size_t>(c.a), static_cast<size_t>(c.b - c.a));
            tracker.replace(static_cast<uint64_t>(c.a), erased.size(), erased.data(), erased.data() + erased.size(),
                            inserted.data(), inserted.data() + inserted.size(), before, after);
            text.replace(static_cast<size_t>(c.a), static_cast<size_t>(c.b - c.a), inserted);
        }
    }

    // Must be reset to the reference's length before the first replay; from then on it should stay
    // equal to the buffer's own tracker, which is given the same changes directly.
    ChangeTracker tracker;
};

// Pieces and every stored reference fragment, so that two trackers that
// kept different line feeds differ.
std::string tracker_state(ChangeTracker const& tracker) {
    std::ostringstream out;
    out << tracker << "\n";
    for (ReferenceFragment const& f : tracker.reference_text().fragments())
        out << f.offset << ":" << utf8(f.text) << "\n";
    return out.str();
}

// Joins up to four pieces and can return an empty text, so inserts that change nothing and
// replaces that only erase are tried too.
std::u32string random_text(std::mt19937& rng) {
    static char const* const pieces[] = {"a", "bc", " ", "\t", "\n", "x\ty", "\u00e9", "\u20ac", "\U0001F600",
                                         "word ", "\t\t", "z"};
    std::uniform_int_distribution<int> count(0, 4);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::string text;
    for (int n = count(rng); n > 0; --n) text += pieces[pick(rng)];
    return u32(text);
}

// One to four regions are added, with ends in 0..size inclusive; at least about a third are
// carets.
SelectionSet random_selection(std::mt19937& rng, int64_t size) {
    std::uniform_int_distribution<int64_t> position(0, size);
    SelectionSet set;
    for (int i = std::uniform_int_distribution<int>(1, 4)(rng); i > 0; --i) {
        int64_t const a = position(rng);
        int64_t const b = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? a : position(rng);
        set.add(SelectionRegion(a, b));
    }
    return set;
}

struct tab_mode {
    bool translate;
    bool tab_stops;
    int tab_size;
};

class text_buffer_random_edits : public ::testing::TestWithParam<tab_mode> {};

TEST_P(text_buffer_random_edits, agree_with_the_model) {
    tab_mode const mode = GetParam();
    int const cases = token_testing::property_iterations(30);
    for (int seed = 0; seed < cases; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed gives its own run of edits, and the seed in the trace is enough to repeat a
        // failing one with the same standard library.
        std::mt19937 rng(static_cast<unsigned>(seed) * 7919u + 17u);
        buffer_fixture f;
        TextBuffer& buffer = *f.buffer;
        f.layer->set("translate_tabs_to_spaces", value::make_bool(mode.translate));
        f.layer->set("use_tab_stops", value::make_bool(mode.tab_stops));
        f.layer->set("tab_size", value::make_int(mode.tab_size));
        f.layer->notify_changed();

        std::u32string model = random_text(rng) + random_text(rng) + random_text(rng);
        // Passes true for no_translate, so tabs stay as they are in every mode and the buffer
        // starts equal to the model.
        ASSERT_EQ(buffer.insert(0, model, true, true), static_cast<int64_t>(model.size()));
        std::u32string const reference = model;
        // Makes the current text the reference. The mirror's tracker is reset to the same length
        // below, so both trackers start with no changes.
        buffer.reset_reference_document();
        ASSERT_TRUE(buffer.is_tracking());

        mirror_listener mirror{model, {}, {}};
        mirror.tracker.reset(reference.size());
        buffer.add_text_listener(&mirror, [&mirror](std::vector<text_change> const& changes) {
            mirror.replay(changes);
        });

        std::vector<SP<TextBufferView>> views;
        std::vector<std::vector<SelectionRegion>> expected;
        for (int v = 0; v < 3; ++v) {
            views.push_back(buffer.create_view(nullptr, false));
            views.back()->view_selection->selection = random_selection(rng, buffer.size());
            // Read back from the set rather than from the random regions, so that the model starts
            // from whatever the set made of them.
            expected.push_back(views.back()->view_selection->selection.regions());
        }

        for (int step = 0; step < 60; ++step) {
            int64_t const size = static_cast<int64_t>(model.size());
            // Reaches two places beyond either end, to try positions outside the text.
            std::uniform_int_distribution<int64_t> position(-2, size + 2);
            int const op = std::uniform_int_distribution<int>(0, 2)(rng);
            std::u32string const text = random_text(rng);
            bool const no_translate = std::uniform_int_distribution<int>(0, 3)(rng) == 0;
            SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
            uint32_t const changes_before = buffer.change_count();

            // What model_shift needs to know about the step. `applied` is kept apart from delta
            // because a replace by a text of equal length changes the buffer with a delta of 0.
            int64_t at = 0, delta = 0;
            bool stay = false;
            bool applied = false;
            if (op == 0) {
                int64_t const pos = position(rng);
                bool const move_at_point = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
                int64_t const got = buffer.insert(pos, text, no_translate, move_at_point);
                std::u32string const inserted =
                    model_translate(model, pos, text, mode.translate && !no_translate, mode.tab_stops,
                                    mode.tab_size);
                // An insert outside the text is refused and returns 0, whereas erase and replace
                // clamp their region to the text.
                if (pos < 0 || pos > size || inserted.empty()) {
                    EXPECT_EQ(got, 0);
                } else {
                    EXPECT_EQ(got, static_cast<int64_t>(inserted.size()));
                    model.insert(static_cast<size_t>(pos), inserted);
                    at = pos;
                    delta = got;
                    stay = !move_at_point;
                    applied = true;
                }
            } else {
                SelectionRegion region(position(rng), position(rng));
                // With a size of 10, a region from 12 to -1 becomes 0..10, and one from 11 to 12
                // becomes the empty 10..10.
                int64_t const start = std::clamp<int64_t>(region.begin(), 0, size);
                int64_t const end = std::clamp<int64_t>(region.end(), 0, size);
                if (op == 1) {
                    buffer.erase(region);
                    if (start < end) {
                        // The buffer writes the range it erased back into the region, clamped and
                        // forward even if it was given reversed.
                        EXPECT_EQ(region, SelectionRegion(start, end));
                        model.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
                        at = start;
                        delta = start - end;
                        applied = true;
                    }
                } else {
                    int64_t const got = buffer.replace(region, text, no_translate);
                    // Unlike for erase, this is checked even when nothing is replaced.
                    EXPECT_EQ(region, SelectionRegion(start, end));
                    std::u32string const inserted =
                        model_translate(model, start, text, mode.translate && !no_translate, mode.tab_stops,
                                        mode.tab_size);
                    // Replacing 3..5 by four characters gives a net of 2 at 3. As `stay` is false
                    // for a replace, the model then moves a caret at 3 to 5.
                    int64_t const net = static_cast<int64_t>(inserted.size()) - (end - start);
                    if (start < end || !inserted.empty()) {
                        EXPECT_EQ(got, net);
                        model.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), inserted);
                        at = start;
                        delta = net;
                        applied = true;
                    } else {
                        EXPECT_EQ(got, 0);
                    }
                }
            }
            if (delta != 0) {
                for (auto& regions : expected) regions = model_shift(regions, at, delta, stay);
            }
            // Compares the text first, then the text rebuilt from the tracker's pieces over the
            // reference, then the mirror; a mismatch in the text itself would make the later
            // differences hard to read.
            ASSERT_EQ(utf8(f.text()), utf8(model));
            ASSERT_EQ(utf8(change_tracker_testing::pieces_text(buffer.change_tracker(), reference)), utf8(model));
            ASSERT_EQ(utf8(mirror.text), utf8(model));
            ASSERT_TRUE(mirror.problems.empty()) << mirror.problems.front();
            ASSERT_EQ(change_tracker_testing::check_invariants(buffer.change_tracker(), reference), "");
            ASSERT_EQ(tracker_state(buffer.change_tracker()), tracker_state(mirror.tracker));
            for (int v = 0; v < 3; ++v) {
                ASSERT_EQ(views[static_cast<size_t>(v)]->view_selection->selection.regions(),
                          expected[static_cast<size_t>(v)])
                    << "view " << v;
            }
            // Each edit that took effect counts once, including a replace of equal length; refused
            // and empty ones leave the count alone.
            EXPECT_EQ(buffer.change_count(), changes_before + (applied ? 1u : 0u));
        }
        // The callback holds a reference to `mirror`, which is destroyed before the buffer
        // fixture, so it is unregistered first.
        buffer.remove_listeners(&mirror);
    }
}

// Covers tabs kept, tabs filled to stops of 4, a fixed width of 3, and a tab size of 1, where
// translation swaps each tab for exactly one space.
INSTANTIATE_TEST_SUITE_P(tab_modes, text_buffer_random_edits,
                         ::testing::Values(tab_mode{false, true, 4}, tab_mode{true, true, 4},
                                           tab_mode{true, false, 3}, tab_mode{true, true, 1}));

// One outer edit of several primitives: the listener hears once, with every
// record in order.
TEST(text_buffer_text_listeners, one_call_per_outer_edit) {
    buffer_fixture f;
    TextBuffer& buffer = *f.buffer;
    buffer.insert(0, u32("hello world"), true, true);
    std::vector<std::vector<text_change>> heard;
    buffer.add_text_listener(&heard, [&](std::vector<text_change> const& c) { heard.push_back(c); });

    buffer.begin_edit("two_edits");
    buffer.insert(5, u32(","), true, true);
    // Counted after the comma went in: in "hello, world" the word stands at 7..12, and the second
    // record carries those same positions.
    SelectionRegion world(7, 12);
    buffer.replace(world, u32("there"), true);
    EXPECT_TRUE(heard.empty());
    buffer.end_edit(nullptr, false, false);

    ASSERT_EQ(heard.size(), 1u);
    ASSERT_EQ(heard[0].size(), 2u);
    EXPECT_EQ(heard[0][0].a, 5);
    EXPECT_EQ(heard[0][0].b, 5);
    EXPECT_EQ(heard[0][0].text, ",");
    EXPECT_EQ(heard[0][1].a, 7);
    EXPECT_EQ(heard[0][1].b, 12);
    EXPECT_EQ(heard[0][1].len_utf8, 5);
    EXPECT_EQ(heard[0][1].text, "there");
    EXPECT_EQ(utf8(f.text()), "hello, there");
    buffer.remove_listeners(&heard);
}

// Records are only collected while a text listener exists: one added inside
// an outer edit hears only the primitives made after it.
TEST(text_buffer_text_listeners, added_inside_an_edit_hears_what_follows) {
    buffer_fixture f;
    TextBuffer& buffer = *f.buffer;
    buffer.insert(0, u32("abc"), true, true);
    std::vector<text_change> heard;
    buffer.begin_edit("outer");
    buffer.insert(0, u32("1"), true, true);
    buffer.add_text_listener(&heard, [&](std::vector<text_change> const& c) { heard = c; });
    // The text is "1abc" by now, so 4 is its end; the record for "1" must not show up in `heard`.
    buffer.insert(4, u32("2"), true, true);
    buffer.end_edit(nullptr, false, false);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].a, 4);
    EXPECT_EQ(heard[0].text, "2");
    buffer.remove_listeners(&heard);
}

}  // namespace
