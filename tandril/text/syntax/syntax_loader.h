#pragma once
// SyntaxLoader: one shared handle per syntax resource path, made on first
// request, and the compiling of a handle's syntax when a tokeniser first
// needs it, on whatever thread that is. It remembers which files and
// scopes each compiled syntax was built from, so that a changed, added or
// removed syntax file drops exactly the handles that depend on it; after a
// batch of changes that dropped something it posts "reload_file_settings"
// once. A syntax that cannot be loaded leaves its handle with the built-in
// plain text, and the user is told why.
//
// Threads and locks: get_syntax may be called from any thread and takes
// the catalogue's lock (inside the resolution) before `cache_lock`.
// load_syntax runs on the tokenising thread with the handle's lock held and
// takes `load_lock` only, so two syntaxes never compile at once. invalidate
// and refresh_scopes run on the main thread and take `load_lock` before
// `cache_lock`. No code takes a handle's lock while holding either.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/mutex.h"
#include "core/ref_counted.h"
#include "core/resource_loader.h"
#include "core/substring.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tandril/text/syntax/plain_text_syntax.h"
#include "tandril/text/syntax/syntax_handle.h"

class SyntaxCatalogue;
class observer;

class SyntaxLoader {
public:
    static constexpr char const* plain_text_path = plain_text_syntax_path;
    static constexpr char const reload_notification[] = "reload_file_settings";

    // Neither is owned; both outlive the loader. Without resources every
    // handle holds plain text; without a catalogue paths are taken as they
    // are and no syntax is found by scope.
    explicit SyntaxLoader(resource_loader* resources = nullptr, SyntaxCatalogue* catalogue = nullptr);
    SyntaxLoader(SyntaxLoader const&) = delete;
    SyntaxLoader& operator=(SyntaxLoader const&) = delete;
    // Handles that outlive the loader keep what they hold and load no more.
    ~SyntaxLoader();

    // The same handle for the same (resolved) path every time until a
    // change drops it; never null, never loads.
    SP<SyntaxHandle> get_syntax(substring path);
    // The built-in plain text every new buffer starts with.
    SP<SyntaxHandle> default_syntax() const { return plain_text; }

    // Gives the handle its compiled syntax, the built-in plain text when it
    // cannot be loaded. The caller holds the handle's lock.
    void load_syntax(SyntaxHandle& handle);

    // Change batches: the last end_changes of a batch that dropped a handle
    // posts "reload_file_settings". Main thread.
    void begin_changes();
    void end_changes();
    // Resource changes: a syntax file is invalidated, anything else ignored.
    void on_resource_added(substring path);
    void on_resource_modified(substring path);
    void on_resource_removed(substring path);
    // Drops every handle built from the file. Main thread.
    void invalidate(substring path);
    // Drops every handle when the catalogue's scopes changed. Main thread.
    void refresh_scopes();

    static bool is_syntax_file(substring path);

    // The dependency keys (a "scope:" reference, a bare file name or a
    // resource path) whose change drops the handle of the path.
    std::vector<std::string> dependencies(substring path);

    // False: no compiled-syntax cache file is read or written.
    bool use_cache = true;

private:
    friend std::string check_syntax_loader(SyntaxLoader const& loader);
    class change_forwarder;

    void load_embed(std::string const& host, CompiledSyntax& syntax, CompiledPattern& pattern);
    void add_dependent(std::string const& key, std::string const& path);
    void record_dependencies(std::string const& path, SyntaxCompileContext const& context);
    void fill_scope_paths();
    void drop_dependents(std::string const& key);

    resource_loader* const resources;
    SyntaxCatalogue* const catalogue;
    SP<syntax_loader_link> const self;

    // Serialises every compile; guards `dependents` and `scope_paths`.
    mutable mutex load_lock;
    // Guards `handles`.
    mutable mutex cache_lock;
    std::unordered_map<std::string, std::vector<std::string>> dependents;
    std::unordered_map<std::string, SP<SyntaxHandle>> handles;
    SP<SyntaxHandle> const plain_text;
    syntax_scope_table scope_paths;

    // Main thread only.
    int change_depth = 0;
    bool changed = false;
    bool catalogue_updating = false;
    // On the catalogue's change value and its updating flag; held by
    // pointer so that buffers including this see no observer types.
    std::unique_ptr<observer> count_observer;
    std::unique_ptr<observer> updating_observer;
};

// The first broken invariant of the loader's tables (a handle cached under
// another path than its own, other than the built-in plain text under the
// plain-text path; a dependency key
// without paths or listing one twice), or empty. Takes the loader's locks.
std::string check_syntax_loader(SyntaxLoader const& loader);
