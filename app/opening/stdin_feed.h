#pragma once
// Standard input a later start hands over, fed into its sheet as it comes:
// decoded piece by piece (UTF-8 detected, else taken as UTF-8 all the
// same), appended with no undo, and the first text sets the sheet's
// indentation and, by its first line, its syntax.

#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "tandril/text/token/encoding/text_decoder.h"

class TextServices;
class text_sheet;

class stdin_feed {
public:
    // The services find a syntax by the first line; may be null.
    stdin_feed(SP<text_sheet> s, TextServices* services);

    void feed(substring bytes);
    // The input ended: what the decoder held back is appended.
    void finish();
    text_sheet* sheet() const { return sheet_.get(); }

private:
    void append(char32_t const* begin, char32_t const* end);
    void choose_settings(char32_t const* begin, char32_t const* end);

    SP<text_sheet> sheet_;
    TextServices* services;
    text_decoder decoder;
};
