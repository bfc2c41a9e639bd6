#include "tandril/text/lexer/context_reference.h"

#include <string_view>

#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/scope_paths.h"

namespace {

constexpr std::string_view syntax_extensions[] = {".corvane-syntax", ".tmLanguage", ".hidden-tmLanguage"};

std::string_view view(substring text) { return std::string_view(text.begin, text.length()); }

// The place of the first extension found, tried in order; npos for none.
std::size_t extension_position(std::string_view text) {
    for (std::string_view extension : syntax_extensions)
        if (std::size_t const at = text.find(extension); at != std::string_view::npos) return at;
    return std::string_view::npos;
}

}  // namespace

external_reference is_external_reference(substring text) {
    std::string_view const t = view(text);
    if (t.starts_with("scope:")) return {true, 0};
    std::size_t const at = extension_position(t);
    return {at != std::string_view::npos, at};
}

context_reference_parts split_context_reference(substring text) {
    std::string_view const t = view(text);
    std::size_t const extension = extension_position(t);
    std::size_t const hash = t.find('#', extension == std::string_view::npos ? 0 : extension);
    if (hash == std::string_view::npos) return {text, substring("main")};
    return {substring(text.begin, text.begin + hash), substring(text.begin + hash + 1, text.end)};
}

bool bind_context_reference(CompiledPattern* pattern, CompiledSyntax* syntax, std::string const& file_prefix,
                            std::string const& name) {
    auto const& index = syntax->context_index;
    auto found = index.find(file_prefix + name);
    if (found == index.end()) found = index.find(file_prefix + "__missing_context__");
    // A file compiled into the syntax keys its placeholder by its path
    // alone, without the "#" that names its contexts.
    if (found == index.end() && file_prefix.ends_with('#'))
        found = index.find(file_prefix.substr(0, file_prefix.size() - 1) + "__missing_context__");
    if (found == index.end()) return false;
    CompiledContext* context = syntax->contexts[static_cast<std::size_t>(found->second)].get();
    if (pattern->contexts.empty()) pattern->contexts.push_back(context);
    else pattern->contexts.front() = context;
    std::string scratch;
    auto [scope, clear] = enter_scope(syntax->scope_names, pattern->scope, pattern->scope_clear, context->clear_scopes,
                                      context->meta_scope, scratch);
    pattern->scope = scope;
    pattern->scope_clear = clear;
    return true;
}
