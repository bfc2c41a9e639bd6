#pragma once
// One file or folder entry of the side bar: an optional icon, the name and
// an optional git badge. The row takes the badge's status bits as its own,
// so theme rules can colour the name; while drawn it keeps the badge
// against the side bar's visible right edge and fades the name before it.

#include "render/geometry.h"
#include "ui/control/control.h"

extern theme_class side_bar_vcs_row_class;

class label_control;

class side_bar_vcs_row : public control {
public:
    // The label is never null; the icon and the badge may be.
    side_bar_vcs_row(SP<control> icon, SP<label_control> label, SP<control> badge);

    ::theme_class* theme_class() const override { return &side_bar_vcs_row_class; }
    void draw(px_render_context* context, rect dirty) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void child_size_changed(control* child) override;
    void on_children_changed() override;
    void layout() override;
    bool clips_content() override { return false; }

    control* icon() const { return icon_.get(); }
    label_control* label() const { return label_.get(); }
    control* badge() const { return badge_.get(); }

    // Theme properties, logical; stored scaled.
    double spacing() const { return spacing_; }
    void set_spacing(double logical);
    rect content_margin() const { return margin_; }
    void set_content_margin(rect logical);

private:
    void fill_size_cache();
    void drop_size_cache();
    // The cache dropped, a layout asked for and the parent told.
    void size_changed();
    void place_badge();

    SP<control> icon_;
    SP<label_control> label_;
    SP<control> badge_;
    double spacing_;
    rect margin_{0, 0, 0, 0};
    bool cache_valid = false;
    vec2 preferred{0, 0};
    vec2 icon_size{0, 0}, label_size{0, 0}, badge_size{0, 0};
};
