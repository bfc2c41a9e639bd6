// The menu bar and popup menus of windows in this process, filled from a
// menu tree and refreshed from a recording delegate; GTK's own widgets are
// read back for what shows.

#include <dlfcn.h>
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gtk_tables.inc"
#include "platform/interfaces/key_codes.h"
#include "platform/menu_items.h"
#include "platform/popup_menu.h"
#include "platform/px_window_record.h"
#include "platform/shortcut_label.h"
#include "platform/window_menu_bar.h"
#include "tests/platform/display/gtk_in_process.h"

namespace {

using test_support::run_gtk_until;
using test_support::settle_gtk;
using test_support::shown_window;

template <typename F>
F* gtk_symbol(char const* name) {
    void* gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    void* found = gtk ? dlsym(gtk, name) : nullptr;
    if (gtk) dlclose(gtk);
    return reinterpret_cast<F*>(found);
}

// Answers from a table by command and records every run.
class recording_delegate : public px_menu_delegate {
public:
    struct look {
        std::vector<key_chord> keys;
        bool visible = true;
        bool enabled = true;
        bool checked = false;
        std::string caption;
    };
    ~recording_delegate() override {
        if (deleted) *deleted = true;
    }
    void run_menu_command(substring command, px_window_t*, px_popup_point const* context, bool first,
                          bool add_modifiers) override {
        runs.push_back(command.str() + (first ? " 1" : " 0") + (add_modifiers ? " 1" : " 0") +
                       (context ? " at " + std::to_string(context->x) : ""));
    }
    void update_menu_item(substring command, px_window_t*, px_popup_point const*, px_menu_item_state* state,
                          string_buffer* scratch) override {
        look const& wanted = looks[command.str()];
        state->key_bindings = wanted.keys;
        state->visible = wanted.visible;
        state->enabled = wanted.enabled;
        state->checked = wanted.checked;
        if (!wanted.caption.empty()) {
            scratch->append(substring(wanted.caption));
            state->caption = substring(scratch->data, scratch->data + scratch->length);
        }
        ++updates;
    }
    std::map<std::string, look> looks;
    std::vector<std::string> runs;
    int updates = 0;
    bool* deleted = nullptr;
};

// The widget's own visible flag, whether or not its menu is open.
bool visible_flag(GtkWidget* widget) { return gtk_symbol<gboolean(GtkWidget*)>("gtk_widget_get_visible")(widget); }

px_menu_entry item(char const* caption, char const* command, std::vector<px_menu_entry> children = {}) {
    return {caption, command, std::nullopt, false, std::move(children)};
}

std::vector<px_menu_entry> application_tree() {
    return {item("File", "", {item("Open", "open"), item("-", ""), item("Close pair", "close_pair"), item("-", ""),
                              item("-", ""), item("Hidden", "hidden"), item("-", ""),
                              item("Recent", "", {item("-", ""), item("Again", "again")}), item("Quiet", "quiet"),
                              item("-", "")})};
}

px_menu_item* record_of(px_window_t* window, std::string const& caption) {
    for (px_menu_item* record : window->menu_items)
        if (record->caption == caption) return record;
    return nullptr;
}

struct menu_fixture {
    explicit menu_fixture(test_support::display_rig* rig) {
        delegate.looks["open"].keys = {{'o', key_modifier::ctrl, 0}};
        delegate.looks["close_pair"].keys = {{'k', key_modifier::ctrl, 0}, {'w', key_modifier::ctrl, 0}};
        delegate.looks["hidden"].visible = false;
        delegate.looks["quiet"].visible = false;
        px_set_menu_delegate(&delegate);
        px_set_main_menu(application_tree());
        window = std::make_unique<shown_window>(rig, "Menus");
    }
    ~menu_fixture() {
        window.reset();
        px_set_main_menu({});
        px_set_menu_delegate(nullptr);
    }
    // What a click on the menu bar does before GTK opens it.
    void press_menu_bar() {
        GdkEventButton press{};
        press.type = GDK_BUTTON_PRESS;
        press.button = 1;
        gboolean handled = FALSE;
        g_signal_emit_by_name(window->window->menu_bar, "button-press-event", &press, &handled);
    }
    bool shows(std::string const& caption, int nth = 0) {
        for (px_menu_item* record : window->window->menu_items)
            if (record->caption == caption && nth-- == 0) return visible_flag(record->item);
        ADD_FAILURE() << "no item " << caption;
        return false;
    }
    recording_delegate delegate;
    std::unique_ptr<shown_window> window;
};

#define REQUIRE_TOOLS(rig)                                                                      \
    REQUIRE_GTK_RIG(rig);                                                                       \
    for (char const* tool : {"wmctrl", "xdotool"})                                              \
        if (test_support::find_program(tool).empty()) GTEST_SKIP() << tool << " is not installed"

TEST(window_menus_threads, the_update_pass_sets_shortcuts_separators_and_accelerators) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    px_window_t* window = menus.window->window;
    menus.press_menu_bar();
    ASSERT_NE(window->accel_group, nullptr);
    EXPECT_EQ(menus.delegate.updates, 5);
    // Shortcut labels show every chord.
    auto shortcut = [&](char const* caption) {
        GtkWidget* child = gtk_api.gtk_bin_get_child(reinterpret_cast<GtkBin*>(record_of(window, caption)->item));
        char const* text = px_shortcut_label_get_shortcut(child);
        return std::string(text ? text : "(null)");
    };
    EXPECT_EQ(shortcut("Open"), "Ctrl+O");
    EXPECT_EQ(shortcut("Close pair"), "Ctrl+K, Ctrl+W");
    EXPECT_EQ(shortcut("Again"), "");
    // Separators: after Open, shown; the second of a pair, hidden; before
    // only hidden items and the end, hidden; one opening a submenu, shown
    // when a visible item follows.
    std::vector<bool> separators;
    for (int n = 0; n < 5; ++n) separators.push_back(menus.shows("-", n));
    EXPECT_EQ(separators, (std::vector<bool>{true, true, false, false, true}));
    EXPECT_FALSE(menus.shows("Hidden"));
    EXPECT_TRUE(menus.shows("Open"));
    // One chord becomes GTK's accelerator, two chords none.
    auto query = gtk_symbol<GtkAccelGroupEntry*(GtkAccelGroup*, guint, GdkModifierType, guint*)>(
        "gtk_accel_group_query");
    ASSERT_NE(query, nullptr);
    guint entries = 0;
    query(static_cast<GtkAccelGroup*>(window->accel_group), GDK_KEY_o, GDK_CONTROL_MASK, &entries);
    EXPECT_EQ(entries, 1u);
    query(static_cast<GtkAccelGroup*>(window->accel_group), GDK_KEY_k, GDK_CONTROL_MASK, &entries);
    EXPECT_EQ(entries, 0u);
    EXPECT_EQ(record_of(window, "Close pair")->accel_key, 0u);
    // A changed binding replaces the accelerator.
    menus.delegate.looks["open"].keys = {{'p', key_modifier::ctrl | key_modifier::shift, 0}};
    menus.press_menu_bar();
    query(static_cast<GtkAccelGroup*>(window->accel_group), GDK_KEY_o, GDK_CONTROL_MASK, &entries);
    EXPECT_EQ(entries, 0u);
    query(static_cast<GtkAccelGroup*>(window->accel_group), GDK_KEY_p,
          static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK), &entries);
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(shortcut("Open"), "Ctrl+Shift+P");
}

TEST(window_menus_threads, an_accelerator_key_runs_no_command) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    menus.press_menu_bar();
    // The window's handler does not take the key, so GTK sees it.
    menus.window->events.clear();
    ASSERT_EQ(rig->run({"xdotool", "key", "ctrl+o"}), 0);
    EXPECT_TRUE(run_gtk_until([&] {
        for (input_event const& e : menus.window->events)
            if (e.kind == input_event_kind::key && e.data.key.key == 'o' && !e.data.key.pressed) return true;
        return false;
    }));
    settle_gtk();
    EXPECT_TRUE(menus.delegate.runs.empty()) << menus.delegate.runs.front();
}

TEST(window_menus_threads, activation_runs_the_command_except_during_a_refresh) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    auto activate = gtk_symbol<void(GtkMenuItem*)>("gtk_menu_item_activate");
    ASSERT_NE(activate, nullptr);
    GtkWidget* open = record_of(menus.window->window, "Open")->item;
    px_set_menu_refreshing(true);
    activate(reinterpret_cast<GtkMenuItem*>(open));
    px_set_menu_refreshing(false);
    EXPECT_TRUE(menus.delegate.runs.empty());
    activate(reinterpret_cast<GtkMenuItem*>(open));
    EXPECT_EQ(menus.delegate.runs, (std::vector<std::string>{"open 0 1"}));
    // A caption from the delegate's scratch text becomes the label, in
    // mnemonic form.
    menus.delegate.looks["open"].caption = "Open_all";
    menus.press_menu_bar();
    EXPECT_STREQ(gtk_api.gtk_menu_item_get_label(reinterpret_cast<GtkMenuItem*>(open)), "Open__all");
}

TEST(window_menus_threads, a_new_main_menu_rebuilds_the_menu_bar) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    px_window_t* window = menus.window->window;
    menus.press_menu_bar();
    px_set_main_menu({item("Edit", "", {item("Undo", "undo"), item("-", "")})});
    ASSERT_EQ(window->menu_items.size(), 2u);
    EXPECT_EQ(window->menu_items[0]->caption, "Undo");
    EXPECT_EQ(window->accel_group, nullptr);
    GList* children = gtk_api.gtk_container_get_children(static_cast<GtkContainer*>(window->menu_bar));
    ASSERT_EQ(g_list_length(children), 1u);
    EXPECT_STREQ(gtk_api.gtk_menu_item_get_label(static_cast<GtkMenuItem*>(children->data)), "Edit");
    g_list_free(children);
}

TEST(window_menus_threads, alt_reveals_an_auto_hidden_menu_bar) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    px_window_t* window = menus.window->window;
    px_window_set_menu_hidden(window, true);
    EXPECT_TRUE(px_window_is_menu_hidden(window));
    auto* menu_bar = static_cast<GtkWidget*>(window->menu_bar);
    EXPECT_FALSE(visible_flag(menu_bar));
    ASSERT_TRUE(run_gtk_until([&] { return window->has_focus; }));
    int const updates = menus.delegate.updates;
    // A tap of Alt alone, then Escape leaves the menu bar and hides it.
    ASSERT_EQ(rig->run({"xdotool", "key", "alt"}), 0);
    EXPECT_TRUE(run_gtk_until([&] { return visible_flag(menu_bar); }));
    EXPECT_GT(menus.delegate.updates, updates) << "refreshed before it shows";
    ASSERT_EQ(rig->run({"xdotool", "key", "Escape"}), 0);
    EXPECT_TRUE(run_gtk_until([&] { return !visible_flag(menu_bar); }));
    EXPECT_FALSE(window->menu_revealed);
    // Alt with a letter reveals it too; Alt held with Ctrl does not.
    ASSERT_EQ(rig->run({"xdotool", "key", "ctrl+alt+f"}), 0);
    settle_gtk();
    EXPECT_FALSE(visible_flag(menu_bar));
    ASSERT_EQ(rig->run({"xdotool", "key", "alt+f"}), 0);
    EXPECT_TRUE(run_gtk_until([&] { return visible_flag(menu_bar); }));
    ASSERT_EQ(rig->run({"xdotool", "key", "Escape", "Escape"}), 0);
    EXPECT_TRUE(run_gtk_until([&] { return !visible_flag(menu_bar); }));
    // Out of auto-hide mode the bar stays.
    px_window_set_menu_hidden(window, false);
    EXPECT_TRUE(visible_flag(menu_bar));
}

// The popup's top-left corner on the screen.
std::pair<int, int> popup_corner() {
    auto list = gtk_symbol<GList*()>("gtk_window_list_toplevels");
    GList* windows = list();
    std::pair<int, int> corner{-1, -1};
    for (GList* w = windows; w; w = w->next) {
        auto* widget = static_cast<GtkWidget*>(w->data);
        if (!visible_flag(widget)) continue;
        auto type_hint = gtk_symbol<GdkWindowTypeHint(GtkWindow*)>("gtk_window_get_type_hint");
        if (type_hint(static_cast<GtkWindow*>(w->data)) != GDK_WINDOW_TYPE_HINT_POPUP_MENU) continue;
        gdk_api.gdk_window_get_origin(gtk_api.gtk_widget_get_window(widget), &corner.first, &corner.second);
    }
    g_list_free(windows);
    return corner;
}

TEST(window_menus_threads, popups_open_beside_the_point_by_either_gtk_path) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    px_window_t* window = menus.window->window;
    vec2 const origin = px_get_window_origin(window);
    void* const at_rect = reinterpret_cast<void*>(gtk_api.gtk_menu_popup_at_rect.get());
    for (bool older : {false, true}) {
        if (older) gtk_api.gtk_menu_popup_at_rect.bind(nullptr);
        bool deleted = false;
        auto* own = new recording_delegate;
        own->deleted = &deleted;
        own->looks["cut"].keys = {{'x', key_modifier::ctrl, 0}};
        px_popup_menu_with_delegate(window, {item("Cut", "cut"), item("-", "")}, own, 40, 30);
        EXPECT_TRUE(window->menu_open);
        EXPECT_EQ(own->updates, 1);
        // The menu's corner is at the point plus 2, and the anchor
        // rectangle's far corner one further on.
        int const beyond = older ? 0 : 1;
        EXPECT_TRUE(run_gtk_until([&] {
            return popup_corner() == std::pair(static_cast<int>(origin.x) + 42 + beyond,
                                               static_cast<int>(origin.y) + 32 + beyond);
        })) << popup_corner().first << "," << popup_corner().second << " for " << origin.x << "," << origin.y
            << (older ? " without gtk_menu_popup_at_rect" : "");
        ASSERT_EQ(rig->run({"xdotool", "key", "Escape"}), 0);
        EXPECT_TRUE(run_gtk_until([&] { return deleted; })) << "the popup owns its delegate";
        EXPECT_FALSE(window->menu_open);
        gtk_api.gtk_menu_popup_at_rect.bind(at_rect);
        settle_gtk();
    }
    // Without a window nothing shows and the delegate goes at once.
    bool deleted = false;
    auto* own = new recording_delegate;
    own->deleted = &deleted;
    px_popup_menu_with_delegate(nullptr, {item("Cut", "cut")}, own, 1, 1);
    EXPECT_TRUE(deleted);
}

TEST(window_menus_threads, the_shortcut_label_widens_by_its_shortcut_and_gap) {
    REQUIRE_TOOLS(rig);
    auto preferred_width = gtk_symbol<void(GtkWidget*, gint*, gint*)>("gtk_widget_get_preferred_width");
    auto label_new = gtk_symbol<GtkWidget*(char const*)>("gtk_label_new");
    ASSERT_NE(preferred_width, nullptr);
    GtkWidget* label = px_shortcut_label_new("Open");
    g_object_ref_sink(label);
    GtkWidget* plain = label_new("Ctrl+Shift+O");
    g_object_ref_sink(plain);
    // Hidden widgets ask for no room.
    gtk_api.gtk_widget_show(label);
    gtk_api.gtk_widget_show(plain);
    int minimum = 0, natural = 0, shortcut_minimum = 0, shortcut_natural = 0, plain_minimum = 0, plain_natural = 0;
    preferred_width(label, &minimum, &natural);
    EXPECT_EQ(get_shortcut_width(label), 0);
    px_shortcut_label_set_shortcut(label, "Ctrl+Shift+O");
    preferred_width(label, &shortcut_minimum, &shortcut_natural);
    preferred_width(plain, &plain_minimum, &plain_natural);
    EXPECT_EQ(get_shortcut_width(label), 3 + plain_natural);
    EXPECT_EQ(shortcut_natural - natural, 3 + plain_natural);
    EXPECT_EQ(shortcut_minimum - minimum, 3 + plain_natural);
    EXPECT_STREQ(px_shortcut_label_get_shortcut(label), "Ctrl+Shift+O");
    px_shortcut_label_set_shortcut(label, nullptr);
    EXPECT_STREQ(px_shortcut_label_get_shortcut(label), "");
    // Another widget is refused with GLib's warning.
    EXPECT_EQ(get_shortcut_width(plain), 0);
    EXPECT_FALSE(px_is_shortcut_label(plain));
    g_object_unref(plain);
    g_object_unref(label);
}

}  // namespace
