#pragma once
// GTK menus filled from a menu tree, one record per item with a command and
// per separator, and the update pass that refreshes the items from their
// delegate. Main thread.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/menu_delegate.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkAccelGroup GtkAccelGroup;

struct px_menu_item {
    GtkWidget* item = nullptr;
    px_window_t* window = nullptr;
    std::string caption;
    std::string command;
    std::optional<std::string> mnemonic;
    px_popup_point const* context = nullptr;  // null for the menu bar
    int depth = 0;
    bool check_box = false;
    unsigned accel_key = 0;        // GDK keyval installed, 0 for none
    unsigned accel_modifiers = 0;  // GDK modifier mask
    px_menu_delegate* delegate = nullptr;
};

// Where a menu's records live until the menu goes.
using px_menu_item_store = std::deque<px_menu_item>;

// Appends the entries to the GTK menu (shell) at `depth`, submenus one level
// deeper; every separator and item with a command gets a record in `store`,
// listed in tree order in `list`.
void fill_menu(GtkWidget* menu, std::vector<px_menu_entry> const& entries, px_window_t* window,
               px_popup_point const* context, int depth, px_menu_delegate* delegate, px_menu_item_store* store,
               std::vector<px_menu_item*>* list);

// Captions, sensitivity, check marks, shortcut texts and separators from the
// delegate; with a group, items bound to one chord carry it as accelerator.
void px_update_menu_items(px_menu_delegate* delegate, std::vector<px_menu_item*> const& items, GtkAccelGroup* group);

// Set while an update pass runs: activations then do nothing.
bool px_menu_refreshing();
void px_set_menu_refreshing(bool refreshing);
