/*
 * Resolves references to syntax files and logs each file or scope consulted in the context, with
 * the size and write time seen at that moment. Cache files made by the load can be held meanwhile:
 * hold_cache_file queues one and may hand its encoding to a pool task, and write_held_cache_files
 * later finishes and writes them all. The pool task and the writer meet only in encode(), whose
 * lock makes sure each file is encoded once.
 */
#include "tandril/text/lexer/syntax_compile_context.h"

#include <algorithm>

#include "core/cache_file.h"
#include "core/file_info.h"
#include "core/string_buffer.h"
#include "core/task.h"
#include "core/task_pool.h"
#include "tandril/text/lexer/normalised_resource_path.h"
#include "tandril/text/lexer/read_ahead_plists.h"

namespace {

constexpr unsigned long max_syntax_file_size = 0x40000000;

parse_error lookup_failure(std::string message) { return parse_error{{}, {}, std::move(message)}; }

bool has_slash(substring path) { return path.find('/') != nullptr; }

// Stats a path taken from a syntax file; a path that is not normalised is
// treated as missing.
bool stat_syntax_path(SyntaxCompileContext* context, substring path, file_info* info) {
    // The path check comes first, so a path that is not normalised never reaches the loader, and
    // info is then left as it was.
    return is_normalised_resource_path(path) && context->resources->stat_resource(path, info, nullptr);
}

SyntaxDependency dependency_of(substring path, substring resolved, file_info const& info) {
    return SyntaxDependency{path.str(), resolved.str(), static_cast<uint64_t>(info.size),
                            static_cast<uint64_t>(info.write_time)};
}

// May be called from two threads for one file: the second waits on the lock, then finds the work
// done. A failed encoding also sets encoded, so it is not tried again and made stays false.
void encode(held_cache_file* file) {
    lock_guard hold(&file->encoding);
    if (file->encoded) return;
    file->made = encode_cache_file(file->data.data(), file->data.size(), file->key1, file->key2, &file->file);
    file->encoded = true;
}

}  // namespace

SyntaxCompileContext::SyntaxCompileContext(resource_loader* resources, syntax_scope_table const* scope_table)
    : resources(resources), scope_table(scope_table) {}

SyntaxCompileContext::~SyntaxCompileContext() = default;

void add_dependency(SyntaxCompileContext* context, SyntaxDependency dependency) {
    // Only the path is compared: a file seen again with another size or time keeps the values of
    // its first sighting.
    auto same = [&](SyntaxDependency const& d) { return d.path == dependency.path; };
    if (std::none_of(context->dependencies.begin(), context->dependencies.end(), same)) {
        context->dependencies.push_back(std::move(dependency));
    }
}

void add_scope_lookup(SyntaxCompileContext* context, substring scope, substring path) {
    auto same = [&](ScopeLookup const& l) { return substring(l.scope) == scope; };
    if (std::none_of(context->scope_lookups.begin(), context->scope_lookups.end(), same)) {
        context->scope_lookups.push_back(ScopeLookup{scope.str(), path.str()});
    }
}

parse_result<substring> find_syntax_file(SyntaxCompileContext* context, substring reference) {
    file_info info;
    if (reference.begins_with("scope:")) {
        substring scope = reference.substr(6);
        unsigned found = context->scope_table ? context->scope_table->find(scope) : 0;
        // The null test comes first because found is merely 0 without a table, which says nothing
        // about a match.
        if (!context->scope_table || found == context->scope_table->end().position()) {
            // A failed lookup is recorded too, with an empty path, since the result of the load
            // depended on no syntax having that scope.
            add_scope_lookup(context, scope, {});
            return lookup_failure("Unable to find syntax file for scope \"" + scope.str() + "\"");
        }
        substring path = context->scope_table->at(found).second;
        if (!stat_syntax_path(context, path, &info)) return lookup_failure("Unable to stat " + path.str());
        add_scope_lookup(context, scope, path);
        add_dependency(context, dependency_of(path, {}, info));
        return path;
    }
    if (has_slash(reference)) {
        if (!stat_syntax_path(context, reference, &info)) return lookup_failure("Unable to stat " + reference.str());
        add_dependency(context, dependency_of(reference, {}, info));
        return reference;
    }
    // The loader's search takes a wildcard pattern, and an empty one
    // matches every file: a name that is empty or holds "*" or "?" would
    // find files of other names.
    std::vector<file_info> found;
    if (!reference.empty() && !reference.find_first_of("*?")) {
        context->resources->find_resources(reference, &found, &context->arena);
    }
    if (found.empty()) return lookup_failure("Unable to find " + reference.str());
    file_info const& last = found.back();
    // Recorded under the bare name, with the place it was found as resolved path; the returned
    // view points into the arena, so it outlives the local vector.
    add_dependency(context, dependency_of(reference, last.path, last));
    return last.path;
}

bool read_syntax_resource(SyntaxCompileContext* context, substring path, std::string* out) {
    file_info info;
    if (!stat_syntax_path(context, path, &info)) return false;
    // The stat is taken before the read: a file changed in between is recorded with its older size
    // and time, so the record does not vouch for contents that were never read. The entry stays
    // even when the read then fails.
    add_dependency(context, dependency_of(path, {}, info));
    string_buffer bytes;
    if (!context->resources->read_resource(path, &bytes, max_syntax_file_size, nullptr)) return false;
    bytes.copy_to(out);
    return true;
}

void hold_cache_file(SyntaxCompileContext* context, std::string path, uint64_t key1, uint64_t key2, std::string data) {
    SP<held_cache_file> file(new held_cache_file);
    file->path = std::move(path);
    file->key1 = key1;
    file->key2 = key2;
    file->data = std::move(data);
    context->held_cache_files.push_back(file);
    // The task may start at once, so every field is filled in before this. It captures the SP by
    // value, which keeps the file alive even if the context goes first. Without a pool of more
    // than one worker, the encoding is left to write_held_cache_files.
    if (task_pool* const pool = global_task_pool(); pool && pool->worker_count() > 1)
        pool->submit(new basic_task([file] { encode(file.get()); }));
}

void write_held_cache_files(SyntaxCompileContext* context) {
    // Takes the list out first and ends holding, so the context is back to its unheld state before
    // any file is written.
    std::vector<SP<held_cache_file>> const files = std::move(context->held_cache_files);
    context->held_cache_files.clear();
    context->hold_cache_files = false;
    for (SP<held_cache_file> const& f : files) {
        // Encodes the file here if no task has, or waits for the one at work. Afterwards made and
        // file no longer change, so they are read without the lock.
        encode(f.get());
        if (f->made) context->resources->write_encoded_cache_file(substring(f->path), f->file);
    }
}

std::string main_syntax_path(SyntaxCompileContext const& context) {
    return context.dependencies.empty() ? std::string() : context.dependencies.front().path;
}

std::string check_syntax_compile_context(SyntaxCompileContext const& context) {
    for (size_t i = 0; i < context.dependencies.size(); ++i) {
        SyntaxDependency const& d = context.dependencies[i];
        // The two sides must differ. "a/b" with a resolved path gives true == true, and "b"
        // without one gives false == false; both are reported.
        if (has_slash(d.path) == !d.resolved_path.empty()) {
            return "dependency " + std::to_string(i) + " (" + d.path + ") has a resolved path exactly when it has a /";
        }
        // Looking only at earlier entries compares each pair once and never an entry with itself.
        for (size_t j = 0; j < i; ++j) {
            if (context.dependencies[j].path == d.path) return "dependency " + d.path + " is listed twice";
        }
    }
    for (size_t i = 0; i < context.scope_lookups.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (context.scope_lookups[j].scope == context.scope_lookups[i].scope) {
                return "scope " + context.scope_lookups[i].scope + " is looked up twice";
            }
        }
    }
    return {};
}
