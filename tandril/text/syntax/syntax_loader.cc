/*
 * Hands out one shared SyntaxHandle per resolved path and compiles its syntax when the handle
 * first asks for it. Each compile records in dependents the files and scopes it used, so a change
 * to one of them erases the handles built from it; the next get_syntax makes a fresh handle while
 * existing holders keep the old one. Changes are bracketed by begin_changes and end_changes, and
 * the outermost end posts a single reload notification. Locks nest in the order handle, link,
 * load_lock, cache_lock.
 */
#include "tandril/text/syntax/syntax_loader.h"

#include <algorithm>

#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/named_notifications.h"
#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "core/string_table.h"
#include "core/value.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiler/compile_syntax.h"
#include "tandril/text/lexer/compiler/load_compiled_syntax.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "ui/observe/observer.h"

// The resource loader owns its listeners; the loader registers this one.
class SyntaxLoader::change_forwarder final : public resource_change_listener {
public:
    explicit change_forwarder(SyntaxLoader* loader) : loader(loader) {}
    void begin_changes() override { loader->begin_changes(); }
    void end_changes() override { loader->end_changes(); }
    void on_resource_modified(substring path) override { loader->on_resource_modified(path); }
    void on_resource_added(substring path) override { loader->on_resource_added(path); }
    void on_resource_removed(substring path) override { loader->on_resource_removed(path); }

private:
    // Not owned; the loader's destructor removes this listener before the loader is gone.
    SyntaxLoader* const loader;
};

namespace {

// Failures reach the user, or the log where no one is shown them, from the
// main thread.
void report_load_error(std::string text) {
    px_run_on_main_thread(
        [text = std::move(text)]() {
            if (has_notification_manager())
                notification_manager()->show_error(text);
            else
                log_helper() << text;
        },
        0);
}

void log_on_main_thread(std::string text) {
    px_run_on_main_thread([text = std::move(text)]() { log_helper() << text; }, 0);
}

// Order does not matter: with equal sizes and unique scopes, finding each entry of a in b with the
// same path proves the tables equal.
bool same_scope_tables(syntax_scope_table const& a, syntax_scope_table const& b) {
    if (a.size() != b.size()) return false;
    for (auto const& [scope, path] : a) {
        unsigned const found = b.find(scope);
        if (found == b.end().position() || b.at(found).second != path) return false;
    }
    return true;
}

// The scope a definition declares, read without compiling it; empty when it
// does not read.
std::string declared_scope(resource_loader* resources, substring path) {
    // Without resources nothing can be read, so the answer is the same as for an unreadable file.
    // The scope is returned as a string of its own because the table it was interned in ends with
    // this call.
    if (!resources) return std::string();
    SyntaxCompileContext context(resources, nullptr);
    string_table table;
    make_compile_string_table(&table);
    auto header = compile_syntax(&context, &table, path, compile_header_only);
    if (!header.ok() || header.value().scope == no_text) return std::string();
    return table.string16(header.value().scope).str();
}

}  // namespace

SyntaxLoader::SyntaxLoader(resource_loader* resources, SyntaxCatalogue* catalogue)
    : resources(resources),
      catalogue(catalogue),
      self(new syntax_loader_link),
      plain_text(new SyntaxHandle("default", "default", true)) {
    self->loader = this;
    if (resources) resources->add_listener(this, new change_forwarder(this));
    if (!catalogue) return;
    count_observer = std::make_unique<observer>([this] { refresh_scopes(); });
    count_observer->observe(&catalogue->change_value);
    updating_observer = std::make_unique<observer>([this] {
        bool const now = this->catalogue->updating.current();
        // Only a flip of the flag counts, so each begin_changes from here gets one end_changes
        // even if the observer fires twice with the same value.
        if (now == catalogue_updating) return;
        catalogue_updating = now;
        if (now)
            begin_changes();
        else
            end_changes();
    });
    updating_observer->observe(&catalogue->updating);
}

// The observers and the listener go first, so no change arrives during teardown. Taking the link's
// lock then waits for a load running through it; handles that load later find null and get an
// empty syntax.
SyntaxLoader::~SyntaxLoader() {
    count_observer.reset();
    updating_observer.reset();
    if (resources) resources->remove_listeners(this);
    lock_guard hold(&self->lock);
    self->loader = nullptr;
}

SP<SyntaxHandle> SyntaxLoader::get_syntax(substring path) {
    std::string resolved;
    std::string name;
    if (catalogue) {
        SyntaxCatalogue::resolved_syntax found = catalogue->resolve_syntax(path);
        resolved = std::move(found.path);
        name = std::move(found.name);
    } else {
        resolved = path.str();
        name = base_name(path).str();
    }
    lock_guard hold(&cache_lock);
    // A path not seen before gets a null entry here, which is filled through the reference before
    // cache_lock is released, so the cache holds no null handles.
    SP<SyntaxHandle>& handle = handles[resolved];
    if (handle) return handle;
    // Every buffer's default syntax: without a package that ships it, it is
    // the built-in plain text, not a load error.
    file_info info;
    // The shared built-in handle is cached under plain_text_path although its own path is
    // \"default\", which is why check_syntax_loader treats it apart.
    if (resolved == plain_text_path && !(resources && resources->stat_resource(substring(resolved), &info, nullptr))) {
        handle = plain_text;
    } else {
        handle = SP<SyntaxHandle>(new SyntaxHandle(resolved, name));
        handle->loader = self;
    }
    return handle;
}

// The caller holds load_lock. A filled table is kept until refresh_scopes replaces it, so compiles
// between two refreshes resolve scopes alike.
void SyntaxLoader::fill_scope_paths() {
    if (scope_paths.empty() && catalogue) scope_paths = catalogue->scope_paths();
}

// Reached from SyntaxHandle::load, with the handle's lock and the link's lock held; load_lock lets
// one compile run at a time and guards dependents and scope_paths.
void SyntaxLoader::load_syntax(SyntaxHandle& handle) {
    lock_guard hold(&load_lock);
    if (handle.compiled_syntax) return;
    if (!resources) {
        handle.compiled_syntax = std::make_unique<CompiledSyntax>(handle.path);
        return;
    }
    fill_scope_paths();
    SyntaxCompileContext context(resources, &scope_paths);
    context.use_cache = use_cache;
    auto loaded = load_compiled_syntax(&context, substring(handle.path));
    // Recorded on failure too: fixing any file it read brings a new handle.
    record_dependencies(handle.path, context);
    if (!loaded.ok()) {
        // A file that could not even be found was read by nobody: its
        // arrival must still bring a new handle.
        add_dependent(handle.path, handle.path);
        // The failed handle still gets a compiled form, so later load calls return early instead
        // of trying again. Only a new handle, made after a recorded dependency changes, retries
        // the file.
        handle.compiled_syntax = make_plain_text_syntax();
        handle.fallback = true;
        report_load_error("Error loading syntax file \"" + handle.path + "\": " + to_string(loaded.error()));
        return;
    }
    handle.compiled_syntax = std::move(loaded.value());
    // The callback holds the link and a copy of the path, not the loader or the handle, since the
    // compiled syntax may outlive the loader; then the call does nothing.
    handle.compiled_syntax->load_reference = [link = self, host = handle.path](CompiledSyntax& syntax,
                                                                               CompiledPattern& pattern) {
        // The lexer calls this with the host handle's lock held.
        lock_guard hold(&link->lock);
        if (link->loader) link->loader->load_embed(host, syntax, pattern);
    };
}

// What the embed needed is recorded under the host, not the embedded syntax, because the host's
// compiled form is what goes stale. Resources are not null here: load_syntax installs the callback
// only past its own null test.
void SyntaxLoader::load_embed(std::string const& host, CompiledSyntax& syntax, CompiledPattern& pattern) {
    lock_guard hold(&load_lock);
    fill_scope_paths();
    SyntaxCompileContext context(resources, &scope_paths);
    context.use_cache = use_cache;
    std::optional<parse_error> failed = load_syntax_reference(&context, &syntax, &pattern);
    record_dependencies(host, context);
    if (failed) log_on_main_thread("Error loading embed in syntax file \"" + host + "\": " + to_string(*failed));
}

// Keeps two rules that check_syntax_loader tests: a key has at least one path, and no path twice.
void SyntaxLoader::add_dependent(std::string const& key, std::string const& path) {
    std::vector<std::string>& list = dependents[key];
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

void SyntaxLoader::record_dependencies(std::string const& path, SyntaxCompileContext const& context) {
    // A file found by bare name is keyed by that name, so that any file of
    // the name, in any package, drops it.
    for (SyntaxDependency const& dependency : context.dependencies) add_dependent(dependency.path, path);
    // The prefix keeps scopes apart from file names: a syntax that looks up source.b is listed
    // under \"scope:source.b\".
    for (ScopeLookup const& lookup : context.scope_lookups) add_dependent("scope:" + lookup.scope, path);
}

std::vector<std::string> SyntaxLoader::dependencies(substring path) {
    lock_guard hold(&load_lock);
    std::vector<std::string> keys;
    // The map runs from dependency to syntaxes, so the reverse question needs a scan of every key.
    for (auto const& [key, paths] : dependents)
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Only the outermost call clears the flag, so a nested pair cannot lose a change noted earlier.
void SyntaxLoader::begin_changes() {
    if (change_depth++ == 0) changed = false;
}

void SyntaxLoader::end_changes() {
    // The tests depend on their order: an unmatched end stops at zero, depth 2 drops to 1 and
    // returns, and depth 1 drops to 0 and goes on to post if something changed.
    if (change_depth == 0 || --change_depth != 0 || !changed) return;
    changed = false;
    post_notification_later(reload_notification, value());
}

// The hidden form needs its own entry, since \"X.hidden-tmLanguage\" does not end in
// \".tmLanguage\".
bool SyntaxLoader::is_syntax_file(substring path) {
    for (char const* suffix : {".corvane-syntax", ".tmLanguage", ".hidden-tmLanguage"})
        if (path.ends_with_ignore_case(substring(suffix))) return true;
    return false;
}

void SyntaxLoader::on_resource_added(substring path) {
    if (is_syntax_file(path)) invalidate(path);
}

void SyntaxLoader::on_resource_modified(substring path) {
    if (is_syntax_file(path)) invalidate(path);
}

void SyntaxLoader::on_resource_removed(substring path) {
    if (is_syntax_file(path)) invalidate(path);
}

// The caller holds load_lock and cache_lock. A dropped path may stay listed under other keys;
// erasing it again later does nothing.
void SyntaxLoader::drop_dependents(std::string const& key) {
    auto found = dependents.find(key);
    if (found == dependents.end()) return;
    for (std::string const& path : found->second) handles.erase(path);
    dependents.erase(found);
    changed = true;
}

void SyntaxLoader::invalidate(substring path) {
    begin_changes();
    {
        lock_guard hold_load(&load_lock);
        lock_guard hold_cache(&cache_lock);
        // The catalogue answers from its last scan, so a removed file can still yield its scope.
        // Reading the file itself covers one the catalogue does not know yet.
        std::string scope = catalogue ? catalogue->scope_for_path(path).str() : std::string();
        if (scope.empty()) scope = declared_scope(resources, path);
        if (!scope.empty()) drop_dependents("scope:" + scope);
        drop_dependents(path.str());
        // For Packages/A/B.tmLanguage this drops the syntaxes that asked for plain B.tmLanguage,
        // after those that named the full path.
        drop_dependents(leaf_name(path).str());
        // A plain-text file added to the packages replaces the built-in one.
        auto plain = handles.find(plain_text_path);
        // The built-in handle records no dependencies, so the drops above can miss it. The search
        // follows them because they may have erased this entry and left an earlier iterator
        // dangling.
        if (path == substring(plain_text_path) && plain != handles.end()) {
            handles.erase(plain);
            changed = true;
        }
    }
    end_changes();
}

// The catalogue's value also changes for settings-based file types alone, so the tables are
// compared first. When scopes did change, every handle goes, as any of them may have been compiled
// against the old table.
void SyntaxLoader::refresh_scopes() {
    syntax_scope_table copy = catalogue->scope_paths();
    begin_changes();
    {
        lock_guard hold_load(&load_lock);
        lock_guard hold_cache(&cache_lock);
        if (!same_scope_tables(copy, scope_paths)) {
            scope_paths = std::move(copy);
            dependents.clear();
            handles.clear();
            changed = true;
        }
    }
    end_changes();
}

std::string check_syntax_loader(SyntaxLoader const& loader) {
    lock_guard hold_load(&loader.load_lock);
    lock_guard hold_cache(&loader.cache_lock);
    for (auto const& [path, handle] : loader.handles) {
        if (handle == loader.plain_text) {
            if (path != SyntaxLoader::plain_text_path) return "the built-in plain text is cached under " + path;
            continue;
        }
        if (handle->path != path) return "the handle of " + handle->path + " is cached under " + path;
    }
    for (auto const& [key, paths] : loader.dependents) {
        if (paths.empty()) return "the dependency " + key + " lists no syntax";
        for (size_t i = 0; i < paths.size(); ++i)
            if (std::find(paths.begin() + static_cast<long>(i) + 1, paths.end(), paths[i]) != paths.end())
                return "the dependency " + key + " lists " + paths[i] + " twice";
    }
    return std::string();
}
