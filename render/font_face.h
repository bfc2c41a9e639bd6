#pragma once
// Face names against the installed fonts: splitting a face name into its
// family and style words, the generic families, and looking faces up in the
// default Pango font map.

#include <string>

struct split_face {
    std::string family;
    std::string style;  // empty when the name ends in no style word
    int weight_class = 5;
};

// The first style word (in the table's order) that is shorter than the name
// and ends it, ASCII case ignored, is the style; a space or hyphen before it
// is dropped from the family when at least two characters precede the word.
split_face split_font_face(std::string const& name);
std::string font_family_of(std::string const& name);

// "Sans", "Serif", "Sans-Serif", "Monospace", "Cursive", "Fantasy", ASCII
// case ignored.
bool is_generic_font_family(std::string const& name);

struct found_face {
    std::string name;  // empty when nothing was found
    int weight = 0;    // 0: not set
};

// A face of an installed family (matched ignoring ASCII case) with the style
// when one is given; generic families give nothing.
found_face find_font_face(std::string const& family, char const* style);
// "system" and generic families exist; other answers are cached per name.
bool font_face_exists(std::string const& face);
