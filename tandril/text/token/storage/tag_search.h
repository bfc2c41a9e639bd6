#pragma once
// HTML and XML tags found from the scopes the syntax gave the text alone: a
// tag runs from a run scoped as tag-begin punctuation to the next tag-end
// punctuation. Nothing parses markup: names are compared as exact texts and
// nesting is a stack of names, so malformed markup simply yields no match.
// Every search stops at its limit and lexes no further than it reads.

#include <cstdint>

#include "tandril/text/token/selection/selection_region.h"

class TokenStorage;

struct tag_info {
    // From the begin punctuation to one past the first character of the end
    // punctuation.
    SelectionRegion tag{-1, -1, -1};
    // From the name's first character to the one that ended it.
    SelectionRegion name{-1, -1, -1};
    // A "/" came before the name.
    bool closing = false;
    // A "/" before the end punctuation, or a void element of HTML.
    bool self_closing = false;
};

// The nearest tag whose begin punctuation lies within `limit` characters of
// the position: forward, starting at or after it; backward, in the run
// holding position - 1 or before. False, with *out empty, when none is.
bool find_tag(TokenStorage* storage, int64_t position, bool forward, int64_t limit, tag_info* out);

// The opening tag enclosing the position and its closing tag, each looked
// for at most `limit` characters (0: the whole text) from the position.
// With the position inside a closing tag, its opening partner. With
// `skip_enclosing_opening`, an opening tag holding the position is passed
// over, so the pair around it is found. *opening is filled whenever an
// opening tag is found; the result says whether its partner was.
bool match_tag(TokenStorage* storage, int64_t position, int64_t limit, tag_info* opening, tag_info* closing,
               bool skip_enclosing_opening);

// The closing tag of `opening`, starting within `limit` characters of its
// end.
bool find_closing_tag(TokenStorage* storage, int64_t limit, tag_info const& opening, tag_info* closing);

// The nearest opening tag before the position that no closing tag between
// them closes.
bool unclosed_tag_before(TokenStorage* storage, int64_t position, tag_info* opening);
