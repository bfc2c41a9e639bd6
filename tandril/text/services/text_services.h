#pragma once
// TextServices: the language services every buffer and text control of the
// editor shares, and the maker of buffers wired to them. The application
// makes one once the package resources are scanned, starts it when the
// start-up loads are done and destroys it at shut-down.
//
// Making it installs the token renderer the views make.
//
// Buffers may outlive the container (plug-ins and sessions hold them): it
// keeps weak references to the buffers it made and, when destroyed, detaches
// those still alive, which then carry on as plain text without services.
//
// Main thread only.

#include <memory>
#include <vector>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "render/px_canvas_font_factory.h"
#include "tandril/text/services/text_services_context.h"
#include "tandril/text/syntax/color_scheme_store.h"
#include "tandril/text/syntax/completion_loader.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/view/snippet_manager.h"

class menu_registry;

class TextServices {
public:
    static constexpr char const preferences_name[] = "Preferences.corvane-settings";

    // The loaders and the window factory are not owned and must outlive the
    // container; `menus` may be null (no "file_types" menu). Without editing
    // services there is no snippet manager and no completions store.
    TextServices(::resource_loader* resources, ::settings_loader* settings, menu_registry* menus,
                 ::window_factory* windows, bool with_editing_services);
    // Detaches the buffers still alive, then destroys the services in the
    // reverse order of their making.
    ~TextServices();
    TextServices(TextServices const&) = delete;
    TextServices& operator=(TextServices const&) = delete;

    // Hands the preferences to the spelling dictionaries (and their saves
    // back to the preferences file) and "ignored_snippets" to the snippet
    // manager, now and on every later change of the preferences.
    void start();

    // A new buffer on the per-buffer settings, on the loader's plain text
    // until its settings name a syntax; the caller holds its one reference.
    SP<TextBuffer> create_buffer(SP<settings> layer);

    TextServicesContext context() const;

    // Declared in the order of making.
    ::resource_loader* const resource_loader;
    ::settings_loader* const settings_loader;
    std::unique_ptr<SyntaxCatalogue> const catalogue;
    std::unique_ptr<SyntaxLoader> const syntax_loader;
    std::unique_ptr<ColorSchemeStore> const color_schemes;
    std::unique_ptr<MetaInfoStore> const meta_info;
    std::unique_ptr<DictionaryManager> const dictionaries;
    std::unique_ptr<SnippetManager> const snippets;
    std::unique_ptr<completion_loader> const completions;
    ::window_factory* const window_factory;
    std::unique_ptr<px_canvas_font_factory> const font_factory;

private:
    void read_ignored_snippets(settings const& preferences);

    bool started = false;
    // Every buffer made here; the dead ones are dropped as new ones come.
    std::vector<weak_ref<TextBuffer>> buffers;
};
