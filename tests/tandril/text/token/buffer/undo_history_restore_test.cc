// Reading stored undo stacks that do not fit the text, are malformed, are
// cut short or are damaged at random: what is kept, and that undoing and
// redoing whatever was kept stays inside the text.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/base64.h"
#include "core/binary_stream.h"
#include "core/command_string.h"
#include "tandril/text/token/buffer/undo_group.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/token/buffer/session_test_helpers.h"

namespace {

using session_testing::u32;
using session_testing::utf8;
using session_testing::views_fixture;

// One edit as stored: [a, b) is the range the edit left in the text and old is what stood there
// before. Undoing puts old in place of that range, so {0, 4, ""} takes out four typed characters
// and {0, 0, "a"} brings back an erased one.
struct stored_edit {
    int64_t a, b;
    std::string old;
};

std::string base64(std::string const& bytes) {
    std::string text(base64_encoded_size(bytes.size()) + 1, '\0');
    base64_encode(bytes.data(), bytes.size(), text.data(), true);
    text.pop_back();
    return text;
}

std::string bytes_of(binary_output_stream const& out) { return std::string(out.begin, out.end); }

// The casts pick the stream's overload and so set the width of each field, which has to agree with
// what the loader reads.
std::string edits_blob(std::vector<stored_edit> const& edits) {
    binary_output_stream out;
    out << static_cast<unsigned int>(edits.size());
    for (stored_edit const& e : edits) out << static_cast<long>(e.a) << static_cast<long>(e.b) << e.old;
    return bytes_of(out);
}

// One view entry per index, each with a caret at `caret`.
std::string views_blob(std::vector<uint32_t> const& indices, int64_t caret) {
    binary_output_stream out;
    out << static_cast<unsigned int>(indices.size());
    for (uint32_t index : indices) {
        out << static_cast<unsigned int>(index) << 1u << static_cast<long>(caret) << static_cast<long>(caret) << -1.0;
    }
    return bytes_of(out);
}

// The order of the fields matters: `with` and mutate() replace them by position, with the edits at
// 4 and the views at 5.
value entry(value id, value repeat, value name, std::string const& edits, std::string const& views) {
    return value(value_array{std::move(id), std::move(repeat), std::move(name), value(), value(base64(edits)),
                             value(base64(views))});
}

value entry(int id, std::vector<stored_edit> const& edits) {
    return entry(value::make_int(id), value::make_int(1), value("edit"), edits_blob(edits), views_blob({0}, 0));
}

std::vector<int32_t> ids_of(undo_stack const& stack) {
    std::vector<int32_t> ids;
    for (size_t i = 0; i < stack.size(); ++i) ids.push_back(stack.at(i)->id);
    return ids;
}

// Every view's selection lies in the text.
bool selections_inside(views_fixture& f) {
    for (size_t i = 0; i < f.views.size(); ++i) {
        for (SelectionRegion const& r : f.selection(i)) {
            if (r.begin() < 0 || r.end() > f.b().size()) return false;
        }
    }
    return true;
}

// Undoes everything, then redoes it, checking the selections at each step.
void walk_history(views_fixture& f) {
    // The guard allows one step more than there are groups. If undo failed to take a group off,
    // the loop would still end and the check after it would fail instead of the test hanging.
    for (size_t guard = f.b().undo_stack_for_session().size() + 1; f.b().can_undo() && guard > 0; --guard) {
        f.b().undo(nullptr);
        ASSERT_TRUE(selections_inside(f)) << "after undo, text size " << f.b().size();
    }
    EXPECT_FALSE(f.b().can_undo());
    for (size_t guard = f.b().redo_stack_for_session().size() + 1; f.b().can_redo() && guard > 0; --guard) {
        f.b().redo(nullptr);
        ASSERT_TRUE(selections_inside(f)) << "after redo, text size " << f.b().size();
    }
    EXPECT_FALSE(f.b().can_redo());
}

// Clearing the stack keeps the set-up insertion out of the history, so that only restored groups
// are undone.
void start_with(views_fixture& f, std::string const& text) {
    f.b().insert(0, u32(text), true, false);
    f.b().clear_undo_stack();
}

// Oldest first: four characters typed, one more behind them, then the
// first erased.
value_array const typed_history{entry(1, {{0, 4, ""}}), entry(2, {{4, 5, ""}}), entry(3, {{0, 0, "a"}})};

TEST(undo_history_restore, groups_must_fit_the_text_they_are_undone_from) {
    struct case_t {
        char const* what;
        char const* text;
        value_array stored;
        std::vector<int32_t> kept;
    };
    // Fit is judged newest group first, on the size the text has at that point. With "ab", group 3
    // puts one character back and gives size 3, group 2 needs [4, 5) and does not fit, so it goes
    // and so does the older group 1. With "aaab" the sizes run 4, 5, 4, 0 and all three fit.
    case_t const cases[] = {
        {"the text the history ended with", "aaab", typed_history, {1, 2, 3}},
        {"shorter: the middle group reaches past it", "ab", typed_history, {3}},
        {"empty", "", typed_history, {3}},
        {"longer: still fits", "aaabcdef", typed_history, {1, 2, 3}},
        {"a start before the text", "abc", {entry(1, {{0, 1, ""}}), entry(2, {{-1, 0, ""}})}, {}},
        {"ends reversed", "abc", {entry(1, {{0, 1, ""}}), entry(2, {{2, 1, ""}})}, {}},
        // The second edit is undone first and makes room for the first.
        {"a group's edits newest first", "abc", {entry(1, {{0, 1, ""}}), entry(2, {{0, 5, ""}, {0, 0, "xyz"}})},
         {1, 2}},
        {"a group's edits in the order made", "abc", {entry(1, {{0, 1, ""}}), entry(2, {{0, 0, "xyz"}, {0, 5, ""}})},
         {}},
    };
    for (case_t const& c : cases) {
        SCOPED_TRACE(c.what);
        // Both stacks are given the same stored value and must keep the same ids, so a redo stack
        // is held to the same rule as an undo stack.
        for (bool redo : {false, true}) {
            views_fixture f(1);
            start_with(f, c.text);
            if (redo) {
                f.b().restore_redo_stack(value(c.stored));
                EXPECT_EQ(ids_of(f.b().redo_stack_for_session()), c.kept);
            } else {
                f.b().restore_undo_stack(value(c.stored));
                EXPECT_EQ(ids_of(f.b().undo_stack_for_session()), c.kept);
            }
            walk_history(f);
        }
    }
}

TEST(undo_history_restore, kept_groups_undo_to_the_text_before_them) {
    views_fixture f(1);
    start_with(f, "aaab");
    f.b().restore_undo_stack(value(typed_history));
    std::vector<std::string> texts;
    // From "aaab", group 3 puts the erased "a" back, group 2 removes the character at 4, and group
    // 1 removes the first four.
    while (f.b().can_undo()) {
        f.b().undo(nullptr);
        texts.push_back(utf8(f.text()));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"aaaab", "aaaa", ""}));
}

TEST(undo_history_restore, malformed_and_short_values) {
    std::string const good_edits = edits_blob({{0, 1, ""}});
    std::string const good_views = views_blob({0}, 0);
    value const good = entry(1, {{0, 1, ""}});
    // Puts a sound entry before one with a single field replaced. The kept ids then tell whether
    // the whole value was refused, entry 1 included, or only the bad part was lost.
    auto with = [&](size_t index, value v) {
        value e = entry(2, {{0, 1, "x"}});
        e.as_array()[index] = std::move(v);
        return value(value_array{good, e});
    };
    value seven = entry(2, {{0, 1, ""}});
    seven.as_array().push_back(value());
    value five = entry(2, {{0, 1, ""}});
    five.as_array().pop_back();

    // Three bytes off the end leave the second edit's text shorter than its stored length says,
    // while the first edit is still whole.
    std::string cut_edits = edits_blob({{0, 1, ""}, {0, 0, "abcdef"}});
    cut_edits.resize(cut_edits.size() - 3);
    binary_output_stream endless_text;
    endless_text << 1u << 0L << 1L << 0xFFFFFFFFu << "ab";
    binary_output_stream endless_edits;
    endless_edits << 0xFFFFFFFFu;
    binary_output_stream endless_views;
    endless_views << 0xFFFFFFFFu;
    binary_output_stream endless_regions;
    endless_regions << 1u << 0u << 0xFFFFFFFFu << 0L;

    struct case_t {
        char const* what;
        value stored;
        std::vector<int32_t> kept;
        // Edits of each kept group, and their stored views.
        std::vector<size_t> edits;
        std::vector<size_t> stored_views;
    };
    // There are two outcomes. A wrong kind, a wrong number of fields or text that does not decode
    // empties the whole stack. Data that decodes but ends early costs only what could not be read:
    // the cut blob gives group 2 its first edit, a bare count gives it none. An id of 2.9 is read
    // as 2, and of the view entries {5, 0, 1} the one for view 5 is dropped, as the buffer has two
    // views.
    case_t const cases[] = {
        {"a string", value("[]"), {}, {}, {}},
        {"an object", value(value_map{}), {}, {}, {}},
        {"an empty array", value(value_array{}), {}, {}, {}},
        {"an entry of seven after a good one", value(value_array{good, seven}), {}, {}, {}},
        {"an entry of five", value(value_array{good, five}), {}, {}, {}},
        {"an entry that is a number", value(value_array{good, value::make_int(3)}), {}, {}, {}},
        {"an id that is a string", with(0, value("2")), {}, {}, {}},
        {"a repeat that is null", with(1, value()), {}, {}, {}},
        {"a name that is a number", with(2, value::make_int(1)), {}, {}, {}},
        {"edits that are not a string", with(4, value::make_int(1)), {}, {}, {}},
        {"edits that are not base64", with(4, value("AAAA@AAA")), {}, {}, {}},
        {"edits with padding", with(4, value("AAAAAA==")), {}, {}, {}},
        {"views that are not a string", with(5, value(value_array{})), {}, {}, {}},
        {"views in the URL alphabet", with(5, value("____")), {}, {}, {}},
        {"an id that is a float", with(0, value::make_double(2.9)), {1, 2}, {1, 1}, {1, 1}},
        {"edits cut inside the second", with(4, value(base64(cut_edits))), {1, 2}, {1, 1}, {1, 1}},
        {"edits counting more than follow", with(4, value(base64(bytes_of(endless_edits)))), {1, 2}, {1, 0}, {1, 1}},
        {"an old text longer than the data", with(4, value(base64(bytes_of(endless_text)))), {1, 2}, {1, 0}, {1, 1}},
        {"empty blobs", value(value_array{good, entry(value::make_int(2), value::make_int(1), value("e"), "", "")}),
         {1, 2}, {1, 0}, {1, 0}},
        {"views counting more than follow", with(5, value(base64(bytes_of(endless_views)))), {1, 2}, {1, 1}, {1, 0}},
        {"a selection counting more than follows", with(5, value(base64(bytes_of(endless_regions)))), {1, 2},
         {1, 1}, {1, 0}},
        {"a view beyond the buffer's", with(5, value(base64(views_blob({5, 0, 1}, 0)))), {1, 2}, {1, 1}, {1, 2}},
    };
    for (case_t const& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool redo : {false, true}) {
            views_fixture f(2);
            start_with(f, "bc");
            // Whatever was there before is replaced, or gone on failure.
            f.insert("earlier", 0, "a");
            if (redo) {
                // Undoing moves "earlier" to the redo stack, so this branch too has a group to
                // replace. It also leaves the text at "bc" instead of "abc", and the kept groups
                // fit either.
                f.b().undo(nullptr);
                f.b().restore_redo_stack(c.stored);
            } else {
                f.b().restore_undo_stack(c.stored);
            }
            undo_stack const& stack = redo ? f.b().redo_stack_for_session() : f.b().undo_stack_for_session();
            EXPECT_EQ(ids_of(stack), c.kept);
            std::vector<size_t> edits, stored_views;
            for (size_t i = 0; i < stack.size(); ++i) {
                edits.push_back(stack.at(i)->modifications.size());
                // Two captured entries, then the stored ones.
                stored_views.push_back(stack.at(i)->before.views.size() - 2);
            }
            EXPECT_EQ(edits, c.edits);
            EXPECT_EQ(stored_views, c.stored_views);
            walk_history(f);
        }
    }
}

TEST(undo_history_restore, repeat_counts_are_bounded) {
    struct case_t {
        value repeat;
        uint32_t at_least, at_most;
    };
    // A repeat of 3 is kept and zero becomes 1. For counts that are too large or negative the
    // exact result is left open: at least 2, so not simply reset to 1, and at most 100000.
    case_t const cases[] = {
        {value::make_int(3), 3, 3},
        {value::make_int(0), 1, 1},
        {value::make_int(0xFFFFFFFF), 2, 100000},
        {value::make_double(1e300), 2, 100000},
        {value::make_int(-5), 2, 100000},
    };
    for (case_t const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.repeat);
        views_fixture f(1);
        start_with(f, "ab");
        f.b().restore_undo_stack(value(value_array{
            entry(value::make_int(1), c.repeat, value("move"), edits_blob({{0, 1, ""}}), views_blob({0}, 0))}));
        undo_command_record const last = f.b().last_command();
        EXPECT_EQ(last.command, "move");
        EXPECT_GE(last.repeat, c.at_least);
        EXPECT_LE(last.repeat, c.at_most);
    }
}

TEST(undo_history_restore, damaged_text_undoes_without_harm) {
    views_fixture f(1);
    start_with(f, "abc");
    // In UTF-8, 0xff and 0xfe never occur, 0xc3 lacks its second byte here and 0xe2 0x82 its
    // third. Group 1 needs only [0, 1), which group 2 leaves alone, so both are kept whatever the
    // bytes decode to.
    f.b().restore_undo_stack(
        value(value_array{entry(1, {{0, 1, "\xff\xfe\x80\xc3"}}), entry(2, {{1, 3, "\xe2\x82"}})}));
    ASSERT_EQ(ids_of(f.b().undo_stack_for_session()), (std::vector<int32_t>{1, 2}));
    walk_history(f);
}

// A valid history of random edits over two views, in its stored form.
value random_history(std::mt19937& rng, views_fixture& f) {
    start_with(f, "first line\nsecond");
    int const groups = std::uniform_int_distribution<int>(1, 8)(rng);
    for (int g = 0; g < groups; ++g) {
        f.edit(format_command_string("edit", value_map{{"n", value::make_int(g)}}), [&] {
            int64_t const size = f.b().size();
            std::uniform_int_distribution<int64_t> pos(0, size);
            f.set_selection(rng() % 2, {{pos(rng), pos(rng)}});
            SelectionRegion r(pos(rng), pos(rng));
            static char const* const texts[] = {"", "y", "yy\n", "é😀"};
            f.b().replace(r, u32(texts[rng() % 4]), true);
            // The position was drawn for the size before the replacement, so it is reduced to the
            // new size. If the replacement emptied the text, the modulus is 1 and the insertion
            // goes to 0.
            f.b().insert(pos(rng) % (f.b().size() + 1), u32("€"), true, false);
        });
    }
    return f.undo_value();
}

// Flips one bit, cuts off the end, puts in one to five copies of a byte, or writes a large number
// over four bytes. The checks for an empty string keep the modulus from being zero.
std::string mutated_bytes(std::mt19937& rng, std::string bytes) {
    switch (rng() % 4) {
    case 0:
        if (!bytes.empty()) bytes[rng() % bytes.size()] ^= static_cast<char>(1 << (rng() % 8));
        break;
    case 1: bytes.resize(bytes.empty() ? 0 : rng() % bytes.size()); break;
    case 2:
        bytes.insert(bytes.empty() ? 0 : rng() % bytes.size(), std::string(1 + rng() % 5, static_cast<char>(rng())));
        break;
    default:
        // A count or a length anywhere: four bytes of a large number.
        if (bytes.size() >= 4) {
            uint32_t const big = 0x7FFFFFF0u + static_cast<uint32_t>(rng() % 32);
            // With 10 bytes the modulus is 7, so 6 is the highest start and the copy ends on the
            // last byte. memcpy also permits a start that is not aligned.
            std::memcpy(&bytes[rng() % (bytes.size() - 3)], &big, 4);
        }
    }
    return bytes;
}

value random_value(std::mt19937& rng) {
    switch (rng() % 5) {
    case 0: return value();
    case 1: return value::make_int(static_cast<int64_t>(rng()) - 0x80000000LL);
    case 2: return value::make_double(-1e20);
    case 3: return value("QUJD");
    default: return value(value_array{value::make_int(1)});
    }
}

void mutate(std::mt19937& rng, value& stored) {
    value_array& entries = stored.as_array();
    if (entries.empty()) return;
    value& picked = entries[rng() % entries.size()];
    // An earlier round may have taken a field off this entry. It is then left as it is, since the
    // code below reaches up to field 5.
    if (picked.kind() != vkARRAY || picked.as_array().size() < 6) return;
    value_array& e = picked.as_array();
    // 0 to 3 replace a plain field, 4 hits the edits, 5 and 6 both hit the views, and 7 changes
    // the number of fields.
    int const field = static_cast<int>(rng() % 8);
    if (field >= 4 && field <= 6) {
        // A blob: damaged bytes, re-encoded; or its text itself.
        value& blob = e[field == 6 ? 5 : field];
        if (blob.kind() != vkSTRING) return;
        std::string bytes(base64_decoded_size(blob.as_string().size()), '\0');
        // An earlier round may have spoiled the base64 itself; there are then no bytes to damage.
        if (!base64_decode(blob.as_string().data(), blob.as_string().size(), bytes.data(), true)) return;
        if (rng() % 5 == 0) {
            std::string text = blob.as_string();
            // The choice includes the padding sign and the two characters of the URL alphabet, so
            // this aims at the decoder, while the other branch encodes again and gets its damage
            // through to the reader of the contents.
            if (!text.empty()) text[rng() % text.size()] = "A=/+_-"[rng() % 6];
            blob = value(text);
        } else {
            blob = value(base64(mutated_bytes(rng, bytes)));
        }
    } else if (field == 7) {
        if (rng() % 2) e.push_back(random_value(rng));
        else e.pop_back();
    } else {
        e[field] = random_value(rng);
    }
}

TEST(undo_history_restore, random_damage_never_harms) {
    int const cases = token_testing::property_iterations(300);
    for (int seed = 0; seed < cases; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        views_fixture f(2);
        value stored = random_history(rng, f);
        int const damages = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < damages; ++k) mutate(rng, stored);
        stored = session_testing::carry(stored, rng() % 2 ? session_testing::carried::json_text
                                                          : session_testing::carried::binary);

        // The history was made with two views. One to three here means that a stored view entry
        // can lack a view, or a view can lack an entry.
        views_fixture g(1 + static_cast<int>(rng() % 3));
        // The same text, or one that was changed behind the session's back.
        std::string text = utf8(f.text());
        if (rng() % 3 == 0) text.resize(rng() % (text.size() + 1));
        start_with(g, text);
        // With every caret at the end, any undo that shortens the text has to move them, or
        // selections_inside fails.
        for (size_t i = 0; i < g.views.size(); ++i) g.set_selection(i, {{g.b().size(), g.b().size()}});
        if (rng() % 2) g.b().restore_undo_stack(stored);
        else g.b().restore_redo_stack(stored);
        walk_history(g);
        // Whatever was restored, and even if nothing was, the buffer must still record a new edit
        // that can be undone.
        g.insert("after", 0, "z");
        EXPECT_TRUE(g.b().can_undo());
    }
}

}  // namespace
