#pragma once
// SymbolSettings: what the meta information says about symbols, gathered
// for one extraction of a buffer's symbols and then dropped: which scopes
// make symbols for the symbol list, for the index of definitions and for
// the index of references, how a symbol's text becomes its name
// ("symbolTransformation", "symbolIndexTransformation"), and which syntax
// a symbol's scope belongs to.
//
// Answers per scope are kept by scope id, so one settings object serves
// the scopes of one syntax only (of any number of its buffers). Runs on the
// thread that owns the buffers.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/u32substring.h"
#include "tandril/text/lexer/plist_value.h"
#include "tandril/text/lexer/scope_answers.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/lexer/selector_set.h"
#include "tandril/text/uregex/regex_transforms.h"
#include "ui/theme/symbol_kind.h"

class MetaInfoStore;
class SyntaxCatalogue;

// Where a symbol is listed: the switch keys "showInSymbolList",
// "showInIndexedSymbolList" and "showInIndexedReferenceList".
enum class symbol_list : uint8_t { symbols = 0, definitions = 1, references = 2 };

class SymbolSettings {
public:
    // Syntaxes are named by the catalogue's symbol names.
    SymbolSettings(MetaInfoStore const& store, SyntaxCatalogue& catalogue);
    // `symbol_names_by_scope` maps each syntax's scope to its symbol name.
    SymbolSettings(MetaInfoStore const& store, std::map<std::string, std::string> const& symbol_names_by_scope);
    ~SymbolSettings();
    SymbolSettings(SymbolSettings const&) = delete;
    SymbolSettings& operator=(SymbolSettings const&) = delete;

    // Scopes that make symbols of the list unless `hidden` matches them too.
    SelectorSet const& shown(symbol_list list) const { return show[static_cast<int>(list)]; }
    SelectorSet const& hidden(symbol_list list) const { return hide[static_cast<int>(list)]; }
    // Whether each scope makes symbols of the list, as the two sets answer
    // it, for the scans that ask them (TextBuffer::find_scope_regions).
    scope_answers<uint8_t, 255>* verdicts(symbol_list list) { return &taken[static_cast<int>(list)]; }

    // The kind of a symbol of the scope and the letter of its badge, as
    // symbol_kind_for_scope and symbol_letter_for_scope give them.
    std::pair<symbol_kind, uint8_t> kind_and_letter(ScopeName const* scope);

    // The text through the transformation that best matches the scope
    // (the symbol list's own, the index's for definitions and references),
    // unchanged when none does. Faulty transformations are logged and leave
    // the text as it was.
    std::u32string transform(symbol_list list, ScopeName const* scope, u32substring text);

    // The symbol name of the syntax whose scope best matches, empty when
    // none does.
    std::string const& syntax_name(ScopeName const* scope);

private:
    // The texts of one transformation key by the scopes of their files.
    struct transformations {
        SelectorSet selectors;
        std::vector<std::string> texts;
        // One slot per text, compiled when first asked for.
        std::vector<std::optional<std::vector<regex_transform>>> compiled;
        scope_answers<int, -2> chosen;

        // Only a string is a transformation; other values (and none) add
        // nothing.
        void add(substring scope, plist_value const* setting);
        std::vector<regex_transform> const& compiled_at(int index);
    };

    SelectorSet show[3];
    SelectorSet hide[3];
    scope_answers<uint8_t, 255> taken[3];
    // The kind in the low byte, the letter above it.
    scope_answers<uint32_t, 0xFFFFFFFF> kinds;
    transformations list_transformations;
    transformations index_transformations;
    SelectorSet syntax_selectors;
    std::vector<std::string> syntax_names;
    scope_answers<int, -2> chosen_syntax;
};
