/*
 * Shows a tree in a table by way of a flattened data source, which gives table rows for tree
 * nodes. Expanding or collapsing looks up the node for a row and changes it through the source,
 * which serves as the subscriber for node changes. Once the outermost change batch has closed, the
 * rows in the slots get their disclosure state anew. The indent settings have the row height
 * measured again.
 */
#include "ui/rows/tree_control.h"

#include "render/ui_scale.h"
#include "ui/rows/spacer_tree_data_source.h"
#include "ui/rows/tree_node_changes.h"
#include "ui/rows/tree_row.h"

theme_class tree_control_class;

namespace {

void declare_tree_control() {
    ensure_theme_class(&table_control_class);
    theme_class* d = &tree_control_class;
    add_property_impl("indent", &tree_control::indent, &tree_control::set_indent, 8, d);
    add_property_impl("indent_top_level", &tree_control::indent_top_level, &tree_control::set_indent_top_level, true,
                      d);
    add_property_impl("spacer_rows", &tree_control::spacer_rows, &tree_control::set_spacer_rows, false, d);
    d->finalise();
}

theme_class_registration tree_control_registration(&tree_control_class, "tree_control", &table_control_class,
                                                   &declare_tree_control);

flattened_tree_data_source* flattened(table_data_source* source) {
    // Valid because the constructor accepts no other kind of source; a table given a different one
    // later would break this cast.
    return static_cast<flattened_tree_data_source*>(source);
}

}  // namespace

tree_control::tree_control(SP<flattened_tree_data_source> model, substring table_classes)
    : table_control(model, table_classes, "", true) {
    // The model learns of its control before subscribe() is called, so it is already set if that
    // leads to calls back.
    model->set_tree_control(this);
    subscribe();
}

tree_control::~tree_control() {
    // The model is shared and may outlive this control, so its pointer back must be cleared.
    if (source()) flattened(source())->set_tree_control(nullptr);
}

tree_node_data_source::subscriber* tree_control::subscriber() const {
    return source() ? flattened(source()) : nullptr;
}

tree_node_data_source* tree_control::root() const {
    return source() ? flattened(source())->root_node() : nullptr;
}

bool tree_control::is_row_expandable(int row) {
    tree_node_data_source* node = root() ? node_for_row(root(), row) : nullptr;
    return node && node->is_expandable();
}

SP<control> tree_control::create_row(int row, control* content) {
    SP<control> made(new tree_row(this, content, row));
    if (is_row_expandable(row)) made->add_attributes(attr_expandable, false);
    if (source()->has_selection()) made->add_attributes(attr_selectable, false);
    return made;
}

void tree_control::end_changes() {
    table_control::end_changes();
    // Inside a nested batch the rows are not final yet; the outermost end does the work once.
    if (change_batch_open()) return;
    int const count = source()->row_count();
    for (int i = 0; i < slot_count(); ++i) {
        control* c = slot_row(i);
        if (!c) continue;
        int const row = first_slot_row() + i;
        // Slots can reach past the last row; these show no disclosure and their node isn't looked
        // up.
        static_cast<tree_row*>(c)->show_disclosure(row < count && is_row_expandable(row));
    }
}

int tree_control::expansion_slide_rows(int anchor) {
    if (anchor < first_slot_row() || anchor > first_slot_row() + slot_count()) return 0;
    tree_node_data_source* node = root() ? node_for_row(root(), anchor) : nullptr;
    if (!node) return 1;
    // Capped at the number of slots: a node of 500 rows in a table with 30 slots gives 30.
    return std::min(::row_count(node), slot_count());
}

void tree_control::toggle_row(int row, bool animate) { toggle(row, false, animate); }

// A whole subtree changes without animation.
void tree_control::toggle_subtree(int row) { toggle(row, true, false); }

void tree_control::toggle(int row, bool subtree, bool animate) {
    if (!root() || row < 0) return;
    row_location const at = root()->node_at_row(row);
    // With top-level indenting off, nodes at depth 0 can't be toggled.
    if (!at.node || (!indent_top_level_ && at.depth == 0)) return;
    // A location names either a child by its index or, with a negative index, the node itself.
    tree_node_data_source* node = at.index >= 0 ? at.node->child(at.index) : at.node;
    if (!node) return;
    // Changing the node calls back into the table, which must last until the row is updated below.
    SP<control> const keep(this);
    // The node's own state sets the direction for the whole subtree, whatever its descendants'
    // states are.
    if (node->expanded) {
        (subtree ? collapse_subtree : collapse_node)(node, subscriber(), animate);
    } else {
        (subtree ? expand_subtree : expand_node)(node, subscriber(), animate);
    }
    // The row may have no control, for instance when it is out of view. The state is read again
    // from the node, since the call above may have left it unchanged.
    if (control* c = row_control(row)) static_cast<tree_row*>(c)->set_expanded_attribute(node->expanded);
}

void tree_control::set_indent(int logical) {
    int const device = static_cast<int>(to_device_pixels(logical));
    // Compared in device pixels, so a logical change that rounds to the same width costs no new
    // measuring.
    if (device == indent_) return;
    indent_ = device;
    measure_row_height();
}

void tree_control::set_indent_top_level(bool on) {
    if (on == indent_top_level_) return;
    indent_top_level_ = on;
    measure_row_height();
}

void tree_control::set_spacer_rows(bool on) {
    spacer_rows_ = on;
    // With any other kind of root, or none, only the flag is kept.
    if (auto* spacers = dynamic_cast<spacer_tree_data_source*>(root())) spacers->set_spacer_rows(on);
}
