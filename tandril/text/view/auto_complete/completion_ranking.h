#pragma once
// auto_complete_source: the rows of the completion list. Every completion
// entry is scored against the typed text; weak and non-matching entries are
// hidden, the rest ordered by score (or kept in entry order when the order
// is strict), and at most eight rows are project-index or buffer words.
// Typing forward re-scores only the entries that still matched, while the
// text is too short for a match to be dropped as weak. Scoring runs
// on the task pool while the caller (the main thread) waits.

#include <cstdint>
#include <string>
#include <vector>

#include "core/filter_entry.h"
#include "core/function.h"
#include "core/memory_arena.h"
#include "core/ranked_entries.h"
#include "core/selection_history_store.h"
#include "tandril/text/view/auto_complete/completion_lookups.h"
#include "tandril/text/view/auto_complete/completion_ranking_filter.h"
#include "tandril/text/view/auto_complete/completion_row_info.h"
#include "ui/rows/table_data_source.h"

class task_pool;

class auto_complete_source : public table_data_source {
public:
    using ranked_entry = ::ranked_entry;

    // What set_filter did.
    enum : int { filter_unchanged = 0, filter_refined = 1, filter_recalculated = 2 };

    static constexpr int max_word_rows = 8;
    static constexpr int history_rows = 32;
    static constexpr int widest_rows_count = 32;
    // Lists this long get no transposed variants.
    static constexpr unsigned long transposition_limit = 5000;
    // The handler's matcher flags: start bonus, fold case, no exact shortcut.
    static constexpr unsigned int default_matcher_flags = 0x23;

    // Shows every entry in entry order. `entries` and `infos` run parallel.
    auto_complete_source(std::vector<filter_entry> entries, std::vector<completion_row_info> infos,
                         memory_arena&& arena, std::string const& base_class, completion_font_callback font,
                         completion_definition_lookup definitions, completion_kind_lookup kinds);

    // Scoring runs on this pool (the process-wide one when null, or on the
    // calling thread alone when there is none).
    void set_task_pool(task_pool* pool) { pool_ = pool; }
    void set_strict(bool strict) { strict_ = strict; }
    void set_matcher_flags(unsigned int flags) { matcher_flags_ = flags; }
    bool strict() const { return strict_; }
    unsigned int matcher_flags() const { return matcher_flags_; }

    // filter_unchanged, filter_refined or filter_recalculated.
    int set_filter(std::string const& typed, unsigned long minimum_tail_length);
    std::string const& filter_text() const { return filter_text_; }
    std::vector<filter_variant> const& filter() const { return filter_; }

    // The row to preselect from the history of {typed word, chosen
    // completion} pairs.
    int row_from_history(selection_history_store const& history) const;
    int row_of_entry(int entry_index) const;
    int selected_row() const { return selected_row_; }
    // The entry shown in a row (row below row_count()).
    int entry_of_row(int row) const { return rows_[row].entry_index; }
    int score_of_row(int row) const { return rows_[row].score; }
    filter_entry const& entry(int entry_index) const { return entries_[entry_index]; }
    completion_row_info const& row_info(int entry_index) const { return infos_[entry_index]; }
    int entry_count() const { return static_cast<int>(entries_.size()); }

    // The rows of the 32 longest triggers and annotations, longest first,
    // and whether any row has details to show.
    void widest_rows(bool* details_wanted, std::vector<int>* widest_triggers, std::vector<int>* widest_annotations);

    // The theme classes of the row controls.
    std::string const& label_class() const { return label_class_; }
    std::string const& annotation_class() const { return annotation_class_; }
    std::string const& path_label_class() const { return path_label_class_; }
    std::string const& entry_class() const { return entry_class_; }
    fx_font* font() { return font_ ? font_() : nullptr; }
    completion_definition_lookup& definition_lookup() { return definitions_; }
    completion_kind_lookup& kind_lookup() { return kinds_; }

    // The popup makes the row controls; without a maker there are none.
    using row_control_maker = function<SP<control>(auto_complete_source const& source, int row)>;
    void set_row_control_maker(row_control_maker maker) { row_maker_ = std::move(maker); }

    // table_data_source
    void set_subscriber(subscriber* s) override { subscriber_ = s; }
    SP<control> create_row_control(int row) override;
    int row_count() override { return row_count_; }
    // The list's own selection reveals the row with flag 1.
    void select_row(int row, int) override { select_row_internal(row, 1); }
    bool has_selection() override { return true; }
    bool is_selected(int row) override { return row == selected_row_; }
    bool move_selection(int delta, bool extend, bool reveal) override;
    // Selects a row below row_count() and reveals it, handing `flag` to the
    // list (the handler passes 0); other rows are ignored.
    void select_row_internal(int row, int flag);

private:
    friend std::string check_auto_complete_source(auto_complete_source const& source);

    void recalculate_filter();
    void refine_filter();
    // Scores ranked_[0..count) in place, in parallel.
    void score_ranked(int count);
    void sort_ranked();
    void rebuild_rows();
    void notify_selection(int old_row);

    subscriber* subscriber_ = nullptr;
    memory_arena arena_;
    std::vector<filter_entry> entries_;
    std::vector<ranked_entry> ranked_;
    std::vector<ranked_entry> rows_;
    std::vector<ranked_entry> scratch_;
    int ranked_count_ = 0;
    int row_count_ = 0;
    int selected_row_ = 0;
    std::string filter_text_;
    std::vector<filter_variant> filter_;
    std::string label_class_;
    std::string annotation_class_;
    std::string path_label_class_;
    std::string entry_class_;
    bool strict_ = false;
    unsigned int matcher_flags_ = default_matcher_flags;
    std::vector<completion_row_info> infos_;
    completion_font_callback font_;
    completion_definition_lookup definitions_;
    completion_kind_lookup kinds_;
    row_control_maker row_maker_;
    task_pool* pool_ = nullptr;
};
