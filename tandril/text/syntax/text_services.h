#pragma once
// TextServices: the language services every buffer is built with: the
// syntax loader, the colour schemes, the meta information and the spelling
// dictionaries.

#include <memory>

#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_loader.h"

class ColorSchemeStore;

struct TextServices {
    // The loader must outlive the services.
    explicit TextServices(resource_loader* resources)
        : meta_info(std::make_unique<MetaInfoStore>(resources)) {}

    std::unique_ptr<SyntaxLoader> syntax_loader = std::make_unique<SyntaxLoader>();
    // Not owned here: the store's owner outlives every buffer.
    ColorSchemeStore* color_schemes = nullptr;
    std::unique_ptr<MetaInfoStore> meta_info;
    std::unique_ptr<DictionaryManager> dictionaries = std::make_unique<DictionaryManager>();
};
