// The menu bar and popup menus of windows in this process, filled from a
// menu tree and refreshed from a recording delegate; GTK's own widgets are
// read back for what shows.

#include <glib-object.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/interfaces/key_codes.h"
#include "platform/menu_items.h"
#include "platform/popup_menu.h"
#include "platform/px_window_record.h"
#include "platform/shortcut_label.h"
#include "platform/window_menu_bar.h"
#include "tests/platform/display/gtk_in_process.h"
#include "tests/platform/display/gtk_test_calls.h"

namespace {

using test_support::run_gtk_until;
using test_support::settle_gtk;
using test_support::shown_window;

// Answers from a table by command and records every run.
class recording_delegate : public px_menu_delegate {
public:
    // The defaults describe an ordinary item: shown, enabled, unchecked and without keys. A test
    // therefore sets only the fields it cares about, and an empty caption means the delegate
    // offers none.
    struct look {
        std::vector<key_chord> keys;
        bool visible = true;
        bool enabled = true;
        bool checked = false;
        std::string caption;
    };
    ~recording_delegate() override {
        // The flag is written from the destructor, so the bool it points to must outlive the
        // delegate.
        if (deleted) *deleted = true;
    }
    void run_menu_command(substring command, px_window_t*, px_popup_point const* context, bool first,
                          bool add_modifiers) override {
        // A run is kept as one string: the command, then 1 or 0 for first, then 1 or 0 for
        // add_modifiers, and the x of the point only if there is one. "open 0 1" is thus a run of
        // open with first false, add_modifiers true and no point.
        runs.push_back(command.str() + (first ? " 1" : " 0") + (add_modifiers ? " 1" : " 0") +
                       (context ? " at " + std::to_string(context->x) : ""));
    }
    void update_menu_item(substring command, px_window_t*, px_popup_point const*, px_menu_item_state* state,
                          string_buffer* scratch) override {
        // Indexing the map adds a default look for a command the test never described, so any
        // command gets an answer. The reference stays good because map entries do not move.
        look const& wanted = looks[command.str()];
        state->key_bindings = wanted.keys;
        state->visible = wanted.visible;
        state->enabled = wanted.enabled;
        state->checked = wanted.checked;
        // With no caption wanted, state->caption keeps whatever the caller put there.
        if (!wanted.caption.empty()) {
            scratch->append(substring(wanted.caption));
            // The view is taken after the append, since appending may move the buffer. It spans
            // the scratch text from its start, so anything already in the buffer would become part
            // of the caption.
            state->caption = substring(scratch->data, scratch->data + scratch->length);
        }
        ++updates;
    }
    std::map<std::string, look> looks;
    std::vector<std::string> runs;
    int updates = 0;
    // Stays null in tests that do not need to see the delegate destroyed.
    bool* deleted = nullptr;
};

// The widget's own visible flag, whether or not its menu is open.
bool visible_flag(void* widget) { return gtk_test_visible(widget) != 0; }

// Builds one entry of the tree. A caption of "-" stands for a separator, and an entry with
// children but an empty command is a submenu.
px_menu_entry item(char const* caption, char const* command, std::vector<px_menu_entry> children = {}) {
    return {caption, command, std::nullopt, false, std::move(children)};
}

// The tree holds five commands: open, close_pair, hidden, again and quiet. Separators are placed
// next to each other, beside hidden items, at the start of a submenu and at the end of a menu,
// because the expected visibility differs between these places.
std::vector<px_menu_entry> application_tree() {
    return {item("File", "", {item("Open", "open"), item("-", ""), item("Close pair", "close_pair"), item("-", ""),
                              item("-", ""), item("Hidden", "hidden"), item("-", ""),
                              item("Recent", "", {item("-", ""), item("Again", "again")}), item("Quiet", "quiet"),
                              item("-", "")})};
}

// Finds the first record with this caption, so for "-" it reaches only the first separator. The
// tests use the result without checking it for null, so the caption must be in the current menu.
px_menu_item* record_of(px_window_t* window, std::string const& caption) {
    for (px_menu_item* record : window->menu_items)
        if (record->caption == caption) return record;
    return nullptr;
}

// Sets up the process-wide delegate and main menu around one window, and takes them down again so
// that the next test starts with neither.
struct menu_fixture {
    explicit menu_fixture(test_support::display_rig* rig) {
        delegate.looks["open"].keys = {{'o', key_modifier::ctrl, 0}};
        delegate.looks["close_pair"].keys = {{'k', key_modifier::ctrl, 0}, {'w', key_modifier::ctrl, 0}};
        delegate.looks["hidden"].visible = false;
        delegate.looks["quiet"].visible = false;
        // The delegate and the tree are registered before the window is created, so the window
        // finds both when it comes up.
        px_set_menu_delegate(&delegate);
        px_set_main_menu(application_tree());
        window = std::make_unique<shown_window>(rig, "Menus");
    }
    ~menu_fixture() {
        // The window goes first, while the menu and the delegate it uses are still in place. The
        // delegate is unregistered last but before the body ends, because it is a member and is
        // destroyed straight afterwards.
        window.reset();
        px_set_main_menu({});
        px_set_menu_delegate(nullptr);
    }
    // What a click on the menu bar does before GTK opens it.
    void press_menu_bar() { gtk_test_button_press(window->window->menu_bar); }
    // The nth match is counted from zero, and nth drops only when the caption matches, since &&
    // skips the decrement otherwise. shows("-", 2) passes over two separators and answers for the
    // third.
    bool shows(std::string const& caption, int nth = 0) {
        for (px_menu_item* record : window->window->menu_items)
            if (record->caption == caption && nth-- == 0) return visible_flag(record->item);
        // A missing item must fail by itself: the false returned here would otherwise satisfy a
        // test that expects the item to be hidden.
        ADD_FAILURE() << "no item " << caption;
        return false;
    }
    recording_delegate delegate;
    std::unique_ptr<shown_window> window;
};

// GTEST_SKIP returns from the enclosing function, so this has to stand in the test body itself and
// not in a helper. It expands to several statements, and the last one takes its semicolon from the
// caller.
#define REQUIRE_TOOLS(rig)                                                                      \
    REQUIRE_GTK_RIG(rig);                                                                       \
    for (char const* tool : {"wmctrl", "xdotool"})                                              \
        if (test_support::find_program(tool).empty()) GTEST_SKIP() << tool << " is not installed"

TEST(window_menus_threads, the_update_pass_sets_shortcuts_separators_and_accelerators) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    px_window_t* window = menus.window->window;
    // The press runs the update pass; the labels, visibility and accelerators checked below are
    // read after it.
    menus.press_menu_bar();
    ASSERT_NE(window->accel_group, nullptr);
    // One update for each of the five commands, the hidden ones included. Separators and the File
    // and Recent submenus have no command to ask about.
    EXPECT_EQ(menus.delegate.updates, 5);
    // Shortcut labels show every chord.
    auto shortcut = [&](char const* caption) {
        auto* child = static_cast<GtkWidget*>(gtk_test_bin_child(record_of(window, caption)->item));
        char const* text = px_shortcut_label_get_shortcut(child);
        // A null text is turned into a visible marker, because building a string from null is
        // undefined and an empty result has to stay distinct from a missing one.
        return std::string(text ? text : "(null)");
    };
    EXPECT_EQ(shortcut("Open"), "Ctrl+O");
    EXPECT_EQ(shortcut("Close pair"), "Ctrl+K, Ctrl+W");
    // An item without keys has an empty shortcut, not a null one.
    EXPECT_EQ(shortcut("Again"), "");
    // Separators: after Open, shown; the second of a pair, hidden; before
    // only hidden items and the end, hidden; one opening a submenu, shown
    // when a visible item follows.
    std::vector<bool> separators;
    // In tree order the five read here are the one after Open, the pair after Close pair, the one
    // after Hidden and the one that opens Recent.
    for (int n = 0; n < 5; ++n) separators.push_back(menus.shows("-", n));
    EXPECT_EQ(separators, (std::vector<bool>{true, true, false, false, true}));
    EXPECT_FALSE(menus.shows("Hidden"));
    EXPECT_TRUE(menus.shows("Open"));
    // One chord becomes GTK's accelerator, two chords none.
    // (X keysyms of Latin letters are their ASCII codes.)
    EXPECT_EQ(gtk_test_accelerators(window->accel_group, 'o', true, false), 1u);
    EXPECT_EQ(gtk_test_accelerators(window->accel_group, 'k', true, false), 0u);
    // A key of 0 in the record means that no accelerator is registered for the item.
    EXPECT_EQ(record_of(window, "Close pair")->accel_key, 0u);
    // A changed binding replaces the accelerator.
    menus.delegate.looks["open"].keys = {{'p', key_modifier::ctrl | key_modifier::shift, 0}};
    // The new binding reaches GTK only through another update pass, so the menu bar is pressed
    // again before the accelerators are counted.
    menus.press_menu_bar();
    EXPECT_EQ(gtk_test_accelerators(window->accel_group, 'o', true, false), 0u);
    EXPECT_EQ(gtk_test_accelerators(window->accel_group, 'p', true, true), 1u);
    EXPECT_EQ(shortcut("Open"), "Ctrl+Shift+P");
}

TEST(window_menus_threads, an_accelerator_key_runs_no_command) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    // The update pass registers Ctrl+O with GTK. Without it there would be no accelerator for the
    // key to reach, and the test would prove nothing.
    menus.press_menu_bar();
    // The window's handler does not take the key, so GTK sees it.
    menus.window->events.clear();
    ASSERT_EQ(rig->run({"xdotool", "key", "ctrl+o"}), 0);
    // Waits for the release of the key, which follows the press, so by then the press has gone
    // through the window.
    EXPECT_TRUE(run_gtk_until([&] {
        for (input_event const& e : menus.window->events)
            if (e.kind == input_event_kind::key && e.data.key.key == 'o' && !e.data.key.pressed) return true;
        return false;
    }));
    settle_gtk();
    // The message is built only when the check fails, that is when runs has an entry, so front()
    // is not called on an empty vector.
    EXPECT_TRUE(menus.delegate.runs.empty()) << menus.delegate.runs.front();
}

TEST(window_menus_threads, activation_runs_the_command_except_during_a_refresh) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    GtkWidget* open = record_of(menus.window->window, "Open")->item;
    // GTK emits activate when a check item's state is set from code, so a refresh could look like
    // a click. While this flag is set an activation must run nothing.
    px_set_menu_refreshing(true);
    gtk_test_activate(open);
    px_set_menu_refreshing(false);
    EXPECT_TRUE(menus.delegate.runs.empty());
    gtk_test_activate(open);
    EXPECT_EQ(menus.delegate.runs, (std::vector<std::string>{"open 0 1"}));
    // A caption from the delegate's scratch text becomes the label, in
    // mnemonic form.
    menus.delegate.looks["open"].caption = "Open_all";
    menus.press_menu_bar();
    // GTK takes a single underscore in a mnemonic label as the mark of the access key, so a
    // literal one has to be doubled: Open_all becomes Open__all. The widget fetched at the start
    // is still the one in use, since a refresh relabels it in place.
    EXPECT_STREQ(gtk_test_menu_item_label(open), "Open__all");
}

TEST(window_menus_threads, a_new_main_menu_rebuilds_the_menu_bar) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    px_window_t* window = menus.window->window;
    // Gives the old menu an accelerator group first, so that finding none below shows the rebuild
    // dropped it.
    menus.press_menu_bar();
    px_set_main_menu({item("Edit", "", {item("Undo", "undo"), item("-", "")})});
    // Undo and the separator have records, while Edit, being only a submenu, has none. The size is
    // asserted because the next line indexes the vector.
    ASSERT_EQ(window->menu_items.size(), 2u);
    EXPECT_EQ(window->menu_items[0]->caption, "Undo");
    EXPECT_EQ(window->accel_group, nullptr);
    ASSERT_EQ(gtk_test_child_count(window->menu_bar), 1);
    EXPECT_STREQ(gtk_test_first_child_label(window->menu_bar), "Edit");
}

TEST(window_menus_threads, alt_reveals_an_auto_hidden_menu_bar) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    px_window_t* window = menus.window->window;
    px_window_set_menu_hidden(window, true);
    EXPECT_TRUE(px_window_is_menu_hidden(window));
    auto* menu_bar = static_cast<GtkWidget*>(window->menu_bar);
    EXPECT_FALSE(visible_flag(menu_bar));
    // The keys xdotool sends go to the focused window, so nothing may be typed before this one has
    // the focus.
    ASSERT_TRUE(run_gtk_until([&] { return window->has_focus; }));
    int const updates = menus.delegate.updates;
    // A tap of Alt alone, then Escape leaves the menu bar and hides it.
    ASSERT_EQ(rig->run({"xdotool", "key", "alt"}), 0);
    EXPECT_TRUE(run_gtk_until([&] { return visible_flag(menu_bar); }));
    EXPECT_GT(menus.delegate.updates, updates) << "refreshed before it shows";
    ASSERT_EQ(rig->run({"xdotool", "key", "Escape"}), 0);
    EXPECT_TRUE(run_gtk_until([&] { return !visible_flag(menu_bar); }));
    // The reveal is temporary: leaving the bar must clear this mark as well as hide the widget.
    EXPECT_FALSE(window->menu_revealed);
    // Alt with a letter reveals it too; Alt held with Ctrl does not.
    ASSERT_EQ(rig->run({"xdotool", "key", "ctrl+alt+f"}), 0);
    // Nothing is expected to happen, so there is no condition to wait for. Time is given for a
    // wrong reveal to appear before the bar is checked.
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
    // The start value matches no corner the tests expect, so the comparison fails as long as no
    // position has been filled in.
    std::pair<int, int> corner{-1, -1};
    gtk_test_popup_corner(&corner.first, &corner.second);
    return corner;
}

TEST(window_menus_threads, popups_open_beside_the_point) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    px_window_t* window = menus.window->window;
    vec2 const origin = px_get_window_origin(window);
    {
        bool deleted = false;
        // Made with new because the popup takes the delegate over and deletes it. After the menu
        // has closed, only the flag may be read.
        auto* own = new recording_delegate;
        own->deleted = &deleted;
        own->looks["cut"].keys = {{'x', key_modifier::ctrl, 0}};
        px_popup_menu_with_delegate(window, {item("Cut", "cut"), item("-", "")}, own, 40, 30);
        EXPECT_TRUE(window->menu_open);
        // Cut is asked about before the call returns, and the separator is not asked about at all.
        EXPECT_EQ(own->updates, 1);
        // The anchor is the point plus 2; the menu's corner sits at the
        // anchor rectangle's far corner, one further on.
        EXPECT_TRUE(run_gtk_until([&] {
            // For the point 40, 30 the corner is expected at 40 + 2 + 1 = 43 and 30 + 2 + 1 = 33
            // from the window's origin.
            return popup_corner() ==
                   std::pair(static_cast<int>(origin.x) + 43, static_cast<int>(origin.y) + 33);
        })) << popup_corner().first << "," << popup_corner().second << " for " << origin.x << "," << origin.y;
        ASSERT_EQ(rig->run({"xdotool", "key", "Escape"}), 0);
        EXPECT_TRUE(run_gtk_until([&] { return deleted; })) << "the popup owns its delegate";
        EXPECT_FALSE(window->menu_open);
        settle_gtk();
    }
    // Without a window nothing shows and the delegate goes at once.
    bool deleted = false;
    auto* own = new recording_delegate;
    own->deleted = &deleted;
    px_popup_menu_with_delegate(nullptr, {item("Cut", "cut")}, own, 1, 1);
    // No main loop runs between the call and this check, so the deletion has to happen inside the
    // call.
    EXPECT_TRUE(deleted);
}

TEST(window_menus_threads, a_popup_without_a_delegate_runs_nothing_when_chosen) {
    REQUIRE_TOOLS(rig);
    menu_fixture menus(rig);
    // Unregistered before the popup is made, although the fixture's delegate still exists and
    // would record any run that reached it.
    px_set_menu_delegate(nullptr);
    px_popup_menu(menus.window->window, {item("Cut", "cut")}, 10, 10);
    settle_gtk();
    EXPECT_TRUE(menus.window->window->menu_open);
    // Down selects the only item and Return chooses it.
    ASSERT_EQ(rig->run({"xdotool", "key", "Down", "Return"}), 0);
    EXPECT_TRUE(run_gtk_until([&] { return !menus.window->window->menu_open; }));
    EXPECT_TRUE(menus.delegate.runs.empty());
    // Puts back what the fixture registered, so its destructor starts from the state it expects.
    px_set_menu_delegate(&menus.delegate);
}

TEST(window_menus_threads, a_popup_outlives_its_window_safely) {
    REQUIRE_TOOLS(rig);
    // The fixture is not used because the window is destroyed in the middle of the test. The
    // delegate and the event list are declared before the window, so they outlast it.
    recording_delegate delegate;
    px_set_menu_delegate(&delegate);
    std::vector<input_event> events;
    px_window_t* window = px_create_window(new test_support::recording_handler(&events), nullptr, "Short lived", 0,
                                           200, 100);
    px_window_show(window, true);
    settle_gtk();
    px_popup_menu(window, {item("Cut", "cut")}, 10, 10);
    settle_gtk();
    // The popup is still open at this point, which is the case being tested.
    px_window_destroy(window);
    settle_gtk();
    // The menu closes with its window: left open, it would keep the pointer.
    int x = 0, y = 0;
    EXPECT_EQ(gtk_test_popup_corner(&x, &y), 0);
    // The delegate is local, so it must be unregistered before it goes out of scope.
    px_set_menu_delegate(nullptr);
}

TEST(window_menus_threads, the_shortcut_label_widens_by_its_shortcut_and_gap) {
    REQUIRE_TOOLS(rig);
    GtkWidget* label = px_shortcut_label_new("Open");
    // A new widget has only a floating reference and is put in no container here. Sinking it gives
    // the test a reference of its own, which the unref at the end releases.
    g_object_ref_sink(label);
    // A plain label with the same text measures how wide the shortcut is, so no pixel width
    // depends on the font in use.
    auto* plain = static_cast<GtkWidget*>(gtk_test_label_new("Ctrl+Shift+O"));
    g_object_ref_sink(plain);
    // Hidden widgets ask for no room.
    gtk_test_show(label);
    gtk_test_show(plain);
    int minimum = 0, natural = 0, shortcut_minimum = 0, shortcut_natural = 0, plain_minimum = 0, plain_natural = 0;
    gtk_test_preferred_width(label, &minimum, &natural);
    // Without a shortcut the gap is not counted either.
    EXPECT_EQ(get_shortcut_width(label), 0);
    px_shortcut_label_set_shortcut(label, "Ctrl+Shift+O");
    gtk_test_preferred_width(label, &shortcut_minimum, &shortcut_natural);
    gtk_test_preferred_width(plain, &plain_minimum, &plain_natural);
    // The gap is 3. If the plain text measured 90, the shortcut part would be 93 and both the
    // minimum and the natural width of the label would grow by 93.
    EXPECT_EQ(get_shortcut_width(label), 3 + plain_natural);
    EXPECT_EQ(shortcut_natural - natural, 3 + plain_natural);
    EXPECT_EQ(shortcut_minimum - minimum, 3 + plain_natural);
    EXPECT_STREQ(px_shortcut_label_get_shortcut(label), "Ctrl+Shift+O");
    px_shortcut_label_set_shortcut(label, nullptr);
    // Setting null clears the shortcut, and it reads back as empty text.
    EXPECT_STREQ(px_shortcut_label_get_shortcut(label), "");
    // Another widget is refused with GLib's warning.
    EXPECT_EQ(get_shortcut_width(plain), 0);
    EXPECT_FALSE(px_is_shortcut_label(plain));
    g_object_unref(plain);
    g_object_unref(label);
}

}  // namespace
