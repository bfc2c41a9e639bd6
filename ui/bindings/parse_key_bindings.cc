#include "ui/bindings/parse_key_bindings.h"

#include <span>
#include <string_view>
#include <unordered_map>

#include "core/log.h"
#include "platform/interfaces/key_codes.h"
#include "ui/bindings/parse_binding_contexts.h"
#include "ui/commands/written_command_string.h"
#include "ui/keys/key_name.h"

namespace {

constexpr std::size_t max_keys = 16;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the text before `end` ends with the lower-case word, whatever the
// case.
bool ends_with_word(char const* begin, char const* end, std::string_view word) {
    if (static_cast<std::size_t>(end - begin) < word.size()) return false;
    char const* p = end - word.size();
    for (char c : word)
        if (lower(*p++) != c) return false;
    return true;
}

struct modifier_word {
    std::string_view word;
    uint32_t flag;
};

// The modifier words by their last letter.
constexpr modifier_word ending_l[] = {{"ctrl", key_modifier::ctrl}, {"control", key_modifier::ctrl}};
constexpr modifier_word ending_y[] = {{"primary", key_modifier::ctrl}};
constexpr modifier_word ending_t[] = {{"shift", key_modifier::shift}, {"alt", key_modifier::alt}};
constexpr modifier_word ending_n[] = {{"option", key_modifier::alt}};
constexpr modifier_word ending_r[] = {{"super", key_modifier::super}, {"altgr", key_modifier::altgr}};
constexpr modifier_word ending_d[] = {{"command", key_modifier::super}};

// A prefix such as "ctrl+" anywhere in the key string, whatever the case:
// each "+" is looked at with the words that may end before it, chosen by
// their last letter.
uint32_t modifiers_in(substring text) {
    uint32_t modifiers = 0;
    for (char const* p = text.begin + 1; p < text.end; ++p) {
        if (*p != '+') continue;
        std::span<modifier_word const> words;
        switch (lower(p[-1])) {
            case 'l': words = ending_l; break;
            case 'y': words = ending_y; break;
            case 't': words = ending_t; break;
            case 'n': words = ending_n; break;
            case 'r': words = ending_r; break;
            case 'd': words = ending_d; break;
            default: continue;
        }
        for (modifier_word const& w : words)
            if (ends_with_word(text.begin, p, w.word)) modifiers |= w.flag;
    }
    return modifiers;
}

// The four members, found in one walk over the object.
struct binding_members {
    value const* keys = nullptr;
    value const* command = nullptr;
    value const* args = nullptr;
    value const* context = nullptr;
};

// Keys are compared as views: lengths first, then bytes of a known count,
// with no call per member.
binding_members members_of(value const& element) {
    binding_members m;
    for (auto const& [key, member] : element.as_object()) {
        std::string_view const name(key);
        if (name == "keys") m.keys = &member;
        else if (name == "command") m.command = &member;
        else if (name == "args") m.args = &member;
        else if (name == "context") m.context = &member;
    }
    return m;
}

// What a keymap's parse keeps between its bindings. Keymaps name the same
// keys again and again ("ctrl+k" begins many chords), so each key text is
// parsed once; the views point into the keymap's value. Texts that fail are
// not kept: each of them logs.
struct parse_state {
    std::unordered_map<std::string_view, key_spec> keys;
    string_buffer scratch;
};

bool parse_key(substring text, key_spec* out, parse_state* state) {
    std::string_view const view(text.begin, text.length());
    if (auto found = state->keys.find(view); found != state->keys.end()) {
        *out = found->second;
        return true;
    }
    if (!parse_key_string(text, out)) return false;
    state->keys.emplace(view, *out);
    return true;
}

bool parse_binding(value const& element, key_binding* out, parse_state* state) {
    if (element.kind() != vkOBJECT) return false;
    binding_members const m = members_of(element);
    if (!m.keys || m.keys->kind() != vkARRAY) return false;
    value_array const& keys = m.keys->as_array();
    if (keys.empty() || keys.size() > max_keys) return false;
    out->keys.reserve(keys.size());
    for (value const& key : keys) {
        substring text;
        key_spec spec;
        if (!key.copy_to(&text) || !parse_key(text, &spec, state)) return false;
        out->keys.push_back(spec);
    }
    if (!parse_binding_contexts(m.context, &out->contexts)) return false;
    substring name;
    if (!m.command || !m.command->copy_to(&name)) return false;
    out->command = written_command_string(name, m.args, &state->scratch);
    return true;
}

}  // namespace

bool parse_key_string(substring text, key_spec* out) {
    int32_t character = 0;
    // A code point takes at most four bytes.
    if (text.empty() || (text.length() <= 4 && single_character(text, &character))) {
        *out = {0, 0, character};
        return true;
    }
    if (text == "<character>") {
        *out = {0, 0, -1};
        return true;
    }
    substring name = text;
    if (text.end[-1] == '+') {
        name = substring(text.end - 1, text.end);
    } else if (char const* plus = text.rfind('+')) {
        name = substring(plus + 1, text.end);
    }
    int32_t const code = key_code(name);
    if (code == 0) {
        CORVANE_LOG_HERE << "Unknown key " << name;
        return false;
    }
    *out = {code, modifiers_in(text), 0};
    return true;
}

void parse_key_bindings(value const& bindings, key_binding_table* table) {
    if (bindings.kind() != vkARRAY) return;
    std::vector<key_binding> parsed;
    parsed.reserve(bindings.as_array().size());
    parse_state state;
    for (value const& element : bindings.as_array()) {
        key_binding binding;
        if (!parse_binding(element, &binding, &state)) {
            log_unparsable_binding(element);
            continue;
        }
        parsed.push_back(std::move(binding));
    }
    table->add_all(std::move(parsed));
}
