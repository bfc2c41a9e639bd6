#pragma once
// The GTK 3 peer of the menu benchmark, in C so that only this file sees
// GTK: a GtkMenu built from a flat description of its items and destroyed.

#ifdef __cplusplus
extern "C" {
#endif

// One item: its label (with "_" before the mnemonic), a check item or
// not, and how many of the following items form its submenu.
struct gtk_menu_peer_item {
    char const* label;
    int check_box;
    int children;
};

// Builds the menu with its submenus, realises it, and destroys it.
void gtk_peer_build_menu(struct gtk_menu_peer_item const* items, int count);

#ifdef __cplusplus
}
#endif
