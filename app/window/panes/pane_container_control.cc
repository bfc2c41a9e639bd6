#include "app/window/panes/pane_container_control.h"

#include <algorithm>
#include <cmath>

#include "app/window/tabs/sheet_tab_header_control.h"
#include "tandril/text/control/tandril_text_control.h"

theme_class pane_container_control_class;

namespace {

void declare_pane_container_control() {
    ensure_theme_class(&control_class);
    pane_container_control_class.finalise();
}

theme_class_registration pane_container_control_registration(&pane_container_control_class,
                                                              "pane_container_control", &control_class,
                                                              &declare_pane_container_control);

// The strip starts in the sheets' default background until a sheet tints it.
constexpr packed_color strip_background{0xffffffff};

}  // namespace

pane_container_control::pane_container_control(SP<sheet_list> list, int32_t group, pane_context* context,
                                               SP<settings> preferences, resource_loader* resources,
                                               window_factory* factory)
    : list_(std::move(list)), group_(group), context_(context), preferences_(std::move(preferences)) {
    set_theme_class("pane");
    strip_ = new sheet_tab_header_control(list_, group_, this, resources, preferences_, strip_background, factory);
    strip_->set_z_order(-1);
    add_child(strip_.get());
}

pane_container_control::~pane_container_control() {
    for (SP<control> const& c : shown_) {
        if (c->parent() == this) remove_child(c.get());
    }
    remove_child(strip_.get());
}

void pane_container_control::show_sheets(std::vector<control*> const& containers) {
    std::vector<SP<control>> next;
    for (control* c : containers) {
        if (next.size() == max_shown) break;
        if (c) next.push_back(SP<control>(c));
    }
    for (SP<control> const& old : shown_) {
        if (old->parent() == this && std::find(next.begin(), next.end(), old) == next.end()) remove_child(old.get());
    }
    for (SP<control> const& c : next) {
        if (c->parent() != this) {
            if (c->parent()) c->parent()->remove_child(c.get());
            add_child(c.get());
        }
    }
    shown_ = std::move(next);
    set_needs_layout();
}

void pane_container_control::set_tab_mode(int mode, bool) {
    if (mode < tab_strip_shown || mode > tab_strip_auto_hidden || mode == tab_mode_) return;
    tab_mode_ = mode;
    strip_->set_visible(mode == tab_strip_shown);
    set_needs_layout();
}

void pane_container_control::layout() {
    rect const area = bounds();
    double top = area.y0;
    if (strip_->visible()) {
        double const height = strip_->size_constraints(area.x1 - area.x0, area.y1 - area.y0).preferred.y;
        strip_->set_frame({area.x0, area.y0, area.x1, area.y0 + height});
        top += height;
    }
    // Equal columns; the last takes what rounding leaves.
    size_t const n = shown_.size();
    double const width = area.x1 - area.x0;
    for (size_t i = 0; i < n; ++i) {
        double const x0 = area.x0 + std::floor(width * double(i) / double(n));
        double const x1 = i + 1 == n ? area.x1 : area.x0 + std::floor(width * double(i + 1) / double(n));
        shown_[i]->set_frame({x0, top, x1, area.y1});
        // A text control shown without a scroll area around it sees all of itself.
        if (auto* text = dynamic_cast<tandril_text_control*>(shown_[i].get())) text->set_viewport(text->bounds());
    }
    strip_->update_columns();
}

control* pane_container_control::find_overlay(substring) const { return nullptr; }

bool pane_container_control::show_overlay(control*, value const&) { return false; }

bool pane_container_control::palette_has_command(substring) const { return false; }
