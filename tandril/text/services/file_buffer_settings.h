#pragma once
// The settings a file's buffer is made on: a fresh layer over the base file
// settings, the user's preferences, the window's layer, the settings file
// named after the file's syntax and the window's late layer, in that order,
// so that a later parent wins; "syntax" is set to the file's syntax.

#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/substring.h"

class SyntaxCatalogue;
class settings_loader;

// Either window layer may be null.
SP<settings> file_buffer_settings(settings_loader& loader, SyntaxCatalogue const& catalogue, substring path,
                                  SP<settings> const& window_layer, SP<settings> const& late_window_layer);
