/*
 * Stores the files and scope lookups behind a cached syntax and, on load, replays them against the
 * resources and scope table of the running compile. check_dependencies tests a record as soon as
 * it is read, through still_current or scope_unchanged, so the first mismatch ends the load.
 * Accepted records wait in local lists and reach the context after both lists have passed. The
 * reader follows the field order of write_dependencies, so the two must change together.
 */
#include "tandril/text/lexer/syntax_dependencies.h"

#include "core/file_info.h"
#include "tandril/text/lexer/normalised_resource_path.h"

namespace {

bool has_slash(std::string const& path) { return path.find('/') != std::string::npos; }

// Where a recorded file is now, for a bare name the last file the search
// finds; false when it is gone or resolves elsewhere.
bool still_current(SyntaxCompileContext* context, SyntaxDependency const& recorded) {
    std::string const* where = &recorded.path;
    if (has_slash(recorded.path) && !is_normalised_resource_path(recorded.path)) return false;
    if (!has_slash(recorded.path)) {
        if (recorded.path.empty() || recorded.path.find_first_of("*?") != std::string::npos) return false;
        std::vector<file_info> found;
        context->resources->find_resources(recorded.path, &found, &context->arena);
        // A new file of the same name that the search lists last makes the cache stale, even when
        // the recorded file itself is unchanged.
        if (found.empty() || found.back().path != substring(recorded.resolved_path)) return false;
        where = &recorded.resolved_path;
    }
    file_info info;
    if (!context->resources->stat_resource(*where, &info, nullptr)) return false;
    return static_cast<uint64_t>(info.size) == recorded.size && static_cast<uint64_t>(info.write_time) == recorded.mtime;
}

bool scope_unchanged(SyntaxCompileContext const& context, ScopeLookup const& recorded) {
    syntax_scope_table const* table = context.scope_table;
    unsigned found = table ? table->find(substring(recorded.scope)) : 0;
    bool present = table && found != table->end().position();
    // An empty path records that the scope was unknown, so a syntax that has since claimed it
    // makes the cache stale. Without a table every scope counts as unknown.
    if (recorded.path.empty()) return !present;
    return present && table->at(found).second == recorded.path;
}

}  // namespace

void write_dependencies(binary_output_stream& out, std::vector<SyntaxDependency> const& dependencies,
                        std::vector<ScopeLookup> const& scope_lookups) {
    out << static_cast<uint32_t>(dependencies.size());
    for (SyntaxDependency const& d : dependencies) {
        out << d.path;
        // Nothing in the block marks this optional string: the reader expects it exactly when the
        // path has no slash, so resolved_path must be filled for bare names and empty for other
        // paths.
        if (!d.resolved_path.empty()) out << d.resolved_path;
        out << static_cast<uint64_t>(d.size) << static_cast<uint64_t>(d.mtime);
    }
    out << static_cast<uint32_t>(scope_lookups.size());
    for (ScopeLookup const& l : scope_lookups) out << l.scope << l.path;
}

bool check_dependencies(SyntaxCompileContext* context, binary_input_stream& in) {
    std::vector<SyntaxDependency> dependencies;
    uint32_t count = 0;
    in >> count;
    // Each record takes at least 20 bytes, so a damaged count cannot make
    // the loop outlast the input.
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        SyntaxDependency d;
        in >> d.path;
        if (!has_slash(d.path)) in >> d.resolved_path;
        unsigned long size = 0;
        unsigned long mtime = 0;
        in >> size >> mtime;
        d.size = size;
        d.mtime = mtime;
        if (!in.ok() || !still_current(context, d)) return false;
        dependencies.push_back(std::move(d));
    }
    std::vector<ScopeLookup> scope_lookups;
    in >> count;
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        ScopeLookup l;
        in >> l.scope >> l.path;
        if (!in.ok() || !scope_unchanged(*context, l)) return false;
        scope_lookups.push_back(std::move(l));
    }
    // A count that cannot be read makes its loop run zero times, so that failure is caught here,
    // before the context changes.
    if (!in.ok()) return false;
    for (SyntaxDependency& d : dependencies) add_dependency(context, std::move(d));
    for (ScopeLookup const& l : scope_lookups) add_scope_lookup(context, l.scope, l.path);
    return true;
}
