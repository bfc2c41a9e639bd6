#include "ui/keys/key_name.h"

#include <cstring>
#include <string>
#include <utility>

#include "core/basic_hash_set.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/key_codes.h"

namespace {

// Special keys lie below special + 0x15C.
constexpr int32_t special_key_limit = 0x15C;

char const* special_key_name(int32_t n) {
    static char const* const keypad_names[] = {"keypad0", "keypad1", "keypad2", "keypad3", "keypad4",
                                               "keypad5", "keypad6", "keypad7", "keypad8", "keypad9"};
    static char const* const function_names[] = {"f1",  "f2",  "f3",  "f4",  "f5",  "f6",  "f7",  "f8",
                                                 "f9",  "f10", "f11", "f12", "f13", "f14", "f15", "f16",
                                                 "f17", "f18", "f19", "f20", "f21", "f22", "f23", "f24"};
    int32_t const code = key_codes::special + n;
    if (code >= key_codes::keypad0 && code <= key_codes::keypad(9)) return keypad_names[code - key_codes::keypad0];
    if (code >= key_codes::f1 && code <= key_codes::function_key(24)) return function_names[code - key_codes::f1];
    switch (code) {
        case key_codes::backspace: return "backspace";
        case key_codes::tab: return "tab";
        case key_codes::clear: return "clear";
        case key_codes::enter: return "enter";
        case key_codes::pause: return "pause";
        case key_codes::escape: return "escape";
        case key_codes::space: return "space";
        case key_codes::delete_key: return "delete";
        case key_codes::keypad_period: return "keypad_period";
        case key_codes::keypad_divide: return "keypad_divide";
        case key_codes::keypad_multiply: return "keypad_multiply";
        case key_codes::keypad_minus: return "keypad_minus";
        case key_codes::keypad_plus: return "keypad_plus";
        case key_codes::keypad_enter: return "keypad_enter";
        case key_codes::keypad_equals: return "keypad_equals";
        case key_codes::up: return "up";
        case key_codes::down: return "down";
        case key_codes::right: return "right";
        case key_codes::left: return "left";
        case key_codes::insert: return "insert";
        case key_codes::home: return "home";
        case key_codes::end: return "end";
        case key_codes::pageup: return "pageup";
        case key_codes::pagedown: return "pagedown";
        case key_codes::ctrl: return "ctrl";
        case key_codes::shift: return "shift";
        case key_codes::alt: return "alt";
        case key_codes::super: return "super";
        case key_codes::sysreq: return "sysreq";
        case key_codes::context_menu: return "context_menu";
        case key_codes::browser_back: return "browser_back";
        case key_codes::browser_forward: return "browser_forward";
        case key_codes::browser_refresh: return "browser_refresh";
        case key_codes::browser_stop: return "browser_stop";
        case key_codes::browser_search: return "browser_search";
        case key_codes::browser_favorites: return "browser_favorites";
        case key_codes::browser_home: return "browser_home";
        case key_codes::copy: return "copy";
        case key_codes::cut: return "cut";
        case key_codes::paste: return "paste";
        case key_codes::undo: return "undo";
        case key_codes::redo: return "redo";
        case key_codes::find: return "find";
        case key_codes::cancel: return "cancel";
        case key_codes::back: return "back";
        case key_codes::forward: return "forward";
        case key_codes::stop: return "stop";
        case key_codes::refresh: return "refresh";
        case key_codes::open: return "open";
        case key_codes::close: return "close";
        case key_codes::save: return "save";
        case key_codes::reload: return "reload";
        default: return nullptr;
    }
}

using name_map = basic_hash_map<std::string, int32_t>;

name_map make_name_map() {
    name_map names;
    for (int32_t n = 0; n < special_key_limit; ++n)
        if (char const* name = special_key_name(n)) names.insert({name, key_codes::special + n});
    static std::pair<char const*, int32_t> const extra_names[] = {
        {"comma", ','},      {"period", '.'},        {"back_slash", '\\'},    {"forward_slash", '/'},
        {"semicolon", ';'},  {"quote", '\''},        {"backquote", '`'},      {"plus", '+'},
        {"minus", '-'},      {"equals", '='},        {"left_bracket", '['},   {"right_bracket", ']'},
        {"break", key_codes::pause},
    };
    for (auto const& [name, code] : extra_names) names.insert({name, code});
    return names;
}

}  // namespace

char const* key_name(int32_t code, char* buffer) {
    if (code > 0) {
        bool invalid = false;
        int const n = utf8_encode_codepoint(code, reinterpret_cast<unsigned char*>(buffer), &invalid);
        if (invalid) return "<invalid char>";
        buffer[n] = '\0';
        return buffer;
    }
    // Unsigned, so that codes far from the special range cannot overflow.
    uint32_t const n = static_cast<uint32_t>(code) - static_cast<uint32_t>(key_codes::special);
    if (n < static_cast<uint32_t>(special_key_limit))
        if (char const* name = special_key_name(static_cast<int32_t>(n))) return name;
    return "unknown";
}

bool single_character(substring text, int32_t* code_point) {
    unsigned state = utf8_accept;
    char32_t cp = 0;
    for (char const* p = text.begin; p != text.end; ++p) {
        if (decode_utf8(&state, &cp, static_cast<unsigned char>(*p)) == utf8_reject) return false;
        if (state == utf8_accept) {
            if (p + 1 != text.end) return false;
            *code_point = static_cast<int32_t>(cp);
            return true;
        }
    }
    return false;
}

int32_t key_code(substring name) {
    // No name of the table is one byte long.
    if (name.length() == 1 && static_cast<unsigned char>(name.begin[0]) < 0x80) return name.begin[0];
    static name_map const names = make_name_map();
    unsigned const found = names.find(name);
    if (found != names.capacity()) return names.at(found).second;
    int32_t code_point = 0;
    return single_character(name, &code_point) ? code_point : 0;
}

int32_t key_code(char const* name) { return key_code(substring(name)); }
