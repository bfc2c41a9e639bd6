#pragma once
// completion_loader: the fixed completion lists of the packages'
// ".corvane-completions" files (JSON with comments: a "scope" selector and
// a "completions" array of triggers or objects). All files are read
// asynchronously; their entries are kept grouped by selector, every text in
// one arena. A change of any completions file reloads them all, and the old
// entries stay until the new ones replace them at once.
//
// Main thread only; the reads and parsing run on the I/O workers.

#include <map>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/parsed_resources_load.h"
#include "core/resource_loader.h"
#include "core/substring.h"
#include "core/value.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/syntax/completion_file_entry.h"

class completion_loader {
public:
    static constexpr char const file_pattern[] = "*.corvane-completions";

    // Starts the first load. The resource loader must outlive the store.
    explicit completion_loader(resource_loader* resources);
    ~completion_loader();
    completion_loader(completion_loader const&) = delete;
    completion_loader& operator=(completion_loader const&) = delete;

    // Reads every file again. While a load is pending the request is kept,
    // and another load runs once that one is accepted, so the last change
    // is always served.
    void reload();

    // Appends the entries whose selector matches the scope (an empty
    // selector matches everywhere) and whose trigger contains the typed
    // prefix as a subsequence, case aside; selectors in key order, entries
    // in file and list order.
    void completions_for(substring prefix, ScopeName const& scope, std::vector<completion_file_entry>* out) const;

private:
    friend std::string check_completion_loader(completion_loader const& store);

    // Replaces every entry with those of the parsed files, in the order
    // they were found.
    void accept(std::vector<value> const& values);
    void add_entries(value_array const& completions, std::vector<completion_file_entry>* entries);

    std::map<std::string, std::vector<completion_file_entry>> by_selector;
    memory_arena arena;
    parsed_resources_load* pending = nullptr;
    resource_loader* const resources;
    // A change arrived while `pending` was running.
    bool reload_requested = false;
};

// The first broken invariant of the store's entries, or empty.
std::string check_completion_loader(completion_loader const& store);
