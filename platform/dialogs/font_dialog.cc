/*
 * Shows GTK's font chooser and passes the chosen family and size on. A request goes to an
 * installed dialog backend first, ends with an empty result when GTK lacks the chooser, and else
 * becomes a dialog whose signal connection owns a record holding the callback. The response
 * handler uses the callback up and destroys the dialog; that ends the connection, whose notifier
 * answers only if the callback is still there and then deletes the record.
 */
#include "platform/dialogs/font_dialog.h"

#include <cairo-ft.h>
#include <ft2build.h>
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/dialogs/dialog_backend.h"
#include "platform/dialogs/dialog_parent.h"
#include "platform/dialogs/font_size.h"
#include "platform/dialogs/message_dialogs.h"
#include "platform/gtk_tables.inc"
#include "render/cairo_tables.inc"

namespace {

GtkFontChooser* chooser_of(GtkWidget* dialog) { return reinterpret_cast<GtkFontChooser*>(dialog); }

// Lives until the dialog's connection goes, which is when the dialog is
// destroyed, by the response or otherwise.
struct font_record {
    function<void(font_result const&) &&> done;
};

void on_response(GtkWidget* dialog, int response, gpointer data) {
    auto* record = static_cast<font_record*>(data);
    // A used callback is expected to test empty, which stops a second response here and a second
    // answer in on_connection_gone.
    if (!record->done) return;
    font_result result;
    if (response == GTK_RESPONSE_OK) {
        result.has_value = true;
        result.has_size = true;
        if (PangoFontFamily* family = gtk_api.gtk_font_chooser_get_font_family(chooser_of(dialog)))
            result.family = pangocairo_api.pango_font_family_get_name(family);
        // A Pango size of 12288 gives 12 points; one out of range gives 0 while has_size stays
        // true.
        result.size = font_points_from_pango(gtk_api.gtk_font_chooser_get_font_size(chooser_of(dialog)));
    }
    std::move(record->done)(result);
    // Comes last, since destroying the dialog ends the connection and may delete the record.
    gtk_api.gtk_widget_destroy(dialog);
}

void on_connection_gone(gpointer data, GClosure*) {
    auto* record = static_cast<font_record*>(data);
    if (record->done) std::move(record->done)(font_result{});
    delete record;
}

// Older GTK cannot hide the style choice: show the first face of each
// family only. The state is the family seen last.
gboolean first_face_only(PangoFontFamily const* family, PangoFontFace const*, gpointer state) {
    auto* last = static_cast<PangoFontFamily const**>(state);
    // Relies on the faces of a family coming in a row: Sans Regular, Sans Bold, Serif Regular give
    // TRUE, FALSE, TRUE.
    if (*last == family) return FALSE;
    *last = family;
    return TRUE;
}

}  // namespace

void px_choose_font(px_window_t* window, char const* family, std::optional<int32_t> size,
                    function<void(font_result const&) &&> done) {
    if (dialog_backend* backend = installed_dialog_backend())
        return backend->choose_font(window, family, size, std::move(done));
    if (!gtk_api.gtk_font_chooser_dialog_new) {
        px_message_box(window, "Font Chooser Dialog requires GTK 3.2");
        std::move(done)(font_result{});
        return;
    }
    pangocairo_api.pango_font_family_get_type();
    pangocairo_api.pango_font_face_get_type();
    auto* parent = static_cast<GtkWindow*>(present_dialog_parent(window));
    GtkWidget* dialog = gtk_api.gtk_font_chooser_dialog_new("Choose a font", parent);
    if (family) {
        std::string description = family;
        // "Sans" and 12 become "Sans 12", a Pango font description. Without a family the size is
        // not used.
        if (size) description += " " + std::to_string(*size);
        gtk_api.gtk_font_chooser_set_font(chooser_of(dialog), description.c_str());
    }
    // gtk_check_version returns null when the running GTK is new enough, hence the negation.
    if (gtk_api.gtk_font_chooser_set_level && !gtk_api.gtk_check_version(3, 24, 35)) {
        gtk_api.gtk_font_chooser_set_level(chooser_of(dialog),
                                           GtkFontChooserLevel(GTK_FONT_CHOOSER_LEVEL_FAMILY | GTK_FONT_CHOOSER_LEVEL_SIZE));
    } else {
        // Zeroed, so that the first family differs from the null last one. GTK frees it together
        // with the filter.
        void* state = calloc(1, 8);
        gtk_api.gtk_font_chooser_set_filter_func(chooser_of(dialog), first_face_only, state, free);
    }
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_response), new font_record{std::move(done)},
                          on_connection_gone, GConnectFlags(0));
    gtk_api.gtk_widget_show(dialog);
}
