#pragma once
// SyntaxCatalogue: every syntax definition installed in the packages, known
// from its summary (name, scope, extensions, first-line pattern) without
// compiling it, and the tables that choose a file's syntax by name and by
// first line. A rescan rebuilds everything from nothing; it runs at
// construction and 250 ms after the last change of a syntax or settings
// file, on the main thread, parsing changed definitions on the task pool
// and keeping the summaries in a cache file between starts.
//
// Threads: rescans, the tables' unlocked readers (find_syntax_for_file,
// syntax_for_file, lookup_extension, name_for_path, scope_for_path) and the
// observables belong to the main thread (an indexing worker's one working
// thread). Everything that takes `lock` may be called from any thread. The
// catalogue's lock is taken alone, never while holding another.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/main_thread_queue.h"
#include "core/memory_arena.h"
#include "core/mutex.h"
#include "core/resource_loader.h"
#include "core/settings_loader.h"
#include "core/substring.h"
#include "core/u32substring.h"
#include "tandril/text/lexer/onig_regex.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tandril/text/syntax/syntax_summary.h"
#include "ui/menus/menu_registry.h"
#include "ui/observe/stream_source.h"

class SyntaxCatalogue {
public:
    static constexpr char const plain_text_path[] = "Packages/Text/Plain text.tmLanguage";
    static constexpr char const binary_path[] = "Packages/Binary/Binary.corvane-syntax";
    static constexpr int rescan_delay_ms = 250;

    struct syntax_entry {
        substring name;
        substring scope;
        bool hidden = false;
    };
    struct first_line_rule {
        onig_regex regex;
        substring path;
    };
    // A catalogued syntax as the plug-in API lists it.
    struct syntax_listing {
        std::string path;
        std::string name;  // the base name of the path when it has none
        bool hidden = false;
        std::string scope;
    };
    // An open dialog's filter: a syntax's name and file extensions.
    struct file_filter {
        std::string name;
        std::vector<std::string> extensions;
    };
    // A path as the loader asks for it: resolved, with its display name.
    struct resolved_syntax {
        std::string path;
        std::string name;
    };

    // Neither is owned; either of the last two may be null (no settings-based
    // file types, no "file_types" menu). Rescans at once.
    SyntaxCatalogue(resource_loader* resources, settings_loader* settings, menu_registry* menus);
    ~SyntaxCatalogue();
    SyntaxCatalogue(SyntaxCatalogue const&) = delete;
    SyntaxCatalogue& operator=(SyntaxCatalogue const&) = delete;

    // A new value after a rescan that changed the summaries or the
    // settings-based file types.
    observable<unsigned long> change_value;
    // True from the moment a rescan is scheduled until it has run.
    observable<bool> updating{false};

    void schedule_rescan();
    void rescan();

    // Main thread, no lock.
    std::string name_for_path(substring path) const;
    substring scope_for_path(substring path) const;
    substring lookup_extension(substring key) const;
    substring find_syntax_for_file(substring path) const;
    substring syntax_for_file(substring path) const;

    // Any thread, under `lock`.
    syntax_scope_table scope_paths();
    std::map<std::string, std::string> symbol_names_by_scope();
    std::unordered_map<uint32_t, std::string> symbol_names_by_hash();
    std::string resolve_syntax_path(substring path);
    resolved_syntax resolve_syntax(substring path);
    std::string find_by_first_line(u32substring text);
    std::vector<syntax_listing> list_syntaxes();
    // The listing of one catalogued path, or nothing.
    std::optional<syntax_listing> describe_syntax(substring path);
    void assign_extension(substring extension, substring syntax_path);

    // Main thread, no lock: one open-dialog filter per visible syntax, by
    // name, with the extensions that choose it as written, hidden ones left
    // out.
    std::vector<file_filter> file_filters() const;

private:
    friend std::string check_syntax_catalogue(SyntaxCatalogue const& catalogue);

    void clear_tables();
    std::vector<SyntaxSummary> load_summaries(std::vector<file_info> const& files, uint64_t* digest);
    void add_summary(SyntaxSummary const& summary);
    void add_extension(substring path, substring extension, bool hidden);
    uint64_t add_settings_file_types(std::vector<file_info> const& files);
    void build_file_types_menu();
    std::string resolve_locked(substring path) const;
    substring copy(substring text);

    resource_loader* const resources;
    settings_loader* const settings_files;
    menu_registry* const menus;

    mutable mutex lock;
    // Extensions by their ASCII lower-case form: each spelling as written
    // with the syntax that listed it last, and the syntax that listed any
    // spelling last. One probe serves every step of a lookup.
    struct written_extension {
        substring spelling;
        substring path;
        bool hidden;  // listed among the syntax's hidden extensions
    };
    struct extension_entry {
        std::vector<written_extension> as_written;
        substring any_spelling_path;
    };
    basic_hash_map<substring, extension_entry> extensions;
    basic_hash_map<substring, syntax_entry> syntaxes;
    basic_hash_map<std::string, std::string> path_by_scope;
    std::vector<first_line_rule> first_line_rules;
    basic_hash_map<substring, substring> name_by_path;
    basic_hash_map<substring, substring> scope_by_path;
    basic_hash_map<substring, substring> symbol_name_by_scope;
    std::unordered_map<uint32_t, substring> symbol_name_by_hash;
    memory_arena arena{4096};
    SP<px_timeout_work_proxy> pending_rescan;
};

// The first table entry that breaks the catalogue's invariants (a table
// naming an uncatalogued syntax, an extension filed under another lower-case
// form, a scope without its path), or empty.
std::string check_syntax_catalogue(SyntaxCatalogue const& catalogue);
