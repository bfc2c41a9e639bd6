#pragma once
// GTK calls the display tests make to build GDK events and to read widgets
// back. They live in a C file of their own so that no GTK header reaches
// C++ code outside the platform layer; GTK is found by name, as the
// platform finds it, never linked.

#ifdef __cplusplus
extern "C" {
#endif

enum gtk_test_cursor { gtk_test_xterm, gtk_test_hand, gtk_test_h_arrows, gtk_test_v_arrows, gtk_test_fleur, gtk_test_blank };

// GDK's cursor type of a named shape, and the type a GTK window shows (-1
// for none of its own).
int gtk_test_cursor_type_of(enum gtk_test_cursor cursor);
int gtk_test_shown_cursor_type(void* gtk_window);
// From now on adds one to *count at every cursor GDK is told to show on
// the GTK window (the same one again included); *count must outlive it.
void gtk_test_count_cursor_sets(void* gtk_window, int* count);
// From now on adds one to *count at every title the GTK window or header
// bar is given (the same one again included); *count must outlive it.
void gtk_test_count_title_sets(void* widget, int* count);

// From now on keeps in *largest the largest clip box (its area in pixels)
// of the widget's "draw"; *largest must outlive it.
void gtk_test_record_draw_boxes(void* widget, long* largest);

// GDK events handed to a widget as GTK hands them; the handler's answer.
// Touch phases: 0 begin, 1 update, 2 end, 3 cancel.
int gtk_test_touch(void* widget, int phase, unsigned sequence, double x, double y);
int gtk_test_smooth_scroll(void* widget, unsigned time_ms, double dy, int stop);
int gtk_test_button_press(void* widget);

int gtk_test_visible(void* widget);
void gtk_test_show(void* widget);
void* gtk_test_bin_child(void* bin);
char const* gtk_test_menu_item_label(void* item);
void gtk_test_activate(void* menu_item);
// Accelerators of a group for a key and modifiers.
unsigned gtk_test_accelerators(void* group, unsigned keyval, int ctrl, int shift);
int gtk_test_child_count(void* container);
char const* gtk_test_first_child_label(void* container);
// The screen position of the open popup menu; 0 when none shows.
int gtk_test_popup_corner(int* x, int* y);
void* gtk_test_label_new(char const* text);
void gtk_test_preferred_width(void* widget, int* minimum, int* natural);
char const* gtk_test_header_bar_title(void* header_bar);
char const* gtk_test_window_title(void* gtk_window);
int gtk_test_has_style_class(void* widget, char const* name);
void gtk_test_text_colour(void* widget, double rgb[3]);
// GTK's default settings object.
void* gtk_test_settings(void);
// Its "gtk-application-prefer-dark-theme".
int gtk_test_prefers_dark_theme(void);
// The colour the screen shows at a point; 0 when it cannot be read.
int gtk_test_screen_pixel(int x, int y, unsigned char rgb[3]);

#ifdef __cplusplus
}
#endif
