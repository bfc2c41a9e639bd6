/*
 * Looks in both maps, load-time first, whatever the caller's flag says; only a miss compiles, and
 * the flag then picks the map that keeps the result.
 */
#include "tandril/text/lexer/onig_regex_cache.h"

result<onig_regex> onig_regex_cache::find(std::string const& text, uint32_t flags, bool lex_time_compile) {
    key wanted{text, flags};
    if (auto found = load_time.find(wanted); found != load_time.end()) return found->second;
    if (auto found = lex_time.find(wanted); found != lex_time.end()) return found->second;
    result<onig_regex> made = compile_onig_regex(substring(text), flags);
    if (!made.ok()) return made;
    auto& kept = lex_time_compile ? lex_time : load_time;
    // Cleared before the insert, so the newest compile is held whatever was dropped.
    if (lex_time_compile && lex_time.size() >= lex_time_limit) lex_time.clear();
    kept.emplace(std::move(wanted), made.value());
    return made;
}

void onig_regex_cache::keep(std::string const& text, uint32_t flags, onig_regex regex) {
    // emplace leaves an entry already held for this key as it is.
    load_time.emplace(key{text, flags}, std::move(regex));
}

bool onig_regex_cache::holds(std::string const& text, uint32_t flags) const {
    key const wanted{text, flags};
    return load_time.count(wanted) != 0 || lex_time.count(wanted) != 0;
}
