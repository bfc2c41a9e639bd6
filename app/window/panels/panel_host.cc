/*
 * Keeps a window's bottom panels by name and moves at most one of them in and out of the owner's
 * children. The map holds the references, while `active_` is a plain pointer into it, so replacing
 * or removing the shown panel goes through `hide` first. Loaded states wait in `stored_states_`
 * until a panel of that name is added, and saving writes back those still without one.
 */
#include "app/window/panels/panel_host.h"

#include <utility>

namespace {

bool flag(value const& args, char const* key) {
    bool on = false;
    return args.get_member(substring(key), &on) && on;
}

bool is_panel_state(value const& member) {
    value const* height = nullptr;
    return member.kind() == vkOBJECT && member.find_member("height", &height) && height->is_number();
}

}  // namespace

panel_host::panel_host(control* owner, dialog_panel_control::handler* handler) : owner_(owner), handler_(handler) {}

// The shown panel leaves the owner without an on_hidden call. Hosts are cleared because a panel
// may live on through another reference and must not call a dead handler.
panel_host::~panel_host() {
    if (active_) owner_->remove_child(active_);
    for (auto& [name, panel] : panels_) panel->host = nullptr;
}

void panel_host::add(SP<dialog_panel_control> panel) {
    std::string const name = panel->name().str();
    auto const [slot, made] = panels_.try_emplace(name);
    // A slot just made holds null, so `made` guards the dereference; adding the very same panel
    // again hides nothing.
    if (!made && slot->second != panel) {
        if (slot->second.get() == active_) hide(false);
        slot->second->host = nullptr;
    }
    panel->host = handler_;
    auto const stored = stored_states_.find(name);
    if (made && stored != stored_states_.end() && stored->second.kind() == vkOBJECT)
        panel->load_state(stored->second.as_object());
    slot->second = std::move(panel);
}

void panel_host::remove(substring name) {
    auto const found = panels_.find(std::string_view(name.begin, name.length()));
    if (found == panels_.end()) return;
    if (found->second.get() == active_) hide(false);
    found->second->host = nullptr;
    panels_.erase(found);
}

dialog_panel_control* panel_host::find(substring name) const {
    auto const found = panels_.find(std::string_view(name.begin, name.length()));
    return found == panels_.end() ? nullptr : found->second.get();
}

std::vector<std::string> panel_host::names() const {
    std::vector<std::string> out;
    out.reserve(panels_.size());
    for (auto const& entry : panels_) out.push_back(entry.first);
    return out;
}

bool panel_host::show(dialog_panel_control* panel, sheet* active_sheet, value const& args) {
    if (!panel) return false;
    if (panel != active_) {
        // `active_` is cleared before the old panel's callbacks, so a `hide` called from them
        // finds nothing shown.
        if (dialog_panel_control* old = active_) {
            SP<dialog_panel_control> keep(old);
            active_ = nullptr;
            owner_->remove_child(old);
            old->on_hidden();
        }
        if (panel->height == 0) {
            // The panel is not a child yet, so it is handed the owner's theme before it is
            // measured. Height 0 means never sized; a loaded or earlier height is kept.
            panel->set_theme(owner_->current_theme());
            rect const area = owner_->bounds();
            double const preferred = panel->size_constraints(area.x1 - area.x0, area.y1 - area.y0).preferred.y;
            // Rounds to single precision: 100.1 becomes about 100.0999985.
            panel->height = double(float(preferred));
        }
        owner_->add_child(panel);
        active_ = panel;
        panel->show(active_sheet, args);
        owner_->set_needs_layout();
        // `show` may itself have hidden or replaced the panel, so the answer is read from
        // `active_` afterwards.
        return active_ == panel;
    }
    if (owner_->focused_child() == panel) {
        if (flag(args, "toggle")) {
            hide(false);
            return false;
        }
        panel->on_show_again(args);
    } else if (flag(args, "toggle_when_not_focused")) {
        hide(false);
        return false;
    } else {
        panel->show(active_sheet, args);
    }
    return active_ == panel;
}

bool panel_host::hide(bool cancel) {
    dialog_panel_control* panel = active_;
    if (!panel) return false;
    // Keeps the panel alive to the end even if a callback removes it from the map.
    SP<dialog_panel_control> keep(panel);
    active_ = nullptr;
    if (cancel) panel->on_cancel();
    panel->on_hidden();
    owner_->remove_child(panel);
    owner_->set_needs_layout();
    return true;
}

void panel_host::save_state(value_map* state) const {
    for (auto const& [name, panel] : panels_) {
        value object;
        // A panel that returns false gets no entry, not even its stored one, since the loop below
        // skips names that have a panel.
        if (panel->save_state(&object.set_object())) (*state)[name] = std::move(object);
    }
    for (auto const& [name, stored] : stored_states_) {
        if (!panels_.count(name)) (*state)[name] = stored;
    }
}

void panel_host::load_state(value_map const& state) {
    // Panels made later (output panels, the console and the add-ons'
    // panels, made on first use) take their state when they are added. The
    // window's object holds other members too: a panel's is an object with
    // a number "height", as every panel writes.
    stored_states_.clear();
    for (auto const& [name, member] : state) {
        if (!panels_.count(name) && is_panel_state(member)) stored_states_[name] = member;
    }
    for (auto const& [name, panel] : panels_) {
        auto const found = state.find(name);
        if (found != state.end() && found->second.kind() == vkOBJECT) panel->load_state(found->second.as_object());
    }
}
