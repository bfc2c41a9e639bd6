/*
 * Loads colour schemes on demand, caches them by the path that was asked for, and wraps the shared
 * scheme in a new Styler for each request. Change listeners on the loader empty the matching cache
 * entries and then post a notification.
 */
#include "tandril/text/syntax/color_scheme_store.h"

#include "core/log.h"
#include "core/named_notifications.h"
#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "core/pattern_change_listeners.h"
#include "tandril/text/syntax/retired_schemes.h"

ColorSchemeStore::ColorSchemeStore(resource_loader* loader) : loader(loader), default_scheme(new SelectorStyler) {
    for (char const* pattern : {"*.tmTheme", "*.corvane-color-scheme", "*.hidden-tmTheme", "*.hidden-color-scheme"}) {
        loader->add_listener(this, new immediate_change_listener(
                                       pattern, [this](substring path) { on_scheme_changed(path); }));
    }
}

ColorSchemeStore::~ColorSchemeStore() {
    // The listeners capture `this`, so they must be removed before the store is gone.
    loader->remove_listeners(this);
    schemes.clear();
}

SP<Styler> ColorSchemeStore::default_styler() { return SP<Styler>(new Styler(default_scheme)); }

SP<Styler> ColorSchemeStore::get_styler(std::string const& path, bool tell_user) {
    if (path.empty()) return default_styler();
    auto found = schemes.find(path);
    if (found != schemes.end()) return SP<Styler>(new Styler(found->second));

    SP<SelectorStyler> scheme(new SelectorStyler);
    std::string load_path = path;
    // Only the load path is redirected, keeping the file name: "Packages/X/Foo.tmTheme" loads from
    // "Packages/Color Scheme - Legacy/Foo.tmTheme". The cache key stays the requested path.
    if (is_retired_scheme(path)) {
        log_helper() << "\"" << path << "\" is no longer maintained and is now part of \"Color Scheme - Legacy\"";
        load_path = "Packages/Color Scheme - Legacy/" + leaf_name(path).str();
    }
    if (auto failure = scheme->load(loader, load_path)) {
        std::string const text = "Error loading colour scheme " + path + ": " + to_string(*failure);
        if (!tell_user) log_helper() << "error: " << text;
        else if (has_notification_manager()) notification_manager()->show_error(text);
        // A failure is not cached, so the next request for this path tries the load again.
        return default_styler();
    }
    schemes[path] = scheme;
    return SP<Styler>(new Styler(scheme));
}

void ColorSchemeStore::on_scheme_changed(substring path) {
    substring const name = base_name(path);
    std::vector<SP<SelectorStyler>> dropped;
    for (auto it = schemes.begin(); it != schemes.end();) {
        // Matching on the base name also catches a change to a file of the same name in another
        // folder.
        if (base_name(it->first) == name) {
            dropped.push_back(std::move(it->second));
            it = schemes.erase(it);
        } else {
            ++it;
        }
    }
    // The references are held until the loop is over, so no scheme is released by this function
    // while the map is being walked.
    dropped.clear();
    post_notification_later("reload_file_settings", value());
}
