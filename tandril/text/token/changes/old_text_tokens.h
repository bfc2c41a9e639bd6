#pragma once
// old_text_tokens: the old text of a hunk as styled tokens, lexed from its
// top only as far as a reader asks. Without syntax rules every line is cut
// alone in the same context, so a phantom lexes the lines it shows first and
// the rest when it needs the whole text; with rules everything is lexed at
// once, since a branch failing further down may lex earlier lines again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/u32substring.h"
#include "tandril/text/lexer/lexed_token.h"
#include "tandril/text/lexer/lexer_context.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/selection/selection_region.h"

class CompiledSyntax;
class SyntaxHandle;

struct styled_token {
    u32substring text;
    ScopeName const* scope = nullptr;
};

class old_text_tokens : public ref_counted {
public:
    // `line_breaks`: how many `text` holds; `deleted`: the deleted
    // characters, ascending, in positions of `text`. The handle's mutex
    // guards the scope names the styles are interned in.
    old_text_tokens(std::u32string text, int64_t line_breaks, std::vector<SelectionRegion> deleted,
                    SP<SyntaxHandle> handle, CompiledSyntax* compiled);
    ~old_text_tokens() override;

    // The tokens point into it.
    u32substring text() const { return {text_.data(), text_.data() + text_.size()}; }
    int64_t line_breaks() const { return breaks; }
    // The tokens lexed so far, from the top, and the line breaks among them.
    std::vector<styled_token> const& tokens() const { return tokens_; }
    int64_t lexed_line_breaks() const { return lexed_breaks; }
    bool complete() const { return lexed_to == static_cast<int64_t>(text_.size()); }

    // Adds the tokens of all the text not lexed yet, `origin` being where
    // that text starts among their characters (those before it are
    // dropped). Called with the handle's mutex held.
    void add_lexed(std::vector<LexedToken> const& lexed, char32_t const* origin);
    // From now on the rest is cut as plain text in `context` as it is asked for.
    void cut_rest_as_plain(lexer_context context) { plain = context; }
    // Lexes on until `count` line breaks are lexed, or the whole text.
    void lex_line_breaks(int64_t count);
    void lex_all() { lex_line_breaks(breaks + 1); }

private:
    class scope_cache;

    std::u32string const text_;
    std::vector<SelectionRegion> const deleted;
    SP<SyntaxHandle> handle;
    CompiledSyntax* compiled;
    std::unique_ptr<scope_cache> scopes;
    lexer_context plain = nullptr;
    std::vector<styled_token> tokens_;
    int64_t breaks = 0;
    int64_t lexed_to = 0;
    int64_t lexed_breaks = 0;
    // The first deleted region not wholly before lexed_to.
    size_t next_deleted = 0;
};
