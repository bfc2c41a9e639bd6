#include "tandril/text/lexer/compiler/link_resolved_syntax.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/task_pool.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/context_reference.h"
#include "tandril/text/lexer/pattern_outline.h"

namespace {

// A NUL-terminated copy of every text of the table, by id, back to back in
// one block of an arena. The table already gives equal texts one id, so
// equal texts share a copy without hashing; read right after copying, the
// copies are in the cache, where the table's texts are not.
class copied_texts {
public:
    copied_texts(string_table const& table, memory_arena* arena) : starts(table.size() + 2) {
        size_t const size = table.size();
        size_t bytes = 1;
        for (size_t id = 0; id < size; ++id) bytes += table.string16(static_cast<uint16_t>(id)).length() + 1;
        char* to = static_cast<char*>(arena->alloc(bytes));
        for (size_t id = 0; id <= size; ++id) {
            substring const text = id < size ? table.string16(static_cast<uint16_t>(id)) : substring();
            starts[id] = to;
            if (!text.empty()) std::memcpy(to, text.begin, text.length());
            to += text.length();
            *to++ = 0;
        }
        starts[size + 1] = to;
    }

    // Ids the table did not issue share the last slot: their text is empty.
    size_t slots() const { return starts.size() - 1; }
    size_t slot(uint16_t id) const { return std::min<size_t>(id, slots() - 1); }
    char const* text(uint16_t id) const { return starts[slot(id)]; }
    // A copy ends where the next begins.
    substring view(uint16_t id) const {
        size_t const at = slot(id);
        return substring(starts[at], starts[at + 1] - 1);
    }

private:
    std::vector<char const*> starts;  // by slot, then the end of the block
};

bool is_derived_name(substring name) {
    return is_anonymous_context_name(name) || is_hashed_context_name(name) || is_file_context_reference(name);
}

// Whether each id of the table names a context the compiler made, worked
// out once an id: targets repeat across the many patterns that include them.
class derived_names {
public:
    explicit derived_names(copied_texts const& texts) : texts_(texts), known_(texts.slots(), unknown) {}
    bool operator()(uint16_t id) {
        uint8_t& known = known_[texts_.slot(id)];
        if (known == unknown) known = is_derived_name(texts_.view(id));
        return known;
    }

private:
    static constexpr uint8_t unknown = 2;
    copied_texts const& texts_;
    std::vector<uint8_t> known_;
};

struct kept_context {
    substring name_text;
    uint16_t name;
    ResolvedContext const* context;
};

// Sorts distinct names in byte order (unsigned, a prefix first) from byte
// `depth` on, one byte at a time: names share long prefixes (a file's
// scope and more), which comparing whole names would read again at every
// comparison.
void sort_by_name(kept_context* begin, kept_context* end, size_t depth) {
    while (end - begin > 1) {
        auto byte = [depth](kept_context const& k) {
            return depth < k.name_text.length() ? static_cast<int>(static_cast<unsigned char>(k.name_text.begin[depth])) : -1;
        };
        int const pivot = byte(begin[(end - begin) / 2]);
        kept_context* less = begin;
        kept_context* more = end;
        for (kept_context* at = begin; at < more;) {
            int const b = byte(*at);
            if (b < pivot) std::swap(*less++, *at++);
            else if (b > pivot) std::swap(*at, *--more);
            else ++at;
        }
        sort_by_name(begin, less, depth);
        sort_by_name(more, end, depth);
        // The names are distinct: one at most ends here.
        if (pivot < 0) return;
        begin = less;
        end = more;
        ++depth;
    }
}

// The resolved contexts that survive pruning: every root, and every context
// the compiler made that a surviving context refers to.
std::vector<kept_context> kept_contexts(text_id_map<ResolvedContext> const& contexts, copied_texts const& texts) {
    std::vector<kept_context> kept;
    kept.reserve(contexts.size());
    derived_names derived(texts);
    // References to each derived context, by slot; -1 for the slots of no
    // derived context (the shared empty slot never is one).
    std::vector<long> counts(texts.slots(), -1);
    auto count = [&](uint16_t name) -> long& {
        long& references = counts[texts.slot(name)];
        if (references < 0) references = 0;
        return references;
    };
    for (auto const& [name, context] : contexts) {
        if (derived(name)) count(name);
        else kept.push_back({texts.view(name), name, &context});
        for (ResolvedPattern const& pattern : context.patterns)
            for (uint16_t target : pattern.targets)
                if (derived(target)) ++count(target);
    }
    std::deque<uint16_t> unused;
    for (size_t name = 0; name < counts.size(); ++name)
        if (counts[name] == 0) unused.push_back(static_cast<uint16_t>(name));
    while (!unused.empty()) {
        uint16_t const name = unused.front();
        unused.pop_front();
        unsigned found = contexts.find(name);
        if (found == contexts.end().position()) continue;
        for (ResolvedPattern const& pattern : contexts.at(found).second.patterns)
            for (uint16_t target : pattern.targets)
                if (derived(target) && --count(target) == 0) unused.push_back(target);
    }
    for (size_t name = 0; name < counts.size(); ++name) {
        if (counts[name] <= 0) continue;
        unsigned found = contexts.find(static_cast<uint16_t>(name));
        if (found != contexts.end().position())
            kept.push_back({texts.view(static_cast<uint16_t>(name)), static_cast<uint16_t>(name), &contexts.at(found).second});
    }
    auto main = std::find_if(kept.begin(), kept.end(), [](kept_context const& k) { return k.name == main_context_id; });
    size_t const first = main != kept.end() ? 1 : 0;
    if (first) std::swap(*main, kept.front());
    sort_by_name(kept.data() + first, kept.data() + kept.size(), 0);
    return kept;
}

PatternAction action_of(ResolvedPattern const& p) {
    bool const known = p.action >= action_push && p.action <= action_fail;
    return known ? static_cast<PatternAction>(p.action) : action_none;
}

bool enters_contexts(PatternAction action) {
    return action == action_push || action == action_set || action == action_branch || action == action_embed;
}

// Keeps one file's resolved contexts and links each when it is first built.
// A load checks every pattern's targets and branch point; the table's texts
// are copied before, so linking needs neither the compile's table nor a
// failure path. The records' own texts are copies too: they hold the linker.
class deferred_linker final : public pattern_linker {
public:
    deferred_linker(ResolvedSyntax* syntax, string_table const& table)
        : contexts(std::move(syntax->contexts)), id_lists(std::move(syntax->id_lists)),
          branch_points(syntax->branch_points), table(&table), copies(table, &arena), linked(copies.slots(), nullptr) {
        sources.reserve(contexts.size());
    }

    text_id_map<ResolvedContext> const contexts;
    memory_arena const id_lists;  // what the contexts' patterns list

    void add(uint16_t name, ResolvedContext const* from, LinkedContext* record) {
        linked[copies.slot(name)] = record;
        sources[record] = from;
    }

    copied_texts const& table_texts() const { return copies; }

    // The first bad target or branch point of the pattern.
    std::optional<std::string> check(ResolvedPattern const& p, std::string const& path) const {
        PatternAction const action = action_of(p);
        if (enters_contexts(action) && !embeds_file(p, action))
            for (uint16_t target : p.targets)
                if (!linked_target(target)) return path + ": no such target " + table->string16(target).str();
        if ((action == action_branch || action == action_fail) && branch_points.find(p.branch_point) == branch_points.end().position())
            return path + ": no such branch_point " + table->string16(p.branch_point).str();
        return std::nullopt;
    }

    // After every check, which alone reads the table.
    void loaded() { table = nullptr; }

    void outline(LinkedContext const& context, std::vector<pattern_outline>* out) const override {
        auto const& patterns = sources.at(&context)->patterns;
        out->reserve(patterns.size());
        for (ResolvedPattern const& p : patterns) {
            PatternAction const action = action_of(p);
            bool const names_groups = std::strchr(copies.text(p.scope), '$') ||
                                      (!p.captures.empty() && std::strchr(copies.text(p.captures[0]), '$'));
            size_t const scoped_groups = p.captures.empty() ? 0 : p.captures.size() - 1;
            out->push_back({action, copies.text(p.match), copies.text(p.escape), branch_id(p, action),
                            pattern_regex_options(action, scoped_groups, names_groups)});
        }
    }

    void link(LinkedContext* context) override {
        auto const& patterns = sources.at(context)->patterns;
        context->patterns.reserve(patterns.size());
        for (ResolvedPattern const& p : patterns) context->patterns.push_back(link(p));
    }

private:
    text_id_map<uint32_t> const branch_points;
    string_table const* table;
    memory_arena arena{4096};
    // The joined scopes links make (the copies of the table are not in it).
    cstring_pool pool{&arena};
    // Included patterns come back in every context that includes them, with
    // the same texts.
    copied_texts const copies;
    std::vector<LinkedContext*> linked;  // by the slot of the name
    std::unordered_map<LinkedContext const*, ResolvedContext const*> sources;

    LinkedContext* linked_target(uint16_t target) const {
        return linked[copies.slot(target == top_level_main_id ? main_context_id : target)];
    }

    bool embeds_file(ResolvedPattern const& p, PatternAction action) const {
        return action == action_embed && p.targets.size() == 1 && is_external_reference(substring(copies.text(p.targets[0]))).external;
    }

    uint32_t branch_id(ResolvedPattern const& p, PatternAction action) const {
        if (action != action_branch && action != action_fail) return 0;
        return branch_points.at(branch_points.find(p.branch_point)).second;
    }

    char const* scope_and_whole_match(ResolvedPattern const& p) {
        char const* const whole = p.captures.empty() ? "" : copies.text(p.captures[0]);
        char const* const scope = copies.text(p.scope);
        if (!*whole) return scope;
        if (!*scope) return whole;
        return pool.intern(substring(std::string(scope) + " " + whole));
    }

    std::vector<char const*> texts(resolved_ids::iterator begin, resolved_ids::iterator end) {
        std::vector<char const*> out;
        out.reserve(static_cast<size_t>(end - begin));
        for (auto id = begin; id != end; ++id) out.push_back(copies.text(*id));
        return out;
    }

    LinkedPattern link(ResolvedPattern const& p) {
        LinkedPattern out;
        out.action = action_of(p);
        if (embeds_file(p, out.action)) {
            out.embed_reference = copies.text(p.targets[0]);
        } else if (enters_contexts(out.action)) {
            for (uint16_t target : p.targets) out.targets.push_back(linked_target(target));
        }
        out.branch_point = branch_id(p, out.action);
        out.pop = p.pop;
        // Linked patterns keep capture scopes from group 1 on; group 0 scopes
        // the whole match, so it follows the pattern's scope and the other
        // groups nest in it. Escape captures keep group 0, the escape
        // match's own scope.
        if (!p.captures.empty()) out.captures = texts(p.captures.begin() + 1, p.captures.end());
        out.scope = scope_and_whole_match(p);
        out.match = copies.text(p.match);
        out.escape = copies.text(p.escape);
        out.embed_scope = copies.text(p.embed_scope);
        out.escape_captures = texts(p.escape_captures.begin(), p.escape_captures.end());
        return out;
    }
};

}  // namespace

parse_result<std::vector<LinkedContext*>> link_resolved_syntax(ResolvedSyntax* syntax, string_table const& table,
                                                               memory_arena* arena, std::string const& path) {
    SP<deferred_linker> const linker(new deferred_linker(syntax, table));
    copied_texts const& texts = linker->table_texts();
    auto const kept = kept_contexts(linker->contexts, texts);
    std::vector<LinkedContext*> out;
    out.reserve(kept.size());
    char const* const syntax_scope = texts.text(syntax->scope);
    for (auto const& [name_text, name, context] : kept) {
        LinkedContext* record = init_linked_context(texts.text(context->file), context->location,
                                                    texts.text(context->meta_scope),
                                                    texts.text(context->meta_content_scope), syntax_scope,
                                                    context->clear_scopes);
        record->name = texts.text(name);
        record->version = context->version;
        record->has_entry_scope = context->has_entry_scope;
        record->linker = linker;
        record->patterns_pending = true;
        out.push_back(record);
        linker->add(name, context, record);
    }
    // The root's patterns are checked first: with them checked, the
    // root's own-engine program, the longest part of the load's set-up, is
    // made on the pool while the rest is checked and set up.
    task_pool* const tasks = regex_program_ahead_pool();
    for (size_t k = 0; k < kept.size(); ++k) {
        for (ResolvedPattern const& pattern : kept[k].context->patterns)
            if (auto failed = linker->check(pattern, path)) {
                free_linked_contexts(out, *arena);
                return parse_error{{}, "", *failed};
            }
        if (k == 0 && tasks) {
            std::vector<pattern_outline> outlines;
            linker->outline(*out.front(), &outlines);
            out.front()->root_program = start_regex_program_ahead(tasks, root_regex_list(outlines));
        }
    }
    linker->loaded();
    return out;
}
