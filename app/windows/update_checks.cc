// The update checks of the window list: the daily one and the one asked
// for, both ending in the "Update" window.

#include "app/windows/application_window_list.h"

#include "core/clock.h"
#include "core/settings_loader.h"

namespace {

// Runs update checks along two paths that meet in show_update. The periodic path opens the window
// with a result already in hand; the requested path opens it first with a null result and fills it
// when the reply comes. The window pointer and the periodic check's window_open flag, once that
// check exists, are set when a window opens and cleared when it goes.
char const preferences_file[] = "Preferences.corvane-settings";

// Only a stored boolean false turns the checks off: a missing value, or one of another kind such
// as the string "false", counts as on.
bool periodic_checks_on(settings const& preferences) {
    value const* v = preferences.get("update_check");
    return !v || v->kind() != vkBOOL || v->as_bool();
}

int64_t unix_seconds() { return posix_time_now_nanoseconds() / 1000000000; }

}  // namespace

bool application_window_list::start_update_checks() {
    if (made_with.update_request.host.empty()) return false;
    // Made on the first call and kept, so a later call asks the same object again.
    if (!update_check_) {
        update_check_ = SP<periodic_update_check>(new periodic_update_check(made_with.update_request, made_with.build_number));
        update_check_->show = [this](update_info const& info) {
            update_result const checked(info);
            show_update(&checked);
        };
    }
    return update_check_->maybe_check(unix_seconds(), &next_update_check, periodic_checks_on(*preferences_));
}

void application_window_list::check_for_updates_now() {
    if (update_window_) {
        if (::window* native = update_window_->window()) native->show(true);
        return;
    }
    SP<update_window> shown = show_update(nullptr);
    if (!shown) return;
    // A copy, since its path is rewritten below using the current time; made_with keeps the
    // original for the next check.
    http_request request = made_with.update_request;
    request.path = update_check_url(request.path, unix_seconds());
    // The callback holds its own reference, so the window object outlives the wait for the reply
    // even if it is closed meanwhile.
    start_update_check(std::move(request), std::to_string(made_with.build_number),
                       [shown](update_result const& checked) { shown->set_result(checked); });
}

SP<update_window> application_window_list::show_update(update_result const* checked) {
    update_window::parts parts;
    parts.build = made_with.build_number;
    parts.periodic = periodic_checks_on(*preferences_);
    parts.set_periodic = [this](bool on) { set_update_check_preference(on); };
    // Only one is open at a time, so the one that goes is the one named here.
    auto gone = [this] {
        update_window_ = nullptr;
        if (update_check_) update_check_->window_open = false;
    };
    edit_window* parent = active_window();
    SP<update_window> shown = show_update_window(parent ? parent->window() : nullptr, made_with.factory,
                                                 &secondary_windows_, theme_.get(), std::move(parts), checked, gone);
    if (!shown) return nullptr;
    // The secondary list holds it until its native window is gone.
    update_window_ = shown.get();
    if (update_check_) update_check_->window_open = true;
    return shown;
}

void application_window_list::set_update_check_preference(bool on) {
    settings_loader* files = made_with.services.settings_files;
    // Without a settings loader the choice is dropped and the preference stays as it was.
    if (!files) return;
    SP<settings> user = files->load_settings(preferences_file);
    user->set("update_check", value::make_bool(on));
    user->notify_changed();
    files->save(preferences_file);
}
