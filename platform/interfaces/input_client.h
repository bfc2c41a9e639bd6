#pragma once
// The text control's side of text input and of the primary selection.

#include <vector>

#include "core/substring.h"

class string_buffer;

// One selection region with its caret: the caret is `b`, the other end `a`
// (character offsets).
struct px_input_selection {
    long a = 0;
    long b = 0;
};

class px_input_client {
public:
    virtual ~px_input_client() = default;
    virtual std::vector<px_input_selection> selections() = 0;
    // Replaces each range with the text, in one edit.
    virtual void insert_text(substring text, std::vector<px_input_selection> const& ranges) = 0;
};

// The owner of the primary selection. The platform relies on no result of
// the two notifications.
class px_selection_callback {
public:
    virtual ~px_selection_callback() = default;
    // Appends every selection's text, joined by line feeds.
    virtual void get_selection_text(string_buffer* out) = 0;
    virtual void selection_claimed() = 0;
    virtual void selection_lost() = 0;
};
