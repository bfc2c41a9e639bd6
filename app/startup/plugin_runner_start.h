#pragma once
// The plug-in host's start: the module loader made once the packages are
// catalogued, the loader the text controls take their plug-in commands
// from, and the runners started 200 ms after the main loop begins,
// the Python 3.3 runner unless "disable_plugin_runner_3.3" is true.

class app_loader;
class plugin_module_loader;

// Lives as long as the process.
plugin_module_loader* start_plugin_host(app_loader* loader);
