#pragma once
// The editor's services that the application requests of plug-ins read:
// the packages' resources, the settings files, the syntax catalogue and the
// text services (for the syntax tools). Set once at start-up by
// the application; null until then, and the requests answer their
// fallbacks. Main thread only.

class resource_loader;
class settings_loader;
class SyntaxCatalogue;
class TextServices;

struct plugin_host_services {
    resource_loader* resources = nullptr;
    settings_loader* settings = nullptr;
    SyntaxCatalogue* syntaxes = nullptr;
    TextServices* text = nullptr;
};

plugin_host_services& plugin_services();
