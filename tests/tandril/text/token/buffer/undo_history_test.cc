// A random walk of undo_history operations against a plain model: three
// vectors of groups, an optional open group and the marks, changed by the
// rules written out here from the description of each operation.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/clock.h"
#include "tandril/text/token/buffer/undo_group.h"
#include "tandril/text/token/buffer/undo_history.h"
#include "tests/support/property_iterations.h"

namespace {

// Nothing merges into a group opened more than this before.
constexpr int64_t merge_window_ms = 2000;

int64_t fake_now = 0;
int64_t fake_clock() { return fake_now; }

struct model_group {
    int32_t id = 0;
    std::string command;
    uint32_t repeat = 1;
    int64_t started = 0;
    // The `a` of each recorded modification, oldest first.
    std::vector<int64_t> edits;

    bool changes_text() const { return !edits.empty(); }
};

// What undo_history is expected to hold. Each vector runs from oldest to newest, so back() is the
// next group to undo or redo. pending holds groups closed without a text change while redo was not
// empty, which lets the redo stack survive them. An open group is in none of the vectors.
struct model_history {
    std::vector<model_group> undo, pending, redo;
    std::optional<model_group> open;
    // Where a merged open group came from, and its repeat before the merge.
    std::vector<model_group>* merged_from = nullptr;
    uint32_t premerge_repeat = 0;
    bool may_merge = false;
    // The id of the newest text group at the last save, 0 when there was none, or -1 after
    // keep_dirty. Ids start at 1, so -1 matches no group and the history then differs from the
    // saved state until the next save or clear.
    int32_t saved = 0;
    int32_t counter = 0;
    // Each mark is an index into undo, that of the first group made after marking, and -1 means
    // unset.
    int32_t macro_start = -1, glue_mark = -1, merge_mark = -1;
    // The value may_merge had when the merge mark was set, kept because marking clears may_merge
    // itself.
    bool merge_allowed = false;

    // Pending groups count because settling appends them to undo. With 3 groups in undo and 2
    // pending a mark is 5, which is where the next group will stand once they have settled.
    int32_t history_size() const { return static_cast<int32_t>(undo.size() + pending.size()); }

    static bool merges(model_group const& group, std::string const& command, int64_t now) {
        // The limit is inclusive and runs from when the group was first opened; a merge does not
        // renew it. With an edit every 300 ms, the one at 1800 still merges and the one at 2100
        // does not. An empty command never merges.
        return now - group.started <= merge_window_ms && !group.command.empty() && group.command == command;
    }

    void settle() {
        // Returning here also spares the redo stack, which is cleared only if groups really move
        // to undo.
        if (pending.empty()) return;
        undo.insert(undo.end(), pending.begin(), pending.end());
        pending.clear();
        redo.clear();
    }

    int32_t newest_text_id() const {
        for (size_t i = undo.size(); i-- > 0;)
            if (undo[i].changes_text()) return undo[i].id;
        return 0;
    }
};

bool has_text(std::vector<model_group> const& stack) {
    return std::any_of(stack.begin(), stack.end(), [](model_group const& g) { return g.changes_text(); });
}

undo_command_record record_of(model_group const* g) {
    if (!g) return {};
    return {g->command, g->repeat};
}

model_group const* newest_text(std::vector<model_group> const& stack) {
    for (size_t i = stack.size(); i-- > 0;)
        if (stack[i].changes_text()) return &stack[i];
    return nullptr;
}

undo_command_record model_command_history(model_history const& m, int32_t index, bool modifying_only) {
    auto const pick = [&](model_group const& g) { return !modifying_only || g.changes_text(); };
    // Positive indices walk redo from its top, 1 being the next redo; 0 and below walk back
    // through pending and then undo. wanted counts down only on groups that pick accepts. With one
    // pending group and undo [A, B], index 0 gives the pending one and -1 gives B.
    if (index >= 1) {
        int32_t wanted = index - 1;
        for (size_t i = m.redo.size(); i-- > 0;)
            if (pick(m.redo[i]) && wanted-- == 0) return record_of(&m.redo[i]);
        return {};
    }
    int32_t wanted = -index;
    for (std::vector<model_group> const* stack : {&m.pending, &m.undo}) {
        for (size_t i = stack->size(); i-- > 0;)
            if (pick((*stack)[i]) && wanted-- == 0) return record_of(&(*stack)[i]);
    }
    return {};
}

model_group as_model(undo_group const& g) {
    model_group out;
    out.id = g.id;
    out.command = g.command_text().str();
    out.repeat = g.repeat;
    out.started = g.started;
    for (undo_modification const& m : g.modifications) out.edits.push_back(m.a);
    return out;
}

std::string describe(model_group const& g) {
    std::string text = "{id " + std::to_string(g.id) + " '" + g.command + "' x" + std::to_string(g.repeat) + " at " +
                       std::to_string(g.started) + " edits";
    for (int64_t a : g.edits) text += " " + std::to_string(a);
    return text + "}";
}

std::string describe(std::vector<model_group> const& stack) {
    std::string text;
    for (model_group const& g : stack) text += describe(g);
    return text;
}

std::vector<model_group> as_model(undo_stack const& stack) {
    std::vector<model_group> out;
    for (size_t i = 0; i < stack.size(); ++i) out.push_back(as_model(*stack.at(i)));
    return out;
}

bool operator==(undo_command_record const& x, undo_command_record const& y) {
    return x.command == y.command && x.repeat == y.repeat;
}

void expect_agreement(undo_history const& h, model_history const& m) {
    ASSERT_EQ(check_undo_history(h), "");
    ASSERT_EQ(describe(as_model(h.undo_groups())), describe(m.undo));
    ASSERT_EQ(describe(as_model(h.pending_groups())), describe(m.pending));
    ASSERT_EQ(describe(as_model(h.redo_groups())), describe(m.redo));
    ASSERT_EQ(h.open_group() != nullptr, m.open.has_value());
    EXPECT_EQ(h.can_undo(), has_text(m.undo));
    EXPECT_EQ(h.can_redo(), has_text(m.redo));
    EXPECT_EQ(h.can_soft_undo(), !m.undo.empty() || !m.pending.empty());
    EXPECT_EQ(h.can_soft_redo(), !m.redo.empty());
    EXPECT_EQ(h.newest_text_group_id(), m.newest_text_id());
    EXPECT_EQ(h.differs_from_saved(), m.saved != m.newest_text_id());
    EXPECT_EQ(h.keeps_dirty(), m.saved == -1);
    EXPECT_EQ(h.is_recording_macro(), m.macro_start != -1);
    EXPECT_EQ(h.has_merge_mark(), m.merge_mark != -1);

    undo_change_id expected_id;
    int32_t const size = static_cast<int32_t>(m.undo.size());
    if (m.open) {
        // The open group counts as standing on top of undo, at index size, while a closed top is
        // at size - 1. The third number is its count of edits, so each recorded edit changes the
        // id. With two closed groups, the newer having id 7 and 3 edits, this is {1, 7, 3}.
        expected_id = {size, m.open->id, static_cast<int32_t>(m.open->edits.size())};
    } else if (size > 0) {
        expected_id = {size - 1, m.undo.back().id, static_cast<int32_t>(m.undo.back().edits.size())};
    }
    EXPECT_TRUE(h.change_id() == expected_id);

    // A pending group is preferred over the top of undo. The modifying variant below looks at undo
    // alone, as pending groups have no text change.
    EXPECT_TRUE(h.last_command() == record_of(m.pending.empty() ? (m.undo.empty() ? nullptr : &m.undo.back())
                                                               : &m.pending.back()));
    EXPECT_TRUE(h.next_redo_command() == record_of(m.redo.empty() ? nullptr : &m.redo.back()));
    EXPECT_TRUE(h.last_modifying_command() == record_of(newest_text(m.undo)));
    EXPECT_TRUE(h.next_modifying_redo_command() == record_of(newest_text(m.redo)));
    for (int32_t index = -3; index <= 3; ++index) {
        for (bool modifying_only : {false, true}) {
            EXPECT_TRUE(h.command_history(index, modifying_only) == model_command_history(m, index, modifying_only))
                << "index " << index << " modifying only " << modifying_only;
        }
    }
}

// Records `count` modifications in both, numbered on from `next_edit`.
void record_edits(undo_history& h, model_history& m, int count, int64_t* next_edit) {
    for (int i = 0; i < count; ++i) {
        // The number gives the edit an identity and is not a place in a text. It never repeats in
        // a walk, so lost, doubled or reordered edits show up in the comparison.
        int64_t const a = (*next_edit)++;
        h.record(a, a + 1, U"x");
        if (m.open) m.open->edits.push_back(a);
    }
}

// One outermost edit: opened, given modifications, then closed or dropped
// as end_edit would.
void walk_edit(undo_history& h, model_history& m, std::mt19937& rng, int64_t* next_edit) {
    static char const* const commands[] = {"alpha", "beta", ""};
    std::string const command = commands[std::uniform_int_distribution<size_t>(0, 2)(rng)];
    h.open(command);

    std::vector<model_group>& candidates = m.pending.empty() ? m.undo : m.pending;
    m.merged_from = nullptr;
    if (m.may_merge && !candidates.empty() && model_history::merges(candidates.back(), command, fake_now)) {
        m.premerge_repeat = candidates.back().repeat;
        // The group leaves its stack while it is open and keeps its id, start time and earlier
        // edits; only repeat goes up. A new id is used up only in the other branch.
        m.open = candidates.back();
        m.open->repeat += 1;
        candidates.pop_back();
        m.merged_from = &candidates;
    } else {
        m.open = model_group{++m.counter, command, 1, fake_now, {}};
    }
    record_edits(h, m, std::uniform_int_distribution<int>(0, 2)(rng), next_edit);
    expect_agreement(h, m);

    bool const merge_next = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    // A merged group with earlier edits counts as changing text, so it is always closed here, even
    // if this round recorded nothing.
    if (!m.open->changes_text() && std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
        h.drop_open();
        m.may_merge = false;
        if (m.merged_from) {
            // Dropping takes the merge back: the group returns to the stack it came from with its
            // old repeat. A new group just vanishes, and its id is not given out again.
            m.open->repeat = m.premerge_repeat;
            m.merged_from->push_back(*m.open);
        }
    } else {
        h.close(merge_next);
        // The group goes to undo if it changed text or there is nothing to redo, and pending ones
        // must settle first because they are older. Otherwise it waits in pending and the redo
        // stack stays usable.
        if (m.open->changes_text() || m.redo.empty()) {
            m.settle();
            m.redo.clear();
            m.undo.push_back(*m.open);
        } else {
            m.pending.push_back(*m.open);
        }
        m.may_merge = merge_next;
    }
    m.open.reset();
    m.merged_from = nullptr;
}

void walk_step(undo_history& h, model_history& m, undo_step_kind kind, std::mt19937& rng, int64_t* next_edit) {
    std::vector<model_group>& from = kind == undo_step_kind::redo ? m.redo : m.undo;
    ASSERT_EQ(h.step_source(kind) != nullptr, !from.empty());
    if (from.empty()) return;
    ASSERT_EQ(h.step_source(kind)->id, from.back().id);
    h.open_step(kind);
    // The step's group takes over id, command and repeat but starts at 0. The fake clock begins at
    // 10000, so such a group is always too old to merge.
    m.open = model_group{from.back().id, from.back().command, from.back().repeat, 0, {}};
    // Undoing puts back as many edits as the source made.
    record_edits(h, m, static_cast<int>(from.back().edits.size()), next_edit);
    bool const changed = h.finish_step(kind);
    EXPECT_EQ(changed, from.back().changes_text());
    from.pop_back();
    // An undo moves the group to redo and a redo moves it back. forgetting_undo does neither, so
    // its group is gone.
    if (kind == undo_step_kind::undo) m.redo.push_back(*m.open);
    if (kind == undo_step_kind::redo) m.undo.push_back(*m.open);
    m.open.reset();
    m.may_merge = false;
    if (kind != undo_step_kind::redo && std::uniform_int_distribution<int>(0, 1)(rng) == 1) {
        h.drop_marks_above_undo_stack();
        // A mark equal to the size still holds: a mark of 3 stays with three groups left and is
        // dropped with two. merge_mark is not touched.
        int32_t const size = static_cast<int32_t>(m.undo.size());
        if (size < m.macro_start) m.macro_start = -1;
        if (size < m.glue_mark) m.glue_mark = -1;
    }
}

void walk_glue(undo_history& h, model_history& m) {
    h.glue_marked();
    m.may_merge = false;
    if (m.glue_mark == -1) return;
    m.settle();
    // Gluing from below the macro's start folds groups on both sides of it into one, so that start
    // no longer falls between two groups and is dropped.
    if (m.glue_mark < m.macro_start) m.macro_start = -1;
    size_t const mark = static_cast<size_t>(m.glue_mark);
    m.glue_mark = -1;
    // Undo may have shrunk below the mark, where the unsigned subtraction would wrap.
    size_t const above = m.undo.size() > mark ? m.undo.size() - mark : 0;
    // One group with repeat 1 is already a single command and stays as it is; one with repeat 2 is
    // still glued.
    if (above == 0 || (above == 1 && m.undo.back().repeat == 1)) return;
    // With a mark of 2 and five groups, the last three become one that has the newest one's id,
    // repeat 1 and all their edits in order, leaving three groups.
    model_group glued{m.undo.back().id, "", 1, 0, {}};
    for (size_t i = mark; i < m.undo.size(); ++i)
        glued.edits.insert(glued.edits.end(), m.undo[i].edits.begin(), m.undo[i].edits.end());
    m.undo.resize(mark);
    // The command string itself is the glue helpers' business.
    ASSERT_TRUE(h.undo_groups().top() != nullptr);
    glued.command = h.undo_groups().top()->command_text().str();
    EXPECT_EQ(glued.command.rfind("sequence ", 0), 0u) << glued.command;
    m.undo.push_back(glued);
}

void walk_merge_marked(undo_history& h, model_history& m) {
    h.merge_marked();
    size_t const mark = static_cast<size_t>(m.merge_mark);
    // A mark of 0 has no group below it to merge into. The test for > 0 also comes before the
    // comparison with mark, which is a huge number when merge_mark is -1.
    bool const ready = m.merge_mark > 0 && m.merge_allowed && mark < m.undo.size();
    m.merge_mark = -1;
    if (!ready) return;
    model_group& lower = m.undo[mark - 1];
    model_group const& upper = m.undo[mark];
    // The upper group's start is compared, not the present time, so it does not matter how late
    // merge_marked is called.
    if (!model_history::merges(lower, upper.command, upper.started)) return;
    // The lower group keeps its id and start, and the repeats add up: 2 and 1 give 3. Groups above
    // the upper one stay.
    lower.repeat += upper.repeat;
    lower.edits.insert(lower.edits.end(), upper.edits.begin(), upper.edits.end());
    m.undo.erase(m.undo.begin() + static_cast<std::ptrdiff_t>(mark));
}

void walk_end_macro(undo_history& h, model_history& m) {
    std::vector<std::string> expected;
    if (m.macro_start != -1) {
        // Only undo is read, so pending groups are left out of the macro. alpha twice, a group
        // without a command and beta once give alpha, alpha, beta.
        for (size_t i = static_cast<size_t>(m.macro_start); i < m.undo.size(); ++i) {
            if (m.undo[i].command.empty()) continue;
            for (uint32_t k = 0; k < m.undo[i].repeat; ++k) expected.push_back(m.undo[i].command);
        }
    }
    EXPECT_EQ(h.end_macro(), expected);
    m.may_merge = false;
    m.macro_start = -1;
}

void walk_revert_group(undo_history& h, model_history& m, std::mt19937& rng, int64_t* next_edit) {
    // The newest group's id or one that names no group.
    int32_t id = m.counter + 1;
    if (std::uniform_int_distribution<int>(0, 2)(rng) != 0) {
        if (!m.pending.empty() && std::uniform_int_distribution<int>(0, 1)(rng) == 1) id = m.pending.back().id;
        else if (!m.undo.empty()) id = m.undo.back().id;
    }
    EXPECT_EQ(h.undo_top_is(id), !m.undo.empty() && m.undo.back().id == id);
    if (std::uniform_int_distribution<int>(0, 1)(rng) == 1) {
        h.drop_pending_top(id);
        if (!m.pending.empty() && m.pending.back().id == id) m.pending.pop_back();
        return;
    }
    int64_t const a = (*next_edit)++;
    bool const appended = h.append_to_newest(id, undo_modification{a, a + 1, undo_text()});
    std::vector<model_group>* stack = nullptr;
    if (!m.pending.empty() && m.pending.back().id == id) stack = &m.pending;
    else if (!m.undo.empty() && m.undo.back().id == id) stack = &m.undo;
    EXPECT_EQ(appended, stack != nullptr);
    if (!stack) return;
    // The group is copied and taken off before settling, as settle would otherwise move it to undo
    // along with the rest. It then goes on top with the new edit, and redo is cleared because the
    // text has changed.
    model_group group = stack->back();
    stack->pop_back();
    group.edits.push_back(a);
    if (stack == &m.pending) m.settle();
    m.redo.clear();
    m.undo.push_back(group);
}

TEST(undo_history_model, random_walks_agree_with_the_model) {
    int const cases = token_testing::property_iterations(40);
    for (int seed = 0; seed < cases; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(static_cast<unsigned>(seed) * 104729u + 7u);
        fake_now = 10000;
        undo_history h;
        h.set_clock(fake_clock);
        model_history m;
        int64_t next_edit = 0;

        for (int step = 0; step < 200; ++step) {
            int const op = std::uniform_int_distribution<int>(0, 19)(rng);
            SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
            // Most steps stay inside the merge window; some leave it.
            fake_now += std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? 2500 : 300;
            switch (op) {
                case 0: case 1: case 2: case 3: case 4:
                    walk_edit(h, m, rng, &next_edit);
                    break;
                case 5: case 6:
                    walk_step(h, m, undo_step_kind::undo, rng, &next_edit);
                    break;
                case 7:
                    walk_step(h, m, undo_step_kind::redo, rng, &next_edit);
                    break;
                case 8:
                    walk_step(h, m, undo_step_kind::forgetting_undo, rng, &next_edit);
                    break;
                case 9:
                    h.settle_pending();
                    m.settle();
                    break;
                case 10: {
                    undo_group_ptr popped = h.pop_pending();
                    ASSERT_EQ(popped != nullptr, !m.pending.empty());
                    if (popped) {
                        EXPECT_EQ(describe(as_model(*popped)), describe(m.pending.back()));
                        m.pending.pop_back();
                    }
                    break;
                }
                case 11:
                    if (std::uniform_int_distribution<int>(0, 1)(rng) == 1) {
                        h.mark_saved();
                        m.saved = m.newest_text_id();
                    } else {
                        h.keep_dirty();
                        m.saved = -1;
                    }
                    break;
                case 12:
                    if (std::uniform_int_distribution<int>(0, 1)(rng) == 1) {
                        h.begin_macro();
                        m.may_merge = false;
                        m.macro_start = m.history_size();
                    } else {
                        walk_end_macro(h, m);
                    }
                    break;
                case 13:
                    if (std::uniform_int_distribution<int>(0, 1)(rng) == 1) {
                        h.mark_for_gluing();
                        m.may_merge = false;
                        m.glue_mark = m.history_size();
                    } else {
                        h.maybe_mark_for_gluing();
                        m.may_merge = false;
                        // An earlier mark wins here, while mark_for_gluing above moves it.
                        if (m.glue_mark == -1) m.glue_mark = m.history_size();
                    }
                    break;
                case 14:
                    walk_glue(h, m);
                    break;
                case 15:
                    h.mark_for_merge();
                    // Settling comes first so that the mark, the size of undo, counts all groups;
                    // may_merge is saved before it is cleared.
                    m.settle();
                    m.merge_allowed = m.may_merge;
                    m.may_merge = false;
                    m.merge_mark = static_cast<int32_t>(m.undo.size());
                    break;
                case 16:
                    walk_merge_marked(h, m);
                    break;
                case 17:
                    walk_revert_group(h, m, rng, &next_edit);
                    break;
                case 18:
                    h.note_restored_id(m.counter + 3);
                    m.counter += 3;
                    break;
                case 19:
                    if (std::uniform_int_distribution<int>(0, 7)(rng) == 0) {
                        bool const keep_dirty = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
                        h.clear(keep_dirty);
                        m.saved = keep_dirty ? -1 : 0;
                        // The marks and the id counter outlive a clear, so ids are not reused and
                        // a mark may point past the end of undo.
                        m.undo.clear();
                        m.pending.clear();
                        m.redo.clear();
                        m.may_merge = false;
                    } else {
                        h.break_merge();
                        m.may_merge = false;
                    }
                    break;
            }
            expect_agreement(h, m);
            // An ASSERT in a helper returns only from that helper. Stopping here keeps one
            // disagreement from causing more in the steps after it.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// Outside an open group a record is dropped, and a restored id raises the
// next group's id only when it is higher.
TEST(undo_history_model, records_need_an_open_group_and_restored_ids_only_raise) {
    undo_history h;
    h.record(0, 1, U"x");
    EXPECT_EQ(h.open_group(), nullptr);
    h.note_restored_id(7);
    h.note_restored_id(3);
    h.open("alpha");
    EXPECT_EQ(h.open_group()->id, 8);
    EXPECT_TRUE(h.open_group()->modifications.empty());
    h.close(false);
}

// The default clock stamps groups on the monotonic timeline, at most a tick
// behind it; a wall or per-process clock would land far from it.
TEST(undo_history_model, groups_are_stamped_on_the_monotonic_clock) {
    undo_history h;
    int64_t const before = time_now_milliseconds();
    h.open("alpha");
    int64_t const after = time_now_milliseconds();
    int64_t const started = h.open_group()->started;
    // No clock is set here, so the default one is in use. The start may lag the first reading by
    // up to 1000 ms but must not be later than the second.
    EXPECT_LE(started, after);
    EXPECT_GE(started, before - 1000);
    h.close(false);
}

}  // namespace
