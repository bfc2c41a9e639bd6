#pragma once
// What menus show and do: the menu tree the menu code builds, and the
// delegate that runs each item's command and says how each item looks.

#include <optional>
#include <string>
#include <vector>

#include "core/string_buffer.h"
#include "core/substring.h"
#include "ui/keys/key_chord.h"

struct px_window_t;

// One entry of a menu tree: a caption of exactly "-" is a separator, an
// entry with children a submenu. The tree owns its texts.
struct px_menu_entry {
    std::string caption;
    std::string command;  // "name" or "name {json}"; empty for none
    std::optional<std::string> mnemonic;
    bool check_box = false;
    std::vector<px_menu_entry> children;
};

// How an item looks now; the delegate changes what differs from the
// defaults. The caption may point into the delegate's scratch buffer.
struct px_menu_item_state {
    substring caption;
    bool enabled = true;
    bool checked = false;
    bool visible = true;
    std::vector<key_chord> key_bindings;
};

// A popup's point, handed to its delegate as the context (null for the menu
// bar).
struct px_popup_point {
    double x = 0, y = 0;
};

class px_menu_delegate {
public:
    virtual ~px_menu_delegate() = default;
    // Menu activation passes false and true.
    virtual void run_menu_command(substring command, px_window_t* window, px_popup_point const* context,
                                  bool first_flag, bool add_modifiers) = 0;
    virtual void update_menu_item(substring command, px_window_t* window, px_popup_point const* context,
                                  px_menu_item_state* state, string_buffer* scratch) = 0;
};

// The application's delegate (not owned), set once at start.
void px_set_menu_delegate(px_menu_delegate* delegate);
px_menu_delegate* px_get_menu_delegate();

// Called after a control ran a key binding's command; nothing to do here.
void px_on_key_binding_command(substring command);
