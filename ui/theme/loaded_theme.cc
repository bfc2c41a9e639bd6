/*
 * Writes the items of matching theme rules into a control's style record and keeps the theme's
 * inputs, textures and variables. build_class_index must run after the rules are added, since
 * style_match finds rules only through that index. Reading the font size or a palette colour is
 * remembered, so that a later change to it can ask for a reload. A pending count, raised by
 * begin_load and by each texture load and lowered by finish_pending, decides when the ready
 * callback runs.
 */
#include "ui/theme/loaded_theme.h"

#include <cstdio>

#include "core/log.h"
#include "core/settings.h"
#include "render/texture_loader.h"
#include "render/texture_functions.h"
#include "ui/control/control.h"
#include "ui/theme/interned_names.h"
#include "ui/theme/theme_values.h"

// Red is in the lowest byte and alpha in the highest: 0xff3366cc gives "#cc6633", and 0x803366cc
// gives "#cc663380".
std::string color_text(uint32_t packed) {
    char text[16];
    unsigned const r = packed & 0xff, g = packed >> 8 & 0xff, b = packed >> 16 & 0xff, a = packed >> 24;
    if (a == 255) {
        std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    } else {
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", r, g, b, a);
    }
    return text;
}

// Compares whole components: "a/../b" holds one, "a/..b" does not. The end is tested along with
// '/', so a trailing ".." counts too.
bool has_parent_component(substring path) {
    char const* start = path.begin;
    for (char const* p = path.begin;; ++p) {
        if (p == path.end || *p == '/') {
            if (substring(start, p) == substring("..")) return true;
            if (p == path.end) return false;
            start = p + 1;
        }
    }
}

namespace {

void texture_loaded(uint32_t, void* user) {
    auto* t = static_cast<loaded_theme*>(user);
    // Comes before release(), which may drop the last reference to the theme.
    t->finish_pending();
    t->release();
}

}  // namespace

// An empty selector matches any list, and a single class matches at any place. Two classes must
// keep their order but may skip one: ids 3, 9 match the list 3, 5, 9 through its first and last
// entries. Longer selectors must equal the whole list.
bool theme_selector::classes_match(theme_class_list const& classes) const {
    uint16_t const* c = classes.ids;
    uint16_t const* r = class_name.ids;
    switch (class_name.count) {
    case 0:
        return true;
    case 1:
        for (int i = 0; i < classes.count; ++i) {
            if (c[i] == r[0]) return true;
        }
        return false;
    case 2:
        return (c[0] == r[0] && c[1] == r[1]) || (classes.count == 3 && c[1] == r[0] && c[2] == r[1]) ||
               (classes.count == 3 && c[0] == r[0] && c[2] == r[1]);
    default:
        return classes == class_name;
    }
}

loaded_theme::loaded_theme(resource_loader* resources) : resources_(resources) {}

loaded_theme::~loaded_theme() {
    for (uint32_t texture : textures_) {
        if (texture) px_release_texture(texture);
    }
}

// --- matching

void loaded_theme::style_match(control const& styled, style_record* out) const {
    theme_class_list const classes = styled.theme_classes();
    uint64_t const bits = styled.attributes();
    // Rules are filed under their first class alone, so going through the control's classes meets
    // the candidates. Within one class they come in load order, but across classes the control's
    // own class order decides.
    for (int k = 0; k < classes.count; ++k) {
        uint16_t const d = classes.ids[k];
        if (d >= class_index_.size()) continue;
        for (uint16_t position : class_index_[d]) {
            theme_rule const& rule = rules_[position];
            theme_selector const& s = rule.selector;
            // The control holds d, so a rule of one class passes.
            if (s.class_name.count > 1 && !s.classes_match(classes)) continue;
            if (!s.attributes_match(bits)) continue;
            if (!rule.parents.empty() && !parents_match(rule, styled)) continue;
            write_items(rule, styled, out);
        }
    }
}

// Walks the parents from last to first, each search starting above the control found before.
// Taking the nearest match is enough: it leaves the most ancestors for the remaining parents, so
// no backtracking is needed.
bool loaded_theme::parents_match(theme_rule const& rule, control const& styled) const {
    control const* at = &styled;
    for (std::size_t j = rule.parents.size(); j-- > 0;) {
        theme_selector const& p = rule.parents[j];
        control const* found = nullptr;
        for (control const* x = at->parent(); x; x = x->parent()) {
            if (p.attributes_match(x->attributes()) && p.classes_match(x->theme_classes())) {
                found = x;
                break;
            }
        }
        if (!found) return false;
        at = found;
    }
    return true;
}

// Hands the record pointers to the rule's own items, in the order literal, computed, animated,
// keyframed. Items naming an unknown property are skipped, with a log line for the first two kinds
// only; one the control does not accept is skipped silently.
void loaded_theme::write_items(theme_rule const& rule, control const& styled, style_record* out) const {
    ::theme_class const* descriptor = styled.theme_class();
    control& target = const_cast<control&>(styled);
    auto find = [&](uint16_t name, bool warn) -> property* {
        property* p = descriptor->find_property(name);
        if (!p) {
            if (warn) {
                log_helper() << "no such prop " << interned_name(name) << " when matching "
                             << rule.selector.class_name.to_string() << " against "
                             << styled.theme_classes().to_string();
            }
            return nullptr;
        }
        return target.accepts_property(name) ? p : nullptr;
    };
    for (theme_property const& item : rule.properties) {
        if (property* p = find(item.name, true)) out->set_literal(p, &item.v);
    }
    for (computed_theme_property const& item : rule.computed_properties) {
        if (property* p = find(item.name, true)) out->set(p, style_item_computed, &item);
    }
    for (animated_theme_property const& item : rule.animated_properties) {
        if (property* p = find(item.name, false)) out->set(p, style_item_animated, &item);
    }
    for (keyframed_theme_property const& item : rule.keyframed_properties) {
        if (property* p = find(item.name, false)) out->set(p, style_item_keyframed, &item);
    }
}

bool loaded_theme::build_class_index() {
    class_index_.clear();
    // Positions are stored in 16 bits, so the last rule that can be indexed is number 65535,
    // counting from 0.
    std::size_t const indexed = std::min(rules_.size(), max_rules);
    for (std::size_t i = 0; i < indexed; ++i) {
        uint16_t const first = rules_[i].selector.class_name.ids[0];
        if (first == no_name_id) continue;  // the name table was full: no control has it
        if (first >= class_index_.size()) class_index_.resize(first + 1u);
        class_index_[first].push_back(static_cast<uint16_t>(i));
    }
    return indexed == rules_.size();
}

// --- inputs

double loaded_theme::font_size() const {
    font_size_read_ = true;
    return font_size_;
}

uint32_t loaded_theme::palette_color(int n) const {
    if (n < 1 || n > palette::count) return 0;
    uint32_t const current = palette_.colors[n - 1].rgba;
    packed_color& used = palette_used_.colors[n - 1];
    // Keeps the first non-zero value handed out, which set_palette compares with new colours; 0
    // stands for not read.
    if (used.rgba == 0) used.rgba = current;
    return current;
}

void loaded_theme::set_palette(palette const& colors) {
    if (colors == palette_) return;
    palette_ = colors;
    for (int i = 0; i < palette::count; ++i) {
        uint32_t const used = palette_used_.colors[i].rgba;
        if (used != 0 && used != colors.colors[i].rgba) needs_reload_ = true;
    }
    for (int i = 0; i < palette::count; ++i) {
        uint32_t const c = colors.colors[i].rgba;
        if (c == 0) continue;
        std::string const name = std::string("--") + palette::name(static_cast<palette::index>(i));
        // A variable that exists is kept, so the theme's own one of that name wins.
        if (variables_.find(substring(name))) continue;
        add_variable(substring(name), substring(color_text(c)), false);
    }
}

void loaded_theme::set_font_size(float size) {
    if (size == font_size_) return;
    font_size_ = size;
    if (font_size_read_) needs_reload_ = true;
    font_size_read_ = false;
}

void loaded_theme::set_font_face(std::string const& face) {
    if (face.empty() || face == font_face_) return;
    font_face_ = face;
    needs_reload_ = true;
}

void loaded_theme::set_font_options(uint32_t options) {
    // 0xffffffff means no options were set yet, so the first call does not ask for a reload.
    if (font_options_ != 0xffffffff && font_options_ != options) needs_reload_ = true;
    font_options_ = options;
}

std::vector<std::string> loaded_theme::icon_theme_names(settings const* layer) {
    std::vector<std::string> names;
    value const* v = layer ? layer->get("file_icon_theme") : nullptr;
    if (!v) return names;
    if (v->kind() == vkSTRING) {
        names.push_back(v->as_string());
    } else if (v->kind() == vkARRAY) {
        for (value const& item : v->as_array()) {
            if (item.kind() == vkSTRING) names.push_back(item.as_string());
        }
    }
    return names;
}

bool loaded_theme::needs_reload(settings const* current) const {
    if (needs_reload_) return true;
    for (auto const& [name, recorded] : setting_conditions_) {
        value const* now = current ? current->get(substring(name)) : nullptr;
        // A missing or differently typed setting reads as false or as the empty string, depending
        // on the recorded value's type. A condition recorded as true thus asks for a reload once
        // its setting is gone.
        if (recorded.kind() == vkBOOL) {
            bool const b = now && now->kind() == vkBOOL && now->as_bool();
            if (b != recorded.as_bool()) return true;
        } else {
            std::string const s = now && now->kind() == vkSTRING ? now->as_string() : std::string();
            if (s != recorded.as_string()) return true;
        }
    }
    return icon_theme_names(current) != icon_themes_;
}

// --- loading

void loaded_theme::begin_load(settings const* layer, theme_ready_callback callback, void* user) {
    icon_themes_ = icon_theme_names(layer);
    ready_callback_ = callback;
    ready_user_ = user;
    add_pending();
}

void loaded_theme::finish_pending() {
    // Each fall to zero goes on to the callback, so every add_pending needs exactly one
    // finish_pending. ready_ is set first, so the callback finds is_ready() true.
    if (--pending_ != 0) return;
    ready_ = true;
    if (ready_callback_) ready_callback_(ready_user_, this);
}

uint32_t loaded_theme::load_texture(substring package_path) {
    if (package_path.empty() || has_parent_component(package_path)) return 0;
    return load_texture_url("res://Packages/" + package_path.str());
}

uint32_t loaded_theme::load_texture_url(std::string const& url) {
    // Without a loader no completion would ever come.
    if (!process_texture_loader()) return 0;
    // The count and the reference are taken before the load starts, so a completion that comes
    // during the call finds them; texture_loaded gives both back.
    add_pending();
    retain();
    uint32_t const texture = px_load_texture(url.c_str(), texture_loaded, this);
    if (texture == no_texture_slot) {
        texture_loaded(0, this);  // no completion comes for a refused path
        return 0;
    }
    textures_.push_back(texture);
    return texture;
}

bool loaded_theme::add_variable(substring name, substring text, bool own) {
    // Copied to the arena because callers such as set_palette pass temporary strings. A failed
    // parse adds no declaration, though the copy stays in the arena.
    substring const stored_text = dupstr(text, &arena_);
    std::vector<css_value> values;
    if (!parse_one_css_value(stored_text, &values)) return false;
    // A deque keeps this address valid as more declarations are added, and the variable tables are
    // given that address.
    css_declaration& d = declarations_.emplace_back();
    d.name = dupstr(name, &arena_);
    d.values = std::move(values);
    variables_.insert(&d);
    if (own) own_variables_.insert(&d);
    return true;
}
