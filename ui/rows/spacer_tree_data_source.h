#pragma once
// A tree container that can keep an empty spacer row between every two of
// its children (never before the first or after the last), and the spacer
// rows themselves.

#include "ui/rows/tree_data_source.h"

// A leaf with a row whose control is empty.
class spacer_node final : public tree_node_data_source {
public:
    spacer_node();
    SP<control> create_control(row_request const&) override;
    bool is_expandable() const override { return false; }
};

class spacer_tree_data_source : public tree_data_source {
public:
    explicit spacer_tree_data_source(bool spacer_rows);
    ~spacer_tree_data_source() override;

    // Adds or removes the spacers in one batch when there is a subscriber
    // and at least two children; the flag is stored in any case.
    void set_spacer_rows(bool on);
    bool spacer_rows() const { return spacers; }

    // While spacers are on, they stay between the children.
    void insert_child(tree_node_data_source* node, int index) override;
    void remove_child(int index, bool notify) override;

private:
    bool spacers;
};
