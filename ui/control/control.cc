/*
 * Keeps a tree of controls consistent while it is linked, styled and focused. Joining a tree gives
 * a subtree its theme, style and window before it is linked; leaving cuts the links and then takes
 * away focus and window. With a theme set, attribute, class and theme changes go through
 * apply_style, which fills a style record that apply_style_record writes into properties or
 * animations. Focus is a path of focused_child_ links from the root, and changes to it tell the
 * controls that lost or gained it. Hooks and listeners run between these steps, so the order
 * decides what they see.
 */
#include "ui/control/control.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "ui/commands/command.h"
#include "ui/control/control_animation.h"
#include "ui/control/control_listener.h"
#include "ui/control/pointer_gesture_state.h"
#include "ui/control/property_animation.h"
#include "ui/control/ui_clock.h"

theme_class control_class;

namespace {

void declare_control() { control_class.finalise(); }

theme_class_registration control_registration(&control_class, "control", nullptr, &declare_control);

// The subtree in pre-order: the control, then each child's subtree.
void collect_subtree(control* top, std::vector<control*>* out) {
    out->push_back(top);
    for (control* c = top->first_child(); c; c = c->next_sibling()) collect_subtree(c, out);
}

// Works from the deepest controls up, so a control hears of the new parent after its descendants
// have.
void send_parent_changed(control* top) {
    for (control* c = top->first_child(); c; c = c->next_sibling()) send_parent_changed(c);
    top->on_parent_changed();
}

// Used only inside an assert, which disappears when NDEBUG is defined; the attribute keeps that
// build free of an unused function warning.
[[maybe_unused]] bool is_ancestor_or_self(control const* candidate, control const* of) {
    for (control const* c = of; c; c = c->parent()) {
        if (c == candidate) return true;
    }
    return false;
}

// Resets every property of the control's class chain that it accepts,
// except those the record (when given) sets.
void reset_properties(control* c, style_record const* kept) {
    // Goes from the control's own class up through its base classes, so inherited properties are
    // reset too.
    for (theme_class const* d = c->theme_class(); d; d = d->parent) {
        for (auto const& [id, p] : d->properties) {
            if (!c->accepts_property(id) || (kept && kept->find(p))) continue;
            // The animation goes first, or its next step could overwrite the value just reset.
            c->remove_animation(id);
            p->reset(c);
        }
    }
}

}  // namespace

uint64_t attribute_named(substring name) {
    // The position in this table is the bit number, so the order must match attribute_bit: "dirty"
    // is at index 9 and gives 1 << 9, which is attr_dirty. A new name goes at the same place in
    // both.
    static char const* const names[] = {
        "hover",         "pressed",          "clicked",        "selected",       "expanded",
        "horizontal",    "left",             "right",          "dark",           "dirty",
        "file_dark",     "file_medium_dark", "file_medium",    "file_light",     "expandable",
        "transient",     "selectable",       "panel_visible",  "confirm",        "checked",
        "highlighted",   "untracked",        "ignored",        "modified",       "missing",
        "staged",        "added",            "deleted",        "unmerged",       "disabled",
        "scrollable",    "hscrollable",      "left_of_selected", "right_of_selected", "left_of_hover",
        "right_of_hover", "column_1",        "column_2",       "column_3",       "column_4",
        "column_5",      "column_6",         "column_7",       "column_8",       "multiple",
        "left_overhang", "right_overhang",
    };
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // The shift is done in 64 bits because the table runs past bit 31.
        if (name == substring(names[i])) return 1ull << i;
    }
    return 0;
}

control::control() = default;

// Walks with a registered iterator, so listeners may come and go meanwhile.
template <class F>
void control::notify_listeners(F&& call) {
    auto it = listeners_.begin();
    auto const end = listeners_.end();
    for (; !(it == end); ++it) {
        control_listener* const listener = *it;
        call(listener);
    }
}

// The table owns its commands and the control owns its animations, so both are deleted here.
// Listeners are told while the theme and gesture state still exist, but the derived parts of the
// control are already gone, so virtual calls made on it from on_destroyed reach the versions of
// this class.
control::~control() {
    if (command_table_) {
        for (auto const& [name, c] : *command_table_) delete c;
        command_table_.reset();
    }
    for (std::size_t i = 0; i < animations_.size(); ++i) delete animations_[i];
    notify_listeners([this](control_listener* l) { l->on_destroyed(this); });
    theme_.reset();
    pointer_gesture_state_.reset();
}

// Children are detached before this control is deleted. A child that someone else still references
// lives on as the root of its own subtree; otherwise the release here ends it.
void control::destroy() {
    for (control* c = first_child_; c;) {
        // Read first, because the link is cleared below and the release may free the child.
        control* next = c->next_sibling_;
        c->parent_ = nullptr;
        c->next_sibling_ = nullptr;
        c->previous_sibling_ = nullptr;
        send_parent_changed(c);
        c->release();
        c = next;
    }
    first_child_ = nullptr;
    last_child_ = nullptr;
    delete this;
}

// --- messages

bool control::on_input(input_event const& event) {
    if (event.kind != touch) return false;
    // A gesture handler may drop the last outside reference to this control, so one is held until
    // processing is done.
    SP<control> const keep(this);
    if (!pointer_gesture_state_) {
        pointer_gesture_state_ = std::make_unique<pointer_gesture_state>();
        on_pointer_state_created(pointer_gesture_state_.get());
    }
    pointer_gesture_state_->process(event, keep);
    return true;
}

bool control::query_context(context_query const& query) {
    // A query with another key or a non-string operand is answered false for either operator, so
    // op 1 is not simply the opposite of op 0.
    if (query.key != substring("control") || query.operand.kind() != vkSTRING) return false;
    bool const match = theme_classes().is_prefix_of(query.operand.as_string());
    if (query.op == 0) return match;
    if (query.op == 1) return !match;
    return false;
}

bool control::cursor(int* out, double, double) {
    *out = 0;
    return true;
}

// The table is built on the first lookup and kept until clear_commands, so a change in what
// create_commands gives is not seen before then. The table takes ownership of the commands, and an
// unknown name gives null.
command* control::find_command(substring name) {
    if (!command_table_) {
        command_table_ = std::make_unique<std::unordered_map<substring, command*, command_name_hash>>();
        std::vector<command*> made;
        create_commands(&made);
        for (command* c : made) {
            char const* const text = c->name();
            if (!text || !*text) {
                delete c;
                continue;
            }
            // Does not replace an existing entry. When two commands share a name, the one made
            // later wins and the earlier is deleted.
            auto [where, added] = command_table_->emplace(substring(text), c);
            if (!added) {
                delete where->second;
                // The key views the deleted command's name: re-key it.
                command_table_->erase(where);
                command_table_->emplace(substring(text), c);
            }
        }
    }
    auto found = command_table_->find(name);
    return found == command_table_->end() ? nullptr : found->second;
}

// Commands from listeners enter the table through this base version, so an override that does not
// call it leaves them out.
void control::create_commands(std::vector<command*>* out) {
    notify_listeners([out](control_listener* l) { l->add_commands(out); });
}

// Pointers that find_command returned earlier dangle after this; the next lookup builds a new
// table.
void control::clear_commands() {
    if (!command_table_) return;
    for (auto const& [name, c] : *command_table_) delete c;
    command_table_.reset();
}

// The default asks for nothing and accepts any size: minimum and preferred are zero, the maximum
// is infinite.
size_constraints_answer control::size_constraints(double, double) {
    double const inf = std::numeric_limits<double>::infinity();
    return {{0, 0}, {inf, inf}, {0, 0}};
}

// --- the tree

void control::add_child(control* child) {
    assert(child && !child->parent_ && "a child is added to one parent at a time");
    assert(!is_ancestor_or_self(child, this) && "a control cannot be added under its own subtree");
    // This is the reference the parent holds, given back in remove_child or destroy.
    child->retain();

    std::vector<control*> subtree;
    // Matching is finished for the whole subtree before any property changes. The records share
    // the indexes of `subtree`, and stay empty when this control has no theme.
    collect_subtree(child, &subtree);
    std::vector<style_record> records(subtree.size());
    if (theme_) {
        // The theme matches against parents, so the child is linked for it.
        child->parent_ = this;
        for (std::size_t i = 0; i < subtree.size(); ++i) {
            subtree[i]->init_style(&records[i]);
            theme_->style_match(*subtree[i], &records[i]);
        }
        child->parent_ = nullptr;
    }
    // Walking the pre-order list backwards styles descendants before their ancestors. The hooks
    // run while the child is still unlinked, and must not free a control of the subtree, which is
    // held here by bare pointers.
    for (std::size_t i = subtree.size(); i-- > 0;) {
        control* c = subtree[i];
        // A control coming from another theme keeps nothing of it: properties the new record
        // leaves out go back to their defaults, and those it sets are written below.
        if (c->theme_ && c->theme_ != theme_.get()) reset_properties(c, &records[i]);
        c->theme_ = theme_;
        apply_style_record(c, records[i], false);
        c->on_style_changed();
        c->on_theme_changed();
    }

    // Comes before the link, so on_window_changed of the child sees the new window but still a
    // null parent.
    child->set_window(window_);
    insert_into_list(child);
    child->parent_ = this;
    send_parent_changed(child);
    child->invalidate();
    // Marks made while the child was detached could not reach this tree, so they are carried up
    // now. The climb stops at the first ancestor already marked, which relies on those above it
    // being marked too.
    if (child->needs_update_ || child->descendant_needs_update_) {
        for (control* c = this; c && !c->descendant_needs_update_; c = c->parent_) c->descendant_needs_update_ = true;
    }
    if (child->needs_layout_ || child->descendant_needs_layout_) {
        for (control* c = this; c && !c->descendant_needs_layout_; c = c->parent_) c->descendant_needs_layout_ = true;
    }
    on_children_changed();
}

void control::insert_into_list(control* child) {
    if (!first_child_) {
        first_child_ = last_child_ = child;
        return;
    }
    // Searches from the back past siblings of strictly higher z-order, so equals stay in the order
    // they were added: a 1 added to 0, 1, 3 lands between the 1 and the 3.
    control* after = last_child_;
    while (after && after->z_order_ > child->z_order_) after = after->previous_sibling_;
    // Every sibling is higher, so the child becomes the first.
    if (!after) {
        child->next_sibling_ = first_child_;
        first_child_->previous_sibling_ = child;
        first_child_ = child;
        return;
    }
    child->previous_sibling_ = after;
    child->next_sibling_ = after->next_sibling_;
    if (after->next_sibling_) {
        after->next_sibling_->previous_sibling_ = child;
    } else {
        last_child_ = child;
    }
    after->next_sibling_ = child;
}

// Needs a non-null parent. It changes links alone: the parent's reference and its focused_child_
// stay, and the caller deals with them.
void control::unlink_from_parent() {
    control* p = parent_;
    if (previous_sibling_) {
        previous_sibling_->next_sibling_ = next_sibling_;
    } else {
        p->first_child_ = next_sibling_;
    }
    if (next_sibling_) {
        next_sibling_->previous_sibling_ = previous_sibling_;
    } else {
        p->last_child_ = previous_sibling_;
    }
    parent_ = nullptr;
    next_sibling_ = nullptr;
    previous_sibling_ = nullptr;
}

void control::remove_child(control* child) {
    if (!child || child->parent_ != this) return;
    // Done while still linked, since the area to repaint is found through the parents.
    child->invalidate();
    // Must be read before unlinking, because the answer depends on the parent links up to the
    // window's root.
    bool const held_focus = child->is_in_focus_chain();
    child->unlink_from_parent();
    send_parent_changed(child);
    if (focused_child_ == child) focused_child_ = nullptr;
    if (held_focus) {
        if (window_) window_->reset_key_input();
        // Sent before the window is taken away, so the handlers can still reach it.
        send_focus_lost_down(child);
    }
    child->set_window(nullptr);
    // May destroy the child, so it is not touched after this.
    child->release();
    on_children_changed();
}

void control::set_z_order(int z) {
    if (z == z_order_) return;
    z_order_ = z;
    control* p = parent_;
    if (!p) return;
    // Equal neighbours do not break the order. Between siblings at 0 and 5, a change from 2 to 4
    // moves nothing, while a change to 6 takes the control out and adds it again.
    bool const breaks = (previous_sibling_ && previous_sibling_->z_order_ > z) ||
                        (next_sibling_ && next_sibling_->z_order_ < z);
    if (!breaks) return;
    // The old reference keeps the control alive between the two calls. add_child takes a second
    // one, which the release below balances. The parent's focused_child_ is untouched, so focus
    // survives the move.
    unlink_from_parent();
    p->add_child(this);
    release();  // the parent's earlier reference
}

void control::set_window(::window* w) {
    if (w == window_) return;
    // The scale comes from the window, so it has to be read before window_ changes. Leaving a
    // window of scale 2 for none goes from 2 to 1.0 and asks for a new layout.
    double const old_scale = ui_scale();
    // The old window must stop stepping this control before the pointer to it is lost; the new one
    // takes over below.
    if (window_ && !animations_.empty()) window_->stop_animating(this);
    window_ = w;
    if (window_ && !animations_.empty()) window_->start_animating(this);
    for (control* c = first_child_; c; c = c->next_sibling_) c->set_window(w);
    double const new_scale = ui_scale();
    if (new_scale != old_scale) {
        set_needs_layout();
        on_scale_changed(new_scale);
    }
    on_window_changed();
}

double control::ui_scale() const { return window_ ? window_->scale_factor() : 1.0; }

px_window_t* control::px_window() const { return window_ ? window_->native_window() : nullptr; }

// --- visibility, attributes, styling

void control::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    invalidate();
}

void control::set_attributes(uint64_t bits, bool animated) {
    if (bits == attributes_) return;
    attributes_ = bits;
    // Runs after the bits are stored, so the theme matches the new ones. Descendants are included
    // because rules can depend on a parent.
    restyle_subtree(animated);
    on_attributes_changed();
}

void control::set_lightness_attributes(color c) {
    double const v = std::max({c.r, c.g, c.b});
    // Each limit belongs to the lighter class: a brightest channel of 0.25 gives file_medium_dark,
    // and exactly 0.3 gives file_medium.
    uint64_t const bit = v < 0.1 ? attr_file_dark : v < 0.3 ? attr_file_medium_dark : v < 0.6 ? attr_file_medium : attr_file_light;
    uint64_t const all = attr_file_dark | attr_file_medium_dark | attr_file_medium | attr_file_light;
    // Clearing the old bit and setting the new one in a single call costs one restyle at most, and
    // none when the class is the same.
    set_attributes((attributes_ & ~all) | bit, false);
}

void control::set_theme_class(substring names) { set_theme_class_list(theme_class_list::parse(names)); }

void control::set_theme_class_list(theme_class_list const& list) {
    if (list == theme_classes_) return;
    if (!theme_) {
        theme_classes_ = list;
        return;
    }
    // Values set by rules for the old classes would otherwise remain where the new classes have no
    // rule.
    reset_theme_properties();
    theme_classes_ = list;
    // apply_style calls on_style_changed itself when it applied something, so the call here covers
    // the case where nothing matched.
    if (!restyle_subtree(false)) on_style_changed();
}

// An empty list means the control has no classes of its own, so setting one brings back those of
// its theme class.
theme_class_list control::theme_classes() const { return theme_classes_.count ? theme_classes_ : theme_class()->classes; }

void control::set_theme(::theme* t) {
    // A control that already has this theme ends the walk, so its children are not visited.
    if (t == theme_.get()) return;
    // Undoes the old theme's values before the new theme is matched.
    if (theme_) reset_theme_properties();
    theme_ = t;
    for (control* c = first_child_; c; c = c->next_sibling_) c->set_theme(t);
    if (!apply_style(false)) on_style_changed();
    on_theme_changed();
}

bool control::apply_style(bool animated) {
    if (!theme_) return false;
    style_record record;
    // Runs before the theme is matched, so the control can put its own entries in the record
    // first.
    init_style(&record);
    theme_->style_match(*this, &record);
    if (record.count == 0) return false;
    apply_style_record(this, record, animated);
    on_style_changed();
    return true;
}

bool control::restyle_subtree(bool animated) {
    if (!theme_) return false;
    // The children's results are dropped: the return value says whether this control itself was
    // styled.
    for (control* c = first_child_; c; c = c->next_sibling_) c->restyle_subtree(animated);
    return apply_style(animated);
}

void control::reset_theme_properties() { reset_properties(this, nullptr); }

void apply_style_record(control* styled, style_record const& record, bool animated) {
    // Every animation of one application starts at the same moment.
    double start = 0;
    bool started = false;
    auto start_time = [&] {
        // The clock is read when the first animation needs it, so a record without animations does
        // not read it.
        if (!started) start = ui_now_seconds();
        started = true;
        return start;
    };
    for (uint32_t i = 0; i < record.count; ++i) {
        style_record::entry const& e = record.entries[i];
        uint16_t const kind = e.prop->name_id();
        switch (e.kind) {
        case style_item_literal:
            // A running animation of this property would write over the new value.
            styled->remove_animation(kind);
            e.prop->set(styled, *static_cast<value const*>(e.item));
            break;
        case style_item_computed:
            styled->remove_animation(kind);
            e.prop->set(styled, static_cast<computed_theme_property const*>(e.item)->evaluate());
            break;
        case style_item_animated: {
            auto const& item = *static_cast<animated_theme_property const*>(e.item);
            if (!animated) {
                styled->remove_animation(kind);
                e.prop->set(styled, item.target);
                break;
            }
            // Already at the target with nothing running, so there is nothing to animate. With an
            // animation running, the current value may match by chance on its way elsewhere, so it
            // is still replaced.
            if (!styled->find_animation(kind) && approx_equal(e.prop->get(styled), item.target)) break;
            styled->add_animation(
                new property_animation(item.speed, item.interpolation, styled, e.prop, item.target, start_time()));
            break;
        }
        case style_item_keyframed: {
            auto const& item = *static_cast<keyframed_theme_property const*>(e.item);
            // Loops have no end value to jump to, so they run even when the change is not
            // animated. A sequence that ends goes straight to its last frame, and an empty one
            // leaves the property as it is.
            if (!animated && !item.loop) {
                styled->remove_animation(kind);
                if (!item.keyframes.empty()) e.prop->set(styled, item.keyframes.back());
                break;
            }
            // Built before it is known to be needed, because same_as compares two animations; it
            // is freed if the running one stays.
            auto fresh = std::make_unique<keyframed_property_animation>(item.loop, item.keyframes, styled, e.prop,
                                                                        start_time(), item.frame_time);
            // The running loop of the same frames keeps its phase.
            auto* running = dynamic_cast<keyframed_property_animation*>(styled->find_animation(kind));
            if (running && running->same_as(*fresh)) break;
            // Ownership passes to the control.
            styled->add_animation(fresh.release());
            break;
        }
        }
    }
}

// --- focus

bool control::is_in_focus_chain() const {
    control const* c = this;
    for (; c->parent_; c = c->parent_) {
        if (c->parent_->focused_child_ != c) return false;
    }
    return c->window_ && c->window_->root_control() == c && c->window_->is_active();
}

// Climbs to `stop`, whose own link is also set, pointing each parent at the branch it came from.
// If the root's focus was on A and C inside B is focused, the root's link moves from A to B, A's
// chain hears the loss, and then the root, B and C hear the gain.
void control::focus(control* stop) {
    SP<control> const keep(this);
    std::vector<SP<control>> lost;
    control* highest = nullptr;
    control* branch = this;
    for (control* p = parent_; p; branch = p, p = p->parent_) {
        if (p->focused_child_ != branch) {
            // Asked before the link is overwritten, since afterwards the old child would no longer
            // be in the chain.
            if (p->focused_child_ && p->focused_child_->is_in_focus_chain()) lost.emplace_back(p->focused_child_);
            p->focused_child_ = branch;
            highest = p;
        }
        if (p == stop) break;
    }
    if (!lost.empty()) {
        if (!stop && window_) window_->reset_key_input();
        for (SP<control> const& top : lost) send_focus_lost_down(top.get());
    }
    // If no link changed, `highest` is null and nobody is told of a gain.
    if (highest && highest->is_in_focus_chain()) {
        std::vector<SP<control>> chain;
        // Starts at the control whose link changed last and goes on past this one into the child
        // it last had focused.
        for (control* c = highest; c; c = c->focused_child_) chain.emplace_back(c);
        for (SP<control> const& c : chain) c->send_focus_gained();
    }
    if (!stop && window_) window_->take_keyboard_focus();
}

void control::take_focus(control* stop) {
    // A child that holds focus now is told and dropped, so this control becomes the end of the
    // chain. Outside the chain the remembered child is kept.
    if (focused_child_ && is_in_focus_chain()) {
        control* child = focused_child_;
        send_focus_lost_down(child);
        focused_child_ = nullptr;
    }
    focus(stop);
}

void send_focus_lost_down(control* top) {
    // The chain is copied with references before the first handler runs, since a handler may
    // change the links or release a control.
    std::vector<SP<control>> chain;
    for (control* c = top; c; c = c->focused_child()) chain.emplace_back(c);
    for (std::size_t i = chain.size(); i-- > 0;) chain[i]->send_focus_lost();
}

void control::send_focus_gained() {
    on_focus_gained();
    notify_listeners([this](control_listener* l) { l->on_focus_gained(this); });
}

void control::send_focus_lost() {
    on_focus_lost();
    notify_listeners([this](control_listener* l) { l->on_focus_lost(this); });
}

void control::collect_focus_chain(std::vector<SP<control>>* out) {
    out->emplace_back(this);
    if (focused_child_) focused_child_->collect_focus_chain(out);
}

// Does not look inside a control that accepts focus, so focusable controls nested in it are not
// listed.
void control::collect_focusable(std::vector<control*>* out) {
    for (control* c = first_child_; c; c = c->next_sibling_) {
        if (c->accepts_focus()) {
            out->push_back(c);
        } else {
            c->collect_focusable(out);
        }
    }
}

// --- listeners

void control::add_listener(control_listener* listener) { listeners_.push_back(listener); }

// Removes the first match, so a listener added twice has to be removed twice; an unknown one is
// ignored.
void control::remove_listener(control_listener* listener) {
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i] == listener) {
            listeners_.erase(i);
            return;
        }
    }
}
