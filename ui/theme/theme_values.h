#pragma once
// How the values written in theme files become property items: the
// variables at the JSON level (resolved in every rule member) and at the
// CSS level (colour expressions), palette references, colour texts,
// animations and keyframes. Used while a theme's rules are parsed.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/memory_arena.h"
#include "core/substring.h"
#include "core/value.h"
#include "html/css_value.h"
#include "html/css_variables.h"

class loaded_theme;
struct theme_rule;

// "#rrggbb" of a colour packed with red low, and "aa" of its alpha when it
// is not opaque.
std::string color_text(uint32_t packed);
// Whether a resource path has a ".." component, which could leave its
// folder: themes' image paths with one find no image.
bool has_parent_component(substring path);
// True when the whole text is exactly one CSS component value.
bool parse_one_css_value(substring text, std::vector<css_value>* out);
// 1 "foreground" ... 11 "pinkish"; 0 for another name.
int palette_index(substring name);
// The same for the variable names "--foreground" ... "--pinkish".
int palette_variable_index(substring name);

// What one parse of a theme's layers shares.
class theme_parse_context {
public:
    theme_parse_context(loaded_theme* target, std::vector<error>* errors);

    // The error of a value of the entry being parsed, at its position.
    void add_error(std::string message, value const& at);

    // Records a "variables" member; a later one of the name replaces it.
    void define_variable(std::string const& name, value const& v) { variables[name] = v; }
    // The CSS variables of the theme and of the scratch map, from the
    // JSON-level map.
    void make_css_variables();
    // A member value after its "var(" references are followed.
    value const& resolve(value const& v);
    // Adds the property item of a rule member, by what its value is.
    void add_property(substring key, value const& resolved, theme_rule* rule);

    loaded_theme* const target;
    std::string path;  // of the entry being parsed

private:
    bool add_color_text_item(uint16_t name, value const& member, theme_rule* rule);
    bool add_modifier_item(uint16_t name, value const& member, theme_rule* rule);
    void add_keyframes(uint16_t name, substring key, value const& member, theme_rule* rule);
    void add_animation(uint16_t name, value const& member, theme_rule* rule);
    bool add_palette_item(uint16_t name, value const& member, theme_rule* rule);

    std::vector<error>* const errors;
    std::map<std::string, value> variables;
    // The default palette's variables and the theme's own: the colour
    // expressions that read the palette are told apart with it.
    memory_arena scratch_arena{4096};
    std::deque<css_declaration> scratch_declarations;
    css_variables scratch;
};
