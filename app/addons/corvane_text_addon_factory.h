#pragma once
// The application's maker of every editor window's add-ons: find, build,
// the project index and goto anything, always these four in this order.
// A feature's library registers the maker of its add-on; a kind nobody
// registered yet gets an add-on that does nothing, so a window can always
// find each kind.

#include <vector>

#include "app/window/app_addon.h"
#include "core/ref_counted.h"
#include "core/settings.h"

class TextServices;
class resource_loader;
class settings_loader;

// What every add-on is made with.
struct addon_parts {
    resource_loader* packages = nullptr;
    TextServices* text = nullptr;
    settings_loader* settings_files = nullptr;
    SP<settings> preferences;
};

// `find` is the window's find add-on, made first (goto anything searches
// through it); null while making the find add-on itself.
using addon_maker = SP<app_addon> (*)(addon_parts const& parts, app_window& window, app_addon* find);

class corvane_text_addon_factory {
public:
    corvane_text_addon_factory(resource_loader* packages, TextServices* text, settings_loader* settings_files,
                               SP<settings> preferences);

    // Windows made from now on get the add-on of that kind (one of the
    // four order numbers) from `make`, which answers that order.
    void set_maker(int order, addon_maker make);

    // New add-ons, owned by the caller: find, build, index, goto anything.
    std::vector<SP<app_addon>> create_addons(app_window& window) const;

private:
    addon_parts parts;
    // By order number.
    addon_maker makers[4] = {};
};
