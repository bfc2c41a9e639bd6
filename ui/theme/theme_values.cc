/*
 * Turns the values written in theme files into the property items of a rule, and holds the
 * functions that computed items run later. Variables have to be recorded first, then
 * make_css_variables hands them to the theme and to a scratch map, and after that resolve and
 * add_property deal with the members of rules. A colour that does not need the palette becomes a
 * literal at once; one that does is stored as a function, the theme and an argument, to be worked
 * out when the item is evaluated. The argument layout built for an item must match what its
 * function reads.
 */
#include "ui/theme/theme_values.h"

#include <cmath>
#include <cstdio>

#include "html/css_color.h"
#include "html/css_parser.h"
#include "render/color_models.h"
#include "render/value_conversions.h"
#include "ui/theme/color_modifier_text.h"
#include "ui/theme/interned_names.h"
#include "ui/theme/loaded_theme.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_rule.h"

namespace {

// Packed with red low: #000000, #ffffff, #0000ff, #ff0000, #ff8000,
// #ffff00, #00ff00, #00ffff, #0000ff, #8000ff, #ff00ff.
constexpr uint32_t default_palette[palette::count] = {
    0xff000000, 0xffffffff, 0xffff0000, 0xff0000ff, 0xff0080ff, 0xff00ffff,
    0xff00ff00, 0xffffff00, 0xffff0000, 0xffff0080, 0xffff00ff,
};

// The context is the parse target, stored in the item as a bare pointer, so the theme has to
// outlive the rules that hold computed items.
loaded_theme const& theme_of(void const* context) { return *static_cast<loaded_theme const*>(context); }

value color_value(uint32_t packed) { return to_value(packed_color{packed}); }

// A double truncated toward zero, saturating at the integer range.
long long truncated(double d) {
    long out = 0;
    value::make_double(d).copy_to(&out);
    return out;
}

// An element as an integer, a double truncated toward zero; 0 for others.
long long integer_of(value const& v) {
    if (v.kind() == vkINT) return v.as_int();
    if (v.kind() == vkDOUBLE && std::isfinite(v.as_double())) return truncated(v.as_double());
    return 0;
}
// A fraction as a whole percentage. It is rounded first because a product can fall just short:
// 0.29 * 100 is 28.999999999999996 as a double, and truncation alone would give 28.
long long percent_of(value const& v) {
    double d = 0;
    if (!v.is_number() || !v.copy_to(&d) || !std::isfinite(d)) return 0;
    return truncated(std::round(d * 100));
}

// The shortest match is "var()", whose name is empty; the length test also keeps s.end[-1] inside
// the text.
bool is_var_string(value const& v) {
    if (v.kind() != vkSTRING) return false;
    substring const s(v.as_string());
    return s.length() >= 5 && s.begins_with("var(") && s.end[-1] == ')';
}
// Needs a value that is_var_string accepted. "var(--accent)" gives "--accent"; spaces inside the
// parentheses stay part of the name.
substring var_name(value const& v) {
    substring const s(v.as_string());
    char const* last = s.end - 1;  // the last ')'
    return substring(s.begin + 4, last);
}

// The palette colours a colour expression names through var(--name) with a
// single identifier, that the theme does not define itself.
void collect_palette_vars(css_value const& v, css_variables const& own, value_array* out) {
    if (v.kind != css_value_function) return;
    if (v.function_name == substring("var") && !v.arguments.empty() && v.arguments[0].size() == 1) {
        css_value const& a = v.arguments[0][0];
        int const n = a.kind == css_value_text ? palette_variable_index(a.text) : 0;
        if (n && !own.find(a.text)) out->push_back(value::make_int(n));
    }
    // A var() may be nested, as in "color(var(--foreground) a(50%))", where it is an argument of
    // the outer function.
    for (auto const& group : v.arguments) {
        for (css_value const& inner : group) collect_palette_vars(inner, own, out);
    }
}

// Reads the recorded palette colours (so they count as used), then
// evaluates the expression with the theme's variables.
value compute_expression(void const* context, value const& argument) {
    loaded_theme const& t = theme_of(context);
    value_array const& parts = argument.as_array();
    // Element 0 is the text; the elements after it are the palette numbers that
    // collect_palette_vars pushed.
    for (std::size_t i = 1; i < parts.size(); ++i) t.palette_color(static_cast<int>(parts[i].as_int()));
    std::vector<css_value> values;
    color c;
    // The text evaluated once during the parse, but with the default palette in the scratch map.
    // If it fails with the theme's variables, the item becomes 0, a fully transparent black.
    if (!parse_one_css_value(substring(parts[0].as_string()), &values) ||
        !evaluate_css_color(values[0], &t.variables(), &c, 0)) {
        return color_value(0);
    }
    return color_value(c.to_rgba32());
}

// Reads the same argument layout as compute_expression, but gives the modifier as text, and a
// default value when the text does not parse.
value compute_modifier(void const* context, value const& argument) {
    loaded_theme const& t = theme_of(context);
    value_array const& parts = argument.as_array();
    for (std::size_t i = 1; i < parts.size(); ++i) t.palette_color(static_cast<int>(parts[i].as_int()));
    color_modifier modifier;
    if (!parse_color_modifier(substring(parts[0].as_string()), &t.variables(), &modifier)) return value();
    return value(to_string(modifier));
}

value compute_palette(void const* context, value const& argument) {
    return color_value(theme_of(context).palette_color(static_cast<int>(argument.as_int())));
}

// The argument is [palette number, amount]. The amount is the percentage of saturation taken away:
// 25 multiplies it by 0.75 and 100 leaves a grey. An amount that is no number or lies outside 0 to
// 100 leaves the palette colour unchanged.
value compute_grayscale(void const* context, value const& argument) {
    uint32_t const base = theme_of(context).palette_color(static_cast<int>(argument.as_array()[0].as_int()));
    value const& x = argument.as_array()[1];
    if (!x.is_number()) return color_value(base);
    long long const amount = integer_of(x);
    if (amount < 0 || amount > 100) return color_value(base);
    color hsl = rgb_to_hsl(color::from_rgba32(base));
    hsl.g *= 1 - static_cast<float>(amount) / 100;  // saturation
    color rgb = hsl_to_rgb(hsl);
    rgb.a = color::from_rgba32(base).a;
    return color_value(rgb.to_rgba32());
}

// The argument is [palette number, colour array]. The colour is laid over the palette colour with
// its own alpha as the weight: a channel of 0.2 under 1.0 at alpha 0.25 becomes 0.2 * 0.75 + 1.0 *
// 0.25 = 0.4. The palette colour's alpha is kept, and an unreadable colour array gives the palette
// colour itself.
value compute_blend(void const* context, value const& argument) {
    uint32_t const base = theme_of(context).palette_color(static_cast<int>(argument.as_array()[0].as_int()));
    packed_color over;
    if (!from_value(argument.as_array()[1], &over)) return color_value(base);
    color const p = color::from_rgba32(base);
    color const c = color::from_rgba32(over.rgba);
    color mixed;
    mixed.r = p.r * (1 - c.a) + c.r * c.a;
    mixed.g = p.g * (1 - c.a) + c.g * c.a;
    mixed.b = p.b * (1 - c.a) + c.b * c.a;
    mixed.a = p.a;
    return color_value(mixed.to_rgba32());
}

// The argument is [palette number, alpha]. The alpha replaces the palette colour's own instead of
// multiplying it: 0.5 gives 127.5 + 0.5 = 128, so the top byte becomes 0x80.
value compute_alpha(void const* context, value const& argument) {
    uint32_t const base = theme_of(context).palette_color(static_cast<int>(argument.as_array()[0].as_int()));
    double a = 0;
    value const& alpha = argument.as_array()[1];
    // The range test is negated so that NaN, which fails both comparisons, is refused too.
    if (!alpha.is_number() || !alpha.copy_to(&a) || !(a >= 0 && a <= 1)) return color_value(base);
    uint32_t const byte = static_cast<uint32_t>(a * 255 + 0.5);
    return color_value((base & 0x00ffffff) | byte << 24);
}

// Decides whether add_property tries a text as a colour. True is no promise: hash texts can pass
// by length alone and functions by their start and end, and add_color_text_item may still refuse
// them.
bool looks_like_color(substring s) {
    if (s.begins_with("#")) {
        unsigned long const n = s.length();
        if (n == 4 || n == 5 || n == 7 || n == 9) return true;
    }
    for (char const* start : {"color(", "rgb(", "rgba(", "hsl(", "hsla("}) {
        if (s.begins_with(start) && s.ends_with(")")) return true;
    }
    color c;
    return parse_css_color_text(s, &c);
}

// The text a JSON-level variable has at the CSS level; false when none.
bool css_text_of(value const& v, std::string* out) {
    if (v.kind() == vkSTRING) {
        *out = v.as_string();
        return true;
    }
    if (v.kind() != vkARRAY) return false;
    packed_color c;
    if (from_value(v, &c)) {
        *out = color_text(c.rgba);
        return true;
    }
    value_array const& a = v.as_array();
    if (a.size() < 2 || a[0].kind() != vkSTRING || !palette_index(substring(a[0].as_string()))) return false;
    // The head leaves its function open and the forms below close it: ["foreground", 0.5] becomes
    // "color(var(--foreground) a(50%))".
    std::string const head = "color(var(--" + a[0].as_string() + ") ";
    auto i = [&](std::size_t k) { return std::to_string(integer_of(a[k])); };
    auto pct = [&](std::size_t k) { return std::to_string(percent_of(a[k])); };
    switch (a.size()) {
    case 2:
        *out = head + "a(" + pct(1) + "%))";
        return true;
    case 3:
        if (a[1].kind() != vkSTRING || a[1].as_string() != "grayscale") return false;
        *out = head + "s(* " + i(2) + "%))";
        return true;
    case 5:
        *out = head + "blend(rgb(" + i(1) + "," + i(2) + "," + i(3) + ") " + pct(4) + "%))";
        return true;
    case 6:
        *out = head + "blend(hsl(" + i(2) + ", " + i(3) + "%, " + i(4) + "%) " + pct(5) + "%))";
        return true;
    default:
        return false;
    }
}

}  // namespace

// Clears the output first and may leave values in it when returning false. A second value, as in
// "red blue", is refused, and so is nesting the parser finds too deep.
bool parse_one_css_value(substring text, std::vector<css_value>* out) {
    css_parser parser;
    parser.begin(text.begin, text.end);
    out->clear();
    parser.parse_component_values(substring(), out);
    parser.skip_whitespace();
    return out->size() == 1 && !parser.too_deep() && parser.current().kind == css_end;
}

// Counting from 1 leaves 0 free for no match, so callers can use the result as a condition.
int palette_index(substring name) {
    for (int i = 0; i < palette::count; ++i) {
        if (name == substring(palette::name(static_cast<palette::index>(i)))) return i + 1;
    }
    return 0;
}

int palette_variable_index(substring name) {
    if (!name.begins_with("--")) return 0;
    return palette_index(substring(name.begin + 2, name.end));
}

// Fills the scratch map with the default palette, so that an expression naming a palette colour
// can be tried during the parse. Results got through this map are dropped; they show that the
// expression can be evaluated.
theme_parse_context::theme_parse_context(loaded_theme* target, std::vector<error>* errors)
    : target(target), errors(errors) {
    for (int i = 0; i < palette::count; ++i) {
        std::string const name = std::string("--") + palette::name(static_cast<palette::index>(i));
        css_declaration d;
        // The strings built here end with each turn of the loop, so name and text are copied into
        // the arena, which lives as long as the map.
        d.name = dupstr(substring(name), &scratch_arena);
        if (!parse_one_css_value(dupstr(substring(color_text(default_palette[i])), &scratch_arena), &d.values)) {
            continue;
        }
        // The map is given a pointer to the declaration. A deque leaves its elements in place when
        // more are appended, which a vector would not.
        scratch.insert(&scratch_declarations.emplace_back(std::move(d)));
    }
}

void theme_parse_context::add_error(std::string message, value const& at) {
    error e;
    e.message = std::move(message);
    e.add_context(path, at.source_line(), at.source_column());
    errors->push_back(std::move(e));
}

// Has to run after the variables are defined and before add_property, whose colour items read
// own_variables. A variable without a CSS text, such as a number, is passed over here and stays
// usable through resolve.
void theme_parse_context::make_css_variables() {
    for (auto const& [name, raw] : variables) {
        std::string text;
        if (!css_text_of(raw, &text)) continue;
        if (!target->add_variable(substring(name), substring(text), true)) continue;
        scratch.insert(target->own_variables().find(substring(name)));
    }
}

// Returns v itself or a reference into the variables map, so redefining a variable can change what
// the caller holds. The map is searched before the palette, so a theme variable named like a
// palette colour wins.
value const& theme_parse_context::resolve(value const& v) {
    value const* at = &v;
    for (int followed = 0; is_var_string(*at); ++followed) {
        substring const name = var_name(*at);
        auto found = variables.find(name.str());
        if (found == variables.end()) {
            // A palette name is no error: its "var(" string is returned as it stands and
            // add_property makes a palette item of it.
            if (!palette_variable_index(name)) add_error("the variable \"" + name.str() + "\" is not defined", v);
            return *at;
        }
        // The counter holds the references already taken, so 32 are followed and the 33rd is
        // refused. This is what ends a circle of variables.
        if (followed == 32) {
            add_error("the variable \"" + name.str() + "\" refers to itself", v);
            return *at;
        }
        at = &found->second;
    }
    return *at;
}

// The order of the tests matters: a value that one form declines falls through to the next, and
// what is left at the end is stored as a literal. A key for which intern_name gives no id is
// dropped.
void theme_parse_context::add_property(substring key, value const& member, theme_rule* rule) {
    uint16_t const name = intern_name(key);
    if (name == no_name_id) return;
    if (member.kind() == vkOBJECT) {
        if (member.has_member("keyframes")) {
            add_keyframes(name, key, member, rule);
        } else {
            add_animation(name, member, rule);
        }
        return;
    }
    if (is_var_string(member)) {
        if (int const n = palette_variable_index(var_name(member))) {
            rule->computed_properties.push_back({name, compute_palette, target, value::make_int(n)});
            return;
        }
    }
    // An array such as [255, 0, 0] has no palette name in front, so it is declined here and ends
    // as a literal.
    if (member.kind() == vkARRAY && add_palette_item(name, member, rule)) return;
    if (member.kind() == vkSTRING) {
        substring const text(member.as_string());
        if (looks_like_color(text) && add_color_text_item(name, member, rule)) return;
        if (key.ends_with(".texture") || key == substring("deleted_line_texture")) {
            rule->properties.push_back({name, value::make_int(target->load_texture(text))});
            return;
        }
        if (key == substring("background_modifier")) {
            add_modifier_item(name, member, rule);
            return;
        }
    }
    rule->properties.push_back({name, member});
}

// Picks the function by the array's length and builds the argument that function reads: 2 elements
// for an alpha, 3 with "grayscale" in the middle, 5 or 6 for a blend. Other arrays return false
// and leave the rule unchanged.
bool theme_parse_context::add_palette_item(uint16_t name, value const& member, theme_rule* rule) {
    value_array const& a = member.as_array();
    if (a.size() < 2 || a[0].kind() != vkSTRING) return false;
    int const n = palette_index(substring(a[0].as_string()));
    if (!n) return false;
    value argument;
    value_array& parts = argument.set_array();
    parts.push_back(value::make_int(n));
    computed_theme_property::compute function = nullptr;
    if (a.size() == 3 && a[1].kind() == vkSTRING && a[1].as_string() == "grayscale") {
        function = compute_grayscale;
        parts.push_back(a[2]);
    } else if (a.size() == 5 || a.size() == 6) {
        function = compute_blend;
        value& c = parts.emplace_back();
        // The palette name is left out: ["foreground", 10, 20, 30, 0.5] hands on [10, 20, 30,
        // 0.5].
        c.set_array().assign(a.begin() + 1, a.end());
    } else if (a.size() == 2) {
        function = compute_alpha;
        parts.push_back(a[1]);
    } else {
        return false;
    }
    rule->computed_properties.push_back({name, function, target, std::move(argument)});
    return true;
}

bool theme_parse_context::add_color_text_item(uint16_t name, value const& member, theme_rule* rule) {
    substring const text(member.as_string());
    color c;
    if (text.begins_with("#")) {
        if (!parse_css_color_text(text, &c)) return false;
        rule->properties.push_back({name, color_value(c.to_rgba32())});
        return true;
    }
    std::vector<css_value> values;
    if (!parse_one_css_value(text, &values)) return false;
    // Only the theme's own variables make a literal: an expression that
    // reads the palette is computed at each application, so a later
    // palette is seen and its use recorded.
    if (evaluate_css_color(values[0], &target->own_variables(), &c, 0)) {
        rule->properties.push_back({name, color_value(c.to_rgba32())});
        return true;
    }
    // Success here after the failure above shows that the expression needs the palette. The colour
    // in c is dropped, and the text is stored for compute_expression to evaluate anew.
    if (!evaluate_css_color(values[0], &scratch, &c, 0)) return false;
    value argument;
    value_array& parts = argument.set_array();
    parts.push_back(member);
    collect_palette_vars(values[0], target->own_variables(), &parts);
    rule->computed_properties.push_back({name, compute_expression, target, std::move(argument)});
    return true;
}

// Tries the theme's own variables and then the scratch map, as add_color_text_item does. The
// second parse also fills holder with the values that are searched for palette names.
bool theme_parse_context::add_modifier_item(uint16_t name, value const& member, theme_rule* rule) {
    substring const text(member.as_string());
    color_modifier modifier;
    if (parse_color_modifier(text, &target->own_variables(), &modifier)) {
        rule->properties.push_back({name, value(to_string(modifier))});
        return true;
    }
    std::vector<css_value> holder;
    if (!parse_color_modifier(text, &scratch, &modifier, &holder)) return false;
    value argument;
    value_array& parts = argument.set_array();
    parts.push_back(member);
    for (css_value const& v : holder) collect_palette_vars(v, target->own_variables(), &parts);
    rule->computed_properties.push_back({name, compute_modifier, target, std::move(argument)});
    return true;
}

void theme_parse_context::add_keyframes(uint16_t name, substring key, value const& member, theme_rule* rule) {
    value const* frames = nullptr;
    member.find_member("keyframes", &frames);
    if (!frames || frames->kind() != vkARRAY || frames->as_array().empty()) {
        add_error("\"keyframes\" are required", frames ? *frames : member);
        return;
    }
    keyframed_theme_property item;
    item.name = name;
    value const* v = nullptr;
    if (member.find_member("frame_time", &v) && v->is_number()) v->copy_to(&item.frame_time);
    // The negated comparison refuses NaN as well as zero and negative times. Without a numeric
    // "frame_time" the default of 1/30 stays.
    if (!(item.frame_time > 0)) {
        add_error("\"frame_time\" must be greater than 0", v ? *v : member);
        return;
    }
    if (member.find_member("loop", &v) && v->kind() == vkBOOL) item.loop = v->as_bool();
    bool const textures = key.ends_with(".texture");
    for (value const& frame : frames->as_array()) {
        if (!textures) {
            item.keyframes.push_back(frame);
        } else if (frame.kind() == vkSTRING) {
            item.keyframes.push_back(value::make_int(target->load_texture(substring(frame.as_string()))));
        } else {
            // A frame that is no text becomes 0 instead of being skipped, so the later frames keep
            // their place in time.
            item.keyframes.push_back(value::make_int(0));
        }
    }
    rule->keyframed_properties.push_back(std::move(item));
}

// Both members are required; a speed that is no number counts as 0. The target is stored as it is,
// without being turned into a colour or palette item.
void theme_parse_context::add_animation(uint16_t name, value const& member, theme_rule* rule) {
    value const* target_value = nullptr;
    value const* speed = nullptr;
    if (!member.find_member("target", &target_value) || !member.find_member("speed", &speed)) {
        add_error("animated properties must have both \"target\" and \"speed\" specified", member);
        return;
    }
    animated_theme_property item;
    item.name = name;
    item.target = *target_value;
    if (!speed->is_number() || !speed->copy_to(&item.speed)) item.speed = 0;
    value const* interpolation = nullptr;
    item.interpolation = member.find_member("interpolation", &interpolation) &&
                                 interpolation->kind() == vkSTRING && interpolation->as_string() == "smoothstep"
                             ? 1
                             : 0;
    rule->animated_properties.push_back(std::move(item));
}
