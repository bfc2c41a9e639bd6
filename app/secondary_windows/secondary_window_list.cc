/*
 * Tracks the open secondary windows and passes theme and lightness changes on to their controls.
 * add_secondary_window makes the list the window's handler, so the report of its closing arrives
 * at closed, which drops the entry and runs its callback. Until then the entry shares ownership of
 * the root control.
 */
#include "app/secondary_windows/secondary_window_list.h"

#include <algorithm>
#include <utility>

#include "ui/control/control.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme.h"
#include "ui/title_bar/title_bar_control.h"

color theme_background(theme const* t) {
    // Palette slots count from 0 and theme colours from 1, hence the + 1; without a theme a fixed
    // colour is used.
    return color::from_rgba32(t ? t->palette_color(palette::background + 1) : 0xff000000u);
}

SP<title_bar_control> secondary_window_list::wrap_secondary_content(control* content, theme* t) {
    SP<title_bar_control> root(new title_bar_control(content));
    if (t) {
        color const background = theme_background(t);
        content->set_lightness_attributes(background);
        root->set_lightness_attributes(background);
        root->set_theme(t);
    }
    return root;
}

void secondary_window_list::add_secondary_window(window* native, function<void()> gone) {
    // A root that is not a title bar is stored as null, which the loops below allow for; its
    // window is still listed and closed like the others.
    native->set_handler(this);
    open_.push_back(
        {SP<title_bar_control>(dynamic_cast<title_bar_control*>(native->root_control())), native, std::move(gone)});
}

void secondary_window_list::set_theme(theme* t) {
    for (entry const& e : open_) {
        if (e.root) e.root->set_theme(t);
    }
}

void secondary_window_list::apply_lightness(color background) {
    for (entry const& e : open_) {
        if (!e.root) continue;
        e.root->set_lightness_attributes(background);
        if (control* content = e.root->content()) content->set_lightness_attributes(background);
    }
}

window* secondary_window_list::find_window_showing(substring theme_class_name) const {
    for (entry const& e : open_) {
        control* content = e.root ? e.root->content() : nullptr;
        if (content && content->theme_class()->name == theme_class_name) return e.native;
    }
    return nullptr;
}

std::vector<window*> secondary_window_list::windows() const {
    std::vector<window*> out;
    for (entry const& e : open_) out.push_back(e.native);
    return out;
}

void secondary_window_list::close_all() {
    // Closing reports `closed`, which edits the list.
    std::vector<window*> const closing = windows();
    for (window* w : closing) w->close();
}

void secondary_window_list::closed(window* gone) {
    auto found = std::find_if(open_.begin(), open_.end(), [gone](entry const& e) { return e.native == gone; });
    if (found == open_.end()) return;
    // Moved out first, because erase destroys the entry. Running it after the erase means a
    // callback that opens or closes windows finds the list already up to date.
    function<void()> tell = std::move(found->gone);
    open_.erase(found);
    if (tell) tell();
}
