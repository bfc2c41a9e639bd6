/*
 * Gathers symbol settings from the meta information files into selector sets when constructed,
 * then answers questions about single scopes. Each set that chooses a text has a vector beside it,
 * filled in the same order, so the index of the best match is also the index of the text. Answers
 * are remembered per scope, and transformations are compiled only when a scope first needs them.
 */
#include "tandril/text/syntax/symbol_settings.h"

#include "core/log.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/symbol_kind_for_scope.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/uregex/regex_replace.h"

namespace {

constexpr plist_key switch_keys[3] = {plist_key_show_in_symbol_list, plist_key_show_in_indexed_symbol_list,
                                      plist_key_show_in_indexed_reference_list};

// "1", 1 and true show; every other value hides, false and "0" included.
bool shows(plist_value const& setting) {
    switch (setting.kind) {
    case plist_kind::string: return setting.string == substring("1");
    case plist_kind::integer: return setting.integer == 1;
    case plist_kind::boolean: return setting.boolean;
    default: return false;
    }
}

}  // namespace

SymbolSettings::SymbolSettings(MetaInfoStore const& store, SyntaxCatalogue& catalogue)
    : SymbolSettings(store, catalogue.symbol_names_by_scope()) {}

SymbolSettings::SymbolSettings(MetaInfoStore const& store,
                               std::map<std::string, std::string> const& symbol_names_by_scope) {
    for (meta_info_file const& file : store.files()) {
        plist_dictionary const& settings = file.settings.dictionary;
        for (int list = 0; list < 3; ++list) {
            // A file that lacks the key joins neither set. One that switches the list off is
            // recorded in hide, not skipped, so that it can overrule a broader selector in show.
            if (plist_value const* setting = settings.find(switch_keys[list]))
                (shows(*setting) ? show : hide)[list].add(file.scope);
        }
        list_transformations.add(file.scope, settings.find(plist_key_symbol_transformation));
        index_transformations.add(file.scope, settings.find(plist_key_symbol_index_transformation));
    }
    // Selector and name are added in pairs; syntax_name relies on equal indices.
    for (auto const& [scope, name] : symbol_names_by_scope) {
        syntax_selectors.add(scope);
        syntax_names.push_back(name);
    }
}

SymbolSettings::~SymbolSettings() = default;

void SymbolSettings::transformations::add(substring scope, plist_value const* setting) {
    // Returning before anything is added keeps the three containers the same length, so one index
    // serves them all.
    if (!setting || setting->kind != plist_kind::string) return;
    selectors.add(scope);
    texts.push_back(setting->string.str());
    compiled.emplace_back();
}

std::vector<regex_transform> const& SymbolSettings::transformations::compiled_at(int index) {
    std::optional<std::vector<regex_transform>>& slot = compiled[index];
    if (!slot) {
        // The slot is filled before parsing, so a faulty text is parsed and logged once and not
        // again for each symbol.
        slot.emplace();
        // The transforms before a faulty one still apply.
        if (std::optional<std::string> error = parse_regex_transforms(convert_utf8_to_utf32(texts[index]), &*slot))
            log_helper() << "regex error: " << *error;
    }
    return *slot;
}

std::u32string SymbolSettings::transform(symbol_list list, ScopeName const* scope, u32substring text) {
    transformations& from = list == symbol_list::symbols ? list_transformations : index_transformations;
    // Definitions and references share the index transformations, and so share one remembered
    // choice per scope.
    int const index = from.chosen.get(scope, [&from](ScopeName const* s) { return from.selectors.best_match(s); });
    std::u32string current = text.str();
    if (index < 0) return current;
    // Each step works on the result of the one before. A step that fails is logged and passed
    // over, and the steps after it still run on the text as it stood.
    for (regex_transform const& step : from.compiled_at(index)) {
        regex_replace_result replaced =
            regex_replace(step.regex, current, step.format, static_cast<int32_t>(step.flags));
        if (replaced.ok)
            current = std::move(replaced.text);
        else
            log_helper() << "regex error: " << replaced.error;
    }
    return current;
}

std::string const& SymbolSettings::syntax_name(ScopeName const* scope) {
    // Static, because the function returns a reference that must outlive the call.
    static std::string const none;
    int const index = chosen_syntax.get(scope, [this](ScopeName const* s) { return syntax_selectors.best_match(s); });
    return index < 0 ? none : syntax_names[index];
}

std::pair<symbol_kind, uint8_t> SymbolSettings::kind_and_letter(ScopeName const* scope) {
    // Packs both answers into one remembered number: kind 3 (function) with letter f, 0x66, gives
    // 0x6603. Only the low 16 bits are used, so no answer can equal the 0xFFFFFFFF that the table
    // is declared with.
    uint32_t const both = kinds.get(scope, [](ScopeName const* s) {
        symbol_kind const kind = symbol_kind_for_scope(s->text());
        uint8_t const letter = static_cast<uint8_t>(symbol_letter_for_scope(s->text(), kind));
        return static_cast<uint32_t>(kind) | static_cast<uint32_t>(letter) << 8;
    });
    return {static_cast<symbol_kind>(both & 0xFF), static_cast<uint8_t>(both >> 8)};
}
