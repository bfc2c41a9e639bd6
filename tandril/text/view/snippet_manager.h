#pragma once
// SnippetManager: every snippet file of the packages (".corvane-snippet" and
// ".tmSnippet"), read at start-up by load_all on the I/O workers and kept
// current afterwards through the resource loader's change notifications,
// which re-read single files synchronously. Snippets whose path matches an
// ignore pattern stay loaded but are left out of every lookup except
// content_for_path.
//
// Main thread only; the loader must outlive the manager.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/function.h"
#include "core/resource_loader.h"
#include "core/substring.h"
#include "core/u32substring.h"
#include "tandril/text/view/snippet.h"

class load_snippets_operation;

class SnippetManager {
public:
    explicit SnippetManager(resource_loader* resources);
    ~SnippetManager();
    SnippetManager(SnippetManager const&) = delete;
    SnippetManager& operator=(SnippetManager const&) = delete;

    // Starts reading every snippet file and returns at once; the loaded set
    // replaces the current one when the last read is in. The manager
    // listens for changes from this call on, and files that change while
    // the load runs are read again once it is accepted.
    void load_all();

    // Patterns written with a leading "Packages/" mean the same as without.
    void set_ignored_patterns(std::vector<std::string> const& patterns);
    bool is_ignored(substring path) const;

    // Change notifications; other file types are ignored.
    void added(substring path);
    void modified(substring path);
    void removed(substring path);
    // The end of a batch of change notifications.
    void end_changes();

    // Runs when what the lookups see may have changed: a full load
    // accepted, a batch of changes that reached a snippet file, other
    // ignore patterns. The owner rebuilds what it made of the snippets
    // (their tab-trigger key bindings).
    function<void()> on_snippets_changed;

    // The content of the snippet at the path, ignored or not.
    bool content_for_path(substring path, std::u32string* out) const;
    // In path order, the snippets that are not ignored and apply to the scope.
    void snippets_for_scope(substring scope, std::vector<Snippet const*>* out) const;
    // In path order, the snippets that are not ignored and have a tab
    // trigger, whatever their scope.
    void snippets_with_tab_triggers(std::vector<Snippet const*>* out) const;
    // Also with a trigger matching the typed prefix: equal to it when
    // `exact`, otherwise holding its characters in order, case aside.
    void snippets_for_completion(substring prefix, substring scope, bool exact,
                                 std::vector<Snippet const*>* out) const;

    struct path_less {
        bool operator()(substring a, substring b) const {
            return std::string_view(a.begin, a.length()) < std::string_view(b.begin, b.length());
        }
    };
    using snippet_map = std::map<substring, snippet_ptr, path_less>;

private:
    friend class load_snippets_operation;
    friend std::string check_snippet_manager(SnippetManager const& manager);

    void listen();
    void reload_file(substring path, bool load);
    void replace_snippets(snippet_map loaded);
    void tell_changed();

    resource_loader* const resources;
    std::vector<std::string> ignored_patterns;
    snippet_map snippets;
    bool listening = false;
    load_snippets_operation* pending = nullptr;
    // Paths changed while `pending` runs, and whether they were last seen
    // existing.
    std::map<std::string, bool> changed_during_load;
    // A snippet file changed in the batch now being told.
    bool changed_in_batch = false;
};

// The first broken invariant of the manager, or empty: a key that is not
// its record's own path, a broken record, an `ignored` flag that disagrees
// with the patterns.
std::string check_snippet_manager(SnippetManager const& manager);
