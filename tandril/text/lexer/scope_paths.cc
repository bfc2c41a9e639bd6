/*
 * Builds paths by cutting texts at their blanks or gluing them together, then interning the
 * result. The blank after every scope makes this work: a cut just past a blank leaves a whole path
 * on both sides, and two paths can be joined byte by byte. enter_scope combines the cutting and
 * joining functions. The callers' scratch string is only a work buffer, since intern copies the
 * text.
 */
#include "tandril/text/lexer/scope_paths.h"

#include <cstring>

namespace {

substring text_of(ScopeName const* path) { return path ? path->text() : substring(); }

ScopeName const* empty_path(ScopeNameTable& table) { return table.intern(substring("")); }

// Offset just past the n-th blank from the start (n from 1), or -1.
long after_blank_from_start(substring text, int n) {
    // For "a b " n = 1 gives 2 and n = 2 gives 4, the text's length; n = 3 gives -1.
    for (char const* p = text.begin; p != text.end; ++p)
        if (*p == ' ' && --n == 0) return p + 1 - text.begin;
    return -1;
}

}  // namespace

int count_path_scopes(ScopeName const* path) {
    substring text = text_of(path);
    int blanks = 0;
    for (char const* p = text.begin; p != text.end; ++p) blanks += *p == ' ';
    return blanks;
}

ScopeName const* join_scope_path(ScopeName const* path, ScopeNameTable& table, char const* scope_text,
                                 std::string& scratch) {
    if (!scope_text || !*scope_text) return path ? path : empty_path(table);
    substring text = text_of(path);
    scratch.assign(text.begin, text.end);
    scratch += scope_text;
    scratch += ' ';
    return table.intern(substring(scratch));
}

ScopeName const* scope_path_or_null(ScopeNameTable& table, char const* scope_text, std::string& scratch) {
    return scope_text && *scope_text ? join_scope_path(nullptr, table, scope_text, scratch) : nullptr;
}

ScopeName const* concat_scope_paths(ScopeName const* a, ScopeNameTable& table, ScopeName const* b,
                                    std::string& scratch) {
    if (a && b) {
        scratch.assign(a->bytes(), a->length);
        scratch.append(b->bytes(), b->length);
        return table.intern(substring(scratch));
    }
    if (a) return a;
    return b ? b : empty_path(table);
}

ScopeName const* drop_last_scopes(ScopeName const* path, ScopeNameTable& table, int count) {
    if (count < 0) return empty_path(table);
    substring text = text_of(path);
    // The blank that ends the path counts too, hence one more: dropping 1 scope of "a b " looks
    // for the second blank from the end and leaves "a "; dropping 0 stops at the first and leaves
    // the whole path.
    int wanted = count + 1;
    for (char const* p = text.end; p != text.begin; --p)
        if (p[-1] == ' ' && --wanted == 0) return table.intern(substring(text.begin, p));
    return empty_path(table);
}

ScopeName const* remove_scopes(ScopeName const* path, ScopeNameTable& table, int keep, int count,
                               std::string& scratch) {
    substring text = text_of(path);
    if (keep <= 0) {
        if (count <= 0) return empty_path(table);
        long after = after_blank_from_start(text, count);
        return after < 0 ? empty_path(table) : table.intern(substring(text.begin + after, text.end));
    }
    long head = after_blank_from_start(text, keep);
    if (head < 0) return path ? path : empty_path(table);
    // With "a b c ", keep 1 and count 1, the head is "a " and the rest begins at offset 4, giving
    // "a c ".
    scratch.assign(text.begin, text.begin + head);
    if (count >= 0) {
        long after = after_blank_from_start(text, keep + count);
        if (after >= 0 && after < static_cast<long>(text.length())) scratch.append(text.begin + after, text.end);
    }
    return table.intern(substring(scratch));
}

std::pair<ScopeName const*, int> enter_scope(ScopeNameTable& table, ScopeName const* pattern_scope, int kept,
                                             int clear, ScopeName const* meta_scope, std::string& scratch) {
    // Nothing of the state is kept: the meta scope goes first, so that it
    // encloses the match's own scopes.
    if (kept == 0) return {concat_scope_paths(meta_scope, table, pattern_scope, scratch), clear};
    int const scopes = count_path_scopes(pattern_scope);
    int const d = kept < scopes ? kept : scopes;
    // Splits the pattern after d scopes: "a b c " with kept 2 gives head "a b " and tail "c ".
    // With clear 0 and meta scope "m " the result is "a b m c " and the clear count 2.
    ScopeName const* head = drop_last_scopes(pattern_scope, table, scopes - d);
    ScopeName const* tail = remove_scopes(pattern_scope, table, 0, d, scratch);
    int new_clear = kept;
    if (clear == -1) {
        head = nullptr;
        new_clear = -1;
    } else if (clear > d) {
        head = nullptr;
        new_clear = clear - d;
    } else if (clear > 0) {
        head = drop_last_scopes(head, table, clear);
        new_clear = 0;
    }
    ScopeName const* result = concat_scope_paths(head, table, meta_scope, scratch);
    // Scratch can be used again here, as result points to interned bytes and not into it.
    if (d < scopes) result = concat_scope_paths(result, table, tail, scratch);
    return {result, new_clear};
}
