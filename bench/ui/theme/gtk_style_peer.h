#pragma once
/* The GTK 3 peer of the theme benchmarks, in C so that only this file sees
   GTK: style sheets loaded into a CSS provider, and a tree of boxes in an
   offscreen window whose styles GTK recomputes after a state change of the
   tree's root. */

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the CSS into a new provider and frees it; 0 when GTK reports an
   error. */
int gtk_peer_load_css(char const* css);

/* An offscreen window holding a root box with the classes (space
   separated) and `groups` boxes under it, each with `per_group` boxes;
   `class_of(i)` names the classes of box i, counting the groups first.
   The CSS is installed for the window's screen. */
void* gtk_peer_make_styled_tree(char const* css, char const* root_classes, int groups, int per_group,
                                char const* (*class_of)(int index, void* user), void* user);
/* Flips the root's hover state and reads one style property of every box
   in the tree, so GTK recomputes what the change invalidated; returns a
   sum of the opacities read. */
double gtk_peer_toggle_root_hover(void* tree);
void gtk_peer_free_styled_tree(void* tree);

#ifdef __cplusplus
}
#endif
