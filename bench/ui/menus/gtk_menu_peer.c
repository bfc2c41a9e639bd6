/*
 * Turns a flat pre-order array of items into nested GTK menus, then shows, realises and destroys
 * the result. Each level of fill consumes its own entries and those of its submenus, and reports
 * the total so that the level above resumes after them.
 */
#include "bench/ui/menus/gtk_menu_peer.h"

#include <gtk/gtk.h>

// Appends items[0 .. count) to the menu; returns how many were used.
static int fill(GtkWidget* menu, struct gtk_menu_peer_item const* items, int count) {
    int used = 0;
    while (used < count) {
        struct gtk_menu_peer_item const* item = &items[used++];
        GtkWidget* widget = item->check_box ? gtk_check_menu_item_new_with_mnemonic(item->label)
                                            : gtk_menu_item_new_with_mnemonic(item->label);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
        if (item->children > 0) {
            GtkWidget* submenu = gtk_menu_new();
            // With children counts 3, 0, 0, 0, 0 the first item takes the next three, and this
            // level goes on at index 4.
            used += fill(submenu, items + used, item->children);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
        }
    }
    return used;
}

void gtk_peer_build_menu(struct gtk_menu_peer_item const* items, int count) {
    GtkWidget* menu = gtk_menu_new();
    // Takes over the floating reference, so the menu stays valid through gtk_widget_destroy until
    // the final unref.
    g_object_ref_sink(menu);
    fill(menu, items, count);
    gtk_widget_show_all(menu);
    gtk_widget_realize(menu);
    gtk_widget_destroy(menu);
    g_object_unref(menu);
}
