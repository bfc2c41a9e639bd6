/*
 * Answers indentation questions per scope by looking settings up in the store and remembering the
 * outcome. The public questions go through test_pattern or test_switch; a pattern question then
 * takes its regex from the per-scope cache, which is filled by a store lookup and a compile keyed
 * by pattern text. A store change empties the per-scope answers through the observer. A buffer
 * that changes syntax has to call clear_caches itself, as the scope ids then mean other scopes.
 */
#include "tandril/text/syntax/indentation_rules.h"

#include "core/log.h"
#include "tandril/text/lexer/plist_value.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "ui/observe/observer.h"

namespace {

// In the order of pattern_key, which indexes this array; the static_asserts in the constructor
// catch a wrong count but not a wrong order.
char const* const pattern_key_names[] = {
    "increaseIndentPattern",        "batchIncreaseIndentPattern",   "decreaseIndentPattern",
    "batchDecreaseIndentPattern",   "bracketIndentNextLinePattern", "disableIndentNextLinePattern",
    "unIndentedLinePattern",        "cancelCompletion",
};
char const* const switch_key_names[] = {"preserveIndent", "indentParens", "indentSquareBrackets"};

// Stands in for a missing or faulty pattern.
char const never_matches[] = "a^";

// Asking for id 5 of an empty vector grows it to six answers, all marked unknown. The reference
// holds until the same vector grows again or is cleared.
template <class T>
T& grown_to(std::vector<T>& answers, uint32_t id, T unknown) {
    if (id >= answers.size()) answers.resize(id + 1, unknown);
    return answers[id];
}

}  // namespace

IndentationRules::IndentationRules(MetaInfoStore* store) : store(store) {
    static_assert(std::size(pattern_key_names) == pattern_key_count);
    static_assert(std::size(switch_key_names) == switch_key_count);
    if (!store) return;
    store_changes = std::make_unique<observer>([this] { clear_caches(); });
    store_changes->observe(store);
}

IndentationRules::~IndentationRules() = default;

void IndentationRules::detach_store() {
    store_changes.reset();
    store = nullptr;
    clear_caches();
}

void IndentationRules::clear_caches() {
    for (auto& answers : pattern_answers) answers = {};
    for (auto& answers : switch_answers) answers = {};
}

bool IndentationRules::increases_indent(u32substring line, ScopeName const* scope, bool primary_only) {
    return test_pattern(increase, line, scope) || (!primary_only && test_pattern(batch_increase, line, scope));
}

bool IndentationRules::decreases_indent(u32substring line, ScopeName const* scope, bool primary_only) {
    return test_pattern(decrease, line, scope) || (!primary_only && test_pattern(batch_decrease, line, scope));
}

bool IndentationRules::bracket_indents_next_line(u32substring line, ScopeName const* scope) {
    return test_pattern(bracket_indent_next_line, line, scope);
}

bool IndentationRules::disables_indent_next_line(u32substring line, ScopeName const* scope) {
    return test_pattern(disable_indent_next_line, line, scope);
}

bool IndentationRules::is_unindented_line(u32substring line, ScopeName const* scope) {
    return test_pattern(unindented_line, line, scope);
}

bool IndentationRules::cancels_completion(u32substring line, ScopeName const* scope) {
    return test_pattern(cancel_completion, line, scope);
}

bool IndentationRules::preserves_indent(ScopeName const* scope) { return test_switch(preserve_indent, scope); }

bool IndentationRules::indents_parens(ScopeName const* scope) { return test_switch(indent_parens, scope); }

bool IndentationRules::indents_square_brackets(ScopeName const* scope) {
    return test_switch(indent_square_brackets, scope);
}

bool IndentationRules::test_pattern(pattern_key key, u32substring line, ScopeName const* scope) {
    if (!store || !scope) return false;
    onig_regex const* regex = pattern_for(key, scope);
    onig_match match;
    result<bool> matched = match_onig_regex_at(line.begin, line.begin, line.end, &match, *regex);
    // A match that ends in an error counts as no match.
    return matched.ok() && matched.value();
}

onig_regex const* IndentationRules::pattern_for(pattern_key key, ScopeName const* scope) {
    // A reference into the cache, held across the lookup and the compile; neither of them grows or
    // clears pattern_answers, so it still names the right slot below.
    onig_regex const*& answer = grown_to<onig_regex const*>(pattern_answers[key], scope->id, nullptr);
    if (answer) return answer;
    plist_value const* found = store->lookup(substring(pattern_key_names[key]), scope->text());
    // A missing, non-string or empty value falls back to the pattern that cannot match; an empty
    // regex would match every line.
    bool const usable = found && found->kind == plist_kind::string && !found->string.empty();
    answer = compile(usable ? found->string.str() : std::string(never_matches), pattern_key_names[key]);
    return answer;
}

onig_regex const* IndentationRules::compile(std::string const& text, char const* key_name) {
    auto known = compiled.find(text);
    // This address is cached in pattern_answers: unordered_map keeps its elements in place when it
    // rehashes, and an entry must not be erased while an answer points at it.
    if (known != compiled.end()) return &known->second;
    result<onig_regex> regex = compile_onig_regex(substring(text), 0);
    if (!regex.ok()) {
        CORVANE_LOG_HERE << "unable to parse " << key_name << ": " << regex.error().message;
        regex = compile_onig_regex(substring(never_matches), 0);
    }
    // Kept under the text as given, so a faulty text is reported once.
    return &compiled.emplace(text, std::move(regex.value())).first->second;
}

bool IndentationRules::test_switch(switch_key key, ScopeName const* scope) {
    if (!store || !scope) return false;
    int8_t& answer = grown_to<int8_t>(switch_answers[key], scope->id, -1);
    if (answer < 0) {
        plist_value const* found = store->lookup(substring(switch_key_names[key]), scope->text());
        // Missing, wrong type and false are all stored as 0, so a scope without the setting is not
        // looked up again.
        answer = found && found->kind == plist_kind::boolean && found->boolean ? 1 : 0;
    }
    return answer == 1;
}
