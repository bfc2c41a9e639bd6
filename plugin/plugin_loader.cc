/*
 * Holds one process-wide pointer to the loader, without owning it.
 */
#include "plugin/plugin_loader.h"

namespace {

plugin_loader* installed = nullptr;

}  // namespace

plugin_loader* current_plugin_loader() { return installed; }

void set_current_plugin_loader(plugin_loader* loader) { installed = loader; }
