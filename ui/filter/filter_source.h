#pragma once
// The rows of a filterable list: fixed prepared entries that the typed text
// narrows and ranks on the task pool, the selected row, and the row
// controls with the matched characters highlighted. Subclasses supply the
// entries and may make their own row controls.

#include <memory>
#include <string>
#include <vector>

#include "core/filter_entry.h"
#include "core/fuzzy_match.h"
#include "core/memory_arena.h"
#include "ui/filter/filter_ranking.h"
#include "ui/rows/table_data_source.h"

class task_pool;

class filter_source : public table_data_source {
public:
    // Two-label rows name the file without its extension.
    static constexpr int name_without_extension = 1;

    // The arena holds the entries' texts. Theme classes are the prefix
    // followed by "_label", "_path_label" and "_entry". Scoring runs on
    // `pool` (on the calling thread without one).
    filter_source(std::vector<filter_entry> entries, std::unique_ptr<memory_arena> arena, substring class_prefix,
                  int options, task_pool* pool)
        : filter_source(filter_entry_list(std::move(entries)), std::move(arena), class_prefix, options, pool) {}
    // The owned entries' texts are in the arena; shared ones are kept by
    // the list.
    filter_source(filter_entry_list entries, std::unique_ptr<memory_arena> arena, substring class_prefix, int options,
                  task_pool* pool);

    void set_subscriber(subscriber* s) override { subscriber_ = s; }
    SP<control> create_row_control(int row) override;
    int row_count() override { return row_count_; }
    void select_row(int row, int) override { select_row_internal(row, 1); }
    bool has_selection() override { return true; }
    bool is_selected(int row) override { return row == selected_row_; }
    bool move_selection(int delta, bool extend, bool reveal) override;
    virtual bool single_label_rows() const { return single_label; }

    // Ranks the rows for the text and tells the subscriber; the selected
    // entry stays selected while it is shown.
    void set_filter(substring text);
    std::string const& filter_text() const { return ranking.filter_text(); }
    // Selects a row (-1: none) and has the subscriber reveal it with `flag`.
    void select_row_internal(int row, int flag);
    int selected_row() const { return selected_row_; }

    int entry_count() const { return ranking.entry_count(); }
    filter_entry const& entry_at(int index) const { return ranking.entry(index); }
    filter_entry_list const& entries() const { return ranking.entries(); }
    substring entry_display_text(int index) const;
    int entry_of_row(int row) const { return ranking.entry_of_row(row); }
    int row_of_entry(int index) const { return ranking.row_of_entry(index); }
    filter_ranking const& current_ranking() const { return ranking; }
    match_positions highlight_positions(filter_entry const& entry, unsigned int flags) const;

    void set_single_label(bool on) { single_label = on; }
    void set_fold_case(bool on) { ranking.set_fold_case(on); }

protected:
    std::string label_class;
    std::string path_label_class;
    std::string entry_class;
    int options;
    bool single_label = false;

private:
    std::unique_ptr<memory_arena> arena;
    filter_ranking ranking;
    task_pool* pool;
    subscriber* subscriber_ = nullptr;
    int row_count_ = 0;
    int selected_row_ = -1;
};

// The positions moved down by `by`: bit i is bit i + by of `positions`.
match_positions shift_positions_down(match_positions const& positions, unsigned by);
