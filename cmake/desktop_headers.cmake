# The GTK stack is opened at run time and never linked: its headers give the
# prototypes of the bound functions. GLib, GObject and libX11 are linked as
# usual.
find_package(PkgConfig REQUIRED)
pkg_check_modules(DESKTOP_HEADERS REQUIRED gtk+-3.0)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gobject-2.0)
# Only to hear of a lost display (see platform/display_loss.h).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

# Headers only, as system headers so their warnings are not ours.
function(corvane_use_desktop_headers name)
  target_include_directories(${name} SYSTEM PRIVATE ${DESKTOP_HEADERS_INCLUDE_DIRS})
endfunction()
