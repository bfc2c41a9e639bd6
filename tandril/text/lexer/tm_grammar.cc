/*
 * Turns a parsed property list into typed rules and stops at the first refusal. read_tm_grammar
 * takes the top-level keys and passes the rule lists to read_tm_patterns, which calls read_tm_rule
 * for its elements; that calls back for nested lists, so the recursion follows the nesting of the
 * grammar. Texts are interned in `names` on the way, while `keys` turns numeric dictionary keys
 * back into text for capture numbers, repository names and key paths. Each level hands down a
 * tm_place on its own stack, linked to the one above, from which tm_key_path spells out a
 * position.
 */
#include "tandril/text/lexer/tm_grammar.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/log.h"
#include "tandril/text/lexer/plist_getters.h"
#include "tandril/text/lexer/plist_to_value.h"

namespace {

// An empty text is stored as absent.
uint16_t text_id(string_table* names, substring text) { return text.empty() ? no_text : names->intern16(text); }

// The result points at `place`, so one that is kept in a variable needs a parent that is a named
// object. A temporary parent lasts only to the end of the full expression.
tm_place below(tm_place const& place, substring key) { return tm_place{&place, key}; }
tm_place below(tm_place const& place, uint32_t key, plist_key_table const& keys) {
    return below(place, keys.keys.string32(key));
}

parse_result<uint16_t> required(plist_dictionary const& d, uint32_t key, plist_key_table const& keys,
                                string_table* names, tm_place const& place) {
    auto text = plist_required_string(d, key, keys);
    // A missing key is reported at the dictionary that lacks it, a key that is present but refused
    // at the key itself.
    if (!text.ok()) return refused_at(text.error(), tm_key_path(d.find(key) ? below(place, key, keys) : place));
    return text_id(names, text.value());
}

parse_result<uint16_t> optional(plist_dictionary const& d, uint32_t key, plist_key_table const& keys,
                                string_table* names, tm_place const& place) {
    auto text = plist_optional_string(d, key, keys);
    if (!text.ok()) return refused_at(text.error(), tm_key_path(below(place, key, keys)));
    return text_id(names, text.value());
}

// As atoi reads it, without its overflow: far out of range stays out of range.
long capture_group(substring text) {
    // Plain group numbers, nearly every key, need no copy of the text.
    if (!text.empty() && text.length() <= 9 &&
        std::all_of(text.begin, text.end, [](char c) { return c >= '0' && c <= '9'; })) {
        // Nine digits reach at most 999999999, which fits even a 32-bit long.
        long number = 0;
        for (char const* c = text.begin; c != text.end; ++c) number = number * 10 + (*c - '0');
        return number;
    }
    std::string digits = text.str();
    // strtoll stops at the first character that is no digit and gives 0 when no number leads:
    // "12a" is 12 and "name" is 0. It saturates instead of overflowing, and the clamp below then
    // keeps the value within a 32-bit long.
    long long number = std::strtoll(digits.c_str(), nullptr, 10);
    return number > 0x7fffffff ? 0x7fffffff : number < -0x7fffffff ? -0x7fffffff : static_cast<long>(number);
}

}  // namespace

std::string tm_key_path(tm_place const& place) {
    if (!place.parent) return {};
    std::string path = tm_key_path(*place.parent);
    // The top level adds no text, so the first part gets no dot before it: element 2 of the
    // top-level patterns grows from "patterns" to "patterns.2".
    if (place.parent->parent) path += '.';
    if (place.index >= 0) return path + std::to_string(place.index);
    return path + place.key.str();
}

bool tm_include_refused(substring include) {
    return include.begins_with("$") && include != substring("$self") && include != substring("$base");
}

// Applied once, where the refusal arises. Readers further out pass the error on unchanged, as a
// second call would append a second place to the message.
parse_error refused_at(parse_error error, std::string const& place) {
    if (!place.empty()) error.message += " at key " + place;
    return error;
}

parse_result<std::vector<uint16_t>> read_tm_captures(plist_dictionary const& rule, uint32_t key,
                                                     plist_key_table const& keys, string_table* names,
                                                     tm_place const& place) {
    plist_value const* found = rule.find(key);
    if (!found) return std::vector<uint16_t>();
    tm_place const captures_place = below(place, key, keys);
    auto captures = plist_expect_dict(*found);
    if (!captures.ok()) return refused_at(captures.error(), tm_key_path(captures_place));
    // The first pass finds the size of the result. Groups above the limit are skipped here, so
    // they cannot inflate the vector, and are refused in the second pass. Keys 0 and 3 give a size
    // of 4, with groups 1 and 2 left at no_text.
    long groups = 0;
    for (plist_entry const& entry : captures.value()->entries()) {
        long group = capture_group(keys.keys.string32(entry.key));
        if (group <= max_capture_group && group + 1 > groups) groups = group + 1;
    }
    std::vector<uint16_t> scopes(static_cast<unsigned long>(groups), no_text);
    for (plist_entry const& entry : captures.value()->entries()) {
        long group = capture_group(keys.keys.string32(entry.key));
        tm_place const capture_place = below(captures_place, entry.key, keys);
        // Has to come before the write to `scopes`, whose size covers the accepted groups alone.
        if (group < 0 || group > max_capture_group) {
            return refused_at(plist_error("Unexpected key value"), tm_key_path(capture_place));
        }
        auto capture = plist_expect_dict(entry.value);
        if (!capture.ok()) return refused_at(capture.error(), tm_key_path(capture_place));
        plist_dictionary const& inner = *capture.value();
        // A capture may hold a name and nothing else: one with nested patterns, for example,
        // refuses the whole grammar.
        if (inner.size() != 1 || inner.entries()[0].key != plist_key_name) {
            return refused_at(plist_error("Unexpected capture value"), tm_key_path(capture_place));
        }
        if (inner.entries()[0].value.kind != plist_kind::string) {
            return refused_at(plist_error("Capture value must be string"), tm_key_path(below(capture_place, "name")));
        }
        // Keys that read as the same number, such as "1" and "01", share a slot, and the later
        // entry wins.
        scopes[static_cast<unsigned long>(group)] = text_id(names, inner.entries()[0].value.string);
    }
    return scopes;
}

parse_result<std::vector<TmRulePointer>> read_tm_patterns(uint16_t file, plist_dictionary const& rule,
                                                          plist_key_table const& keys, string_table* names,
                                                          tm_place const& place) {
    std::vector<TmRulePointer> rules;
    plist_value const* found = rule.find(plist_key_patterns);
    if (!found) return rules;
    tm_place const patterns_place = below(place, "patterns");
    if (found->kind != plist_kind::array) {
        return refused_at(plist_error("Patterns must be an array"), tm_key_path(patterns_place));
    }
    rules.reserve(found->array.size());
    for (size_t i = 0; i < found->array.size(); ++i) {
        // The index is the position in the property list, not in `rules`: when element 0 is
        // dropped as unknown, a refusal of element 1 still reads "patterns.1".
        tm_place const element{&patterns_place, {}, static_cast<long>(i)};
        auto read = read_tm_rule(file, found->array[i], keys, names, element);
        if (!read.ok()) return read.error();
        if (read.value()) rules.push_back(std::move(read.value()));
    }
    return rules;
}

parse_result<TmRulePointer> read_tm_rule(uint16_t file, plist_value const& value, plist_key_table const& keys,
                                         string_table* names, tm_place const& place) {
    auto dictionary = plist_expect_dict(value);
    if (!dictionary.ok()) return refused_at(dictionary.error(), tm_key_path(place));
    plist_dictionary const& d = *dictionary.value();
    TmRulePointer rule(new TmRule);
    rule->file = file;
    // The first key found decides the kind, in the order match, include, begin, patterns, and keys
    // that belong to another kind are ignored. begin has to be tested before patterns, because a
    // begin rule may hold a patterns list too.
    if (d.find(plist_key_match)) {
        TmMatchRule& match = rule->match.emplace();
        auto regex = required(d, plist_key_match, keys, names, place);
        if (!regex.ok()) return regex.error();
        match.match = regex.value();
        auto name = optional(d, plist_key_name, keys, names, place);
        if (!name.ok()) return name.error();
        match.name = name.value();
        auto captures = read_tm_captures(d, plist_key_captures, keys, names, place);
        if (!captures.ok()) return captures.error();
        match.captures = std::move(captures.value());
    } else if (d.find(plist_key_include)) {
        auto include = required(d, plist_key_include, keys, names, place);
        if (!include.ok()) return include.error();
        // A refused include does not fail the read. Its path is written out now because the chain
        // of places lives on the stack and is gone once the readers return.
        bool const refused = tm_include_refused(names->string16(include.value()));
        rule->include.emplace(TmIncludeRule{include.value(), refused ? tm_key_path(below(place, "include")) : ""});
    } else if (d.find(plist_key_begin)) {
        TmBeginEndRule& begin_end = rule->begin_end.emplace();
        struct text_field {
            uint32_t key;
            uint16_t* into;
            bool needed;
        } const fields[] = {{plist_key_begin, &begin_end.begin, true},
                            {plist_key_end, &begin_end.end, true},
                            {plist_key_name, &begin_end.name, false},
                            {plist_key_content_name, &begin_end.content_name, false}};
        // Read in table order, so when both begin and end are bad, the refusal names begin.
        for (text_field const& field : fields) {
            auto text = field.needed ? required(d, field.key, keys, names, place)
                                     : optional(d, field.key, keys, names, place);
            if (!text.ok()) return text.error();
            *field.into = text.value();
        }
        auto captures = read_tm_captures(d, plist_key_captures, keys, names, place);
        if (!captures.ok()) return captures.error();
        // The shared captures serve both ends. The copy has to precede the move, which leaves the
        // source empty.
        begin_end.begin_captures = captures.value();
        begin_end.end_captures = std::move(captures.value());
        for (auto [key, into] : {std::pair{plist_key_begin_captures, &begin_end.begin_captures},
                                 std::pair{plist_key_end_captures, &begin_end.end_captures}}) {
            // A missing key would read as an empty list and wipe the shared captures. A present
            // one replaces them whole, without merging: captures for group 1 with endCaptures for
            // group 2 leave group 1 of the end without a scope.
            if (!d.find(key)) continue;
            auto replaced = read_tm_captures(d, key, keys, names, place);
            if (!replaced.ok()) return replaced.error();
            *into = std::move(replaced.value());
        }
        if (plist_value const* last = d.find(plist_key_apply_end_pattern_last)) {
            if (last->kind != plist_kind::integer) {
                return refused_at(plist_error("applyEndPatternLast must be an integer"),
                                  tm_key_path(below(place, "applyEndPatternLast")));
            }
            // An integer other than 1 leaves the flag off; a property-list boolean was already
            // refused above.
            begin_end.apply_end_pattern_last = last->integer == 1;
        }
        auto patterns = read_tm_patterns(file, d, keys, names, place);
        if (!patterns.ok()) return patterns.error();
        begin_end.patterns = std::move(patterns.value());
    } else if (d.find(plist_key_patterns)) {
        auto patterns = read_tm_patterns(file, d, keys, names, place);
        if (!patterns.ok()) return patterns.error();
        rule->patterns.emplace().patterns = std::move(patterns.value());
    } else {
        std::ostringstream line;
        line << "unexpected rule type, was expecting one of match, include, begin or patterns, got: "
             << plist_with_keys{value, keys};
        std::string text = line.str();
        log_message("", "", 0, text.data(), text.size());
        // Null inside a successful result, not an error: the callers drop this rule and go on with
        // the rest of the grammar.
        return TmRulePointer();
    }
    return rule;
}

parse_result<TmGrammar> read_tm_grammar(uint16_t file, plist_value const& root, plist_key_table const& keys,
                                        string_table* names) {
    auto dictionary = plist_expect_dict(root);
    if (!dictionary.ok()) return dictionary.error();
    plist_dictionary const& d = *dictionary.value();
    TmGrammar grammar;
    // Without a parent its key path is empty, so a missing name is refused with no " at key "
    // suffix.
    tm_place const top;
    auto name = required(d, plist_key_name, keys, names, top);
    if (!name.ok()) return name.error();
    grammar.name = name.value();
    for (auto [key, into] : {std::pair{plist_key_scope_name, &grammar.scope_name},
                             std::pair{plist_key_first_line_match, &grammar.first_line_match},
                             std::pair{plist_key_folding_start_marker, &grammar.folding_start_marker},
                             std::pair{plist_key_folding_stop_marker, &grammar.folding_stop_marker}}) {
        auto text = optional(d, key, keys, names, top);
        if (!text.ok()) return text.error();
        *into = text.value();
    }
    if (plist_value const* hidden = d.find(plist_key_hidden)) {
        // Only a property-list boolean is accepted; the integers 0 and 1 are refused.
        if (hidden->kind != plist_kind::boolean) {
            return refused_at(plist_error("Wrong type for key hidden expected bool"), "hidden");
        }
        grammar.hidden = hidden->boolean;
    }
    if (plist_value const* file_types = d.find(plist_key_file_types)) {
        auto list = plist_expect_array(*file_types);
        if (!list.ok()) return refused_at(list.error(), "fileTypes");
        for (size_t i = 0; i < list.value()->size(); ++i) {
            auto text = plist_expect_string((*list.value())[i]);
            if (!text.ok()) return refused_at(text.error(), "fileTypes." + std::to_string(i));
            grammar.file_types.push_back(text_id(names, text.value()));
        }
    }
    auto patterns = read_tm_patterns(file, d, keys, names, top);
    if (!patterns.ok()) return patterns.error();
    grammar.patterns = std::move(patterns.value());
    if (plist_value const* repository = d.find(plist_key_repository)) {
        auto entries = plist_expect_dict(*repository);
        if (!entries.ok()) return refused_at(entries.error(), "repository");
        // One flag for each 16-bit id, so the id needs no range check, not even no_text, which an
        // empty entry name gives.
        std::vector<bool> seen(0x10000);
        tm_place const repository_place = below(top, "repository");
        for (plist_entry const& entry : entries.value()->entries()) {
            uint16_t id = text_id(names, keys.keys.string32(entry.key));
            tm_place const entry_place = below(repository_place, entry.key, keys);
            if (seen[id]) return refused_at(plist_error("Duplicate repository entry"), tm_key_path(entry_place));
            // Set before the rule is read, so a name whose rule is then dropped as unknown still
            // bars a second entry of that name.
            seen[id] = true;
            auto rule = read_tm_rule(file, entry.value, keys, names, entry_place);
            if (!rule.ok()) return rule.error();
            if (rule.value()) grammar.repository.emplace_back(id, std::move(rule.value()));
        }
    }
    return grammar;
}
