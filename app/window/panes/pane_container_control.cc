/*
 * Lays out one group's tab strip, its sheet containers in equal columns and at most one overlay,
 * and moves focus and hover between them. Overlays are owned by the name map, while `overlay_` is
 * a plain pointer to the shown one, so it is cleared before an overlay is taken away. The commands
 * and context queries at either end work on that same pointer. Pointer moves pass through
 * `on_input` to `follow_pointer`, which lights a sheet and its tab at once or after a rest; keys
 * the overlay receives arrive through `on_key`.
 */
#include "app/window/panes/pane_container_control.h"

#include <algorithm>
#include <cmath>

#include "app/window/sheets/sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "app/window/tabs/sheet_tab_header_control.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/animations/hover_animation.h"
#include "tandril/text/control/tandril_text_control.h"
#include "ui/bindings/context_answers.h"
#include "ui/commands/command.h"
#include "ui/control/messages.h"
#include "ui/control/ui_clock.h"

theme_class pane_container_control_class;

namespace {

void declare_pane_container_control() {
    ensure_theme_class(&control_class);
    pane_container_control_class.finalise();
}

theme_class_registration pane_container_control_registration(&pane_container_control_class,
                                                              "pane_container_control", &control_class,
                                                              &declare_pane_container_control);

// How long the pointer rests on a sheet before it is hovered, and how far
// ahead its motion is followed to hover at once.
constexpr double hover_rest_seconds = 0.3;
constexpr double hover_lookahead_seconds = 0.4;

// The right and bottom edges are outside, so a point on the border between two columns belongs to
// the right one only.
bool point_in(rect r, double x, double y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

// The strip starts in the sheets' default background until a sheet tints it.
constexpr packed_color strip_background{0xffffffff};

// The transient sheet when there is one, else the focused one.
sheet* group_active_sheet(sheet_list& list, int32_t group) {
    sheet_list::group* g = list.group_at(group);
    return g ? g->active_sheet(false) : nullptr;
}

// Enabled only when "overlay" in the arguments names a registered overlay; the whole argument
// object is passed on to that overlay's `show`. The using lines keep the base class's other
// overloads visible, which the overrides here would hide.
class show_overlay_command : public command {
public:
    explicit show_overlay_command(pane_container_control* pane) : pane(pane) {}
    char const* name() const override { return "show_overlay"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override {
        substring name;
        return args.get_member(substring("overlay"), &name) && pane->find_overlay(name);
    }
    void run(value const& args) override {
        substring name;
        if (args.get_member(substring("overlay"), &name)) pane->show_overlay(name, args);
    }

private:
    pane_container_control* pane;
};

class hide_overlay_command : public command {
public:
    explicit hide_overlay_command(pane_container_control* pane) : pane(pane) {}
    char const* name() const override { return "hide_overlay"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const&) override { return pane->overlay_shown(); }
    void run(value const&) override {
        overlay_control* shown = pane->shown_overlay();
        if (!shown) return;
        // The overlay's own "cancel", not one further up the focus chain.
        value_map const no_context;
        command* cancel = shown->find_command("cancel");
        if (cancel && cancel->is_enabled(value(), &no_context)) cancel->run(value(), &no_context);
        // Harmless when the cancel command already hid the overlay, since `hide_overlay` returns
        // at once with nothing shown.
        pane->hide_overlay();
    }

private:
    pane_container_control* pane;
};

}  // namespace

pane_container_control::pane_container_control(SP<sheet_list> list, int32_t group, pane_context* context,
                                               SP<settings> preferences, resource_loader* resources,
                                               window_factory* factory)
    : list_(std::move(list)), group_(group), context_(context), preferences_(std::move(preferences)) {
    set_theme_class("pane");
    // Built from the members, not the parameters: `list` and `preferences` were moved from above
    // and are no longer usable.
    strip_ = new sheet_tab_header_control(list_, group_, this, resources, preferences_, strip_background, factory);
    strip_->set_z_order(-1);
    add_child(strip_.get());
}

pane_container_control::~pane_container_control() {
    // An overlay that outlives the pane through another reference must not
    // call back.
    for (auto const& [name, overlay] : overlays_) overlay->host = nullptr;
    if (overlay_ && overlay_->parent() == this) remove_child(overlay_);
    for (SP<control> const& c : shown_) {
        // A container may have been taken over by another pane, whose `show_sheets` detaches it
        // from its old parent, so only those still here are removed.
        if (c->parent() == this) remove_child(c.get());
    }
    remove_child(strip_.get());
}

void pane_container_control::show_sheets(std::vector<control*> const& containers) {
    std::vector<SP<control>> next;
    for (control* c : containers) {
        // Null entries are skipped without using up a place: of ten containers with the third
        // null, the first, second and fourth to ninth are shown.
        if (next.size() == max_shown) break;
        if (c) next.push_back(SP<control>(c));
    }
    // Containers in both the old and new sets stay attached throughout. `next` already holds
    // references, so no container that is to be shown can die while the others are removed.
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
    // Modes outside 0 to 2 and the current mode change nothing and ask for no layout.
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
        // A column's left edge uses the same formula as its neighbour's right edge, so no gap
        // opens: 1000 wide with three sheets gives edges 0, 333, 666 and 1000. With no sheets the
        // loop never runs, so nothing is divided by zero.
        double const x0 = area.x0 + std::floor(width * double(i) / double(n));
        double const x1 = i + 1 == n ? area.x1 : area.x0 + std::floor(width * double(i + 1) / double(n));
        shown_[i]->set_frame({x0, top, x1, area.y1});
        // A text control shown without a scroll area around it sees all of itself.
        if (auto* text = dynamic_cast<tandril_text_control*>(shown_[i].get())) text->set_viewport(text->bounds());
    }
    strip_->update_columns();
    if (overlay_) {
        // Centred over the sheets, just under the strip; it sizes itself.
        vec2 const size = overlay_->size_constraints(width, area.y1 - top).preferred;
        // Rounded down to a whole unit: an overlay 501 wide in a pane 1000 wide starts 249 from
        // the left.
        double const x = area.x0 + std::floor((width - size.x) * 0.5);
        overlay_->set_frame({x, top, x + size.x, top + size.y});
    }
}

void pane_container_control::register_overlay(SP<overlay_control> overlay) {
    overlay->host = this;
    SP<overlay_control>& slot = overlays_[overlay->name()];
    if (slot && slot != overlay) {
        // Must come before the slot is overwritten, which drops the map's reference and could
        // leave `overlay_` dangling.
        if (slot.get() == overlay_) hide_overlay();
        slot->host = nullptr;
    }
    slot = std::move(overlay);
}

overlay_control* pane_container_control::find_overlay(substring name) const {
    auto const found = overlays_.find(std::string_view(name.begin, name.length()));
    return found == overlays_.end() ? nullptr : found->second.get();
}

void pane_container_control::show_overlay(substring name, value const& args) {
    if (overlay_control* o = find_overlay(name)) show_overlay_control(o, args);
}

bool pane_container_control::overlay_has_focus() const { return overlay_ && overlay_->is_in_focus_chain(); }

void pane_container_control::show_overlay_control(overlay_control* o, value const& args) {
    // Already shown: without the focus it is shown afresh with the new arguments; with it,
    // `show_again` decides whether it stays.
    if (o == overlay_) {
        if (!o->is_in_focus_chain()) {
            o->show(group_active_sheet(*list_, group_), args);
        } else if (!o->show_again(args)) {
            hide_overlay();
        }
        return;
    }
    if (overlay_control* old = overlay_) {
        // Cleared first, so a `hide_overlay` called from the old overlay's `hide` does nothing.
        // The focus is not handed to a sheet here, as another overlay takes the place.
        overlay_ = nullptr;
        remove_child(old);
        old->hide();
    }
    o->set_z_order(-2);
    add_child(o);
    // Set before `show`, so that code run from it already finds this overlay as the shown one.
    // Layout is requested afterwards, once the content that determines its size is built.
    overlay_ = o;
    o->show(group_active_sheet(*list_, group_), args);
    set_needs_layout();
}

void pane_container_control::hide_overlay() {
    overlay_control* o = overlay_;
    if (!o) return;
    // Read before the overlay is removed, since once detached it no longer tells whether it had
    // the focus.
    bool const had_focus = o->is_in_focus_chain();
    overlay_ = nullptr;
    SP<overlay_control> keep(o);
    o->hide();
    remove_child(o);
    set_needs_layout();
    sheet* s = group_active_sheet(*list_, group_);
    control* container = s ? s->container_control() : nullptr;
    // With no active sheet in the group, or one without a container, the overlay is gone but no
    // focus is moved.
    if (!container) return;
    // Without the focus it leaves the window's focus alone; with it the
    // keyboard goes back to the active group's sheet.
    if (had_focus) {
        container->focus(nullptr);
        list_->set_active_group(group_);
    } else {
        container->focus(this);
    }
}

bool pane_container_control::on_input(input_event const& event) {
    if (event.kind == input_event_kind::mouse_move) {
        mouse_move_event_fields const& m = event.data.mouse_move;
        // Only watches the motion; the event still goes on to the base control.
        follow_pointer(m.x, m.y, m.vx, m.vy);
    }
    return control::on_input(event);
}

void pane_container_control::follow_pointer(double x, double y, double vx, double vy) {
    sheet_list::group* g = list_->group_at(group_);
    if (!g || !parent()) return;
    std::vector<SP<sheet>> const sheets = g->selected_sheets(true);
    // While the group's selection and the shown containers differ in number, hover states are left
    // as they are.
    if (sheets.size() != shown_.size()) return;
    uint16_t const kind = hover_animation::animation_kind();
    for (SP<sheet> const& s : sheets) {
        control* c = s->content_control();
        if (!c) continue;
        int64_t index = -1;
        // The transient sheet has no tab index here; -1 makes `mirror` do nothing for it.
        int const tab = s.get() != g->transient_sheet() && g->index_of(s.get(), &index) ? int(index) : -1;
        SP<sheet_tab_header_control> strip = strip_;
        // Captures the strip by strong reference because the animation may run this later, after
        // this call has returned.
        auto mirror = [strip, tab] {
            if (tab >= 0) strip->sync_tab_hover(unsigned(tab));
        };
        rect const r = c->rect_in_window();
        bool const hovered = c->attributes() & attr_hover;
        if (point_in(r, x, y)) {
            if (hovered) continue;
            // Follows the motion 0.4 seconds ahead. In a sheet spanning 0 to 800, a pointer at 100
            // moving right at 500 a second reaches 300 and hovers at once; at 2000 it would reach
            // 900, outside, so it has to rest first. A still pointer also waits.
            bool const heading_in = (vx != 0 || vy != 0) &&
                                    point_in(r, x + vx * hover_lookahead_seconds, y + vy * hover_lookahead_seconds);
            if (heading_in) {
                c->add_attributes(attr_hover, true);
                mirror();
            } else if (!c->find_animation(kind)) {
                // Added only when none is pending, so small moves inside the sheet do not restart
                // the 0.3 second wait.
                c->add_animation(new hover_animation(c, ui_now_seconds() + hover_rest_seconds, mirror));
            }
            continue;
        }
        // Drops a pending wait too, or the sheet could light up after the pointer has left it.
        c->remove_animation(kind);
        if (hovered) {
            c->remove_attributes(attr_hover, true);
            mirror();
        }
    }
}

bool pane_container_control::on_key(input_event const& event) {
    // Presses, and releases with a modifier still held, leave the recently-used order alone, so it
    // is not committed midway through switching with a modifier down.
    if (event.kind == input_event_kind::key && !event.data.key.pressed &&
        (event.data.key.modifiers & key_modifier::keys) == 0) {
        if (sheet_list::group* g = list_->group_at(group_)) g->update_stack();
    }
    return false;
}

bool pane_container_control::query_context(context_query const& query) {
    if (query.key == "overlay_visible") return compare_bool(query, overlay_shown());
    if (query.key == "overlay_has_focus") return compare_bool(query, overlay_has_focus());
    if (query.key == "overlay_name") {
        // Operators other than equal get false for this key, unlike the two boolean keys above,
        // which also answer not-equal.
        if (query.op != context_equal) return false;
        substring name;
        overlay_control* named = query.operand.copy_to(&name) ? find_overlay(name) : nullptr;
        return named == overlay_;
    }
    return control::query_context(query);
}

void pane_container_control::create_commands(std::vector<command*>* out) {
    control::create_commands(out);
    // Both commands keep a plain pointer to this pane and must not be run once it is destroyed.
    out->push_back(new show_overlay_command(this));
    out->push_back(new hide_overlay_command(this));
}

bool pane_container_control::palette_has_command(substring) const { return false; }
