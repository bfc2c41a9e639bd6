#pragma once
// The parents a file's buffer settings sit on, chosen by its syntax: the
// base file settings, the user's preferences, the window's layer, the
// settings file named after the syntax and the window's late layer, in that
// order, so that a later parent wins. Changing a buffer's syntax links its
// layer anew the same way.

#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/substring.h"

class settings_loader;

// Replaces the layer's parents with the chain for `syntax_path` and stores
// "syntax"; either window layer may be null. Notifies nobody.
void link_buffer_settings(settings& layer, settings_loader& loader, substring syntax_path,
                          SP<settings> const& window_layer, SP<settings> const& late_window_layer);
