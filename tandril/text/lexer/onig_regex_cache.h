#pragma once
// onig_regex_cache: one syntax's Oniguruma compiles by text and flags, so
// that every set holding a pattern, and every form of it that searches ask
// for, share one compile. Those made while lexing (texts with back-references
// filled in, escapes, the forms for single attempts or refusing empty
// matches) are bounded: once `lex_time_limit` of them are held they are all
// dropped. The regexes outlive that, held by the sets that use them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "core/result.h"
#include "tandril/text/lexer/onig_regex.h"

class onig_regex_cache {
public:
    // The compile of `text` with compile_onig_regex's `flags`; an error is
    // not kept. A value kept empty comes back empty.
    result<onig_regex> find(std::string const& text, uint32_t flags, bool lex_time);
    // Keeps a load's compile made elsewhere, as find would have kept it, or
    // an empty value for a regex that must not be compiled again.
    void keep(std::string const& text, uint32_t flags, onig_regex regex);
    // Whether a compile of `text` with `flags` is held.
    bool holds(std::string const& text, uint32_t flags) const;

    size_t lex_time_count() const { return lex_time.size(); }
    size_t lex_time_limit = 1024;

private:
    struct key {
        std::string text;
        uint32_t flags;
        friend bool operator==(key const&, key const&) = default;
    };
    struct key_hash {
        size_t operator()(key const& k) const { return std::hash<std::string>()(k.text) * 31 + k.flags; }
    };
    std::unordered_map<key, onig_regex, key_hash> load_time;
    std::unordered_map<key, onig_regex, key_hash> lex_time;
};
