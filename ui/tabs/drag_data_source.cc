/*
 * Renumbers rows between a strip and its own model: the strip's requests go down through
 * inner_row(), and the model's reports go up with the hidden row taken out and then the
 * placeholder put in. hidden_row_ counts in inner rows and placeholder_row_ in outer rows.
 * Insertions and removals update both before the subscriber hears of them, and keep them right
 * even without a subscriber.
 */
#include "ui/tabs/drag_data_source.h"

drag_data_source::drag_data_source(SP<tabset_data_source> inner, int hidden_row)
    : inner_(std::move(inner)), hidden_row_(hidden_row) {}

// With hidden row 2 and placeholder 0, inner row 3 first drops to 2 and then moves up to 3.
int drag_data_source::outer_row(int inner) const {
    if (inner == hidden_row_) return -1;
    int o = inner - (hidden_row_ >= 0 && hidden_row_ < inner ? 1 : 0);
    if (placeholder_row_ >= 0 && o >= placeholder_row_) ++o;
    return o;
}

// Undoes outer_row() in the opposite order, the placeholder first: with the same numbers outer row
// 3 becomes 2, then 3 again.
int drag_data_source::inner_row(int outer) const {
    if (outer == placeholder_row_) return -1;
    int i = outer - (placeholder_row_ >= 0 && placeholder_row_ < outer ? 1 : 0);
    if (hidden_row_ >= 0 && i >= hidden_row_) ++i;
    return i;
}

int drag_data_source::row_count() {
    return inner_->row_count() - (hidden_row_ >= 0 ? 1 : 0) + (placeholder_row_ >= 0 ? 1 : 0);
}

SP<control> drag_data_source::create_row_control(int row) {
    if (row == placeholder_row_) return placeholder_control_;
    return inner_->create_row_control(inner_row(row));
}

void drag_data_source::begin_changes() {
    if (subscriber_) subscriber_->begin_changes();
}

void drag_data_source::end_changes() {
    if (subscriber_) subscriber_->end_changes();
}

void drag_data_source::reload() {
    if (subscriber_) subscriber_->reload();
}

void drag_data_source::reveal_row(int row, int a, int b) {
    if (row == hidden_row_ || !subscriber_) return;
    subscriber_->reveal_row(outer_row(row), a, b);
}

void drag_data_source::rows_inserted(int first, int count, bool animate, value const& info) {
    if (hidden_row_ >= 0 && hidden_row_ < first) {
        // With hidden row 1 and placeholder 0, rows inserted at inner row 3 start at 2 and then at
        // 3 for the strip.
        --first;
    } else if (hidden_row_ >= first) {
        hidden_row_ += count;
    }
    if (placeholder_row_ >= 0 && placeholder_row_ < first) {
        ++first;
    } else if (placeholder_row_ >= first) {
        placeholder_row_ += count;
    }
    if (subscriber_) subscriber_->rows_inserted(first, count, animate, info);
}

void drag_data_source::rows_removed(int first, int count, bool animate, value const& info) {
    int end = first + count;
    if (hidden_row_ >= end) {
        hidden_row_ -= count;
    } else if (hidden_row_ >= 0 && hidden_row_ < first) {
        --first;
        --end;
    } else if (hidden_row_ >= 0) {
        // The hidden row has no entry in the strip.
        hidden_row_ = -1;
        --end;
    }
    if (placeholder_row_ >= end) {
        placeholder_row_ -= end - first;
    } else if (placeholder_row_ >= 0 && placeholder_row_ < first) {
        ++first;
        ++end;
    } else if (placeholder_row_ >= 0) {
        // The placeholder stays: the rows on either side of it go, and it
        // ends up where the first of them stood.
        int const p = placeholder_row_;
        placeholder_row_ = first;
        if (!subscriber_) return;
        subscriber_->begin_changes();
        // The rows after the placeholder go first, so the numbers of those before it still hold.
        // With first 2, end 5 and the placeholder at 3, the strip loses rows 4 and 5, then row 2.
        if (end > p) subscriber_->rows_removed(p + 1, end - p, animate, info);
        if (p > first) subscriber_->rows_removed(first, p - first, animate, info);
        subscriber_->end_changes();
        return;
    }
    if (subscriber_ && end > first) subscriber_->rows_removed(first, end - first, animate, info);
}

// Needs a subscriber, and placeholder_row_ already at its new value, since outer_row() counts with
// it.
void drag_data_source::report_selected_inner_rows(bool selected) {
    int const n = inner_->row_count();
    for (int i = 0; i < n; ++i) {
        if (i == hidden_row_ || !inner_->is_selected(i)) continue;
        int const o = outer_row(i);
        if (selected) {
            subscriber_->row_selected(o);
        } else {
            subscriber_->row_unselected(o);
        }
    }
}

void drag_data_source::set_placeholder(int p) {
    int const old = placeholder_row_;
    if (p == old) return;
    if (subscriber_) subscriber_->begin_changes();
    // The old placeholder leaves before the new one enters, so p counts rows without the old one.
    if (old >= 0) {
        placeholder_row_ = -1;
        if (subscriber_) subscriber_->rows_removed(old, 1, true, value());
    }
    if (p >= 0) {
        placeholder_row_ = p;
        if (subscriber_) {
            subscriber_->rows_inserted(p, 1, true, value());
            subscriber_->row_selected(p);
        }
    }
    if (subscriber_) {
        // Showing the placeholder takes the selection from the inner rows and removing it gives it
        // back; a move reports neither.
        if (old < 0 && p >= 0) report_selected_inner_rows(false);
        if (old >= 0 && p < 0) report_selected_inner_rows(true);
    }
    if (subscriber_) subscriber_->end_changes();
}
