/*
 * Loads style sheets into GTK and times nothing itself: its callers in C++ hold a styled tree as
 * an opaque pointer and run the clock. A tree is built with its style sheet installed for the
 * whole screen, is then flipped between hovered and plain any number of times, and has to be freed
 * to take the style sheet off the screen again. Reading the opacities after a flip is what makes
 * GTK work out the changed styles. GTK must have been started before any of this is called.
 */
#include "bench/ui/theme/gtk_style_peer.h"

#include <gtk/gtk.h>
#include <string.h>

/* A fresh provider is made and dropped in each call, so repeated loads parse the whole text again.
   The length of -1 means that the text ends at its null character. GTK's error is freed here, and
   the caller learns just that there was one. */
int gtk_peer_load_css(char const* css) {
    GtkCssProvider* provider = gtk_css_provider_new();
    GError* error = NULL;
    int const loaded = gtk_css_provider_load_from_data(provider, css, -1, &error);
    if (error) g_error_free(error);
    g_object_unref(provider);
    return loaded;
}

/* `boxes` lists the groups and their boxes in the order they were made, without owning them: they
   belong to their containers, and so to the window. `provider` holds the reference from its
   creation. */
struct styled_tree {
    GtkWidget* window;
    GtkWidget* root;
    GtkCssProvider* provider;
    GPtrArray* boxes;
};

static void add_classes(GtkWidget* widget, char const* names) {
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    gchar** split = g_strsplit(names, " ", -1);
    for (gchar** name = split; *name; ++name) {
        /* Two spaces in a row give an empty piece, which is no class name: "k1  k2" splits into
           "k1", "" and "k2". */
        if (**name) gtk_style_context_add_class(context, *name);
    }
    g_strfreev(split);
}

/* `class_of` is asked in tree order, a group first and then its boxes, so with 50 boxes to a group
   the second group is index 51. The returned names are copied before the next call. */
void* gtk_peer_make_styled_tree(char const* css, char const* root_classes, int groups, int per_group,
                                char const* (*class_of)(int index, void* user), void* user) {
    struct styled_tree* tree = g_new0(struct styled_tree, 1);
    tree->provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(tree->provider, css, -1, NULL);
    tree->window = gtk_offscreen_window_new();
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(tree->window), GTK_STYLE_PROVIDER(tree->provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    tree->root = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    add_classes(tree->root, root_classes);
    gtk_container_add(GTK_CONTAINER(tree->window), tree->root);
    tree->boxes = g_ptr_array_new();
    int index = 0;
    for (int g = 0; g < groups; ++g) {
        GtkWidget* group = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        add_classes(group, class_of(index++, user));
        gtk_box_pack_start(GTK_BOX(tree->root), group, FALSE, FALSE, 0);
        g_ptr_array_add(tree->boxes, group);
        for (int i = 0; i < per_group; ++i) {
            GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
            add_classes(box, class_of(index++, user));
            gtk_box_pack_start(GTK_BOX(group), box, FALSE, FALSE, 0);
            g_ptr_array_add(tree->boxes, box);
        }
    }
    gtk_widget_show_all(tree->window);
    /* Two flips leave the root unhovered, as it began, and have GTK work out the styles of both
       states once before anything is timed. */
    gtk_peer_toggle_root_hover(tree);
    gtk_peer_toggle_root_hover(tree);
    return tree;
}

static double opacity_of(GtkWidget* widget) {
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    GValue v = G_VALUE_INIT;
    gtk_style_context_get_property(context, "opacity", gtk_style_context_get_state(context), &v);
    double const opacity = g_value_get_double(&v);
    g_value_unset(&v);
    return opacity;
}

double gtk_peer_toggle_root_hover(void* handle) {
    struct styled_tree* tree = handle;
    if (gtk_widget_get_state_flags(tree->root) & GTK_STATE_FLAG_PRELIGHT) {
        gtk_widget_unset_state_flags(tree->root, GTK_STATE_FLAG_PRELIGHT);
    } else {
        /* FALSE adds the hover flag to the root's other state flags instead of replacing them. */
        gtk_widget_set_state_flags(tree->root, GTK_STATE_FLAG_PRELIGHT, FALSE);
    }
    double sum = opacity_of(tree->root);
    for (guint i = 0; i < tree->boxes->len; ++i) sum += opacity_of(g_ptr_array_index(tree->boxes, i));
    return sum;
}

void gtk_peer_free_styled_tree(void* handle) {
    struct styled_tree* tree = handle;
    /* The screen is found through the window, so this comes before the window is destroyed.
       Without it the rules would go on styling other widgets on the screen, such as those of a
       later benchmark. */
    gtk_style_context_remove_provider_for_screen(gtk_widget_get_screen(tree->window),
                                                 GTK_STYLE_PROVIDER(tree->provider));
    gtk_widget_destroy(tree->window);
    g_object_unref(tree->provider);
    /* Frees the array of pointers but not the boxes, which went with the window. */
    g_ptr_array_free(tree->boxes, TRUE);
    g_free(tree);
}
