#pragma once
// The editor's services that the application requests of plug-ins read:
// the packages' resources, the settings files and the syntax catalogue. Set once at start-up by
// the application; null until then, and the requests answer their
// fallbacks. Main thread only.

class resource_loader;
class settings_loader;
class SyntaxCatalogue;

struct plugin_host_services {
    resource_loader* resources = nullptr;
    settings_loader* settings = nullptr;
    SyntaxCatalogue* syntaxes = nullptr;
};

plugin_host_services& plugin_services();
