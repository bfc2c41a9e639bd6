#pragma once
// A window's add-on: a feature (build systems, find, goto, the project
// index) that hangs its commands, panels, overlays and state on every editor
// window. The window list's factory makes a window's add-ons in order; the
// window asks each in that order.

#include <memory>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/value.h"

class app_window;
class command;
class control;
class sheet;

// Order numbers.
inline constexpr int addon_build = 0;
inline constexpr int addon_find = 1;
inline constexpr int addon_goto = 2;
inline constexpr int addon_index = 3;

class app_addon : public ref_counted {
public:
    // A bottom panel or overlay the add-on makes, under its name.
    struct named_control {
        std::string name;
        SP<control> shown;
    };

    explicit app_addon(int order) : order_(order) {}
    ~app_addon() override = default;

    int order() const { return order_; }

    virtual void add_commands(std::vector<command*>* out) { (void)out; }
    virtual void create_panels(std::vector<named_control>* out) { (void)out; }
    virtual void create_overlays(std::vector<named_control>* out) { (void)out; }
    // Entries the add-on offers the command palette.
    virtual void palette_commands(std::vector<value>* out) { (void)out; }
    virtual void on_sheet_activated(sheet* s) { (void)s; }
    virtual void on_project_data(value const& data) { (void)data; }
    // Its part of the window's state object, and back.
    virtual void save_state(value* state) { (void)state; }
    virtual void load_state(value const& state) { (void)state; }
    virtual void stop_background_work(bool wait) { (void)wait; }

private:
    int order_;
};

// Makes a window's add-ons in their order.
using addon_factory = function<std::vector<SP<app_addon>>(app_window& window)>;

// The four add-ons, each doing nothing yet: the features that fill them
// come with their own libraries.
std::vector<SP<app_addon>> make_empty_addons(app_window& window);
