/*
 * Turns a syntax's resource path into a cache file path by prefix, with an empty result meaning no
 * cache.
 */
#include "tandril/text/lexer/compiled_cache_path.h"

#include "tandril/text/lexer/normalised_resource_path.h"

std::string syntax_cache_path(substring syntax_path, substring suffix) {
    if (!is_normalised_resource_path(syntax_path)) return {};
    // 9 is the length of "Packages/", so "Packages/A/b" becomes "Cache/A/b" plus the suffix.
    if (syntax_path.begins_with("Packages/")) return "Cache/" + syntax_path.substr(9).str() + suffix.str();
    if (syntax_path.begins_with("Cache/")) return syntax_path.str() + suffix.str();
    return {};
}

std::string compiled_cache_path(substring syntax_path) { return syntax_cache_path(syntax_path, ".rcache"); }
