// Everything a view selection holds follows random edits, one at a time and
// in batches, exactly as a model on plain vectors says: the selection, the
// snippet area, the folds, the tracked points and named sets with and
// without the keep-before flag and with annotations. The invariants hold
// after every step, and an installed fold set is never changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/view/check_text_buffer_selection.h"
#include "tandril/text/view/fold_changes.h"

namespace {

// Plain counterpart of SelectionRegion. The ends keep their direction, so b may be smaller than a.
struct model_region {
    int64_t a = 0;
    int64_t b = 0;
    double xpos = -1.0;

    bool empty() const { return a == b; }
    // Compares xpos too. This matters for the named sets, whose xpos has to survive every edit;
    // the other parts go through ends_only first.
    friend bool operator==(model_region const&, model_region const&) = default;
};

// Lets a failed comparison print the regions' values.
std::ostream& operator<<(std::ostream& out, model_region const& r) {
    return out << "{" << r.a << ", " << r.b << ", " << r.xpos << "}";
}

// Points with the same position keep their order in the list, and shift relies on that order.
struct model_point {
    int64_t position = 0;
    bool sticky = false;
};

struct model_named {
    std::vector<model_region> regions;
    bool keep_before = false;
    // Only the positions are modelled, as edits may move or drop a note; the notes' contents are
    // checked through the copies made before each step.
    std::vector<int64_t> annotations;
};

// An end after an insertion at p; `moves_at_p` says whether an end at p
// itself goes behind the new text.
int64_t inserted_end(int64_t x, int64_t p, int64_t d, bool moves_at_p) {
    // With 3 characters inserted at 5, an end at 6 goes to 9 and one at 4 stays. An end at 5 goes
    // to 8 or stays at 5, depending on the flag.
    return x > p || (x == p && moves_at_p) ? x + d : x;
}

int64_t erased_end(int64_t x, int64_t p, int64_t q) {
    // Erasing 4..9 leaves 4 at 4, brings 7 and 9 to 4 and takes 12 to 7.
    if (x <= p) return x;
    return x <= q ? p : x - (q - p);
}

// A non-empty region's lower end moves when it is at or after p, its upper
// end when after; an empty one at p moves unless the edit keeps it before.
void insert_into(std::vector<model_region>& set, int64_t p, int64_t d, bool keep_before, bool reset_xpos) {
    for (model_region& r : set) {
        // Empty regions need their own rule. Under the one below, the lower end of a caret at p
        // would move and the upper end stay, turning 5..5 into an inside-out region.
        if (r.empty()) {
            r.a = r.b = inserted_end(r.a, p, d, !keep_before);
        } else {
            bool const forward = r.a < r.b;
            int64_t lo = std::min(r.a, r.b), hi = std::max(r.a, r.b);
            // Text inserted at either edge stays outside. With 2 characters inserted, 3..8 becomes
            // 5..10 for an insertion at 3, stays 3..8 for one at 8, and grows to 3..10 for one at
            // 5.
            lo = inserted_end(lo, p, d, true);
            hi = inserted_end(hi, p, d, false);
            // The ends were sorted for the rule above, so the direction has to be put back for
            // reversed regions.
            r.a = forward ? lo : hi;
            r.b = forward ? hi : lo;
        }
        if (reset_xpos) r.xpos = -1.0;
    }
}

// Ends inside the erased text collapse to its start; a region equal to the
// one before it goes.
void erase_from(std::vector<model_region>& set, int64_t p, int64_t q, bool reset_xpos) {
    std::vector<model_region> kept;
    for (model_region r : set) {
        r.a = erased_end(r.a, p, q);
        r.b = erased_end(r.b, p, q);
        if (reset_xpos) r.xpos = -1.0;
        // Only the ends are compared, so the region that stays keeps its own xpos. Erasing 2..8
        // turns 3..5 and 6..6 both into 2..2, and the second is dropped.
        if (!kept.empty() && kept.back().a == r.a && kept.back().b == r.b) continue;
        kept.push_back(r);
    }
    set = kept;
}

// Expected state of one view selection. It starts as a copy of the real one and is then changed
// only by shift, never read back from the buffer.
struct model {
    std::vector<model_region> selection;
    std::vector<model_region> fields;
    std::vector<model_region> folds;
    std::vector<model_point> points;
    std::map<uint32_t, model_named> named;

    // A negative d means that -d characters were erased from p on: p = 10 and d = -4 stand for
    // erasing 10..14. The flag keep_before is read only for insertions.
    void shift(int64_t p, int64_t d, bool keep_before) {
        if (d < 0) {
            int64_t const q = p - d;
            erase_from(selection, p, q, true);
            erase_from(fields, p, q, true);
            erase_from(folds, p, q, true);
            // A fold that lost all its text disappears, while an emptied selection region stays as
            // a caret.
            std::erase_if(folds, [](model_region const& r) { return r.empty(); });
            for (model_point& point : points) point.position = erased_end(point.position, p, q);
            for (auto& [key, entry] : named) {
                erase_from(entry.regions, p, q, false);
                // Both edges count as erased: erasing 4..9 drops the notes at 4 and at 9. The note
                // at 10 stays and is moved to 5 by the loop at the end.
                std::erase_if(entry.annotations, [&](int64_t x) { return x >= p && x <= q; });
            }
        } else {
            insert_into(selection, p, d, keep_before, true);
            insert_into(folds, p, d, keep_before, true);
            // A field touched by the insertion grows.
            for (model_region& r : fields) {
                // Unlike the other regions, a field takes in text typed at either edge: with 2
                // characters inserted, 4..7 becomes 4..9 for an insertion at 4 or at 7. An empty
                // field grows in the same way, and the result always runs forward.
                int64_t lo = std::min(r.a, r.b), hi = std::max(r.a, r.b);
                if (p < lo) {
                    lo += d;
                    hi += d;
                } else if (p <= hi) {
                    hi += d;
                }
                r = model_region{lo, hi, -1.0};
            }
            // At p, points stay in front unless a sticky one goes behind,
            // taking every later one at p with it.
            bool moving = false;
            for (model_point& point : points) {
                if (point.position > p) {
                    point.position += d;
                } else if (point.position == p) {
                    // Without this, a later point at p would end up in front of an earlier one.
                    // With three points at 5, of which only the second is sticky, inserting 3
                    // characters gives 5, 8 and 8.
                    if (point.sticky && !keep_before) moving = true;
                    if (moving) point.position += d;
                }
            }
            // Each named set goes by its own flag, whatever the edit asked for the selection, and
            // its xpos values are kept.
            for (auto& [key, entry] : named) insert_into(entry.regions, p, d, entry.keep_before, false);
        }
        // Runs for both kinds of edit, and after the erasure has dropped the notes in its range,
        // so every remaining one at or after p lies behind the erased text and a negative d can't
        // take it below p. Notes at the place of an insertion move whether or not the edit keeps
        // carets before it.
        for (auto& [key, entry] : named) {
            for (int64_t& x : entry.annotations) {
                if (x >= p) x += d;
            }
        }
    }
};

std::vector<model_region> model_of(SelectionSet const& set) {
    std::vector<model_region> out;
    for (SelectionRegion const& r : set) out.push_back({r.a, r.b, r.xpos});
    return out;
}

// xpos only where the model keeps it.
std::vector<model_region> ends_only(std::vector<model_region> set) {
    for (model_region& r : set) r.xpos = -1.0;
    return set;
}

struct shifting : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }
    // The buffer is given a pointer to it. As a member of the fixture it outlives the buffer,
    // which is local to the test body.
    SyntaxLoader loader;
};

// At least one character and only lower-case letters, so an insertion is never empty and brings no
// line feeds.
std::u32string random_text(std::mt19937& rng, int longest) {
    std::u32string s(static_cast<size_t>(std::uniform_int_distribution<int>(1, longest)(rng)), U'x');
    for (char32_t& c : s) c = static_cast<char32_t>(U'a' + rng() % 26);
    return s;
}

TEST_F(shifting, every_part_follows_random_edits_as_the_model_says) {
    // Fixed seeds let a failure be repeated from the seed and step in its trace. The distributions
    // are up to the standard library, so another one may give other edits for the same seed.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // Both bounds are included, so a position may also be the very end of the text.
        auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };

        SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, random_text(rng, 200) + random_text(rng, 200), true, true);
        SP<TextBufferSelection> s = buffer->create_selection();
        int64_t size = buffer->size();

        s->selection.clear();
        for (int i = 0; i < 12; ++i) {
            int64_t const a = pick(0, size);
            // About half are carets; the others reach up to 9 characters either way, which brings
            // in reversed regions.
            s->selection.add(SelectionRegion(a, rng() % 2 ? a : std::clamp<int64_t>(a + pick(-9, 9), 0, size)));
        }
        std::vector<SelectionRegion> fold_list;
        for (int i = 0; i < 8; ++i) {
            int64_t const a = pick(0, size);
            fold_list.push_back(SelectionRegion(a, a + pick(1, 20)));
        }
        s->set_folds(folds_with(*s->folds, fold_list, size));
        // Fields around every selected region, so that the snippet lasts
        // through the edits, and a few more.
        for (SelectionRegion const& r : s->selection) {
            s->field_regions.add(SelectionRegion(std::max<int64_t>(0, r.begin() - pick(0, 3)), r.end()));
        }
        for (int i = 0; i < 4; ++i) {
            int64_t const a = pick(0, size);
            s->field_regions.add(SelectionRegion(a, std::min(size, a + pick(0, 6))));
        }
        std::vector<int64_t> positions;
        for (int i = 0; i < 10; ++i) positions.push_back(pick(0, size));
        s->tracked_points.add(positions);
        for (tracked_point const& p : s->tracked_points.points()) {
            if (rng() % 3 == 0) s->tracked_points.set_sticky(p.id, 1);
        }
        for (uint32_t key : {uint32_t{region_key_bookmark}, uint32_t{region_key_find}, 40u}) {
            region_entry& entry = s->regions[key];
            // The find set is the one that keeps carets before an insertion, and the one without
            // annotations, so the sets cover both rules.
            entry.flags = key == region_key_find ? region_keep_before_insert | region_persistent : region_persistent;
            entry.scope_id = key;
            for (int i = 0; i < 8; ++i) {
                int64_t const a = pick(0, size);
                // The varied xpos values make it visible if an edit resets or swaps them.
                entry.regions.add(SelectionRegion(a, rng() % 2 ? a : std::min(size, a + pick(1, 8)),
                                                  static_cast<double>(pick(0, 300))));
            }
            if (key != region_key_find) {
                SP<region_annotations> notes(new region_annotations);
                std::vector<int64_t> at;
                for (int i = 0; i < 6; ++i) at.push_back(pick(0, size));
                // The notes go in by ascending position; equal positions may occur.
                std::sort(at.begin(), at.end());
                for (int64_t x : at) notes->entries.push_back({x, "<b>note</b>", x * 7});
                entry.annotations = notes;
                entry.flags |= region_has_annotations;
            }
        }
        // An empty string means that every invariant holds. The start has to be valid, or a later
        // failure couldn't be blamed on an edit.
        ASSERT_EQ(check_text_buffer_selection(*s), "");

        model m;
        // Copied after all the adding is done, so the model doesn't need to know how the sets
        // combine regions as they are added; it predicts only the edits.
        m.selection = model_of(s->selection);
        m.fields = model_of(s->field_regions);
        m.folds = model_of(s->folds->folded);
        for (tracked_point const& p : s->tracked_points.points()) m.points.push_back({p.position, p.sticky == 1});
        for (auto const& [key, entry] : s->regions) {
            model_named& named = m.named[key];
            named.regions = model_of(entry.regions);
            named.keep_before = entry.keeps_before();
            if (entry.annotations) {
                for (region_annotation const& a : entry.annotations->entries) named.annotations.push_back(a.position);
            }
        }

        for (int step = 0; step < 80; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // Holding the pointer keeps this fold set alive after the step has installed another,
            // so it can be compared with the copy of its regions.
            SP<FoldData> const installed = s->folds;
            std::vector<SelectionRegion> const installed_folds = installed->folded.regions();
            std::map<uint32_t, std::vector<region_annotation>> shared_notes;
            for (auto const& [key, entry] : s->regions) {
                if (entry.annotations) shared_notes[key] = entry.annotations->entries;
            }
            // Holds null for a set without annotations. The check at the end goes through
            // shared_notes, which lacks those keys, so the null is never followed.
            std::map<uint32_t, SP<region_annotations>> notes_before;
            for (auto const& [key, entry] : s->regions) notes_before[key] = entry.annotations;

            size = buffer->size();
            // On an empty text, kind 1 falls through to the batch, which copes because its first
            // place equals the upper bound and it can only insert there.
            int const kind = static_cast<int>(rng() % 3);
            if (kind == 0) {
                int64_t const p = pick(0, size);
                bool const keep_before = rng() % 2 == 0;
                // The buffer's flag has the opposite sense of the model's: it is true when carets
                // at p go behind the new text.
                int64_t const d = buffer->insert(p, random_text(rng, 5), true, !keep_before);
                m.shift(p, d, keep_before);
            } else if (kind == 1 && size > 0) {
                int64_t const p = pick(0, size - 1);
                SelectionRegion erased(p, std::min(size, p + pick(1, 12)));
                buffer->erase(erased);
                m.shift(erased.begin(), erased.begin() - erased.end(), false);
            } else {
                // Edits from the highest place down, each erasure ending at
                // or before the place above it, as multi-caret commands make.
                buffer->begin_batched_shift();
                int64_t above = size;
                for (int e = 0; e < 6 && above >= 0; ++e) {
                    int64_t const p = pick(std::max<int64_t>(0, above - 30), above);
                    // At the upper bound itself nothing is left to erase, so an insertion is made.
                    if (rng() % 2 == 0 || p == above) {
                        bool const keep_before = rng() % 2 == 0;
                        int64_t const d = buffer->insert(p, random_text(rng, 4), true, !keep_before);
                        m.shift(p, d, keep_before);
                    } else {
                        SelectionRegion erased(p, std::min(above, p + pick(1, 10)));
                        buffer->erase(erased);
                        m.shift(erased.begin(), erased.begin() - erased.end(), false);
                        // A replacement: the new text goes where the old was.
                        if (rng() % 2 == 0) {
                            // The new text has its own flag. Whatever stood inside the old text is
                            // now at p, so this decides on which side of the new text those carets
                            // end up.
                            bool const keep_before = rng() % 2 == 0;
                            int64_t const d = buffer->insert(p, random_text(rng, 4), true, !keep_before);
                            m.shift(p, d, keep_before);
                        }
                    }
                    // The next edit lies wholly below this one. After erasing 30..36 the bound is
                    // 29, so a further erasure ends at 29 at the latest and its positions are
                    // still those of the unedited text. An edit at 0 makes the bound negative and
                    // ends the loop.
                    above = p - 1;
                }
                // The model was shifted edit by edit, and the two are compared only once the batch
                // is closed.
                buffer->end_batched_shift();
            }

            ASSERT_EQ(check_text_buffer_selection(*s), "");
            EXPECT_TRUE(s->occurrences_dirty);
            ASSERT_EQ(ends_only(model_of(s->selection)), ends_only(m.selection));
            ASSERT_EQ(ends_only(model_of(s->field_regions)), ends_only(m.fields));
            ASSERT_EQ(ends_only(model_of(s->folds->folded)), ends_only(m.folds));
            // A hard stop, as the loop below uses the model's indices on the real points.
            ASSERT_EQ(s->tracked_points.points().size(), m.points.size());
            for (size_t i = 0; i < m.points.size(); ++i) {
                ASSERT_EQ(s->tracked_points.points()[i].position, m.points[i].position) << "point " << i;
            }
            for (auto const& [key, named] : m.named) {
                // The entry has to be there still even if the edits emptied it, since at throws
                // for a missing key.
                region_entry const& entry = s->regions.at(key);
                ASSERT_EQ(model_of(entry.regions), named.regions) << "key " << key;
                std::vector<int64_t> notes;
                // Having no annotations object counts the same as an empty list, which is what the
                // model holds in both cases.
                if (entry.annotations) {
                    for (region_annotation const& a : entry.annotations->entries) notes.push_back(a.position);
                }
                ASSERT_EQ(notes, named.annotations) << "key " << key;
            }
            // What was shared before the step is as it was.
            EXPECT_EQ(installed->folded.regions(), installed_folds);
            for (auto const& [key, notes] : shared_notes) EXPECT_EQ(notes_before[key]->entries, notes) << "key " << key;
        }
    }
}

}  // namespace
