/*
 * Turns patterns into runnable programs in three steps: get a syntax tree from the cache or the
 * parser, compile the tree or trees to bytecode, then fill in register counts and the start scan.
 * The single form stops at the first failure and reports parse errors; the set form carries on
 * past expressions that fail and counts them. Both work through one cache reference, the caller's
 * or a temporary that lasts for the whole call.
 */
#include "tandril/text/uregex/engine/interface/compile_regex.h"

#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "tandril/text/uregex/engine/compiler/compile_regex_tree.h"
#include "tandril/text/uregex/engine/parser/parse_regex.h"

bool compile_regex(RegexProgram& program, RegexCompileCache* cache, char const* pattern_begin,
                   char const* pattern_end, std::string* error_text, int* error_line, int* error_column) {
    std::optional<RegexCompileCache> temporary;
    RegexCompileCache& used = cache ? *cache : temporary.emplace();
    regex_tree_key const key{substring(pattern_begin, pattern_end), 0, -1, 0};
    regex_tree_entry entry;
    // A set compile also stores failed parses, with a null tree. Such an entry counts as a miss
    // here, so that parsing again yields the error text and position.
    if (regex_tree_entry const* hit = used.find_tree(key); hit && hit->tree) {
        entry = *hit;
    } else {
        regex_parse_result const parsed = parse_regex(key.pattern, 0, -1, used);
        if (!parsed.root) {
            if (error_text) *error_text = parsed.error_text;
            if (error_line) *error_line = parsed.error_line;
            if (error_column) *error_column = parsed.error_column;
            return false;
        }
        entry = {parsed.root, parsed.group_count};
        if (cache) cache->insert_tree(key, entry);
    }
    if (!compile_regex_tree(entry.tree, used, program)) return false;
    // Each group has two registers, an even one for its start and the next odd one for its end: 3
    // groups take 6.
    program.register_count = 2 * entry.group_count;
    program.start_scan = plan_start_scan(program.bytecode, program.classes, 0);
    return true;
}

uint32_t compile_regex_set(RegexSetProgram& program, RegexCompileCache* cache, std::span<RegexSetEntry const> entries) {
    std::optional<RegexCompileCache> temporary;
    RegexCompileCache& used = cache ? *cache : temporary.emplace();
    program.expression_registers.assign(entries.size(), regex_expression_unavailable);
    program.max_groups = 0;
    program.register_count = 0;
    std::vector<regex_node const*> trees(entries.size(), nullptr);
    std::vector<uint32_t> group_counts(entries.size(), 0);
    using triple = std::tuple<std::string_view, int32_t, int32_t>;
    // The keys view the caller's pattern bytes, which must stay in place during the call.
    std::map<triple, uint32_t> occurrences;
    for (size_t i = 0; i < entries.size(); ++i) {
        RegexSetEntry const& e = entries[i];
        substring const pattern(e.pattern_begin, e.pattern_end);
        // Counts equal entries so far: a pattern listed twice with the same flags and limit gets
        // keys ending in 0 and 1, so the second does not find the first one's tree.
        uint32_t& seen = occurrences[{std::string_view(pattern.begin, pattern.length()), e.parse_flags, e.group_limit}];
        regex_tree_key const key{pattern, e.parse_flags, e.group_limit, seen++};
        // A hit with a null tree is a remembered parse failure; it is passed on as null and not
        // parsed again.
        if (regex_tree_entry const* hit = used.find_tree(key)) {
            trees[i] = hit->tree;
            group_counts[i] = hit->group_count;
            continue;
        }
        regex_parse_result const parsed = parse_regex(pattern, e.parse_flags, e.group_limit, used);
        regex_tree_entry const entry{parsed.root, parsed.root ? parsed.group_count : 0};
        used.insert_tree(key, entry);
        trees[i] = entry.tree;
        group_counts[i] = entry.group_count;
    }
    std::vector<bool> built;
    bool const laid_out = compile_regex_trees(trees, used, program, &built);
    uint32_t failures = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!built[i]) {
            ++failures;
            continue;
        }
        program.expression_registers[i] = 2 * group_counts[i];
        program.max_groups = std::max(program.max_groups, group_counts[i]);
    }
    // Expressions share the low registers: with 1 and 3 groups they use 2 and 6, and the program
    // needs 6.
    program.register_count = 2 * program.max_groups;
    // Also true for an empty list, which gives a program without code and 0 failures.
    if (failures == entries.size()) {
        program.bytecode.clear();
    } else if (!laid_out) {
        // Half-laid code must never run.
        program.expression_registers.assign(entries.size(), regex_expression_unavailable);
        program.bytecode.clear();
        ++failures;
    }
    // Planned last, because the branches above may have cleared the bytecode it is made from.
    program.start_scan = plan_start_scan(program.bytecode, program.classes, 0);
    return failures;
}
