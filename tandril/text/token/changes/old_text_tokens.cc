/*
 * Turns the lexed characters of a hunk's old text into styled pieces that are views into the
 * stored text. Tokens come either from a caller that has lexed the text or from the plain cutter,
 * run on demand for the next lines. Both paths end in the same step, which splits tokens at the
 * edges of deleted regions and looks up their styles. The positions reached in the text and in the
 * deleted regions only move forward, so tokens must arrive in text order.
 */
#include "tandril/text/token/changes/old_text_tokens.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/dcheck.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/syntax/syntax_handle.h"
#include "tandril/text/token/encoding/code_point_scan.h"

// The interned names of a scope with the deleted styles added.
class old_text_tokens::scope_cache {
public:
    explicit scope_cache(ScopeNameTable* names) : names(names) {}

    ScopeName const* deleted(ScopeName const* scope) { return lookup(scope).first; }
    ScopeName const* deleted_char(ScopeName const* scope) { return lookup(scope).second; }

private:
    std::pair<ScopeName const*, ScopeName const*> const& lookup(ScopeName const* scope) {
        // Neighbouring tokens mostly share their scope.
        if (last && last->first == scope) return last->second;
        auto found = cache.find(scope);
        if (found != cache.end()) {
            last = &*found;
            return found->second;
        }
        // Trailing spaces go so that a single space separates the names: "source.c " gives
        // "source.c diff.deleted.inline". A null scope yields the added styles alone.
        std::string base = scope ? scope->text().str() : std::string();
        while (!base.empty() && base.back() == ' ') base.pop_back();
        if (!base.empty()) base += ' ';
        base += "diff.deleted.inline";
        ScopeName const* const line = names->intern(substring(base));
        ScopeName const* const character = names->intern(substring(base + " diff.deleted.char.inline"));
        last = &*cache.emplace(scope, std::make_pair(line, character)).first;
        return last->second;
    }

    using scope_map = std::unordered_map<ScopeName const*, std::pair<ScopeName const*, ScopeName const*>>;
    ScopeNameTable* names;
    scope_map cache;
    // The entry found last; a rehash moves no entry.
    scope_map::value_type* last = nullptr;
};

old_text_tokens::old_text_tokens(std::u32string text, int64_t line_breaks, std::vector<SelectionRegion> deleted,
                                 SP<SyntaxHandle> handle, CompiledSyntax* compiled)
    : text_(std::move(text)), deleted(std::move(deleted)), handle(std::move(handle)), compiled(compiled),
      scopes(std::make_unique<scope_cache>(compiled ? &compiled->scope_names : nullptr)), breaks(line_breaks) {
    CORVANE_DCHECK(breaks == static_cast<int64_t>(count_code_point(text_.data(), text_.data() + text_.size(), U'\n'))
                       ? std::string()
                       : "the old text holds another count of line breaks");
}

// Defined here, where scope_cache is a complete type, as the unique_ptr needs to delete it.
old_text_tokens::~old_text_tokens() = default;

void old_text_tokens::add_lexed(std::vector<LexedToken> const& lexed, char32_t const* origin) {
    // The deleted regions ascend without overlapping, as the tokens do: the
    // first one not wholly before the token is the only one to look at.
    int64_t const offset = lexed_to;
    for (LexedToken const& token : lexed) {
        // A token that straddles `origin` keeps only its part after it; one that lies wholly
        // before ends at or below zero and adds nothing.
        int64_t begin = std::max<int64_t>(token.characters.begin - origin, 0) + offset;
        int64_t const end = token.characters.end - origin + offset;
        // Each turn emits one piece. With {3, 6} deleted, a token over 0 to 10 is cut into 0 to 3,
        // 3 to 6 in the character style, and 6 to 10.
        while (begin < end) {
            // The next boundary of a deleted region after `begin`, and
            // whether `begin` lies inside one.
            while (next_deleted < deleted.size() && deleted[next_deleted].end() <= begin) ++next_deleted;
            int64_t stop = end;
            bool inside = false;
            if (next_deleted < deleted.size()) {
                SelectionRegion const& d = deleted[next_deleted];
                inside = d.begin() <= begin;
                stop = std::min(stop, inside ? d.end() : d.begin());
            }
            // Without a compiled syntax the cache has no name table and must not be asked, so the
            // scope stays null.
            ScopeName const* scope = nullptr;
            if (compiled) scope = inside ? scopes->deleted_char(token.scope) : scopes->deleted(token.scope);
            tokens_.push_back({u32substring(text_.data() + begin, text_.data() + stop), scope});
            begin = stop;
        }
        lexed_to = std::max(lexed_to, end);
        if (end > 0 && text_[static_cast<size_t>(end - 1)] == U'\n') ++lexed_breaks;
    }
    if (complete()) lexed_breaks = breaks;
}

void old_text_tokens::lex_line_breaks(int64_t count) {
    if (complete() || lexed_breaks >= count) return;
    // The lines a line break ends: each is cut alone, and a line break
    // ends a token.
    size_t stop = static_cast<size_t>(lexed_to);
    // For "a\nb\nc" a count of 1 stops at 2. lex_all asks for 3, one more than there are, so the
    // last search fails and the unterminated line is taken too.
    for (int64_t wanted = count - lexed_breaks; wanted > 0 && stop < text_.size(); --wanted) {
        size_t const found = text_.find(U'\n', stop);
        stop = found == std::u32string::npos ? text_.size() : found + 1;
    }
    std::vector<LexedToken> lexed;
    plain_tokenise_without_context(u32substring(text_.data() + lexed_to, text_.data() + stop), plain, &lexed);
    // Only add_lexed needs the mutex, for interning names; the cutting is done before it is taken.
    if (handle) handle->lock.lock();
    add_lexed(lexed, text_.data() + lexed_to);
    if (handle) handle->lock.unlock();
}
