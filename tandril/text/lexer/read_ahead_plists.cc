/*
 * Finds the property-list grammars that a syntax definition points to, reads them on the calling
 * thread and leaves their parsing to pool tasks. The paths come from a walk over the definition's
 * patterns, and a file that was read is noted in two lists of the compile context, one of paths
 * and one of files. take_read_ahead_plist later removes it from the second list and parses it
 * itself if no task has. The file's mutex and root settle which thread does the work.
 */
#include "tandril/text/lexer/read_ahead_plists.h"

#include <algorithm>
#include <vector>

#include "core/path_functions.h"
#include "core/task.h"
#include "core/task_pool.h"
#include "tandril/text/lexer/context_reference.h"
#include "tandril/text/lexer/normalised_resource_path.h"
#include "tandril/text/lexer/parse_plist_xml.h"
#include "tandril/text/lexer/read_plist.h"

namespace {

// The path a reference names, as find_syntax_file would find it without a
// search and without recording it; empty for any other.
std::string referenced_path(SyntaxCompileContext const& context, substring reference) {
    substring const file = split_context_reference(reference).file;
    if (file.begins_with("scope:")) {
        if (!context.scope_table) return {};
        // "scope:" has 6 characters, so "scope:source.c" looks up "source.c".
        unsigned const found = context.scope_table->find(file.substr(6));
        if (found == context.scope_table->end().position()) return {};
        return context.scope_table->at(found).second;
    }
    return file.find('/') ? file.str() : std::string();
}

struct reference_walk {
    SyntaxCompileContext const& context;
    string_table const& table;
    std::vector<std::string> paths;

    void add(uint16_t name) {
        substring const text = table.string16(name);
        if (!is_external_reference(text).external) return;
        std::string path = referenced_path(context, text);
        // Paths are compared as plain text here and in known(), so two spellings of one file would
        // pass for two files.
        if (path.empty() || extension(substring(path)) == substring("corvane-syntax") ||
            !is_normalised_resource_path(substring(path)))
            return;
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
    }

    // Embedded syntaxes are loaded when first lexed, not by the compile.
    void walk(std::vector<PatternDefinition> const& patterns) {
        for (PatternDefinition const& pattern : patterns) {
            if (pattern.kind == PatternDefinition::kind_include) {
                add(pattern.include.id);
                continue;
            }
            if (pattern.action != action_embed)
                for (LocatedString const& target : pattern.targets) add(target.id);
            walk(pattern.with_prototype);
        }
    }
};

// The path list is needed besides the dependencies because a file read ahead may not have been
// converted yet. It also keeps paths already taken, so they are not read ahead twice.
bool known(SyntaxCompileContext const& context, std::string const& path) {
    auto same = [&](SyntaxDependency const& d) { return d.path == path; };
    return std::find(context.read_ahead_paths.begin(), context.read_ahead_paths.end(), path) !=
               context.read_ahead_paths.end() ||
           std::any_of(context.dependencies.begin(), context.dependencies.end(), same);
}

void parse(parsed_plist* file) {
    lock_guard hold(&file->parsing);
    // A failed parse sets the root too, so whoever comes second does not repeat it.
    if (!file->root) file->root = parse_plist_xml(substring(file->path), file->text.data, &file->keys);
}

}  // namespace

void read_ahead_referenced_plists(SyntaxCompileContext* context, SyntaxDefinition const& definition,
                                  string_table const& table) {
    task_pool* const pool = global_task_pool();
    if (!context->read_ahead || !pool || pool->worker_count() < 2) return;
    reference_walk references{*context, table, {}};
    for (auto const& [name, record] : definition.contexts) {
        references.walk(record->extra_patterns);
        references.walk(record->patterns);
    }
    for (std::string const& path : references.paths) {
        if (known(*context, path)) continue;
        SP<parsed_plist> file(new parsed_plist);
        if (!context->resources->read_resource(substring(path), &file->text, max_plist_bytes, nullptr)) continue;
        file->text.add_terminator();
        file->path = path;
        init_plist_key_table(&file->keys);
        context->read_ahead_paths.push_back(path);
        context->read_ahead_files.push_back(file);
        // Submitted last, since a worker may start at once and needs the text, path and keys in
        // place. The captured pointer keeps the file alive even when the compile has let go of it.
        pool->submit(new basic_task([file] { parse(file.get()); }));
    }
}

SP<parsed_plist> take_read_ahead_plist(SyntaxCompileContext* context, substring path) {
    auto& ahead = context->read_ahead_files;
    auto const found = std::find_if(ahead.begin(), ahead.end(), [&](auto const& file) { return substring(file->path) == path; });
    if (found == ahead.end()) return nullptr;
    SP<parsed_plist> file = std::move(*found);
    ahead.erase(found);
    // Waits while a worker is parsing and parses here if none has begun; either way the root is
    // set on return.
    parse(file.get());
    return file;
}
