#include "tandril/text/token/buffer/text_buffer.h"

#include <algorithm>

#include "core/path_functions.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/folding_rules.h"
#include "tandril/text/syntax/next_buffer_id.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// Newline, tab and space, then the punctuation that ends words.
constexpr char32_t default_word_separators[] = U"\n\t ./\\()\"'-:,.;<>~!@#$%^&*|+=[]{}`~?";

// The region keys with fixed ids, in id order.
constexpr char const* fixed_region_keys[] = {
    "",
    "auto_complete",
    "autows",
    "bookmark",
    "drag_area",
    "find",
    "findarea",
    "input_client",
    "jump_ignore_selection",
    "jump_last_ignored",
    "last_find_under",
    "match",
    "popup",
    "primary",
    "scroll_position",
};

// A reference text longer than this is not tracked.
constexpr uint64_t tracking_limit = 0x100000;

value const* setting_of_kind(settings const& layer, char const* key, value_kind kind) {
    value const* v = layer.get(key);
    return v && v->kind() == kind ? v : nullptr;
}

// Leaves `*out` alone when the key is absent or not a bool.
void read_bool(settings const& layer, char const* key, bool* out) {
    if (value const* v = setting_of_kind(layer, key, vkBOOL)) *out = v->as_bool();
}

bool bool_setting(settings const& layer, char const* key, bool fallback) {
    read_bool(layer, key, &fallback);
    return fallback;
}

std::string string_setting(settings const& layer, char const* key) {
    value const* v = setting_of_kind(layer, key, vkSTRING);
    return v ? v->as_string() : std::string();
}

uint8_t trim_mode_setting(settings const& layer) {
    value const* v = layer.get("trim_trailing_white_space_on_save");
    if (!v) return 0;
    if (v->kind() == vkBOOL) return v->as_bool() ? 1 : 0;
    if (v->kind() == vkSTRING) {
        std::string const& mode = v->as_string();
        if (mode == "all") return 1;
        if (mode == "not_on_caret") return 2;
    }
    return 0;
}

// "dictionary" as an array of strings, else as one string with a default.
std::vector<std::string> dictionary_paths(settings const& layer) {
    std::vector<std::string> paths;
    if (value const* list = setting_of_kind(layer, "dictionary", vkARRAY)) {
        for (value const& element : list->as_array()) {
            if (element.kind() == vkSTRING) paths.push_back(element.as_string());
        }
        return paths;
    }
    value const* one = setting_of_kind(layer, "dictionary", vkSTRING);
    paths.push_back(one ? one->as_string() : std::string("Packages/Language - English/en_US.dic"));
    return paths;
}

}  // namespace

TextBuffer::TextBuffer(SP<settings>&& layer, SyntaxLoader* syntax_loader, ColorSchemeStore* color_schemes,
                       MetaInfoStore* meta_info, DictionaryManager* dictionaries)
    : id_(next_buffer_id()),
      indentation_rules_(meta_info),
      folding_rules_(std::make_unique<FoldingRules>(meta_info)),
      syntax_loader(syntax_loader),
      color_schemes_(color_schemes),
      dictionaries(dictionaries),
      settings_(std::move(layer)),
      batched_edits(std::make_unique<batched_edit_list>()),
      storage_(std::make_unique<TokenStorage>(syntax_loader->default_syntax())),
      word_separators_(default_word_separators) {
    for (char const* key : fixed_region_keys) region_key_atoms_.intern32(key);
    non_source_selector_.parse("-source");
    if (!settings_) settings_ = SP<settings>(new settings);
    if (dictionaries) dictionaries->register_listener(this);
    settings_->add_on_change(this, [this] { read_settings(); });
    read_settings();
}

TextBuffer::~TextBuffer() {
    settings_->clear_on_change(this);
    // A save still writing delivers its result before the buffer goes.
    wait_for_save();
    if (dictionaries) dictionaries->unregister_listener(this);
    if (loading && source_) source_->cancel();
    loading = false;
    load_start = 0;
}

void TextBuffer::read_settings() {
    settings const& layer = *settings_;

    std::string const syntax_path = string_setting(layer, "syntax");
    if (!syntax_path.empty()) {
        SP<SyntaxHandle> handle = syntax_loader->get_syntax(syntax_path);
        if (handle.get() != storage_->syntax_handle()) {
            storage_->set_syntax(handle);
            for (TextBufferView* view : views_) view->syntax_changed();
            rebuild_inline_diff();
        }
    }

    if (value const* v = setting_of_kind(layer, "fallback_encoding", vkSTRING)) {
        fallback_encoding_ = encoding_from_name(v->as_string());
    }
    if (value const* v = setting_of_kind(layer, "word_separators", vkSTRING)) {
        word_separators_ = convert_utf8_to_utf32(v->as_string());
    }
    if (value const* v = setting_of_kind(layer, "sub_word_separators", vkSTRING)) {
        sub_word_separators_ = convert_utf8_to_utf32(v->as_string());
    }

    std::vector<SP<SpellChecker>> checkers;
    if (bool_setting(layer, "spell_check", false) && dictionaries) {
        for (std::string const& path : dictionary_paths(layer)) {
            // Paths the manager does not know are passed over.
            if (SP<SpellChecker> checker = dictionaries->get(convert_from_native_path(path))) {
                checkers.push_back(std::move(checker));
            }
        }
    }
    storage_->set_spelling(checkers, string_setting(layer, "spelling_selector"));

    bracket_mask_ = (bool_setting(layer, "match_brackets_parens", true) ? 1u : 0u) |
                    (bool_setting(layer, "match_brackets_square", false) ? 2u : 0u) |
                    (bool_setting(layer, "match_brackets_braces", false) ? 4u : 0u) |
                    (bool_setting(layer, "match_brackets_angle", false) ? 8u : 0u);

    read_bool(layer, "auto_indent", &auto_indent_);
    read_bool(layer, "smart_indent", &smart_indent_);
    read_bool(layer, "indent_to_bracket", &indent_to_bracket_);
    read_bool(layer, "trim_automatic_white_space", &trim_automatic_white_space_);
    read_bool(layer, "translate_tabs_to_spaces", &translate_tabs_to_spaces_);
    read_bool(layer, "use_tab_stops", &use_tab_stops_);
    if (value const* v = setting_of_kind(layer, "tab_size", vkINT)) {
        int64_t const size = v->as_int();
        tab_size_ = size > 1024 ? 1024 : size < 2 ? 1 : static_cast<int32_t>(size);
    }

    line_ending ending = line_ending::LF;
    line_ending_from_description(string_setting(layer, "default_line_ending"), &ending);
    storage_->set_default_line_endings(ending);

    storage_->set_default_encoding(encoding_from_name(string_setting(layer, "default_encoding")));

    trim_trailing_white_space_on_save_ = trim_mode_setting(layer);
    trim_only_modified_white_space_ = bool_setting(layer, "trim_only_modified_white_space", true);
    ensure_newline_at_eof_on_save_ = bool_setting(layer, "ensure_newline_at_eof_on_save", false);

    folding_rules_->set_fold_style(string_setting(layer, "fold_style"));
}

void TextBuffer::set_settings(SP<settings> layer) {
    if (layer == settings_ || !layer) return;
    settings_->clear_on_change(this);
    settings_ = std::move(layer);
    settings_->add_on_change(this, [this] { read_settings(); });
    read_settings();
    for (TextBufferView* view : views_) {
        SP<settings> fresh(new settings);
        fresh->add_parent(settings_);
        view->set_settings(std::move(fresh));
    }
}

void TextBuffer::set_name(std::string name) {
    name_ = std::move(name);
    fire_info_listeners();
}

void TextBuffer::set_scratch(bool value) {
    if (scratch == value) return;
    scratch = value;
    fire_info_listeners();
}

text_encoding TextBuffer::encoding() const { return storage_->encoding(); }

void TextBuffer::set_encoding(text_encoding code) {
    storage_->set_encoding(code);
    fire_info_listeners();
}

text_encoding TextBuffer::default_encoding() const { return storage_->default_encoding(); }

line_ending TextBuffer::line_endings() const { return storage_->line_endings(); }

void TextBuffer::set_line_endings(line_ending ending) {
    storage_->set_line_endings(ending);
    fire_info_listeners();
}

std::string TextBuffer::display_name(uint32_t flags) const {
    std::string title;
    if (source_ && !source_->path().empty()) {
        if (flags & 0x10) {
            title = display_path(source_->path());
        } else if (flags & 0x01) {
            title = source_->path();
        } else {
            title = source_->display_name();
        }
    } else {
        title = (flags & 0x04) && !name_.empty() ? name_ : "untitled";
    }
    if ((flags & 0x02) && is_dirty()) title += " \u2022";
    if ((flags & 0x08) && encoding() != encoding_undefined) {
        title += " (";
        title += encoding_name(encoding()).str();
        title += ")";
    }
    return title;
}

SP<TextBufferView> TextBuffer::create_view(FontFactory* fonts, bool read_view_settings) {
    SP<TextBufferView> view(new TextBufferView(SP<TextBuffer>(this), fonts, read_view_settings));
    views_.push_back(view.get());
    return view;
}

void TextBuffer::remove_view(TextBufferView* view) {
    std::erase(views_, view);
    if (revert_requester == view) revert_requester = nullptr;
}

SP<TextBufferSelection> TextBuffer::create_selection() {
    SP<TextBufferSelection> selection(new TextBufferSelection(SP<TextBuffer>(this)));
    view_selections_.push_back(selection.get());
    return selection;
}

void TextBuffer::remove_selection(TextBufferSelection* selection) { std::erase(view_selections_, selection); }

void TextBuffer::spelling_changed() {
    if (loading) return;
    storage_->recheck_spelling();
    fire_info_listeners();
}

bool TextBuffer::is_tracking() const {
    return (source_ || reference_set) && change_tracker_.reference_length() <= tracking_limit;
}

void TextBuffer::reset_reference_document() {
    reference_set = true;
    change_tracker_.reset(static_cast<uint64_t>(size()));
    rebuild_inline_diff();
    fire_reference_listeners();
}
