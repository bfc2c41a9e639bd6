#include "tandril/text/lexer/tm_grammar.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "core/log.h"
#include "tandril/text/lexer/plist_getters.h"
#include "tandril/text/lexer/plist_to_value.h"

namespace {

// An empty text is stored as absent.
uint16_t text_id(string_table* names, substring text) { return text.empty() ? no_text : names->intern16(text); }

parse_result<uint16_t> required(plist_dictionary const& d, uint32_t key, plist_key_table const& keys,
                                string_table* names) {
    auto text = plist_required_string(d, key, keys);
    if (!text.ok()) return text.error();
    return text_id(names, text.value());
}

parse_result<uint16_t> optional(plist_dictionary const& d, uint32_t key, plist_key_table const& keys,
                                string_table* names) {
    auto text = plist_optional_string(d, key, keys);
    if (!text.ok()) return text.error();
    return text_id(names, text.value());
}

// As atoi reads it, without its overflow: far out of range stays out of range.
long capture_group(substring text) {
    std::string digits = text.str();
    long long number = std::strtoll(digits.c_str(), nullptr, 10);
    return number > 0x7fffffff ? 0x7fffffff : number < -0x7fffffff ? -0x7fffffff : static_cast<long>(number);
}

}  // namespace

parse_result<std::vector<uint16_t>> read_tm_captures(plist_dictionary const& rule, uint32_t key,
                                                     plist_key_table const& keys, string_table* names) {
    plist_value const* found = rule.find(key);
    if (!found) return std::vector<uint16_t>();
    auto captures = plist_expect_dict(*found);
    if (!captures.ok()) return captures.error();
    long groups = 0;
    for (plist_entry const& entry : captures.value()->entries()) {
        long group = capture_group(keys.keys.string32(entry.key));
        if (group <= max_capture_group && group + 1 > groups) groups = group + 1;
    }
    std::vector<uint16_t> scopes(static_cast<unsigned long>(groups), no_text);
    for (plist_entry const& entry : captures.value()->entries()) {
        long group = capture_group(keys.keys.string32(entry.key));
        if (group < 0 || group > max_capture_group) return plist_error("Unexpected key value");
        auto capture = plist_expect_dict(entry.value);
        if (!capture.ok()) return capture.error();
        plist_dictionary const& inner = *capture.value();
        if (inner.size() != 1 || inner.entries()[0].key != plist_key_name) {
            return plist_error("Unexpected capture value");
        }
        if (inner.entries()[0].value.kind != plist_kind::string) return plist_error("Capture value must be string");
        scopes[static_cast<unsigned long>(group)] = text_id(names, inner.entries()[0].value.string);
    }
    return scopes;
}

parse_result<std::vector<TmRulePointer>> read_tm_patterns(uint16_t file, plist_dictionary const& rule,
                                                          plist_key_table const& keys, string_table* names) {
    std::vector<TmRulePointer> rules;
    plist_value const* found = rule.find(plist_key_patterns);
    if (!found) return rules;
    if (found->kind != plist_kind::array) return plist_error("Patterns must be an array");
    for (plist_value const& element : found->array) {
        auto read = read_tm_rule(file, element, keys, names);
        if (!read.ok()) return read.error();
        if (read.value()) rules.push_back(std::move(read.value()));
    }
    return rules;
}

parse_result<TmRulePointer> read_tm_rule(uint16_t file, plist_value const& value, plist_key_table const& keys,
                                         string_table* names) {
    auto dictionary = plist_expect_dict(value);
    if (!dictionary.ok()) return dictionary.error();
    plist_dictionary const& d = *dictionary.value();
    TmRulePointer rule(new TmRule);
    rule->file = file;
    if (d.find(plist_key_match)) {
        TmMatchRule& match = rule->match.emplace();
        auto regex = required(d, plist_key_match, keys, names);
        if (!regex.ok()) return regex.error();
        match.match = regex.value();
        auto name = optional(d, plist_key_name, keys, names);
        if (!name.ok()) return name.error();
        match.name = name.value();
        auto captures = read_tm_captures(d, plist_key_captures, keys, names);
        if (!captures.ok()) return captures.error();
        match.captures = std::move(captures.value());
    } else if (d.find(plist_key_include)) {
        auto include = required(d, plist_key_include, keys, names);
        if (!include.ok()) return include.error();
        rule->include.emplace().include = include.value();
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
        for (text_field const& field : fields) {
            auto text = field.needed ? required(d, field.key, keys, names) : optional(d, field.key, keys, names);
            if (!text.ok()) return text.error();
            *field.into = text.value();
        }
        auto captures = read_tm_captures(d, plist_key_captures, keys, names);
        if (!captures.ok()) return captures.error();
        begin_end.begin_captures = captures.value();
        begin_end.end_captures = std::move(captures.value());
        for (auto [key, into] : {std::pair{plist_key_begin_captures, &begin_end.begin_captures},
                                 std::pair{plist_key_end_captures, &begin_end.end_captures}}) {
            if (!d.find(key)) continue;
            auto replaced = read_tm_captures(d, key, keys, names);
            if (!replaced.ok()) return replaced.error();
            *into = std::move(replaced.value());
        }
        if (plist_value const* last = d.find(plist_key_apply_end_pattern_last)) {
            if (last->kind != plist_kind::integer) return plist_error("applyEndPatternLast must be an integer");
            begin_end.apply_end_pattern_last = last->integer == 1;
        }
        auto patterns = read_tm_patterns(file, d, keys, names);
        if (!patterns.ok()) return patterns.error();
        begin_end.patterns = std::move(patterns.value());
    } else if (d.find(plist_key_patterns)) {
        auto patterns = read_tm_patterns(file, d, keys, names);
        if (!patterns.ok()) return patterns.error();
        rule->patterns.emplace().patterns = std::move(patterns.value());
    } else {
        std::ostringstream line;
        line << "unexpected rule type, was expecting one of match, include, begin or patterns, got: "
             << plist_with_keys{value, keys};
        std::string text = line.str();
        log_message("", "", 0, text.data(), text.size());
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
    auto name = required(d, plist_key_name, keys, names);
    if (!name.ok()) return name.error();
    grammar.name = name.value();
    for (auto [key, into] : {std::pair{plist_key_scope_name, &grammar.scope_name},
                             std::pair{plist_key_first_line_match, &grammar.first_line_match},
                             std::pair{plist_key_folding_start_marker, &grammar.folding_start_marker},
                             std::pair{plist_key_folding_stop_marker, &grammar.folding_stop_marker}}) {
        auto text = optional(d, key, keys, names);
        if (!text.ok()) return text.error();
        *into = text.value();
    }
    if (plist_value const* hidden = d.find(plist_key_hidden)) {
        if (hidden->kind != plist_kind::boolean) return plist_error("Wrong type for key hidden expected bool");
        grammar.hidden = hidden->boolean;
    }
    if (plist_value const* file_types = d.find(plist_key_file_types)) {
        auto list = plist_expect_array(*file_types);
        if (!list.ok()) return list.error();
        for (plist_value const& element : *list.value()) {
            auto text = plist_expect_string(element);
            if (!text.ok()) return text.error();
            grammar.file_types.push_back(text_id(names, text.value()));
        }
    }
    auto patterns = read_tm_patterns(file, d, keys, names);
    if (!patterns.ok()) return patterns.error();
    grammar.patterns = std::move(patterns.value());
    if (plist_value const* repository = d.find(plist_key_repository)) {
        auto entries = plist_expect_dict(*repository);
        if (!entries.ok()) return entries.error();
        std::vector<bool> seen(0x10000);
        for (plist_entry const& entry : entries.value()->entries()) {
            uint16_t id = text_id(names, keys.keys.string32(entry.key));
            if (seen[id]) return plist_error("Duplicate repository entry");
            seen[id] = true;
            auto rule = read_tm_rule(file, entry.value, keys, names);
            if (!rule.ok()) return rule.error();
            if (rule.value()) grammar.repository.emplace_back(id, std::move(rule.value()));
        }
    }
    return grammar;
}
