#pragma once
// Token storages lexed by the toy test lexer (multi-line comments and
// strings), and the comparison of one storage's runs with another's.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/lexer/test_lexer.h"

namespace toy_storage {

// A syntax handle whose compiled form lexes with the toy lexer.
struct toy_syntax {
    toy_syntax() {
        handle->lock.lock();
        handle->load();
        toy = std::make_unique<test_lexer::toy_lexer>(handle->compiled());
        handle->lock.unlock();
    }
    // Lines the toy lexer's rules lexed; read while no other thread lexes.
    unsigned long lines() const { return toy->lines_lexed; }

    SP<SyntaxHandle> handle{new SyntaxHandle("Packages/Toy/Toy.corvane-syntax", "Toy")};
    std::unique_ptr<test_lexer::toy_lexer> toy;
};

inline std::u32string u32(char const* text) { return convert_utf8_to_utf32(substring(text)); }

inline std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

// A storage built in one insert of the whole text.
inline std::unique_ptr<TokenStorage> fresh_storage(SP<SyntaxHandle> const& syntax, std::u32string const& text) {
    auto storage = std::make_unique<TokenStorage>(syntax);
    lexer_scratch scratch;
    storage->insert(0, u32substring(text), &scratch);
    return storage;
}

// One line per run: its position, text, scope, stored context and the flag
// bits that tell runs apart.
inline std::string describe_run(int64_t position, TokenRun const* run, uint8_t ignored_flags = 0) {
    char flags[64];
    std::snprintf(flags, sizeof flags, " ctx=%p flags=%02x", static_cast<void const*>(run->context()),
                  run->flags & (run_identity_flags | run_has_context | run_all_blank) & ~ignored_flags);
    std::string scope = run->scope ? std::string(run->scope->bytes(), run->scope->length) : "(none)";
    return std::to_string(position) + " '" + convert_utf32_to_utf8(run->text()) + "' " + scope + flags;
}

// The runs whose end lies at or before `limit`, described without the
// flags named.
inline std::vector<std::string> runs_up_to(TokenStorage const& storage, int64_t limit, uint8_t ignored_flags = 0) {
    std::vector<TokenRun const*> runs;
    storage.all_runs(&runs);
    std::vector<std::string> out;
    int64_t position = 0;
    for (TokenRun const* run : runs) {
        if (position + run->length > limit) break;
        out.push_back(describe_run(position, run, ignored_flags));
        position += run->length;
    }
    return out;
}

using token_testing::property_iterations;

// Random text made of the pieces that open and close the toy's comments
// and strings, words, blanks and line breaks.
inline std::u32string random_toy_text(std::mt19937& rng, int pieces) {
    static char const* const parts[] = {"ab", "x", " ", "  ", "\t", "\n", "\n", "/*", "*/", "*", "/",
                                        "\"", "\\", "q\"", "word ", "\n\n"};
    std::string text;
    for (int i = 0; i < pieces; ++i) text += parts[rng() % std::size(parts)];
    return u32(text.c_str());
}

}  // namespace toy_storage
