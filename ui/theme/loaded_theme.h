#pragma once
// The theme of the application's windows, loaded from ".corvane-theme"
// files (load_theme.h): its rules in load order with an index by first
// class, the inputs it takes from the application (palette, font face,
// size and options) and what decides that it must be made anew, the
// textures loaded on its behalf, and the file-type icon table. Never
// reloaded in place. Main thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"
#include "core/value.h"
#include "html/css_value.h"
#include "html/css_variables.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_rule.h"

class resource_loader;
class settings;
class loaded_theme;

using theme_ready_callback = void (*)(void* user, loaded_theme* ready);
using icon_callback = void (*)(uint32_t texture, void* user);

class loaded_theme final : public theme {
public:
    static constexpr std::size_t max_rules = 65536;

    explicit loaded_theme(resource_loader* resources);
    // Releases every texture loaded for the theme.
    ~loaded_theme() override;

    // --- theme
    void style_match(control const& styled, style_record* out) const override;
    double font_size() const override;
    int32_t default_font_style() const override { return static_cast<int32_t>(font_options_); }
    uint32_t palette_color(int n) const override;

    // --- inputs from the application, at any time
    void set_palette(palette const& colors);
    void set_font_size(float size);
    void set_font_face(std::string const& face);
    std::string const& font_face() const { return font_face_; }
    void set_font_options(uint32_t options);
    // The flag set by the inputs, a recorded setting condition that now
    // reads otherwise, or another "file_icon_theme" list.
    bool needs_reload(settings const* current) const;

    // --- results
    bool is_ready() const { return ready_; }
    std::vector<theme_rule> const& rules() const { return rules_; }
    std::vector<std::string> const& paths() const { return paths_; }
    std::vector<uint32_t> const& textures() const { return textures_; }
    // The icon stored for the key's hash; 0 when none.
    uint32_t icon_texture(substring key) const;
    // The stored icon, or one resolved and loaded now (the callback then
    // runs when it has loaded, or at once with 0 when there is no image);
    // the answer is stored either way, so a name is searched for once.
    uint32_t load_icon(substring key, icon_callback callback, void* user);

    // --- used while loading (load_theme.cc and its helpers)
    resource_loader* resources() const { return resources_; }
    // The "file_icon_theme" list: a string is a list of one.
    static std::vector<std::string> icon_theme_names(settings const* layer);
    void begin_load(settings const* layer, theme_ready_callback callback, void* user);
    // Replaces the ready callback; null calls nothing.
    void set_ready_callback(theme_ready_callback callback, void* user) {
        ready_callback_ = callback;
        ready_user_ = user;
    }
    // One more (or one fewer) thing to wait for before the theme is ready.
    void add_pending() { ++pending_; }
    void finish_pending();
    // A texture of "res://Packages/" + path, waited for; 0 for an empty
    // path or one with a ".." component, which is not read.
    uint32_t load_texture(substring package_path);
    // The same for any texture URL, read without a check.
    uint32_t load_texture_url(std::string const& url);
    void add_path(std::string path) { paths_.push_back(std::move(path)); }
    void record_setting(std::string const& name, value read) { setting_conditions_[name] = std::move(read); }
    theme_rule& add_rule() { return rules_.emplace_back(); }
    // The index by first class id; returns false when rules past the limit
    // were left out of it.
    bool build_class_index();
    // The variables of colour expressions: the theme's own (which hide
    // palette variables of the same name) and, after set_palette, the
    // palette's.
    css_variables const& variables() const { return variables_; }
    css_variables const& own_variables() const { return own_variables_; }
    // Parses the text as one CSS component value into a declaration held
    // by the theme; false when it is not exactly one.
    bool add_variable(substring name, substring text, bool own);
    memory_arena& arena() { return arena_; }
    void set_icon(uint64_t key_hash, uint32_t texture) { icons_[key_hash] = texture; }

private:
    bool parents_match(theme_rule const& rule, control const& styled) const;
    void write_items(theme_rule const& rule, control const& styled, style_record* out) const;

    resource_loader* const resources_;
    std::vector<theme_rule> rules_;
    std::vector<std::vector<uint16_t>> class_index_;
    std::vector<uint32_t> textures_;
    std::vector<std::string> paths_;
    std::vector<std::string> icon_themes_;
    std::unordered_map<uint64_t, uint32_t> icons_;
    int pending_ = 0;
    bool ready_ = false;
    theme_ready_callback ready_callback_ = nullptr;
    void* ready_user_ = nullptr;

    bool needs_reload_ = false;
    std::string font_face_ = "Monospace";
    uint32_t font_options_ = 0xffffffff;
    float font_size_ = 11;
    mutable bool font_size_read_ = false;
    palette palette_{};
    mutable palette palette_used_{};
    std::map<std::string, value> setting_conditions_;

    memory_arena arena_{4096};
    std::deque<css_declaration> declarations_;
    css_variables variables_;
    css_variables own_variables_;
};
