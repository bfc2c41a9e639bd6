/*
 * Owns the language services and ties their lifetime to the buffers made from them. The
 * constructor builds each service over the shared loaders, `start` subscribes them to the
 * preferences, and `create_buffer` hands raw service pointers to a buffer while keeping a weak
 * reference to it. Because of those raw pointers, the destructor must reach the buffers still
 * alive before the services go.
 */
#include "tandril/text/services/text_services.h"

#include <string>
#include <utility>

#include "core/settings_loader.h"
#include "core/value.h"
#include "tandril/text/renderer/text_token_renderer.h"

namespace {

// The strings of the "ignored_snippets" array; other entries, and any other
// kind of value, are passed over.
std::vector<std::string> ignored_snippet_patterns(settings const& preferences) {
    std::vector<std::string> patterns;
    value const* list = preferences.get("ignored_snippets");
    // A missing key or a value of another kind gives an empty list, which is still passed on to
    // the snippet manager.
    if (!list || list->kind() != vkARRAY) return patterns;
    for (value const& entry : list->as_array()) {
        if (entry.kind() == vkSTRING) patterns.push_back(entry.as_string());
    }
    return patterns;
}

}  // namespace

// `syntax_loader` is given `catalogue.get()`, so `catalogue` must stay declared before it: members
// are initialised in declaration order, whatever order this list has.
TextServices::TextServices(::resource_loader* resources, ::settings_loader* settings, menu_registry* menus,
                           ::window_factory* windows, bool with_editing_services)
    : resource_loader(resources),
      settings_loader(settings),
      catalogue(std::make_unique<SyntaxCatalogue>(resources, settings, menus)),
      syntax_loader(std::make_unique<SyntaxLoader>(resources, catalogue.get())),
      color_schemes(std::make_unique<ColorSchemeStore>(resources)),
      meta_info(std::make_unique<MetaInfoStore>(resources)),
      dictionaries(std::make_unique<DictionaryManager>(resources)),
      snippets(with_editing_services ? std::make_unique<SnippetManager>(resources) : nullptr),
      completions(with_editing_services ? std::make_unique<completion_loader>(resources) : nullptr),
      window_factory(windows),
      font_factory(std::make_unique<px_canvas_font_factory>()) {
    // Views draw with the text control's renderer from now on; only
    // programs without the services keep the recording one.
    install_text_token_renderer();
}

TextServices::~TextServices() {
    // The change callback captures `this`, so it has to go before the members do. It exists only
    // after `start`.
    if (started) settings_loader->load(preferences_name)->clear_on_change(this);
    // This body runs before the members are destroyed, so the services still exist while the
    // buffers let go of them.
    for (weak_ref<TextBuffer> const& made : buffers) {
        if (SP<TextBuffer> buffer = made.resolve()) buffer->detach_services();
    }
}

void TextServices::start() {
    // A second call does nothing, which keeps the preferences listener registered once.
    if (started) return;
    started = true;
    SP<settings> preferences = settings_loader->load(preferences_name);
    dictionaries->set_settings(preferences);
    dictionaries->on_words_saved = [this] { settings_loader->save(preferences_name); };
    read_ignored_snippets(*preferences);
    // The callback loads the settings by name; capturing `preferences` would make the settings
    // hold a counted reference to themselves through their own listener.
    preferences->add_on_change(this, [this] { read_ignored_snippets(*settings_loader->load(preferences_name)); });
}

void TextServices::read_ignored_snippets(settings const& preferences) {
    if (snippets) snippets->set_ignored_patterns(ignored_snippet_patterns(preferences));
}

SP<TextBuffer> TextServices::create_buffer(SP<settings> layer) {
    // Pruning here keeps the list from growing with buffers that are long gone.
    std::erase_if(buffers, [](weak_ref<TextBuffer> const& made) { return !made.resolve(); });
    SP<TextBuffer> buffer(new TextBuffer(std::move(layer), syntax_loader.get(), color_schemes.get(), meta_info.get(),
                                         dictionaries.get()));
    buffers.emplace_back(buffer);
    return buffer;
}

TextServicesContext TextServices::context() const {
    TextServicesContext result;
    result.resources = resource_loader;
    result.settings = settings_loader;
    result.catalogue = catalogue.get();
    result.snippets = snippets.get();
    result.meta_info = meta_info.get();
    result.completions = completions.get();
    result.windows = window_factory;
    result.fonts = font_factory.get();
    return result;
}
