/*
 * Loads the completion files in the background and answers prefix queries from the entries of the
 * last load that finished. Both the constructor and a file change call reload, which starts one
 * load at a time; the load hands its parsed values to accept, which empties the map and the arena
 * and fills them again through add_entries. Queries read the same map, so they see the old entries
 * until accept runs. The entries' texts point into the arena, which is why the two are cleared
 * together.
 */
#include "tandril/text/syntax/completion_loader.h"

#include <utility>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/scope_selector.h"
#include "tandril/text/syntax/completion_prefix_match.h"
#include "tandril/text/syntax/symbol_kind_from_name.h"

namespace {

constexpr unsigned long first_block_bytes = 16384;
constexpr unsigned long later_block_bytes = 65536;

}  // namespace

completion_loader::completion_loader(resource_loader* resources) : resources(resources) {
    arena.set_block_size(first_block_bytes, later_block_bytes);
    resources->add_coalesced_listener(this, {file_pattern}, [this] { reload(); });
    reload();
}

completion_loader::~completion_loader() {
    resources->remove_listeners(this);
    // The load's callback captures this, so a load still running must be detached before the store
    // is gone.
    if (pending) pending->detach();
}

void completion_loader::reload() {
    if (pending) {
        // However many changes arrive during one load, they set the same flag and lead to a single
        // further load.
        reload_requested = true;
        return;
    }
    reload_requested = false;
    // Set before the reads start: a loader that answers at once accepts
    // inside start().
    pending = new parsed_resources_load(file_pattern, "Error loading completion: ",
                                        [this](std::vector<value> const& values) { accept(values); });
    // When the loader answers at once, accept has already run on return and pending may be null
    // again, so it is not touched after this call.
    pending->start(resources);
}

namespace {

// The member as a string, empty when it is missing or of another type.
substring string_member(value const& object, char const* name) {
    value const* member = nullptr;
    if (!object.find_member(name, &member) || member->kind() != vkSTRING) return substring();
    return substring(member->as_string());
}

char32_t first_code_point(std::string const& text) {
    std::u32string const decoded = convert_utf8_to_utf32(substring(text));
    return decoded.empty() ? 0 : decoded.front();
}

// The outcome of reading "kind"; while set is false the other members are not used and add_entries
// falls back to a snippet.
struct read_kind {
    symbol_kind kind = symbol_kind::ambiguous;
    char32_t letter = 0;
    substring name;
    bool set = false;
};

// "kind" as a kind name, or as [kind name, badge letter, display name].
read_kind kind_of(value const& object) {
    read_kind result;
    value const* kind = nullptr;
    if (!object.find_member("kind", &kind)) return result;
    if (kind->kind() == vkSTRING) {
        result.set = symbol_kind_from_name(substring(kind->as_string()), &result.kind);
        // An unknown kind name leaves set false, so the entry is treated as if it had no "kind" at
        // all.
        if (!result.set) return result;
        result.letter = letter_from_kind(result.kind);
        if (result.kind == symbol_kind::snippet) result.name = "Snippet";
        return result;
    }
    if (kind->kind() != vkARRAY || kind->as_array().size() != 3) return result;
    value_array const& parts = kind->as_array();
    bool const named =
        parts[0].kind() == vkSTRING && symbol_kind_from_name(substring(parts[0].as_string()), &result.kind);
    char32_t const given_letter = parts[1].kind() == vkSTRING ? first_code_point(parts[1].as_string()) : 0;
    result.letter = given_letter ? given_letter : letter_from_kind(result.kind);
    bool const has_name = parts[2].kind() == vkSTRING;
    if (has_name) result.name = substring(parts[2].as_string());
    // One usable part of the three is enough. With an unknown kind name, the letter text "ab" and
    // a number as third part, the letter is 'a', the name stays empty and set is true.
    result.set = has_name || given_letter != 0 || named;
    return result;
}

}  // namespace

void completion_loader::accept(std::vector<value> const& values) {
    // Cleared first, because the reload at the end would otherwise only record another request
    // instead of starting a load.
    pending = nullptr;
    by_selector.clear();
    arena.clear();
    for (value const& file : values) {
        if (file.kind() != vkOBJECT) continue;
        value const* completions = nullptr;
        if (!file.find_member("completions", &completions) || completions->kind() != vkARRAY) continue;
        // Files with the same selector share one list, and a file without a string "scope" lands
        // under the empty selector, which matches everywhere.
        std::vector<completion_file_entry>& entries = by_selector[string_member(file, "scope").str()];
        entries.reserve(entries.size() + completions->as_array().size());
        add_entries(completions->as_array(), &entries);
    }
    if (reload_requested) reload();
}

void completion_loader::add_entries(value_array const& completions, std::vector<completion_file_entry>* entries) {
    for (value const& element : completions) {
        completion_file_entry entry;
        read_kind kind;
        if (element.kind() == vkSTRING) {
            entry.trigger = substring(element.as_string());
        } else if (element.kind() == vkOBJECT) {
            entry.trigger = string_member(element, "trigger");
            entry.annotation = string_member(element, "annotation");
            entry.details = string_member(element, "details");
            entry.contents = string_member(element, "contents");
            kind = kind_of(element);
        }
        // Covers elements that are neither string nor object as well as objects without a usable
        // trigger.
        if (entry.trigger.empty()) continue;
        if (kind.set) {
            entry.kind = kind.kind;
            entry.kind_letter = kind.letter;
            entry.kind_name = kind.name;
        } else {
            entry.kind = symbol_kind::snippet;
            entry.kind_letter = letter_from_kind(symbol_kind::snippet);
            entry.kind_name = "Snippet";
        }
        // Up to here the texts may view the parsed values, which belong to the load; the copies in
        // the arena last until the next accept.
        for (substring* text : {&entry.trigger, &entry.annotation, &entry.details, &entry.contents, &entry.kind_name}) {
            *text = dupstr(*text, &arena);
        }
        entries->push_back(entry);
    }
}

void completion_loader::completions_for(substring prefix, ScopeName const& scope,
                                        std::vector<completion_file_entry>* out) const {
    std::u32string const lowered = lowered_prefix(prefix);
    for (auto const& [selector, entries] : by_selector) {
        // A score of 0 means the selector does not match; the empty selector is let through
        // without being scored.
        if (!selector.empty() && score_selector(substring(selector), scope.text()) == 0) continue;
        for (completion_file_entry const& entry : entries) {
            if (trigger_contains_prefix(entry.trigger, lowered)) out->push_back(entry);
        }
    }
}

std::string check_completion_loader(completion_loader const& store) {
    for (auto const& [selector, entries] : store.by_selector) {
        for (completion_file_entry const& entry : entries) {
            std::string const where = "an entry under \"" + selector + "\"";
            if (entry.trigger.empty()) return where + " has no trigger";
            if (static_cast<uint8_t>(entry.kind) > last_symbol_kind) return where + " has no valid kind";
            for (substring text : {entry.trigger, entry.annotation, entry.details, entry.contents, entry.kind_name}) {
                // A text must not end before it begins, and its begin is null exactly when it is
                // empty.
                if (text.begin > text.end || (text.begin == nullptr) != text.empty()) {
                    return where + " has a broken text";
                }
            }
        }
    }
    if (!store.pending && store.reload_requested) return "a reload is requested without a load pending";
    return std::string();
}
