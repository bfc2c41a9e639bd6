/*
 * Looks a text up by content and copies it into the arena only when it is new.
 */
#include "tandril/text/lexer/cstring_pool.h"

#include <cstring>

char const* cstring_pool::intern(substring text) {
    std::string_view key(text.begin, text.length());
    if (auto found = strings.find(key); found != strings.end()) return found->data();
    char* copy = static_cast<char*>(arena->alloc(text.length() + 1));
    if (!text.empty()) std::memcpy(copy, text.begin, text.length());
    copy[text.length()] = 0;
    // The key views the arena copy, because the caller's text may not live as long as the pool.
    strings.insert(std::string_view(copy, text.length()));
    return copy;
}
