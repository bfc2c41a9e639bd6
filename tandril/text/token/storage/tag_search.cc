/*
 * Finds markup tags by the scopes of their punctuation and pairs opening tags with closing ones.
 * find_tag_within locates one tag and reads its characters to learn its name and kind. The pairing
 * functions step from tag to tag and keep a stack of names still waiting for their partner; a tag
 * whose partner is not on the stack encloses the starting place. match_tag walks back to the
 * opening tag, then leaves the way forward to find_closing_tag.
 */
#include "tandril/text/token/storage/tag_search.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "tandril/text/lexer/compiled_selector.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// Compiled once for the life of the program; matching only reads them, so
// threads may share them.
struct tag_selectors {
    string_table atoms;
    CompiledSelector begin;
    CompiledSelector end;
    CompiledSelector html;

    tag_selectors() {
        // The terms after the minus signs keep doctype, preprocessor and cdata constructs from
        // counting as tags.
        begin = compile_selector("punctuation.definition.tag.begin - meta.tag.sgml.doctype - meta.tag.preprocessor - "
                                 "meta.tag.sgml.cdata",
                                 &atoms);
        end = compile_selector("punctuation.definition.tag.end", &atoms);
        html = compile_selector("text.html", &atoms);
    }
};

tag_selectors const& selectors() {
    // A local static is built by the first call only, even when several threads arrive at once.
    static tag_selectors const compiled;
    return compiled;
}

bool is_void_element(std::u32string const& name) {
    static constexpr std::array<char32_t const*, 16> names = {
        U"area", U"base", U"br",   U"col",   U"command", U"embed",  U"hr",    U"img",
        U"input", U"keygen", U"link", U"meta", U"param",  U"source", U"track", U"wbr"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_tag_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n'; }

// find_tag with the begin punctuation looked for within `begin_limit` and
// the end punctuation within `end_limit` of the begin.
bool find_tag_within(TokenStorage* storage, int64_t position, bool forward, int64_t begin_limit, int64_t end_limit,
                     tag_info* out) {
    *out = tag_info{};
    tag_selectors const& s = selectors();
    // The search back starts one character before the position, so at 0 there is nothing to
    // search.
    if (!forward && position < 1) return false;
    int64_t const begin =
        storage->find_token_by_selector(forward ? position : position - 1, s.begin, forward, begin_limit);
    if (begin < 0) return false;
    int64_t const end = storage->find_token_by_selector(begin + 1, s.end, true, end_limit);
    if (end < 0) return false;

    tag_info found;
    found.tag = {begin, end + 1};
    // This is the name's widest range, which the scan below narrows. For "</b >" at 10 the end is
    // 14, and the range goes from {11, 14} to {12, 13}. In "<b>" no space or slash follows the
    // name, so its end stays as set here.
    found.name = {begin + 1, end};
    enum { before_name, in_name, attributes, after_slash } state = before_name;
    // The text includes the character at the end position. When that is a slash after the name,
    // the scan finishes in after_slash and the tag counts as self-closing.
    std::u32string const text = storage->substr({begin + 1, end + 1});
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t const c = text[i];
        int64_t const at = begin + 1 + static_cast<int64_t>(i);
        switch (state) {
        case before_name:
            if (c == U'/') {
                found.closing = true;
            } else if (!is_tag_space(c)) {
                found.name.a = at;
                state = in_name;
            }
            break;
        case in_name:
            if (is_tag_space(c) || c == U'/') {
                found.name.b = at;
                state = c == U'/' ? after_slash : attributes;
            }
            break;
        case attributes:
            if (c == U'/') state = after_slash;
            break;
        case after_slash:
            // A slash inside an attribute, as in href=/a, is followed by something other than a
            // space and so does not mark the tag as self-closing.
            if (!is_tag_space(c)) state = attributes;
            break;
        }
    }
    if (state == after_slash) {
        // Void elements such as br have no closing tag, so in HTML they count as self-closing even
        // without a slash; otherwise they would wait on a stack for a partner.
        found.self_closing = true;
    } else if (!found.closing && s.html.match(storage->scope_name_at(begin))) {
        found.self_closing = is_void_element(storage->substr(found.name));
    }
    *out = found;
    return true;
}

// Pops the names down to and including the nearest equal to `name`; false,
// with every name gone, when there is none.
bool pop_down_to(std::vector<std::u32string>* stack, std::u32string const& name) {
    // Searching from the top finds the nearest equal name, and the names above it go too, as tags
    // left without a partner. Popping b from {a, b, c} leaves {a}.
    auto const found = std::find(stack->rbegin(), stack->rend(), name);
    if (found == stack->rend()) {
        stack->clear();
        return false;
    }
    // The base of a reverse iterator points one past its element, hence the step back.
    stack->erase(std::prev(found.base()), stack->end());
    return true;
}

}  // namespace

bool find_tag(TokenStorage* storage, int64_t position, bool forward, int64_t limit, tag_info* out) {
    return find_tag_within(storage, position, forward, limit, limit, out);
}

bool match_tag(TokenStorage* storage, int64_t position, int64_t limit, tag_info* opening, tag_info* closing,
               bool skip_enclosing_opening) {
    *opening = tag_info{};
    *closing = tag_info{};
    if (limit <= 0) limit = storage->size();
    // No tag beginning before the floor is looked at, so the limit holds on
    // this side however far apart the tags met on the way lie.
    int64_t const floor = std::max<int64_t>(0, position - limit);
    // Names of closing tags met on the way back whose opening tags have not been reached. From the
    // end of "<a><b></b>", b is pushed by its closing tag and popped by its opening one, and a,
    // finding no partner, is the enclosing tag.
    std::vector<std::u32string> stack;
    std::u32string wanted;
    bool has_wanted = false;
    bool first = true;
    // d is the place asked about, and e is where the next search back starts.
    int64_t d = position;
    int64_t e = d;
    tag_info found;
    while (e >= floor) {
        if (!find_tag_within(storage, e, false, e - floor, limit, &found)) return false;
        // Both ends count, so a place touching the tag on either side is held by it.
        bool const holds_d = found.tag.a <= d && d <= found.tag.b;
        // Only the first tag can name the wanted partner: once restarted, the
        // closing tag just before another one touches its begin too.
        if (first && !skip_enclosing_opening && found.closing && holds_d) {
            first = false;
            wanted = storage->substr(found.name);
            has_wanted = true;
            // Restarting from the closing tag's begin keeps it from being found again, and its
            // name is not pushed, so its own opening tag stays unpaired and can be recognised.
            d = found.tag.a;
            e = d;
            continue;
        }
        first = false;
        if (skip_enclosing_opening && !found.closing && holds_d) {
            // The opening tag around the place is passed over without touching the stack, so the
            // search goes on to a tag further out.
            e = found.tag.a;
            continue;
        }
        e = found.tag.a - 1;
        if (found.self_closing) continue;
        std::u32string const name = storage->substr(found.name);
        if (found.closing) {
            stack.push_back(name);
            continue;
        }
        if (pop_down_to(&stack, name)) continue;
        // With a wanted name, unpaired opening tags of other names are passed over.
        if (!has_wanted || name == wanted) {
            *opening = found;
            // The opening tag is already stored, so it stays filled in even when this returns
            // false.
            return find_closing_tag(storage, limit, found, closing);
        }
    }
    return false;
}

bool find_closing_tag(TokenStorage* storage, int64_t limit, tag_info const& opening, tag_info* closing) {
    *closing = tag_info{};
    std::u32string const opening_name = storage->substr(opening.name);
    // Counted from the end of the opening tag and never beyond the text; the loop passes on only
    // the room left before it.
    int64_t const stop = std::min(opening.tag.b + limit, storage->size());
    std::vector<std::u32string> stack;
    tag_info found;
    int64_t b = opening.tag.b;
    while (b < stop && find_tag_within(storage, b, true, stop - b, limit, &found)) {
        b = found.tag.b;
        if (found.self_closing) continue;
        std::u32string const name = storage->substr(found.name);
        if (!found.closing) {
            stack.push_back(name);
            continue;
        }
        if (pop_down_to(&stack, name)) continue;
        // The first unpaired closing tag decides: "<a></b></a>" fails at the closing b and the
        // later closing a is not tried.
        if (name != opening_name) return false;
        *closing = found;
        return true;
    }
    return false;
}

bool unclosed_tag_before(TokenStorage* storage, int64_t position, tag_info* opening) {
    *opening = tag_info{};
    std::vector<std::u32string> stack;
    tag_info found;
    for (int64_t a = position; a >= 0;) {
        // The limit is the number of characters before a, so the search for a begin may reach the
        // start of the text.
        if (!find_tag(storage, a, false, a, &found)) return false;
        a = found.tag.a - 1;
        if (found.self_closing) continue;
        std::u32string const name = storage->substr(found.name);
        if (found.closing) {
            stack.push_back(name);
            continue;
        }
        // An opening tag with no closing partner between it and the position is the innermost
        // unclosed one: after "<ul><li></li>" that is ul.
        if (pop_down_to(&stack, name)) continue;
        *opening = found;
        return true;
    }
    return false;
}
