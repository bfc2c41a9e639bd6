/*
 * Turns a TextMate grammar held in a property list into a SyntaxDefinition. read_tmlanguage takes
 * a list parsed ahead or reads one, convert_plist makes a TmGrammar of it, and convert_tm_grammar
 * creates the main context and one for each repository entry. convert_tm_rule recurses through the
 * rules, adding patterns to a target context and a new context for each begin/end rule. Contexts
 * refer to one another by interned name, so include_target and the repository loop have to build
 * names the same way.
 */
#include "tandril/text/lexer/read_tmlanguage.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/plist_getters.h"
#include "tandril/text/lexer/read_plist.h"

namespace {

// The definition owns the context through context_storage, while contexts holds a plain pointer.
// As each context is allocated on its own, the returned pointer stays good when more are added,
// which convert_tm_rule needs while it recurses.
ContextDefinition* add_context(SyntaxDefinition* definition, uint16_t name) {
    auto context = std::make_unique<ContextDefinition>();
    context->meta_include_prototype = false;
    ContextDefinition* added = context.get();
    definition->contexts.insert({name, added});
    definition->context_storage.push_back(std::move(context));
    return added;
}

LocatedString located(uint16_t id) { return LocatedString{id, source_location{}}; }

std::vector<LocatedString> located_list(std::vector<uint16_t> const& ids) {
    std::vector<LocatedString> list;
    list.reserve(ids.size());
    for (uint16_t id : ids) list.push_back(located(id));
    return list;
}

uint16_t text_id(string_table* names, substring text) { return text.empty() ? no_text : names->intern16(text); }

// "#string" becomes the context name ".string", "$self" the main context and "source.c" the
// reference "scope:source.c". The special forms are handled first, so tm_include_refused sees only
// the rest.
parse_result<LocatedString> include_target(substring text, string_table* names) {
    if (text.empty()) return located(names->intern16("scope:"));
    if (text.begins_with("#")) return located(names->intern16(repository_context_name(text.substr(1).str())));
    if (text == substring("$self")) return located(main_context_id);
    if (text == substring("$base")) return located(top_level_main_id);
    if (tm_include_refused(text)) return plist_error("Unknown include " + text.str());
    return located(names->intern16("scope:" + text.str()));
}

parse_result<SyntaxDefinition> convert_plist(plist_result const& root, plist_key_table const& keys, uint16_t file,
                                             string_table* names, substring path) {
    if (!root.ok()) return root.error();
    // A refusal of the grammar's content names the file; the property
    // list's own read errors are returned as they are.
    auto in_file = [&](parse_error error) {
        error.message += " in " + path.str();
        return error;
    };
    auto grammar = read_tm_grammar(file, root.value(), keys, names);
    if (!grammar.ok()) return in_file(grammar.error());
    auto definition = convert_tm_grammar(grammar.value(), file, names);
    if (!definition.ok()) return in_file(definition.error());
    return definition;
}

}  // namespace

// The result has no '#', ':' or '/', so it cannot pass for a scope reference, a path or an
// anonymous context. Doubling the dot keeps names apart: "a#b" gives ".a.hb" and "a.hb" gives
// ".a..hb".
std::string repository_context_name(std::string const& name) {
    std::string escaped = ".";
    for (char c : name) {
        switch (c) {
        case '#': escaped += ".h"; break;
        case ':': escaped += ".c"; break;
        case '/': escaped += ".s"; break;
        case '.': escaped += ".."; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Stops at the first refusal. Patterns and contexts added before it stay in the definition, which
// convert_tm_grammar then drops.
parse_result<bool> convert_tm_rule(TmRule const& rule, SyntaxDefinition* definition, ContextDefinition* target,
                                   string_table* names) {
    if (target->file == no_text) target->file = rule.file;
    if (rule.match) {
        PatternDefinition& pattern = target->patterns.emplace_back();
        pattern.source = rule.file;
        pattern.match = located(rule.match->match);
        pattern.scope = located(rule.match->name);
        pattern.captures = located_list(rule.match->captures);
    } else if (rule.begin_end) {
        TmBeginEndRule const& begin_end = *rule.begin_end;
        char anonymous[32];
        // The count is taken before the new context is added: with main alone the name is
        // "#anon_1", and the next rule gets "#anon_2".
        std::snprintf(anonymous, sizeof anonymous, "#anon_%u", definition->contexts.size());
        uint16_t name = names->intern16(anonymous);
        // The reference stays valid because nested rules are added to the inner context, not to
        // this list.
        PatternDefinition& begin = target->patterns.emplace_back();
        begin.source = rule.file;
        begin.match = located(begin_end.begin);
        begin.captures = located_list(begin_end.begin_captures);
        begin.action = action_push;
        begin.targets.push_back(located(name));
        ContextDefinition* inner = add_context(definition, name);
        inner->meta_scope = located(begin_end.name);
        inner->meta_content_scope = located(begin_end.content_name);
        // The end pattern lives in the inner context and pops one level, undoing the push of the
        // begin pattern. Exactly one of the two moves below runs and puts it before or after the
        // nested patterns, hence the room for one more than their number.
        PatternDefinition end;
        end.match = located(begin_end.end);
        end.captures = located_list(begin_end.end_captures);
        end.action = action_pop;
        end.pop = 1;
        inner->patterns.reserve(begin_end.patterns.size() + 1);
        if (!begin_end.apply_end_pattern_last) inner->patterns.push_back(std::move(end));
        for (TmRulePointer const& nested : begin_end.patterns) {
            if (auto converted = convert_tm_rule(*nested, definition, inner, names); !converted.ok()) return converted;
        }
        if (begin_end.apply_end_pattern_last) inner->patterns.push_back(std::move(end));
    } else if (rule.patterns) {
        // Each nested rule adds a pattern; a nested list adds more, rarely.
        if (target->patterns.empty()) target->patterns.reserve(rule.patterns->patterns.size());
        // A plain list makes no context of its own: its rules land in the target, in order.
        for (TmRulePointer const& nested : rule.patterns->patterns) {
            if (auto converted = convert_tm_rule(*nested, definition, target, names); !converted.ok()) return converted;
        }
    } else if (rule.include) {
        // Resolved before a pattern is added, so a refused include leaves none behind.
        auto include = include_target(names->string16(rule.include->include), names);
        if (!include.ok()) return refused_at(include.error(), rule.include->place);
        PatternDefinition& pattern = target->patterns.emplace_back();
        pattern.kind = PatternDefinition::kind_include;
        pattern.source = rule.file;
        pattern.include = include.value();
    }
    return true;
}

parse_result<SyntaxDefinition> convert_tm_grammar(TmGrammar const& grammar, uint16_t file, string_table* names) {
    SyntaxDefinition definition;
    definition.name = located(grammar.name);
    definition.symbol_name = located(grammar.name);
    definition.first_line_match = located(grammar.first_line_match);
    definition.scope = located(grammar.scope_name);
    definition.file_extensions = located_list(grammar.file_types);
    definition.hidden = grammar.hidden;
    ContextDefinition* main = add_context(&definition, main_context_id);
    // Set before the rules are converted, as convert_tm_rule fills in a rule's file only where
    // none is set.
    main->file = file;
    main->patterns.reserve(grammar.patterns.size());
    for (TmRulePointer const& rule : grammar.patterns) {
        if (auto converted = convert_tm_rule(*rule, &definition, main, names); !converted.ok()) return converted.error();
    }
    for (auto const& [name, rule] : grammar.repository) {
        // The same escaping as in include_target makes "#name" lead here. An include stores only
        // the id, so it may be converted before this context exists.
        uint16_t id = text_id(names, repository_context_name(names->string16(name).str()));
        ContextDefinition* context = add_context(&definition, id);
        if (auto converted = convert_tm_rule(*rule, &definition, context, names); !converted.ok()) {
            return converted.error();
        }
    }
    return definition;
}

parse_result<SyntaxDefinition> read_tmlanguage(resource_loader* resources, string_table* names, substring path,
                                               parsed_plist const* ahead) {
    uint16_t const file = text_id(names, path);
    // The root must be set, as it is in a file returned by take_read_ahead_plist.
    if (ahead) return convert_plist(*ahead->root, ahead->keys, file, names, path);
    // Declared before the root, whose strings lie in this table's arena, so that it is destroyed
    // after it.
    plist_key_table keys;
    init_plist_key_table(&keys);
    // The definition cache takes the path a plist cache of the file would
    // have, so the property list itself is not cached.
    plist_result const root = read_plist(resources, path, &keys, false);
    return convert_plist(root, keys, file, names, path);
}
