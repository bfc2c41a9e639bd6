/*
 * Folds the "contexts" maps of a chain of syntax files into one map held in the root at index 0,
 * rewriting the loaded values in place. prepare_contexts drives the work: it starts from the last
 * root, the far end of the chain, lays each nearer file over it, moves the result to root 0 and
 * requires a "main" context. Inline contexts are then named and joined to the same map. The
 * prototype's closure is walked only after that, because the walk follows targets that are
 * strings. The first problem ends the run as a parse_error, with the roots possibly half
 * rewritten.
 */
#include "tandril/text/lexer/syntax_context_preparation.h"

#include <vector>

#include "tandril/text/lexer/syntax_value_access.h"

namespace {

parse_error not_a_vector(value const& v) { return parse_error{location_of(v), {}, "patterns must be a vector"}; }

bool holds_pattern(value const& entry) { return entry.has_member("include") || entry.has_member("match"); }

void set_source(value* entry, substring path) {
    // Indexing creates the member if it is missing, and the assignment below replaces a value
    // already there.
    value* slot = &entry->as_object()[substring("__source__")];
    *slot = value(path);
}

// The derived list of a context the base already has, merged into it.
void merge_context(value* base, value* derived, substring path) {
    // Without a true flag the derived list replaces the base's. A flag set to false changes
    // nothing, and of several true flags the last one wins.
    enum { replace, prepend, append } mode = replace;
    value_array patterns;
    value_array others;
    for (value& entry : derived->as_array()) {
        value const* flag = nullptr;
        if (holds_pattern(entry)) {
            // Tagged in place, because replace and append take the derived list itself and not the
            // two split lists.
            set_source(&entry, path);
            patterns.push_back(entry);
        } else if (entry.find_member("meta_append", &flag) && flag->kind() == vkBOOL) {
            if (flag->as_bool()) mode = append;
        } else if (entry.find_member("meta_prepend", &flag) && flag->kind() == vkBOOL) {
            if (flag->as_bool()) mode = prepend;
        } else {
            others.push_back(entry);
        }
    }
    value_array& merged = base->as_array();
    switch (mode) {
    case replace: merged = derived->as_array(); break;
    // Settings come first, then the derived patterns, then the base's whole list. Derived
    // [meta_prepend: true, meta_scope: x, match A] over base [match B] splits into patterns [A]
    // and others [meta_scope], and ends as [meta_scope, A, B]. The flag entry is dropped.
    case prepend:
        patterns.insert(patterns.end(), std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()));
        others.insert(others.end(), std::make_move_iterator(patterns.begin()), std::make_move_iterator(patterns.end()));
        merged = std::move(others);
        break;
    case append: merged.insert(merged.end(), derived->as_array().begin(), derived->as_array().end()); break;
    }
}

// The contexts an entry of a prototype's closure leads to.
void entry_targets(value const& entry, std::vector<std::string>* out) {
    value const* v = nullptr;
    if (entry.has_member("match")) {
        // The first of these keys that is present decides, even when its value yields no name.
        for (char const* key : {"push", "set", "branch"}) {
            if (!entry.find_member(key, &v)) continue;
            if (v->kind() == vkSTRING) {
                out->push_back(v->as_string());
            } else if (v->kind() == vkARRAY) {
                for (value const& target : v->as_array()) {
                    // Inline contexts were replaced by their names before this runs, so a list of
                    // targets is read as strings up to the first element that is something else.
                    if (target.kind() != vkSTRING) break;
                    out->push_back(target.as_string());
                }
            }
            return;
        }
    } else if (entry.find_member("include", &v) && v->kind() == vkSTRING) {
        out->push_back(v->as_string());
    }
}

// Puts the marker into the contexts outside the closure. Contexts the prototype itself reaches are
// skipped, since giving them the prototype would make it include itself.
void mark_prototype_users(value_map* contexts, std::set<std::string> const& closure) {
    for (auto& [name, list] : *contexts) {
        if (closure.count(name) || list.kind() != vkARRAY) continue;
        bool include_prototype = true;
        bool has_own = false;
        for (value const& entry : list.as_array()) {
            value const* v = nullptr;
            if (entry.find_member("meta_include_prototype", &v) && v->kind() == vkBOOL) {
                // Defaults to true when absent; a later entry overrides an earlier one.
                include_prototype = v->as_bool();
            } else if (entry.find_member("meta_prototype", &v) && v->kind() == vkSTRING) {
                has_own = true;
            }
        }
        if (!include_prototype || has_own) continue;
        value marker(value_map{{"meta_prototype", value("prototype")}});
        value_array& entries = list.as_array();
        // Done after the scan has ended, since inserting while iterating could invalidate the
        // loop's position.
        entries.insert(entries.begin(), std::move(marker));
    }
}

}  // namespace

parse_result<value*> read_contexts_map(substring path, value* root) {
    value* contexts = nullptr;
    // A missing map is no error here, since another file of the chain may have one;
    // prepare_contexts fails only when none does.
    if (!root->find_member("contexts", &contexts)) return static_cast<value*>(nullptr);
    if (contexts->kind() != vkOBJECT) return parse_error{location_of(*contexts), path.str(), "contexts must be a map"};
    for (auto const& [name, list] : contexts->as_object()) {
        // Keeping these characters out of written names means a generated "#anon_" name cannot
        // collide with one from a file.
        for (char c : {':', '#', '$'}) {
            if (name.find(c) != std::string::npos) {
                return parse_error{location_of(list), path.str(),
                                   std::string("context names may not include \"") + c + "\""};
            }
        }
    }
    return contexts;
}

void tag_entry_sources(substring path, value* list) {
    for (value& entry : list->as_array()) {
        if (holds_pattern(entry)) set_source(&entry, path);
    }
}

std::optional<parse_error> name_anonymous_contexts(std::string const& context_name, value_map* anonymous, value* list,
                                                   int* counter) {
    if (list->kind() != vkARRAY) return not_a_vector(*list);
    for (value& entry : list->as_array()) {
        if (entry.kind() != vkOBJECT) continue;
        for (char const* key : {"push", "set", "branch"}) {
            value* target = nullptr;
            if (!entry.find_member(key, &target)) continue;
            if (auto e = name_anonymous_context(context_name, anonymous, target, counter)) return e;
        }
        value* with_prototype = nullptr;
        // The value is itself a pattern list, so it takes the list function, and one that is not a
        // vector is an error. It shares the counter, which keeps the numbers unique within the
        // context.
        if (entry.find_member("with_prototype", &with_prototype)) {
            if (auto e = name_anonymous_contexts(context_name, anonymous, with_prototype, counter)) return e;
        }
    }
    return {};
}

// The first element tells the forms apart: a map means the target is one inline pattern list, an
// array means a list of inline contexts, and anything else, such as a name, is left alone.
std::optional<parse_error> name_anonymous_context(std::string const& context_name, value_map* anonymous,
                                                  value* target, int* counter) {
    if (target->kind() != vkARRAY || target->as_array().empty()) return {};
    value const& first = target->as_array().front();
    if (first.kind() == vkOBJECT) {
        // With the counter at 0 in "main", an inline push becomes "#anon_main_0" and one nested
        // inside it "#anon_main_1": both carry the outer named context, not each other.
        std::string name = "#anon_" + context_name + "_" + std::to_string((*counter)++);
        // The copy's own inline contexts are named before the walk goes on,
        // so an outer context's number is below its inner ones'.
        value copy = std::move(*target);
        int32_t position = copy.source_position();
        if (auto e = name_anonymous_contexts(context_name, anonymous, &copy, counter)) return e;
        *target = value(name);
        target->set_source_position(position);
        anonymous->emplace(name, std::move(copy));
        return {};
    }
    if (first.kind() == vkARRAY) {
        for (value& element : target->as_array()) {
            if (element.kind() != vkARRAY) continue;
            if (auto e = name_anonymous_context(context_name, anonymous, &element, counter)) return e;
        }
    }
    return {};
}

void collect_prototype_contexts(value_map const& contexts, value const& list, std::set<std::string>* names) {
    // A work list rather than recursion: a chain of contexts may be as long
    // as the file.
    std::vector<value const*> pending{&list};
    std::vector<std::string> targets;
    while (!pending.empty()) {
        value const* current = pending.back();
        pending.pop_back();
        if (current->kind() != vkARRAY) continue;
        for (value const& entry : current->as_array()) {
            if (entry.kind() != vkOBJECT) continue;
            targets.clear();
            entry_targets(entry, &targets);
            for (std::string const& target : targets) {
                auto found = contexts.find(target);
                // Names without an entry in this map are passed over. The insert also stops
                // cycles, because a context is queued only when its name is new to the set.
                if (found == contexts.end() || !names->insert(target).second) continue;
                pending.push_back(&found->second);
            }
        }
    }
}

parse_result<prepared_contexts> prepare_contexts(syntax_chain* chain) {
    prepared_contexts prepared;
    // The chain needs at least one root, or this subtraction wraps around. Index 0 is the file
    // being read.
    size_t const last = chain->roots.size() - 1;
    bool const several = last > 0;
    parse_result<value*> start = read_contexts_map(chain->files[last], &chain->roots[last]);
    if (!start.ok()) return start.error();
    value* merged = start.value();
    prepared.default_file = last;
    // With a single file there is nothing to tell apart, so its entries stay untagged.
    if (merged && several) {
        for (auto& [name, list] : merged->as_object()) {
            if (list.kind() != vkARRAY) return not_a_vector(list);
            tag_entry_sources(chain->files[last], &list);
        }
    }
    // Counts down from last - 1 to 0: with three files it visits 1, then 0, and with one file the
    // body never runs.
    for (size_t i = last; i-- > 0;) {
        parse_result<value*> own = read_contexts_map(chain->files[i], &chain->roots[i]);
        if (!own.ok()) return own.error();
        if (!own.value()) continue;
        if (!merged) {
            // No file so far had contexts, so an empty map is made in the last root and this file
            // becomes the default.
            merged = &chain->roots[last].as_object()[substring("contexts")];
            *merged = value(value_map());
            prepared.default_file = i;
        }
        for (auto& [name, list] : own.value()->as_object()) {
            if (list.kind() != vkARRAY) return not_a_vector(list);
            value* base = nullptr;
            if (merged->find_member(name, &base)) {
                // A context that is merged into keeps the file that introduced it, so
                // defining_files is not touched.
                merge_context(base, &list, chain->files[i]);
                continue;
            }
            tag_entry_sources(chain->files[i], &list);
            merged->as_object().emplace(name, list);
            prepared.defining_files[name] = i;
        }
    }
    if (!merged) return parse_error{{}, chain->files[0], "missing required key contexts"};
    if (several) {
        // The merged map takes the place of this file's own, keeping its
        // position when it had one.
        value* own = nullptr;
        // The position must be read before the assignment below overwrites this file's own map.
        int32_t position = chain->roots[0].find_member("contexts", &own) ? own->source_position() : -1;
        value moved = std::move(*merged);
        moved.set_source_position(position);
        chain->roots[0].as_object()[substring("contexts")] = std::move(moved);
        // The old pointer refers to the moved-from value. The result points into root 0, so the
        // chain must outlive it.
        merged = &chain->roots[0].as_object()[substring("contexts")];
    }
    value_map& contexts = merged->as_object();
    if (contexts.find("main") == contexts.end()) {
        return parse_error{location_of(*merged), chain->files[0], "missing main context"};
    }

    // Collected apart, so that the map is not changed while the loop walks it.
    value_map anonymous;
    for (auto& [name, list] : contexts) {
        // Restarting per context keeps names unique, since the context's name is part of each.
        int counter = 0;
        if (auto e = name_anonymous_contexts(name, &anonymous, &list, &counter)) return *e;
    }
    for (auto& [name, list] : anonymous) contexts.emplace(name, std::move(list));

    auto prototype = contexts.find("prototype");
    if (prototype != contexts.end()) {
        std::set<std::string> closure{"prototype"};
        collect_prototype_contexts(contexts, prototype->second, &closure);
        mark_prototype_users(&contexts, closure);
    }
    prepared.contexts = merged;
    return prepared;
}
