/*
 * Makes one plain add-on for each order number, ascending, without using the window.
 */
#include "app/window/app_addon.h"

std::vector<SP<app_addon>> make_empty_addons(app_window&) {
    std::vector<SP<app_addon>> made;
    for (int order : {addon_build, addon_find, addon_goto, addon_index}) made.push_back(SP<app_addon>(new app_addon(order)));
    return made;
}
