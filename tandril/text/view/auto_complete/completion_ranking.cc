/*
 * Turns the typed text into the visible rows of the completion list and keeps one row selected. A
 * new text enters through set_filter, which starts again from every entry or rescores just the
 * slots still ranked, then sorts, cuts the non-matches and copies the showable slots to rows_.
 * ranked_ and rows_ keep their full size, so ranked_count_ and row_count_ tell how much of each is
 * current. Slots refer to entries_ and infos_ by index, so those two must keep their order.
 */
#include "tandril/text/view/auto_complete/completion_ranking.h"

#include <algorithm>

#include "core/fuzzy_match.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"

namespace {

// Counts the bytes that are not UTF-8 continuation bytes, so "é", stored as C3 A9, counts as 1.
unsigned long code_point_count(substring text) {
    return static_cast<unsigned long>(std::count_if(text.begin, text.end, [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

}  // namespace

// entries_ is declared before ranked_, rows_ and scratch_, so it already holds the entries when
// their sizes are taken from it. Reordering those members in the class would break this.
auto_complete_source::auto_complete_source(std::vector<filter_entry> entries, std::vector<completion_row_info> infos,
                                           memory_arena&& arena, std::string const& base_class,
                                           completion_font_callback font, completion_definition_lookup definitions,
                                           completion_kind_lookup kinds)
    : entries_(std::move(entries)),
      ranked_(entries_.size()),
      rows_(entries_.size()),
      scratch_(entries_.size()),
      label_class_(base_class + "_label"),
      annotation_class_(base_class + "_label " + base_class + "_hint"),
      path_label_class_(base_class + "_path_label"),
      entry_class_(base_class + "_entry"),
      infos_(std::move(infos)),
      font_(std::move(font)),
      definitions_(std::move(definitions)),
      kinds_(std::move(kinds)) {
    arena_.attach(std::move(arena));
    // An entry index must be valid in infos_ too: missing infos become default ones, surplus ones
    // are dropped.
    infos_.resize(entries_.size());
    // recalculate_filter reads filter_.front(), so a variant with empty text has to exist first.
    filter_.push_back({});
    recalculate_filter();
}

int auto_complete_source::set_filter(std::string const& typed, unsigned long minimum_tail_length) {
    // The same text returns here even after set_strict or set_matcher_flags, so call those before
    // the text that should use them.
    if (typed == filter_text_) return filter_unchanged;
    bool const transpositions = entries_.size() < transposition_limit && !strict_;
    std::vector<filter_variant> variants =
        make_filter_variants(convert_utf8_to_utf32(typed), minimum_tail_length, transpositions);
    // Needs the old text and variants, so it must run before both are replaced. The prefix test
    // goes first because filter_narrows cuts off the added characters at the old length.
    bool const refining = typed.starts_with(filter_text_) && filter_narrows(filter_, variants);
    filter_text_ = typed;
    filter_ = std::move(variants);
    if (refining) {
        refine_filter();
        return filter_refined;
    }
    recalculate_filter();
    return filter_recalculated;
}

void auto_complete_source::recalculate_filter() {
    int const old_count = row_count_;
    if (subscriber_) {
        subscriber_->begin_changes();
        subscriber_->rows_removed(0, old_count, false, value());
    }
    int const n = entry_count();
    for (int i = 0; i < n; ++i) ranked_[i] = {0, i};
    ranked_count_ = n;
    // Without typed text the scores stay 0 and entry order stands, so the only entries hidden are
    // words past the cap.
    if (!filter_.front().text.empty()) {
        score_ranked(n);
        sort_ranked();
    }
    rebuild_rows();
    if (subscriber_) {
        subscriber_->rows_inserted(0, row_count_, false, value());
        subscriber_->end_changes();
    }
}

void auto_complete_source::refine_filter() {
    int const old_count = row_count_;
    // Entries cut earlier lie past ranked_count_ and are not looked at again; this relies on
    // filter_narrows having ruled them out.
    score_ranked(ranked_count_);
    sort_ranked();
    rebuild_rows();
    if (subscriber_) {
        subscriber_->begin_changes();
        subscriber_->rows_removed(0, old_count, false, value());
        subscriber_->rows_inserted(0, row_count_, false, value());
        subscriber_->end_changes();
    }
}

void auto_complete_source::score_ranked(int count) {
    // Each call writes only the score of its own slot, so calls can run in parallel. filter_,
    // entries_ and infos_ must not change until scoring ends.
    auto score = [this](int i) {
        int const entry = ranked_[i].entry_index;
        ranked_[i].score = score_completion(filter_, entries_[entry], infos_[entry], strict_, matcher_flags_);
    };
    score_ranked_entries(pool_ ? pool_ : global_task_pool(), count, score);
}

void auto_complete_source::sort_ranked() {
    int const count = ranked_count_;
    if (!strict_) {
        ranked_count_ = sort_ranked_entries(&ranked_, &scratch_, count);
        return;
    }
    // Strict order sorts by entry index, and the stable partition keeps that order while moving
    // non-matches to the end. With scores -40, no match and -90 for entries 0, 1 and 2, this gives
    // 0, 2; sorting by score gives 2, 0.
    radix_sort_ranked_entries(&ranked_, &scratch_, count,
                              [](ranked_entry const& r) { return static_cast<uint32_t>(r.entry_index); });
    auto const end = std::stable_partition(ranked_.begin(), ranked_.begin() + count,
                                           [](ranked_entry const& r) { return r.score != fuzzy_no_match; });
    ranked_count_ = static_cast<int>(end - ranked_.begin());
}

void auto_complete_source::rebuild_rows() {
    int words = 0;
    row_count_ = 0;
    for (int i = 0; i < ranked_count_; ++i) {
        ranked_entry const& r = ranked_[i];
        // Weak matches are hidden but stay ranked, so a refinement can still bring them back.
        if (r.score >= completion_weak_match) continue;
        // Tested after the weak check, so hidden weak words use up none of the eight places. The
        // first eight in ranked order win.
        if (is_word_origin(infos_[r.entry_index].origin) && words++ >= max_word_rows) continue;
        rows_[row_count_++] = r;
    }
}

SP<control> auto_complete_source::create_row_control(int row) {
    if (row < 0 || row >= row_count_ || !row_maker_) return nullptr;
    return row_maker_(*this, row);
}

void auto_complete_source::notify_selection(int old_row) {
    if (!subscriber_) return;
    subscriber_->begin_changes();
    // The list may have shrunk since the old row was selected, so that row may no longer exist.
    if (old_row >= 0 && old_row < row_count_) subscriber_->rows_changed(old_row, 1);
    subscriber_->rows_changed(selected_row_, 1);
    subscriber_->end_changes();
}

void auto_complete_source::select_row_internal(int row, int flag) {
    if (row < 0 || row >= row_count_) return;
    int const old_row = selected_row_;
    selected_row_ = row;
    notify_selection(old_row);
    if (subscriber_) subscriber_->reveal_row(selected_row_, 1, flag);
}

bool auto_complete_source::move_selection(int delta, bool, bool reveal) {
    if (row_count_ == 0) return false;
    int const old_row = selected_row_;
    // Also pulls back a selection left past the end by a shorter list: row 40 moved by 1 among 5
    // rows becomes 4. The empty list has returned already, since clamp needs an upper bound of at
    // least 0.
    selected_row_ = std::clamp(selected_row_ + delta, 0, row_count_ - 1);
    notify_selection(old_row);
    if (reveal && subscriber_) subscriber_->reveal_row(selected_row_, 1, 1);
    return true;
}

int auto_complete_source::row_of_entry(int entry_index) const {
    for (int row = 0; row < row_count_; ++row)
        if (rows_[row].entry_index == entry_index) return row;
    return -1;
}

int auto_complete_source::row_from_history(selection_history_store const& history) const {
    if (filter_text_.empty()) return 0;
    std::u32string const typed = convert_utf8_to_utf32(filter_text_);
    auto const last_separator = std::find_if(typed.rbegin(), typed.rend(), is_completion_separator);
    // The distance from rend() counts the characters up to and including the last separator: 4 for
    // "foo.ba", leaving "ba". Without a separator it is 0 and the whole text is the word.
    std::string const word = convert_utf32_to_utf8(u32substring(typed.data() + (typed.rend() - last_separator),
                                                                typed.data() + typed.size()));
    if (word.empty()) return 0;
    int const rows = std::min(history_rows, row_count_);
    int best = 0;
    unsigned long best_key_length = static_cast<unsigned long>(-1);
    for (unsigned long k = 0; k < history.size(); ++k) {
        selection_history_entry const& pair = history.at(k);
        // The shortest key starting with the word wins, being closest to what was typed: for "ba",
        // "bar" beats "barrel". On equal lengths the earlier pair stays.
        if (pair.key.size() >= best_key_length || !pair.key.starts_with(word)) continue;
        for (int row = 0; row < rows; ++row) {
            int const entry = rows_[row].entry_index;
            std::string_view const trigger(entries_[entry].text, entries_[entry].text_length);
            completion_row_info const& info = infos_[entry];
            // Snippets can share a trigger, so their history value also carries the annotation
            // after a tab.
            bool const named = info.origin == completion_from_snippet_file
                                   ? pair.value == std::string(trigger) + "\t" + info.annotation.str()
                                   : pair.value == trigger;
            if (!named) continue;
            best = row;
            best_key_length = pair.key.size();
            break;
        }
    }
    return best;
}

void auto_complete_source::widest_rows(bool* details_wanted, std::vector<int>* widest_triggers,
                                       std::vector<int>* widest_annotations) {
    std::vector<std::pair<unsigned long, int>> triggers;
    std::vector<std::pair<unsigned long, int>> annotations;
    *details_wanted = false;
    for (int row = 0; row < row_count_; ++row) {
        int const entry = rows_[row].entry_index;
        substring const trigger(entries_[entry].text, entries_[entry].text + entries_[entry].text_length);
        completion_row_info const& info = infos_[entry];
        triggers.emplace_back(code_point_count(trigger), row);
        annotations.emplace_back(code_point_count(info.annotation), row);
        // The definition lookup is called only until one row is found to have details.
        if (!*details_wanted)
            *details_wanted = !info.details.empty() || (definitions_ && definitions_(trigger, info.origin).count >= 1);
    }
    auto longest = [](std::vector<std::pair<unsigned long, int>>* lengths, std::vector<int>* out) {
        // A stable sort leaves rows of equal length in list order.
        std::stable_sort(lengths->begin(), lengths->end(), [](auto const& a, auto const& b) { return a.first > b.first; });
        out->clear();
        for (unsigned long i = 0; i < lengths->size() && i < widest_rows_count; ++i) out->push_back((*lengths)[i].second);
    };
    longest(&triggers, widest_triggers);
    longest(&annotations, widest_annotations);
    if (row_count_ > 0 && subscriber_) subscriber_->reload();
}
