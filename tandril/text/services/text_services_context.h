#pragma once
// TextServicesContext: the service pointers a text control is given. It
// holds no references; the services outlive every control.

class FontFactory;
class MetaInfoStore;
class SnippetManager;
class SyntaxCatalogue;
class completion_loader;
class resource_loader;
class selection_history_store;
class settings_loader;
class window_factory;

struct TextServicesContext {
    resource_loader* resources = nullptr;
    settings_loader* settings = nullptr;
    // Null from the container; a text sheet puts one of its own objects here
    // before it makes its control.
    void* owner = nullptr;
    SyntaxCatalogue* catalogue = nullptr;
    // Null, with `completions`, in a container without editing services.
    SnippetManager* snippets = nullptr;
    MetaInfoStore* meta_info = nullptr;
    completion_loader* completions = nullptr;
    window_factory* windows = nullptr;
    FontFactory* fonts = nullptr;
    // The window's record of chosen completions, which every text control of
    // its sheets shares; null outside a window.
    selection_history_store* completion_history = nullptr;
};
