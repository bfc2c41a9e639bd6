#pragma once
// text_format: how a document's text is written out: the line ending its
// line breaks become, whether that ending was decided or is still the
// default, the encoding it was read or saved in, and the encoding saves use
// while that is undefined.

#include <string>

#include "core/line_ending.h"
#include "core/text_encoding.h"

class text_format {
public:
    line_ending line_endings() const { return ending; }
    // Setting the line ending decides it.
    void set_line_endings(line_ending value) {
        ending = value;
        ending_is_default = false;
    }
    bool line_endings_are_default() const { return ending_is_default; }
    // Replaces the line ending only while it is still the default.
    void set_default_line_endings(line_ending value) {
        if (ending_is_default) ending = value;
    }

    // 0 ("Undefined") until the text is read or saved in an encoding.
    text_encoding encoding() const { return encoding_code; }
    void set_encoding(text_encoding code) { encoding_code = code; }
    text_encoding default_encoding() const { return default_encoding_code; }
    void set_default_encoding(text_encoding code) { default_encoding_code = code; }
    // The encoding a save without a requested one uses: the encoding, else
    // the default encoding, else UTF-8.
    text_encoding save_encoding(text_encoding requested) const {
        return requested               ? requested
               : encoding_code         ? encoding_code
               : default_encoding_code ? default_encoding_code
                                       : encoding_utf8;
    }

private:
    line_ending ending = line_ending::LF;
    bool ending_is_default = true;
    text_encoding encoding_code = encoding_undefined;
    text_encoding default_encoding_code = encoding_utf8;

    friend std::string check_text_format(text_format const& format);
};

// The line ending is one of the four; empty when it is. Any encoding code
// may be held: saving refuses the unknown ones.
std::string check_text_format(text_format const& format);
