#include "platform/display_loss.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <X11/Xlib.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>

#include "platform/gtk_tables.inc"
#include "platform/px_init.h"

namespace {

// Nothing else may run: the display's state is gone, and exit handlers
// would talk to it.
int on_display_lost(Display* display) {
    std::fprintf(stderr, "%s: lost the connection to the display %s\n", px_application_name(),
                 DisplayString(display));
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

void report_display_loss() {
    GdkDisplay* display = gdk_api.gdk_display_get_default();
    if (!display || !G_TYPE_CHECK_INSTANCE_TYPE(display, gdk_api.gdk_x11_display_get_type())) return;
    XSetIOErrorHandler(on_display_lost);
}
