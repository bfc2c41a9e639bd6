#pragma once
// The settings a file's buffer is made on: a fresh layer linked for the
// file's syntax (link_buffer_settings), with "syntax" set to it.

#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/substring.h"

class SyntaxCatalogue;
class settings_loader;

// Either window layer may be null.
SP<settings> file_buffer_settings(settings_loader& loader, SyntaxCatalogue const& catalogue, substring path,
                                  SP<settings> const& window_layer, SP<settings> const& late_window_layer);
