/*
 * Registers a GtkLabel subclass with GObject and overrides its width request, drawing and
 * finalize. The width request measures the shortcut text and stores the result in the instance;
 * drawing reads that stored width to place the text, so a request has to come before a draw for
 * the shortcut to get its room. Setting a new text queues a resize, which leads to a new
 * measurement. The shortcut is painted with a style context of its own, a child of the label's.
 */
#include "platform/shortcut_label.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <cairo-ft.h>
#include <ft2build.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H

#include <mutex>

#include "platform/gtk_tables.inc"
#include "render/cairo_tables.inc"

namespace {

// GLib allocates this by size and runs no C++ constructor, so instance_init sets the fields and
// finalize releases them. The parent must stay first, because the casts between widget and label
// rely on a shared address.
struct shortcut_label {
    GtkLabel parent;
    char* accelerator;
    int32_t gap;
    uint16_t accelerator_width;
    GtkStyleContext* style;
};

struct shortcut_label_class {
    GtkLabelClass parent;
};

// GtkLabel's own class functions, kept by class_init so that the overrides can call them.
GtkWidgetClass* parent_widget_class = nullptr;
GObjectClass* parent_object_class = nullptr;

shortcut_label* as_label(GtkWidget* widget) { return reinterpret_cast<shortcut_label*>(widget); }

void get_preferred_width(GtkWidget* widget, gint* minimum, gint* natural) {
    parent_widget_class->get_preferred_width(widget, minimum, natural);
    shortcut_label* label = as_label(widget);
    PangoLayout* layout = gtk_api.gtk_widget_create_pango_layout(widget, label->accelerator);
    int width = 0, height = 0;
    pango_api.pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    // Must be stored before get_shortcut_width is called, which reads this field rather than
    // measuring.
    label->accelerator_width = static_cast<uint16_t>(width);
    int const extra = get_shortcut_width(widget);
    *minimum += extra;
    *natural += extra;
}

// Pango counts 1024 units to a pixel; adding 512 before the shift rounds to the nearest pixel, so
// 14848 units (14.5 pixels) give 15.
int first_baseline_pixels(PangoLayout* layout) {
    PangoLayoutIter* iter = pango_api.pango_layout_get_iter(layout);
    int const baseline = pango_api.pango_layout_iter_get_baseline(iter);
    pango_api.pango_layout_iter_free(iter);
    return (baseline + 512) >> 10;
}

gboolean draw(GtkWidget* widget, cairo_t* cr) {
    // The save and restore keep whatever the label's drawing does to the cairo state away from the
    // shortcut's coordinates.
    cairo_api.cairo_save(cr);
    parent_widget_class->draw(widget, cr);
    cairo_api.cairo_restore(cr);
    shortcut_label* label = as_label(widget);
    PangoLayout* accelerator = gtk_api.gtk_widget_create_pango_layout(widget, label->accelerator);
    GtkAllocation allocation{};
    gtk_api.gtk_widget_get_allocation(widget, &allocation);
    // An allocation 200 wide with a 40 pixel shortcut and the gap of 3 puts x at 157.
    int const x = gtk_api.gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL
                      ? 0
                      : allocation.width - get_shortcut_width(widget);
    gint label_x = 0, label_y = 0;
    gtk_api.gtk_label_get_layout_offsets(reinterpret_cast<GtkLabel*>(widget), &label_x, &label_y);
    // Puts both texts on one baseline even if their fonts differ. The label's offset includes the
    // allocation's origin while cr starts at the widget, hence the subtraction: offset 30,
    // baselines 15 and 12 and allocation.y 20 give 13.
    int const y = label_y + first_baseline_pixels(gtk_api.gtk_label_get_layout(reinterpret_cast<GtkLabel*>(widget))) -
                  (first_baseline_pixels(accelerator) + allocation.y);
    gtk_api.gtk_style_context_save(label->style);
    gtk_api.gtk_render_layout(label->style, cr, x, y, accelerator);
    gtk_api.gtk_style_context_restore(label->style);
    g_object_unref(accelerator);
    return FALSE;
}

void finalize(GObject* object) {
    shortcut_label* label = reinterpret_cast<shortcut_label*>(object);
    g_free(label->accelerator);
    label->accelerator = nullptr;
    if (label->style) g_object_unref(label->style);
    label->style = nullptr;
    // Last, since the instance's fields must not be touched once the parent has finalized it.
    parent_object_class->finalize(object);
}

void class_init(gpointer klass, gpointer) {
    parent_widget_class = static_cast<GtkWidgetClass*>(g_type_class_peek_parent(klass));
    parent_object_class = static_cast<GObjectClass*>(g_type_class_peek_parent(klass));
    auto* widget_class = static_cast<GtkWidgetClass*>(klass);
    widget_class->get_preferred_width = get_preferred_width;
    widget_class->draw = draw;
    static_cast<GObjectClass*>(klass)->finalize = finalize;
}

void instance_init(GTypeInstance* instance, gpointer) {
    shortcut_label* label = reinterpret_cast<shortcut_label*>(instance);
    label->accelerator = nullptr;
    label->gap = 3;
    label->accelerator_width = 0;
    auto* widget = reinterpret_cast<GtkWidget*>(instance);
    GtkStyleContext* own = gtk_api.gtk_widget_get_style_context(widget);
    label->style = gtk_api.gtk_style_context_new();
    gtk_api.gtk_style_context_set_parent(label->style, own);
    // Copied because the path belongs to the label's context. The appended type makes the shortcut
    // a node below the label, so a theme can style it apart.
    GtkWidgetPath* path = gtk_api.gtk_widget_path_copy(gtk_api.gtk_style_context_get_path(own));
    gtk_api.gtk_widget_path_append_type(path, px_shortcut_label_get_type());
    gtk_api.gtk_style_context_set_path(label->style, path);
    gtk_api.gtk_widget_path_free(path);
}

}  // namespace

// The type is registered on the first call, and later calls return the same id; GLib refuses a
// second registration under one name.
unsigned long px_shortcut_label_get_type() {
    static GType type = 0;
    static std::once_flag once;
    std::call_once(once, [] {
        type = g_type_register_static_simple(gtk_api.gtk_label_get_type(), "accelerator", sizeof(shortcut_label_class),
                                             class_init, sizeof(shortcut_label), instance_init, GTypeFlags(0));
    });
    return type;
}

bool px_is_shortcut_label(GtkWidget* widget) {
    return widget && g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(widget), px_shortcut_label_get_type());
}

GtkWidget* px_shortcut_label_new(char const* text) {
    // Text at the left of a widget that fills its width leaves the spare room between text and
    // shortcut.
    auto* widget = static_cast<GtkWidget*>(g_object_new(px_shortcut_label_get_type(), "xalign", 0.0, nullptr));
    gtk_api.gtk_label_set_text(reinterpret_cast<GtkLabel*>(widget), text);
    gtk_api.gtk_widget_set_halign(widget, GTK_ALIGN_FILL);
    gtk_api.gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
    return widget;
}

void px_shortcut_label_set_shortcut(GtkWidget* label, char const* text) {
    g_return_if_fail(px_is_shortcut_label(label));
    g_free(as_label(label)->accelerator);
    as_label(label)->accelerator = g_strdup(text ? text : "");
    // GTK keeps the last width asked for; a new shortcut needs a new one.
    gtk_api.gtk_widget_queue_resize(label);
}

// The label keeps ownership: the next set or finalize frees the string. It is null before the
// first set, but empty after setting null.
char const* px_shortcut_label_get_shortcut(GtkWidget* label) {
    g_return_val_if_fail(px_is_shortcut_label(label), nullptr);
    return as_label(label)->accelerator;
}

int get_shortcut_width(GtkWidget* label) {
    g_return_val_if_fail(px_is_shortcut_label(label), 0);
    shortcut_label const* l = as_label(label);
    // A zero width drops the gap as well, so a label without a shortcut asks for no extra room; a
    // width of 40 gives 43.
    return l->accelerator_width == 0 ? 0 : l->gap + l->accelerator_width;
}
