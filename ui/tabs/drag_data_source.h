#pragma once
// The model a tab strip shows during a tab drag: the rows of its own model
// with the dragged tab's row hidden and a placeholder row inserted where
// the tab would land. It stands between the own model and the strip,
// translating the own model's change reports into the strip's rows.

#include "ui/tabs/tabset_data_source.h"

class drag_data_source : public tabset_data_source, public table_data_source::subscriber {
public:
    // hidden_row -1: the dragged tab comes from elsewhere.
    drag_data_source(SP<tabset_data_source> inner, int hidden_row);

    // Inner to outer row; -1 for the hidden row.
    int outer_row(int inner) const;
    // Outer to inner row; -1 for the placeholder.
    int inner_row(int outer) const;

    // Moves, shows (p >= 0) or removes (p < 0) the placeholder in one batch.
    void set_placeholder(int p);
    void set_placeholder_control(SP<control> c) { placeholder_control_ = std::move(c); }

    int hidden_row() const { return hidden_row_; }
    int placeholder_row() const { return placeholder_row_; }
    tabset_data_source* inner() const { return inner_.get(); }

    // --- the model the strip sees
    void set_subscriber(table_data_source::subscriber* s) override { subscriber_ = s; }
    SP<control> create_row_control(int row) override;
    int row_count() override;
    bool is_selected(int row) override { return row == hidden_row_; }

    // --- the reports of the inner model
    void begin_changes() override;
    void end_changes() override;
    void rows_inserted(int first, int count, bool animate, value const& info) override;
    void rows_removed(int first, int count, bool animate, value const& info) override;
    void rows_changed(int, int) override {}
    void reload() override;
    void reveal_row(int row, int a, int b) override;
    void row_selected(int) override {}
    void row_unselected(int) override {}

private:
    // Rows of the inner model's selection, as the strip shows them.
    void report_selected_inner_rows(bool selected);

    SP<tabset_data_source> inner_;
    table_data_source::subscriber* subscriber_ = nullptr;
    SP<control> placeholder_control_;
    int hidden_row_;
    int placeholder_row_ = -1;
};
