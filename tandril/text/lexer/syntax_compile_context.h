#pragma once
// SyntaxCompileContext: what one load of a syntax runs in. It finds syntax
// files by resource path, bare file name or "scope:", reads them, and
// records every file and scope lookup the load depends on, so that a cache
// file written from the load can later be checked (syntax_dependencies.h).
// One context serves one load on one thread; its lists only grow.

#include <cstdint>
#include <string>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/memory_arena.h"
#include "core/mutex.h"
#include "core/ref_counted.h"
#include "core/resource_loader.h"
#include "core/substring.h"
#include "tandril/text/lexer/parse_error.h"

// Scope name to the path of the syntax that has it, built by the caller
// from the installed syntaxes.
using syntax_scope_table = basic_hash_map<std::string, std::string>;

struct SyntaxDependency {
    std::string path;           // a resource path, or a bare file name
    std::string resolved_path;  // for a bare file name, where it was found; else empty
    uint64_t size = 0;
    uint64_t mtime = 0;  // 100-nanosecond units since 1601
    friend bool operator==(SyntaxDependency const&, SyntaxDependency const&) = default;
};

struct ScopeLookup {
    std::string scope;
    std::string path;  // empty when no syntax had the scope
    friend bool operator==(ScopeLookup const&, ScopeLookup const&) = default;
};

// A cache file a load writes once it has read every file, encoded on the
// task pool meanwhile.
class held_cache_file : public ref_counted {
public:
    std::string path;
    uint64_t key1 = 0;
    uint64_t key2 = 0;
    std::string data;
    // Held by whoever encodes: the pool's task, or the writer when it
    // comes first; the other then finds it encoded.
    mutex encoding;
    bool encoded = false;
    bool made = false;  // the encoding succeeded
    std::string file;   // the encoded file
};

class parsed_plist;

class SyntaxCompileContext {
public:
    // Neither is owned; the scope table may be null (no scopes installed).
    SyntaxCompileContext(resource_loader* resources, syntax_scope_table const* scope_table);
    ~SyntaxCompileContext();
    SyntaxCompileContext(SyntaxCompileContext const&) = delete;
    SyntaxCompileContext& operator=(SyntaxCompileContext const&) = delete;

    resource_loader* const resources;
    syntax_scope_table const* const scope_table;
    std::vector<SyntaxDependency> dependencies;
    std::vector<ScopeLookup> scope_lookups;
    bool use_cache = true;  // false: no cache file is read or written
    // While set, cache files are held here instead of written, for
    // write_held_cache_files.
    bool hold_cache_files = false;
    std::vector<SP<held_cache_file>> held_cache_files;
    memory_arena arena{4096};  // the paths find_resources returns
    // false: every file is parsed in its turn (read_ahead_plists.h).
    bool read_ahead = true;
    // Grammars parsed ahead of their turn, and every path ever read ahead.
    std::vector<SP<parsed_plist>> read_ahead_files;
    std::vector<std::string> read_ahead_paths;
    // Definitions read from their files rather than from a current cache.
    unsigned long parsed_definitions = 0;
};

// Each keeps its list unique by path (by scope), the first entry winning.
void add_dependency(SyntaxCompileContext* context, SyntaxDependency dependency);
void add_scope_lookup(SyntaxCompileContext* context, substring scope, substring path);

// The resource path a reference names, recording what it depended on: a
// "scope:" reference through the scope table, a path containing "/" as it
// is, a bare file name as the last file of that name the loader finds. The
// view lives as long as the scope table, the context's arena or the
// reference. Failures have no location and no file.
parse_result<substring> find_syntax_file(SyntaxCompileContext* context, substring reference);

// Reads a syntax file (at most 1 GiB), recording it as a dependency once
// the loader has stat'ed it. False for a missing file or a path that is
// not normalised.
bool read_syntax_resource(SyntaxCompileContext* context, substring path, std::string* out);

// Holds the cache file and starts encoding it on the task pool (when it
// has threads).
void hold_cache_file(SyntaxCompileContext* context, std::string path, uint64_t key1, uint64_t key2, std::string data);

// Writes the held cache files in order, encoding those the pool has not
// begun, and holds no more.
void write_held_cache_files(SyntaxCompileContext* context);

// The file the load started from: the first dependency's path, or empty.
std::string main_syntax_path(SyntaxCompileContext const& context);

// The first broken invariant (a path listed twice, a resolved path where the
// path has a "/" or none where it has none, a scope listed twice), or empty.
std::string check_syntax_compile_context(SyntaxCompileContext const& context);
