/*
 * Builds and lays out one row of a tree, looking up the row's node once, at construction, for its
 * depth and expanded state. The disclosure button exists for the row's whole life but is a child
 * only while it should show, so its size, theme and window are also kept current while it is
 * detached. Measuring and layout share the same indentation arithmetic, and a size change in the
 * button or the content marks the row for layout and then travels to the parent.
 */
#include "ui/rows/tree_row.h"

#include "render/ui_scale.h"
#include "ui/rows/tree_control.h"

theme_class tree_row_class;

namespace {

void declare_tree_row() {
    ensure_theme_class(&table_row_class);
    tree_row_class.finalise();
}

theme_class_registration tree_row_registration(&tree_row_class, "tree_row", &table_row_class, &declare_tree_row);

vec2 margin_size(themed_control const* c) {
    rect const m = c->content_margin();
    return {m.x0 + m.x1, m.y0 + m.y1};
}

}  // namespace

tree_row::tree_row(tree_control* owner, control* content, int row)
    : table_row(owner, content), owner(owner), button(new disclosure_button_control(owner)) {
    tree_node_data_source* node = nullptr;
    if (tree_node_data_source* root = owner->root()) {
        row_location const at = root->node_at_row(row);
        depth_ = at.depth;
        // An index of 0 or more picks a child of at.node; a negative one means at.node itself.
        // Without a root the node stays null and the depth 0, and the row counts as collapsed and
        // not expandable.
        if (at.node) node = at.index >= 0 ? at.node->child(at.index) : at.node;
    }
    vec2 const m = margin_size(button.get());
    button->set_frame({0, 0, m.x, m.y});
    button->set_z_order(1);
    if (node && node->is_expandable()) add_child(button.get());
    set_expanded_attribute(node && node->expanded);
}

tree_row::~tree_row() { button = nullptr; }

void tree_row::set_expanded_attribute(bool expanded) {
    if (expanded) {
        add_attributes(attr_expanded, true);
        button->add_attributes(attr_expanded, true);
    } else {
        remove_attributes(attr_expanded, true);
        button->remove_attributes(attr_expanded, true);
    }
}

void tree_row::show_disclosure(bool show) {
    if (show && !button->parent()) {
        // A hidden button told no one of a new margin.
        vec2 const m = margin_size(button.get());
        rect const b = button->frame();
        button->set_frame({b.x0, b.y0, b.x0 + m.x, b.y0 + m.y});
        add_child(button.get());
        set_needs_layout();
    } else if (!show && button->parent() == this) {
        remove_child(button.get());
    }
}

int tree_row::level() const {
    // With top-level indentation off, depths from 1 up move one level left: depth 3 gives 2, while
    // depths 0 and 1 both give 0.
    return depth_ >= 1 && !owner->indent_top_level() ? depth_ - 1 : depth_;
}

double tree_row::indentation() const { return owner->indent_offset_pixels() + level() * owner->indent(); }

double tree_row::content_alignment_x() const { return content() ? content()->alignment_rect().offset : 0; }

alignment_answer tree_row::alignment_rect() {
    if (!content()) return table_row::alignment_rect();
    alignment_answer a = content()->alignment_rect();
    rect const f = content()->frame();
    a.offset += f.x0;
    a.height += f.y0;
    return a;
}

size_constraints_answer tree_row::size_constraints(double available_width, double available_height) {
    if (!content()) return table_row::size_constraints(available_width, available_height);
    double const ax = content_alignment_x();
    // Subtracting the alignment offset puts the content's alignment edge, not its frame, at the
    // indentation. With indentation 40, offset 3 and paddings of 5, a width of 300 offers the
    // content 253, and a preferred width of 100 becomes 147.
    double const shift = indentation() - ax;
    rect const p = owner->row_padding();
    // The content is offered the row less the indentation and both paddings.
    size_constraints_answer a = content()->size_constraints(available_width - shift - (p.x0 + p.x1),
                                                            available_height - (p.y0 + p.y1));
    a.preferred.x += shift + p.x0 + p.x1;
    a.preferred.y += p.y0 + p.y1;
    return a;
}

void tree_row::child_size_changed(control* child) {
    if (child == button.get()) {
        vec2 const m = margin_size(button.get());
        button->set_frame({0, 0, m.x, m.y});
    } else if (child && child == content()) {
        vec2 const s = child->size_constraints(0, 0).preferred;
        // An all-zero size leaves the frame alone and ends here, so neither this row nor its
        // parent hears of it.
        if (s.x == 0 && s.y == 0) return;
        rect const f = child->frame();
        child->set_frame({f.x0, f.y0, f.x0 + s.x, f.y0 + s.y});
    }
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

void tree_row::on_window_changed() {
    table_row::on_window_changed();
    // A button that is not a child stays styled, ready to be shown.
    button->set_theme(current_theme());
    button->set_window(window());
}

void tree_row::layout() {
    themed_control::layout();
    rect const p = owner->row_padding();
    double const W = bounds().x1;
    double const H = bounds().y1;
    double const s = ui_scale();
    double const ax = content_alignment_x();
    rect const b = button->frame();
    double const bw = b.x1 - b.x0;
    double const bh = b.y1 - b.y0;
    double content_x = p.x0 + indentation() - ax;
    // With padding 4, indentation 40, no alignment offset, a button 16 wide and a gap of 1, the
    // content starts at 44 and the button at 27.
    double button_x = content_x - to_device_pixels(1) - bw;
    if (depth_ == 0 && !owner->indent_top_level()) {
        content_x = p.x0 + level() * owner->indent() - ax;
        // The button ends exactly at the row's left edge, wholly outside its bounds.
        button_x = -bw;
    }
    double const button_y = pixel_round(s, (H - bh) * 0.5);
    button->set_frame({button_x, button_y, button_x + bw, button_y + bh});
    if (!content()) return;
    rect const f = content()->frame();
    double ch = f.y1 - f.y0;
    // A content never sized takes its preferred height.
    if (ch == 0) ch = content()->size_constraints(0, 0).preferred.y;
    double const content_y = pixel_round(s, (H - ch) * 0.5);
    content()->set_frame({content_x, content_y, W - p.x1, content_y + ch});
}

void tree_row::hit_test(std::vector<SP<control>>* out, double x, double y) {
    rect const b = button->frame();
    // The button is tried first because it can lie outside the row. A detached button keeps its
    // frame, hence the parent check; the right and bottom edges do not count as hits.
    if (!visible() || button->parent() != this || x < b.x0 || x >= b.x1 || y < b.y0 || y >= b.y1) {
        table_row::hit_test(out, x, y);
        return;
    }
    out->emplace_back(this);
    button->hit_test(out, x - b.x0, y - b.y0);
}
