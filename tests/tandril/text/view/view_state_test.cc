// The view state over a real buffer: what save_state writes is read back by
// Python's base64 and struct, restore_state brings back what was saved, and
// damaged members are skipped one at a time.

#include "tandril/text/view/view_state.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/value_map.h"
#include "tandril/text/view/region_set_base64.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/view/fixed_font_factory.h"

namespace {

using text_buffer_testing::buffer_fixture;
using text_buffer_testing::u32;

// Every test builds views on a buffer the fixture fills, obtains a state from save_state or
// assembles one member by member, and passes it to restore_state. Settings and zoom are checked
// straight after that call, while selection, regions and scroll position are checked only after
// fire_load_listeners. States made by hand usually carry one good or bad member at a time, so that
// a failure points at that member. The codec for region sets is also exercised alone in the last
// test, without a buffer or view.
struct view_state_fixture : ::testing::Test, buffer_fixture {
    view_state_fixture() {
        std::string text;
        // Each line has 23 characters plus the digits of its number, so the text comes to 400 * 23
        // + 1090 = 10290 characters. random_regions depends on that length: 2000 regions need 4000
        // distinct positions inside the buffer.
        for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + " of the test text\n";
        buffer->insert(0, u32(text), true, false);
    }
    SP<TextBufferView> make_view() { return buffer->create_view(&fonts, false); }
    uint32_t key(char const* text) { return buffer->region_key_atoms().intern32(text); }
    // The subscript makes an entry for a name the view does not hold yet, which is how the tests
    // create sets. It therefore cannot show that a set is absent; count is used for that.
    region_entry& entry(TextBufferView& view, char const* text) { return view.regions()[key(text)]; }

    fixed_font_factory fonts;
};

// Ascending, disjoint regions with distinct xpos values.
SelectionSet random_regions(size_t n, int64_t limit, std::mt19937& random) {
    // The ordered set both removes duplicates and sorts, so neighbouring points can be paired off
    // into regions that neither touch nor overlap.
    std::set<int64_t> distinct;
    // Both bounds are inclusive, which gives limit + 1 possible positions. 2 * n must not exceed
    // that number, or the loop below never ends.
    std::uniform_int_distribution<int64_t> position(0, limit);
    while (distinct.size() < 2 * n) distinct.insert(position(random));
    std::vector<int64_t> const points(distinct.begin(), distinct.end());
    SelectionSet set;
    for (size_t i = 0; i + 1 < points.size() && set.size() < n; i += 2) {
        // i advances by two, so every second region is reversed, starting with the first. Only
        // those get an explicit xpos, and since i is then a multiple of 4 it is a whole number: 0
        // for i = 0, 1 for i = 4, 2 for i = 8.
        bool const reversed = i % 4 == 0;
        int64_t a = points[i], b = points[i + 1];
        set.push_back(reversed ? SelectionRegion(b, a, 0.25 * static_cast<double>(i)) : SelectionRegion(a, b));
    }
    return set;
}

std::string regions_text(SelectionSet const& set, bool with_xpos) {
    std::ostringstream out;
    for (SelectionRegion const& r : set) {
        out << r.a << ' ' << r.b;
        if (with_xpos) out << ' ' << r.xpos;
        out << '\n';
    }
    return out.str();
}

// The result refers into object, or to a shared null value when the key is absent. A caller that
// passes a temporary state must copy the result within the same statement, as the tests that call
// save_state inline do.
value const& member(value const& object, char const* key) {
    static value const none;
    value const* v = nullptr;
    return object.find_member(key, &v) ? *v : none;
}

TEST_F(view_state_fixture, persistent_sets_are_written_as_pairs_or_base64_that_python_reads_back) {
    std::mt19937 random(29);
    for (size_t n : {size_t(1), size_t(100), size_t(101), size_t(2000)}) {
        SCOPED_TRACE(n);
        SP<TextBufferView> saved = make_view();
        region_entry& marks = entry(*saved, "marks");
        // Positions stay within 0 and the buffer's size, so clamping during the restore has
        // nothing to change and the sets can be compared for equality.
        marks.regions = random_regions(n, buffer->size(), random);
        ASSERT_EQ(marks.regions.size(), n);
        marks.flags = region_persistent | region_keep_before_insert | region_draw_empty;
        marks.scope_id = key("region.redish");
        marks.icon_id = key("dot");

        value const state = save_state(*saved, false);
        value const& written = member(member(state, "regions"), "marks");
        EXPECT_EQ(member(written, "scope"), value("region.redish"));
        EXPECT_EQ(member(written, "icon"), value("dot"));
        EXPECT_EQ(member(written, "flags"), value::make_int(marks.flags));
        value const& stored = member(written, "regions");
        // A set of exactly the limit is still an array; one region more turns it into a string.
        // The branch reads the constant, so the expectation moves along with it.
        if (n <= view_state_array_limit) {
            EXPECT_EQ(stored.kind(), vkARRAY);
        } else {
            ASSERT_EQ(stored.kind(), vkSTRING);
            // The layout is a 32-bit little-endian count followed by 24 bytes per region: two
            // 64-bit positions and a double. 101 regions take 4 + 24 * 101 = 2428 bytes, which is
            // 3238 characters of unpadded base64. The script has to add the two missing '='
            // because Python's decoder insists on them.
            std::string const decoded = test_support::run_python(
                "import base64, struct, sys\n"
                "t = sys.stdin.read()\n"
                "b = base64.urlsafe_b64decode(t + '=' * (-len(t) % 4))\n"
                "(n,) = struct.unpack_from('<I', b, 0)\n"
                "assert len(b) == 4 + 24 * n\n"
                "for i in range(n):\n"
                "    a, e, x = struct.unpack_from('<qqd', b, 4 + 24 * i)\n"
                "    print(a, e, repr(x) if x != int(x) else int(x))\n",
                stored.as_string());
            EXPECT_EQ(decoded, regions_text(marks.regions, true));
        }

        SP<TextBufferView> restored = make_view();
        restore_state(*restored, state);
        // restore_state leaves the regions to the buffer's load listeners, so the comparison has
        // to wait until they have fired.
        buffer->fire_load_listeners();
        region_entry const& back = entry(*restored, "marks");
        EXPECT_EQ(back.regions, marks.regions);
        EXPECT_EQ(back.scope_id, marks.scope_id);
        EXPECT_EQ(back.icon_id, marks.icon_id);
        EXPECT_EQ(back.flags, marks.flags);
    }
}

TEST_F(view_state_fixture, only_persistent_sets_are_written) {
    SP<TextBufferView> view = make_view();
    entry(*view, "kept").regions.add({1, 2});
    entry(*view, "kept").flags = region_persistent;
    entry(*view, "passing").regions.add({3, 4});
    // Having regions and other flags is not enough. Without the region_persistent bit the set is
    // left out, even with true as save_state's second argument.
    entry(*view, "passing").flags = region_draw_empty | region_hidden;
    entry(*view, "bare").flags = 0;
    value const regions = member(save_state(*view, true), "regions");
    ASSERT_EQ(regions.kind(), vkOBJECT);
    EXPECT_TRUE(regions.has_member("kept"));
    EXPECT_FALSE(regions.has_member("passing"));
    EXPECT_FALSE(regions.has_member("bare"));
    EXPECT_EQ(regions.as_object().size(), 1u);
    // A scope or icon that was never set is omitted altogether instead of being written as empty
    // text.
    EXPECT_FALSE(member(regions, "kept").has_member("scope"));
    EXPECT_FALSE(member(regions, "kept").has_member("icon"));
}

TEST_F(view_state_fixture, a_changed_size_keeps_selection_and_regions_unless_forced) {
    SP<TextBufferView> saved = make_view();
    saved->viewport_size = {400, 100};
    int64_t const size = buffer->size();
    SelectionSet& selection = saved->edit_selection();
    selection.clear();
    selection.add({5, 9});
    // This region and the marks below lie so close to the end that erasing 7 characters cuts into
    // them, which makes the forced restore show its clamping.
    selection.add({size - 3, size});
    entry(*saved, "marks").regions.add({size - 10, size - 1});
    entry(*saved, "marks").flags = region_persistent;
    saved->set_viewport_position(false, 0, 60);
    // Guards the scroll check at the end of the test: had the position been clamped to 0, a view
    // that restored nothing would match as well.
    ASSERT_EQ(saved->viewport_target.y, 60);
    value const state = save_state(*saved, false);

    struct case_ {
        int64_t size_change;  // erased from the end after saving
        bool force;
        bool restores;
    };
    // Only the combination of a changed size and no force blocks the restore. Force with an
    // unchanged size must make no difference.
    for (case_ c : {case_{0, false, true}, case_{0, true, true}, case_{7, false, false}, case_{7, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.size_change << " " << c.force);
        buffer_fixture other;
        std::u32string text = buffer->text();
        text.resize(text.size() - static_cast<size_t>(c.size_change));
        other.buffer->insert(0, text, true, false);
        SP<TextBufferView> view = other.buffer->create_view(&fonts, false);
        view->viewport_size = {400, 100};
        SelectionSet before = view->selection();
        // A copy, so that the force flag set for one case does not leak into the next.
        value given = state;
        if (c.force) given.as_object()["force_read_selection"] = value::make_bool(true);
        restore_state(*view, given);
        other.buffer->fire_load_listeners();

        int64_t const end = other.buffer->size();
        // Region keys are atoms of one buffer's table. The name has to be interned in the other
        // buffer, as an id from key() belongs to the fixture's own.
        uint32_t const marks = other.buffer->region_key_atoms().intern32("marks");
        if (c.restores) {
            SelectionSet expected;
            expected.add({5, 9});
            // After erasing 7 characters, end is size - 7. The saved (size - 3, size) lies wholly
            // beyond it and collapses to a caret at end, while the marks keep their start and
            // become (size - 10, size - 7).
            expected.add({std::min(size - 3, end), end});
            EXPECT_EQ(view->selection(), expected);
            SelectionSet expected_marks;
            expected_marks.add({std::min(size - 10, end), std::min(size - 1, end)});
            EXPECT_EQ(view->regions()[marks].regions, expected_marks);
        } else {
            EXPECT_EQ(view->selection(), before);
            EXPECT_EQ(view->regions().count(marks), 0u);
        }
        // The scroll position comes back either way.
        EXPECT_EQ(view->viewport_target.y, saved->viewport_target.y);
    }
}

TEST_F(view_state_fixture, selections_read_back_skip_what_is_not_a_pair) {
    struct case_ {
        char const* name;
        value selection;
        std::vector<SelectionRegion> expected;
    };
    auto pair = [](int64_t a, int64_t b) { return value(value_array{value::make_int(a), value::make_int(b)}); };
    int64_t const size = buffer->size();
    // Entries that are not pairs drop out singly and direction survives, as (9, 7) shows.
    // Positions are clamped before regions are merged: in the last case (size + 10, size + 20)
    // becomes a caret at size, touches the end of (size - 4, size) and is absorbed by it. When no
    // pair is left, the result is a caret at 0.
    case_ const cases[] = {
        {"empty", value(value_array{}), {{0, 0}}},
        {"not an array", value("3,4"), {{0, 0}}},
        {"junk among pairs", value(value_array{pair(2, 4), value("x"), value(value_array{value::make_int(1)}),
                                               pair(9, 7)}),
         {{2, 4}, {9, 7}}},
        {"overlapping merge", value(value_array{pair(2, 6), pair(4, 8)}), {{2, 8}}},
        {"beyond the end", value(value_array{pair(-5, 3), pair(size + 10, size + 20)}), {{0, 3}, {size, size}}},
        {"clamped onto a neighbour's end", value(value_array{pair(size - 4, size + 5), pair(size + 10, size + 20)}),
         {{size - 4, size}}},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        SP<TextBufferView> view = make_view();
        // Something for the restore to replace. It must be gone in all cases, including those
        // where the saved selection yields no pair.
        view->edit_selection().add({20, 30});
        value_map state;
        // The matching size opens the way for the selection; with another size and no force it
        // would be ignored.
        state.emplace("buffer_size", value::make_int(size));
        state.emplace("selection", c.selection);
        restore_state(*view, value(std::move(state)));
        buffer->fire_load_listeners();
        EXPECT_EQ(view->selection(), SelectionSet(c.expected));
    }
}

TEST_F(view_state_fixture, settings_merge_both_layers_and_drop_modes_unless_kept) {
    set("tab_size", value::make_int(3));
    set("shared", value("buffer's"));
    SP<TextBufferView> view = make_view();
    view->get_settings()->set("shared", value("view's"));
    view->get_settings()->set("rulers", value(value_array{value::make_int(80)}));
    view->get_settings()->set("command_mode", value::make_bool(true));
    view->get_settings()->set("inverse_caret_state", value::make_bool(true));

    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        value const written = member(save_state(*view, keep), "settings");
        EXPECT_EQ(member(written, "tab_size"), value::make_int(3));
        // Both layers hold this name, and the buffer's value is the one that gets written.
        EXPECT_EQ(member(written, "shared"), value("buffer's"));
        EXPECT_EQ(member(written, "rulers"), value(value_array{value::make_int(80)}));
        // The two mode settings depend on the second argument, whereas the view's other settings,
        // such as rulers, are written either way.
        EXPECT_EQ(written.has_member("command_mode"), keep);
        EXPECT_EQ(written.has_member("inverse_caret_state"), keep);
    }

    // Restoring replaces the view's own layer at once, before any load.
    SP<TextBufferView> other = make_view();
    other->get_settings()->set("gutter", value::make_bool(false));
    restore_state(*other, save_state(*view, true));
    EXPECT_EQ(other->get_settings()->get_own("gutter"), nullptr);
    ASSERT_NE(other->get_settings()->get_own("command_mode"), nullptr);
    EXPECT_EQ(*other->get_settings()->get_own("command_mode"), value::make_bool(true));
}

TEST_F(view_state_fixture, zoom_is_replaced_only_by_a_positive_number) {
    struct case_ {
        char const* name;
        value zoom;
        float expected;
    };
    // Integers count as numbers too. 1e300 is positive but does not fit a float, so the old zoom
    // stays, as it does for zero, negative, textual and absent values.
    case_ const cases[] = {
        {"double", value::make_double(1.5), 1.5f}, {"integer", value::make_int(2), 2.0f},
        {"absent", value(), 0.75f},                {"zero", value::make_double(0), 0.75f},
        {"negative", value::make_int(-2), 0.75f},  {"string", value("2"), 0.75f},
        {"huge", value::make_double(1e300), 0.75f},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        SP<TextBufferView> view = make_view();
        // A value no case asks for, so an untouched zoom can be told from a restored one. All
        // expected values are exact in binary, which permits the plain comparison below.
        view->zoom_level = 0.75f;
        value_map state;
        if (!c.zoom.is_null()) state.emplace("zoom_level", c.zoom);
        restore_state(*view, value(std::move(state)));
        EXPECT_EQ(view->zoom_level, c.expected);
    }
}

// Builds the encoded form of a region set by hand. count is independent of numbers, so it can
// promise more records than follow, and extra_bytes adds a tail that belongs to none. Integers are
// copied in the machine's own byte order, which matches the format on little-endian machines.
std::string blob(uint32_t count, std::vector<int64_t> const& numbers, size_t extra_bytes) {
    std::string bytes(reinterpret_cast<char const*>(&count), 4);
    for (int64_t n : numbers) bytes.append(reinterpret_cast<char const*>(&n), 8);
    bytes.append(extra_bytes, '\0');
    std::string const encoded = test_support::run_python(
        "import base64, sys\n"
        "sys.stdout.write(base64.urlsafe_b64encode(sys.stdin.buffer.read()).decode().rstrip('='))\n",
        bytes);
    return encoded;
}

TEST_F(view_state_fixture, damaged_region_members_are_skipped_one_by_one) {
    auto with = [](std::initializer_list<std::pair<char const*, value>> members) {
        value_map m;
        for (auto const& [k, v] : members) m.emplace(k, v);
        return value(std::move(m));
    };
    value const pairs = value(value_array{value(value_array{value::make_int(1), value::make_int(4)})});
    // Stands in the place of the double: an integer zero and 0.0 have the same 64 bits.
    int64_t const xpos_zero = 0;
    struct case_ {
        char const* name;
        value member;
    };
    // The blob cases break the rule that the length equals 4 + 24 * count. The short one promises
    // 2 regions, or 52 bytes, and has 36; the one with bytes left over has 33 where 28 are due.
    // The huge count asks for 103079215084 bytes, a size that wraps round if computed in 32 bits.
    case_ const damaged[] = {
        {"bad base64", with({{"regions", value("@@@@")}, {"flags", value::make_int(16)}})},
        {"short blob", with({{"regions", value(blob(2, {1, 4, xpos_zero, 6}, 0))}, {"flags", value::make_int(16)}})},
        {"huge count", with({{"regions", value(blob(0xFFFFFFFFu, {1, 4, xpos_zero}, 0))},
                             {"flags", value::make_int(16)}})},
        {"bytes left over", with({{"regions", value(blob(1, {1, 4, xpos_zero}, 5))}, {"flags", value::make_int(16)}})},
        {"no flags", with({{"regions", pairs}})},
        {"flags as text", with({{"regions", pairs}, {"flags", value("16")}})},
        {"regions a number", with({{"regions", value::make_int(3)}, {"flags", value::make_int(16)}})},
        {"no regions", with({{"flags", value::make_int(16)}})},
        {"not an object", value(value_array{})},
    };
    // The string form is accepted for a single region as well, whatever form save_state would pick
    // for it.
    value const good = with({{"regions", value(blob(1, {2, 7, xpos_zero}, 0))},
                             {"flags", value::make_int(region_persistent)},
                             {"scope", value("region.bluish")}});
    for (case_ const& c : damaged) {
        SCOPED_TRACE(c.name);
        SP<TextBufferView> view = make_view();
        // The set already exists under the damaged name, which shows that a rejected member
        // neither clears it nor replaces only its regions or its flags.
        entry(*view, "bad").regions.add({10, 11});
        entry(*view, "bad").flags = region_draw_empty;
        value_map regions;
        regions.emplace("bad", c.member);
        regions.emplace("good", good);
        value_map state;
        state.emplace("buffer_size", value::make_int(buffer->size()));
        state.emplace("regions", value(std::move(regions)));
        restore_state(*view, value(std::move(state)));
        buffer->fire_load_listeners();
        EXPECT_EQ(entry(*view, "bad").regions, SelectionSet(SelectionRegion(10, 11)));
        EXPECT_EQ(entry(*view, "bad").flags, region_draw_empty);
        EXPECT_EQ(entry(*view, "good").regions, SelectionSet(SelectionRegion(2, 7)));
        EXPECT_EQ(entry(*view, "good").scope_id, key("region.bluish"));
        // The good member has no icon, and that reads back as no_region_text.
        EXPECT_EQ(entry(*view, "good").icon_id, no_region_text);
    }
}

TEST_F(view_state_fixture, members_of_the_wrong_kind_leave_the_view_valid) {
    value_map state;
    state.emplace("settings", value("not an object"));
    state.emplace("translation.x", value("left"));
    state.emplace("translation.y", value(value_array{}));
    state.emplace("buffer_size", value("big"));
    state.emplace("force_read_selection", value::make_int(1));
    state.emplace("selection", value::make_int(4));
    state.emplace("regions", value(value_array{}));
    SP<TextBufferView> view = make_view();
    // A proper settings object would replace the view's layer and remove this entry. Its survival
    // below shows that the text was not taken for an empty object.
    view->get_settings()->set("gutter", value::make_bool(false));
    SelectionSet const before = view->selection();
    restore_state(*view, value(std::move(state)));
    // Here the state itself is of the wrong kind. Both restores happen before the load, so
    // whatever either of them left pending runs in the same call.
    restore_state(*view, value("not a state"));
    buffer->fire_load_listeners();
    EXPECT_NE(view->get_settings()->get_own("gutter"), nullptr);
    EXPECT_EQ(view->selection(), before);
    EXPECT_EQ(view->viewport_target.x, 0);
    EXPECT_EQ(view->viewport_target.y, 0);
}

TEST_F(view_state_fixture, a_view_gone_before_the_load_takes_its_listeners_along) {
    value state;
    {
        SP<TextBufferView> view = make_view();
        view->edit_selection().clear();
        view->edit_selection().add({3, 8});
        state = save_state(*view, false);
        // The view goes out of scope with its restore still pending. Firing the listeners later
        // must not reach it, yet must still serve the survivor on the same buffer.
        restore_state(*view, state);
    }
    SP<TextBufferView> survivor = make_view();
    restore_state(*survivor, state);
    buffer->fire_load_listeners();
    EXPECT_EQ(survivor->selection(), SelectionSet(SelectionRegion(3, 8)));
}

TEST(region_set_base64, text_round_trips_with_xpos) {
    std::mt19937 random(7);
    for (size_t n : {size_t(0), size_t(1), size_t(5), size_t(300)}) {
        SCOPED_TRACE(n);
        // No buffer is involved, so positions can go far beyond the length of any test text. The
        // empty set is included and has to decode successfully, not fail.
        SelectionSet const set = random_regions(n, 1 << 30, random);
        SelectionSet back;
        ASSERT_TRUE(region_set_from_base64(region_set_to_base64(set), &back));
        EXPECT_EQ(regions_text(back, true), regions_text(set, true));
    }
}

}  // namespace
