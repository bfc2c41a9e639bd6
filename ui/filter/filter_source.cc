/*
 * Connects the ranking to a table view: it translates between rows and entries, builds row
 * controls and reports changes to the subscriber. Typed text goes through set_filter to the
 * ranking, whose match count becomes the new row count. The selection is stored as a row, so it
 * has to be carried over by entry whenever the ranking changes. Everything also works without a
 * subscriber, in which case only the state is updated.
 */
#include "ui/filter/filter_source.h"

#include <algorithm>

#include "core/fuzzy_weights.h"
#include "core/path_functions.h"
#include "core/utf_conversions.h"
#include "ui/filter/filter_label_control.h"
#include "ui/filter/filter_source_entry_container.h"

// Shifting by 4 turns positions 4 and 6 into 0 and 2, and drops those below 4.
match_positions shift_positions_down(match_positions const& positions, unsigned by) {
    match_positions out;
    for (unsigned i = 0; i + by < match_positions::capacity; ++i) {
        if (positions.test(i + by)) out.set(i);
    }
    return out;
}

// row_count_ can be read from ranking because ranking is declared earlier and so is constructed
// first. The arena is declared before ranking too, so it is destroyed after it and the entries'
// texts outlive the entries.
filter_source::filter_source(filter_entry_list entries, std::unique_ptr<memory_arena> arena, substring class_prefix,
                             int options, task_pool* pool)
    : label_class(class_prefix.str() + "_label"), path_label_class(class_prefix.str() + "_path_label"),
      entry_class(class_prefix.str() + "_entry"), options(options), arena(std::move(arena)),
      ranking(std::move(entries)), pool(pool), row_count_(ranking.match_count()) {}

substring filter_source::entry_display_text(int index) const {
    filter_entry const& entry = ranking.entry(index);
    return substring(entry.text, entry.text + entry.text_length);
}

match_positions filter_source::highlight_positions(filter_entry const& entry, unsigned int flags) const {
    return filter_highlight_positions(ranking.query(), entry, flags);
}

void filter_source::set_filter(substring text) {
    if (text == substring(ranking.filter_text())) return;
    // Row numbers lose their meaning once the ranking changes, so the entry is remembered instead.
    // If it no longer matches, the selection is dropped and does not come back with a later text.
    int const kept_entry = selected_row_ >= 0 ? ranking.entry_of_row(selected_row_) : -1;
    if (subscriber_) {
        subscriber_->begin_changes();
        // Removal is reported with the old row count, before the ranking replaces it; the
        // insertion below uses the new one.
        subscriber_->rows_removed(0, row_count_, false, value());
    }
    ranking.set_filter(text, pool);
    row_count_ = ranking.match_count();
    selected_row_ = kept_entry >= 0 ? ranking.row_of_entry(kept_entry) : -1;
    if (subscriber_) {
        subscriber_->rows_inserted(0, row_count_, false, value());
        if (selected_row_ >= 0) subscriber_->row_selected(selected_row_);
        subscriber_->end_changes();
    }
}

SP<control> filter_source::create_row_control(int row) {
    int const index = ranking.entry_of_row(row);
    filter_entry const& entry = ranking.entry(index);
    substring const text = entry_display_text(index);
    match_positions const positions = highlight_positions(entry, 0);

    SP<filter_source_entry_container> container(new filter_source_entry_container(single_label_rows()));
    container->set_theme_class(substring(entry_class));
    if (single_label_rows()) {
        SP<filter_label_control> label(new filter_label_control(false, false));
        label->set_theme_class(substring(label_class));
        label->matched = positions;
        label->set_text(text);
        label->set_row(container.get());
        container->add_child(label.get());
        return container;
    }
    unsigned long const name_start = last_path_component(text.begin, text.length());
    substring name(text.begin + name_start, text.end);
    if (options & name_without_extension) name = base_name(name);
    // name_start counts bytes but match positions count characters. In "src/é/main.cc" the name
    // starts at byte 7 and character 6, so position 6 has to become 0 in the name label.
    unsigned const shift = static_cast<unsigned>(num_codepoints(substring(text.begin, text.begin + name_start)));

    SP<filter_label_control> name_label(new filter_label_control(true, false));
    name_label->set_theme_class(substring(label_class));
    name_label->matched = shift_positions_down(positions, shift);
    name_label->set_text(name);
    SP<filter_label_control> path_label(new filter_label_control(false, false));
    path_label->set_theme_class(substring(path_label_class));
    path_label->matched = positions;
    path_label->set_text(text);
    // The order matters: the container takes its first child as the upper line and the next as the
    // lower one.
    for (filter_label_control* label : {name_label.get(), path_label.get()}) {
        container->add_child(label);
        label->set_row(container.get());
    }
    return container;
}

// A row of -1 clears the selection, and other rows out of range are ignored. Choosing the selected
// row again still notifies and reveals it, unlike in move_selection.
void filter_source::select_row_internal(int row, int flag) {
    if (row < -1 || row >= row_count_) return;
    int const old = selected_row_;
    selected_row_ = row;
    if (!subscriber_) return;
    subscriber_->begin_changes();
    subscriber_->row_unselected(old);
    if (row == -1) {
        subscriber_->end_changes();
        return;
    }
    subscriber_->row_selected(row);
    subscriber_->end_changes();
    subscriber_->reveal_row(row, 1, flag);
}

bool filter_source::move_selection(int delta, bool, bool reveal) {
    // Also guards the clamp, whose upper bound would otherwise be -1, below its lower bound.
    if (row_count_ == 0) return false;
    // With no selection, a step either way lands on row 0: -1 + 1 is 0, and -1 - 1 is raised to 0.
    int const moved = std::clamp(selected_row_ + delta, 0, row_count_ - 1);
    if (moved == selected_row_) return false;
    int const old = selected_row_;
    selected_row_ = moved;
    if (subscriber_) {
        subscriber_->begin_changes();
        subscriber_->row_unselected(old);
        subscriber_->row_selected(moved);
        subscriber_->end_changes();
        if (reveal) subscriber_->reveal_row(moved, 1, 1);
    }
    return true;
}
