/*
 * Keeps the shared parts and a table of maker functions by order number, and builds a window's
 * add-ons from them.
 */
#include "app/addons/corvane_text_addon_factory.h"

corvane_text_addon_factory::corvane_text_addon_factory(resource_loader* packages, TextServices* text,
                                                       settings_loader* settings_files, SP<settings> preferences) {
    parts.packages = packages;
    parts.text = text;
    parts.settings_files = settings_files;
    parts.preferences = std::move(preferences);
}

void corvane_text_addon_factory::set_maker(int order, addon_maker make) {
    makers[order] = make;
}

std::vector<SP<app_addon>> corvane_text_addon_factory::create_addons(app_window& window) const {
    std::vector<SP<app_addon>> made;
    app_addon* find = nullptr;
    // Find is made first because the later makers receive its raw pointer; `made` holds the
    // reference behind it.
    for (int order : {addon_find, addon_build, addon_index, addon_goto}) {
        SP<app_addon> addon = makers[order] ? makers[order](parts, window, find) : SP<app_addon>(new app_addon(order));
        // Read before the move below, which empties `addon`.
        if (order == addon_find) find = addon.get();
        made.push_back(std::move(addon));
    }
    return made;
}
