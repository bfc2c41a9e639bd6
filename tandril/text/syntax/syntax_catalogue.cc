/*
 * Builds lookup tables over the syntax definitions the resource loader finds and answers from them
 * which syntax fits a file name, a scope or a first line. rescan clears the tables and refills
 * them in a fixed order: header summaries, cached or freshly read, then extensions from settings
 * files, then the menu. The tables hold substrings into one arena that is cleared with them, so a
 * substring handed out lasts only until the next rescan. The const lookups take no lock, and some
 * are called with it held; the other queries lock and return copies.
 */
#include "tandril/text/syntax/syntax_catalogue.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

#include "core/binary_stream.h"
#include "core/log.h"
#include "core/parallel_for.h"
#include "core/path_functions.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/task_pool.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiler/compile_syntax.h"
#include "tandril/text/syntax/file_type_names.h"
#include "tandril/text/syntax/file_types_menu.h"

namespace {

// "Packages/A/B.tmLanguage" without its extension.
substring without_extension(substring path) {
    substring const ext = extension(path);
    return ext.empty() ? path : substring(path.begin, ext.begin - 1);
}

// lookup_extension lowers its keys by this same rule, A to Z only. If the two differed, entries
// filed under this form would not be found.
std::string ascii_lower(substring text) {
    std::string out = text.str();
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The result points into the map, so it must be used before the map is changed. Null stands for an
// absent key.
template <class Map, class Key>
auto const* find_in(Map const& map, Key const& key) {
    unsigned const found = map.find(key);
    return found == map.end().position() ? nullptr : &map.at(found).second;
}

std::string text_of(string_table const& table, uint16_t id) { return id == no_text ? std::string() : table.string16(id).str(); }

// Runs on pool threads, several at a time, so each call makes its own context and string table and
// shares only the resource loader.
SyntaxSummary read_summary(resource_loader* resources, substring path) {
    SyntaxCompileContext context(resources, nullptr);
    string_table table;
    make_compile_string_table(&table);
    auto header = compile_syntax(&context, &table, path, compile_header_only);
    SyntaxSummary summary;
    // A failed file yields a summary with an empty path, which add_summary skips. The error may
    // name another file than the one asked for; the path stands in when it names none.
    if (!header.ok()) {
        parse_error const& failure = header.error();
        log_helper() << "error parsing lexer: " << (failure.file.empty() ? path.str() : failure.file) << ": "
                     << to_string(failure);
        return summary;
    }
    ResolvedSyntax const& s = header.value();
    summary.path = path.str();
    summary.name = text_of(table, s.name);
    summary.symbol_name = text_of(table, s.symbol_name);
    summary.scope = text_of(table, s.scope);
    summary.first_line_match = text_of(table, s.first_line_match);
    for (uint16_t id : s.file_extensions) summary.file_extensions.push_back(text_of(table, id));
    for (uint16_t id : s.hidden_file_extensions) summary.hidden_file_extensions.push_back(text_of(table, id));
    summary.hidden = s.hidden;
    return summary;
}

// The leading count keeps neighbouring lists apart in the digest: lists {a}, {b} write counts 1
// and 1, while {a, b}, {} write 2 and 0, so moving an extension between them changes the value.
void write_list(binary_output_stream& out, std::vector<std::string> const& list) {
    out << static_cast<uint32_t>(list.size());
    for (std::string const& s : list) out << s;
}

}  // namespace

SyntaxCatalogue::SyntaxCatalogue(resource_loader* resources, settings_loader* settings, menu_registry* menus)
    : resources(resources), settings_files(settings), menus(menus) {
    // Changes go through the delayed rescan, while the first scan runs at once, so the tables are
    // filled when the constructor returns.
    resources->add_coalesced_listener(this, {"*.corvane-settings", "*.tmLanguage", "*.corvane-syntax"},
                                      [this] { schedule_rescan(); });
    rescan();
}

SyntaxCatalogue::~SyntaxCatalogue() {
    // Listeners go first, so that no late change can start a new timer after the pending one is
    // cancelled.
    resources->remove_listeners(this);
    px_cancel_timeout(pending_rescan);
}

void SyntaxCatalogue::schedule_rescan() {
    // Each change restarts the delay, so a burst of file changes ends in one rescan. updating
    // stays true until that rescan is done.
    px_cancel_timeout(pending_rescan);
    updating.set(true, false);
    pending_rescan = px_set_timeout([this] { rescan(); }, rescan_delay_ms);
}

void SyntaxCatalogue::clear_tables() {
    extensions.clear();
    syntaxes.clear();
    path_by_scope.clear();
    first_line_rules.clear();
    name_by_path.clear();
    scope_by_path.clear();
    symbol_name_by_scope.clear();
    symbol_name_by_hash.clear();
    // The arena goes last, because the keys and values of the tables cleared above point into it.
    arena.clear();
}

substring SyntaxCatalogue::copy(substring text) { return text.empty() ? substring() : dupstr(text, &arena); }

void SyntaxCatalogue::rescan() {
    // The handle is reset as well as cancelled, so neither the destructor nor schedule_rescan
    // later cancels a timer that is gone.
    px_cancel_timeout(std::exchange(pending_rescan, nullptr));
    uint64_t summary_digest = 0;
    uint64_t settings_digest = 0;
    {
        // Held over the whole refill, so that callers who lock see either the old tables or the
        // complete new ones.
        lock_guard hold(&lock);
        clear_tables();

        memory_arena scan_arena(4096);
        std::vector<file_info> files;
        // The search order matters: the stable sort below keeps a .tmLanguage file ahead of a
        // .corvane-syntax file with the same stem, and the loop after it looks only at the last
        // file kept.
        resources->find_resources("*.tmLanguage", &files, &scan_arena);
        resources->find_resources("*.corvane-syntax", &files, &scan_arena);
        std::stable_sort(files.begin(), files.end(), [](file_info const& a, file_info const& b) {
            return ci_compare_path(without_extension(a.path), without_extension(b.path)) < 0;
        });
        // A .tmLanguage file gives way to a .corvane-syntax file beside it.
        std::vector<file_info> kept;
        // With C.tmLanguage and C.corvane-syntax in one folder, the first is kept, then popped
        // when the second arrives with the same stem, leaving only the .corvane-syntax file.
        for (file_info const& f : files) {
            if (!kept.empty() && without_extension(kept.back().path) == without_extension(f.path)) {
                substring const ext = extension(kept.back().path);
                if (ext == substring("tmLanguage") || ext == substring("tmlanguage")) kept.pop_back();
            }
            kept.push_back(f);
        }

        // Summaries come before settings because add_extension lets the last caller win: an
        // extension claimed in a settings file overrides the same spelling in a definition. The
        // menu comes last, when the visible syntaxes are known.
        for (SyntaxSummary const& summary : load_summaries(kept, &summary_digest)) add_summary(summary);
        if (settings_files) settings_digest = add_settings_file_types(kept);
        if (menus) build_file_types_menu();
    }
    // Either digest alone changes the value.
    uint64_t const both[2] = {summary_digest, settings_digest};
    // Set after the lock is released, so whatever reacts to the value can query the catalogue. The
    // value comes from content alone, so a rescan that finds nothing different sets the same
    // number again.
    change_value.set(md5_prefix64(substring(reinterpret_cast<char const*>(both),
                                            reinterpret_cast<char const*>(both) + sizeof both)),
                     false);
    updating.set(false, false);
}

// Reuses the cached summaries only if they were made from exactly these files, and otherwise reads
// all of them again, even when a single write time differs. The digest is taken from the encoded
// payload on both paths, so it covers paths and write times too.
std::vector<SyntaxSummary> SyntaxCatalogue::load_summaries(std::vector<file_info> const& files, uint64_t* digest) {
    summary_cache_contents current;
    for (file_info const& f : files) {
        current.paths.push_back(f.path.str());
        current.mtimes.push_back(f.write_time);
    }
    std::string payload;
    if (resources->read_cache_file(summary_cache_path, summary_cache_key1, summary_cache_key2, &payload,
                                   summary_cache_max_size)) {
        // Paths and times are compared in order, which works because rescan passes the files
        // sorted. The count is checked as well, since each summary belongs to the path at its
        // index.
        auto cached = decode_summary_cache(payload);
        if (cached && cached->paths == current.paths && cached->mtimes == current.mtimes &&
            cached->summaries.size() == current.paths.size()) {
            *digest = md5_prefix64(payload);
            return std::move(cached->summaries);
        }
    }

    // The vector gets its full size first and each call writes only its own slot, so the parallel
    // readers need no lock. rescan holds the catalogue's lock while they run, so a reader must not
    // call a method that takes it.
    current.summaries.resize(files.size());
    auto read_one = [&](unsigned long i) { current.summaries[i] = read_summary(resources, files[i].path); };
    if (task_pool* pool = global_task_pool()) {
        parallel_for<1>(pool, 0ul, files.size(), read_one);
    } else {
        for (unsigned long i = 0; i < files.size(); ++i) read_one(i);
    }
    log_helper() << "generating syntax summary";
    // Failed files are encoded with their empty summaries, so they are not tried again until some
    // path or write time in the list changes.
    payload = encode_summary_cache(current);
    // A cache that cannot be written is rebuilt at the next start.
    resources->write_cache_file(summary_cache_path, summary_cache_key1, summary_cache_key2, payload.data(),
                                payload.size());
    *digest = md5_prefix64(payload);
    return std::move(current.summaries);
}

// Copies every text it keeps into the arena, because the summaries are gone once rescan's loop
// ends.
void SyntaxCatalogue::add_summary(SyntaxSummary const& summary) {
    if (summary.path.empty()) return;
    substring const leaf = leaf_name(summary.path);
    // Leaving here drops the whole definition, its extensions and first-line rule included.
    if (leaf == substring("HTML.tmLanguage") || leaf == substring("HTML (Rails).tmLanguage")) {
        log_helper() << "ignoring deprecated syntax definition: " << summary.path;
        return;
    }
    substring const path = copy(summary.path);
    substring const name = copy(summary.name);
    substring const symbol_name = copy(summary.symbol_name);
    substring const scope = copy(summary.scope);
    // Must come before the add_extension calls, which would otherwise enter the path as a nameless
    // placeholder.
    syntaxes.insert({path, syntax_entry{name, scope, summary.hidden}});
    // Hidden extensions go in first: a spelling in both lists is then overwritten by the second
    // loop and ends up visible.
    for (std::string const& ext : summary.hidden_file_extensions) add_extension(path, ext, true);
    for (std::string const& ext : summary.file_extensions) add_extension(path, ext, false);
    // Syntaxes without a symbol name share key 0, which maps to the empty name. When two names
    // have the same hash, the one added last stays.
    uint32_t const key = symbol_name.empty() ? 0 : static_cast<uint32_t>(hash_value(symbol_name));
    symbol_name_by_hash[key] = symbol_name;
    if (!scope.empty()) {
        path_by_scope.insert({scope.str(), path.str()});
        scope_by_path.insert({path, scope});
        symbol_name_by_scope.insert({scope, symbol_name});
    }
    // A pattern that does not compile costs the syntax only its first-line rule; the entries made
    // above stay.
    if (!summary.first_line_match.empty()) {
        auto compiled = compile_onig_regex(summary.first_line_match, 0);
        if (compiled.ok()) {
            first_line_rules.push_back({std::move(compiled.value()), path});
        } else {
            log_helper() << "unable to parse firstLineMatch \"" << summary.first_line_match
                         << "\":" << compiled.error().message;
        }
    }
    // Nameless syntaxes are left out, so that name_for_path falls back on the file's base name for
    // them.
    if (!name.empty()) name_by_path.insert({path, name});
}

// Hidden extensions find their syntax like visible ones.
void SyntaxCatalogue::add_extension(substring path, substring extension, bool hidden) {
    // A path not yet catalogued, such as one whose definition failed to parse but whose settings
    // file lists extensions, gets a visible placeholder entry. This keeps the rule that every path
    // named by an extension is in syntaxes.
    unsigned const found = syntaxes.find(path);
    if (found == syntaxes.end().position()) {
        path = copy(path);
        syntaxes.insert({path, syntax_entry{{}, {}, false}});
    } else {
        // The caller's text may be short-lived, so the equal key already held in the arena is
        // stored instead.
        path = syntaxes.at(found).first;
    }
    std::string const lower = ascii_lower(extension);
    unsigned slot = extensions.find(substring(lower));
    if (slot == extensions.end().position()) {
        extensions.insert({copy(lower), extension_entry{}});
        // Looked up again because the code below needs the position of the new entry.
        slot = extensions.find(substring(lower));
    }
    extension_entry& entry = extensions.at(slot).second;
    // The last syntax to claim any spelling becomes the fallback. If A claims "R" and then B
    // claims "r", both spellings are filed under "r": a lookup of "R" gives A, "r" gives B, and
    // the fallback is B.
    entry.any_spelling_path = path;
    for (written_extension& written : entry.as_written) {
        // The comparison is exact, so one spelling has one owner and a later claim takes it over,
        // along with its hidden flag.
        if (written.spelling == extension) {
            written = {written.spelling, path, hidden};
            return;
        }
    }
    entry.as_written.push_back({copy(extension), path, hidden});
}

uint64_t SyntaxCatalogue::add_settings_file_types(std::vector<file_info> const& files) {
    binary_output_stream digest_input;
    for (file_info const& f : files) {
        SP<settings> layer = settings_files->load(syntax_settings_name(f.path).c_str());
        std::vector<std::string> extensions;
        std::vector<std::string> hidden_extensions;
        if (value const* v = layer->get("extensions")) v->copy_to(&extensions);
        if (value const* v = layer->get("hidden_extensions")) v->copy_to(&hidden_extensions);
        // Here the hidden list comes second, so a spelling in both lists ends up hidden, the
        // reverse of add_summary.
        for (std::string const& ext : extensions) add_extension(f.path, ext, false);
        for (std::string const& ext : hidden_extensions) add_extension(f.path, ext, true);
        // The path is written even when both lists are empty, so the digest ties each pair of
        // lists to its syntax.
        digest_input << f.path;
        write_list(digest_input, extensions);
        write_list(digest_input, hidden_extensions);
    }
    return md5_prefix64(substring(digest_input.begin, digest_input.end));
}

void SyntaxCatalogue::build_file_types_menu() {
    std::vector<file_type_choice> visible;
    for (auto const& [path, entry] : syntaxes)
        if (!entry.hidden) visible.push_back({path, entry.name});
    // The hash map's order is no order: captions that sort alike keep their
    // paths' order.
    std::sort(visible.begin(), visible.end(),
              [](file_type_choice const& a, file_type_choice const& b) { return a.path < b.path; });
    auto tree_arena = std::make_unique<memory_arena>(4096);
    auto tree = build_file_types_tree(visible, tree_arena.get());
    // The arena is handed over with the tree built in it, so that the two live equally long.
    menus->set_named_menu("file_types", std::move(tree), std::move(tree_arena));
}

std::vector<SyntaxCatalogue::file_filter> SyntaxCatalogue::file_filters() const {
    // Visible syntaxes are entered first with empty lists, so one without extensions still gets a
    // filter. The loop after it passes over hidden spellings and any whose syntax is not in the
    // map.
    std::map<substring, std::vector<std::string>> extensions_by_path;
    for (auto const& [path, entry] : syntaxes)
        if (!entry.hidden) extensions_by_path[path];
    for (auto const& [lower, entry] : extensions) {
        for (written_extension const& written : entry.as_written) {
            auto const syntax = extensions_by_path.find(written.path);
            if (!written.hidden && syntax != extensions_by_path.end()) syntax->second.push_back(written.spelling.str());
        }
    }
    std::vector<file_filter> filters;
    for (auto& [path, listed] : extensions_by_path) {
        // The spellings were collected in the hash map's order, so they are sorted to give the
        // same list each time.
        std::sort(listed.begin(), listed.end());
        filters.push_back({name_for_path(path), std::move(listed)});
    }
    // Paths sort first, so names that sort alike keep their paths' order.
    std::stable_sort(filters.begin(), filters.end(), [](file_filter const& a, file_filter const& b) {
        return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    return filters;
}

// Takes no lock itself, because resolve_syntax calls it with the lock held.
std::string SyntaxCatalogue::name_for_path(substring path) const {
    if (auto const* name = find_in(name_by_path, path)) return name->str();
    return base_name(path).str();
}

substring SyntaxCatalogue::scope_for_path(substring path) const {
    auto const* scope = find_in(scope_by_path, path);
    return scope ? *scope : substring();
}

substring SyntaxCatalogue::lookup_extension(substring key) const {
    // File names are looked up by the thousand: short keys are lowered on
    // the stack.
    char small[128];
    std::string large;
    char* lower = small;
    // A key of exactly 128 bytes still fits, as no terminator is stored; from 129 on the string
    // supplies the room. Both are declared outside this block so that the lowered text stays valid
    // for the whole lookup.
    if (key.length() > sizeof small) {
        large.resize(key.length());
        lower = large.data();
    }
    for (unsigned long i = 0; i < key.length(); ++i) {
        char const c = key.begin[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    substring const lowered(lower, lower + key.length());
    extension_entry const* entry = find_in(extensions, lowered);
    if (!entry) return {};
    // The key as written, then its lower-case spelling as written, then any.
    for (written_extension const& written : entry->as_written)
        if (written.spelling == key) return written.path;
    for (written_extension const& written : entry->as_written)
        if (written.spelling == lowered) return written.path;
    // Reached when neither spelling was written by a syntax: with only "Rmd" on file, a lookup of
    // "RMD" fails on "RMD" and on "rmd" and gets the syntax of "Rmd".
    return entry->any_spelling_path;
}

substring SyntaxCatalogue::find_syntax_for_file(substring path) const {
    char const* slash = path.rfind('/');
    substring const name(slash ? slash + 1 : path.begin, path.end);
    // The whole file name is tried before the shorter keys that next_extension gives, so a syntax
    // can claim a full name: "src/Makefile" is first looked up as "Makefile". An empty key ends
    // the search.
    for (substring key = name; !key.empty(); key = next_extension(key))
        if (substring const found = lookup_extension(key); !found.empty()) return found;
    return {};
}

substring SyntaxCatalogue::syntax_for_file(substring path) const {
    substring const found = find_syntax_for_file(path);
    // Unlike find_syntax_for_file this does not return empty for an unknown file, so callers that
    // must tell the cases apart need the other method.
    return found.empty() ? substring(plain_text_path) : found;
}

syntax_scope_table SyntaxCatalogue::scope_paths() {
    lock_guard hold(&lock);
    return path_by_scope;
}

std::map<std::string, std::string> SyntaxCatalogue::symbol_names_by_scope() {
    lock_guard hold(&lock);
    std::map<std::string, std::string> out;
    for (auto const& [scope, name] : symbol_name_by_scope) out[scope.str()] = name.str();
    return out;
}

std::unordered_map<uint32_t, std::string> SyntaxCatalogue::symbol_names_by_hash() {
    lock_guard hold(&lock);
    std::unordered_map<uint32_t, std::string> out;
    for (auto const& [key, name] : symbol_name_by_hash) out[key] = name.str();
    return out;
}

// Tries the path itself, then the place it moved to, then a .corvane-syntax file with the same
// stem, so a stored "C.tmLanguage" still finds the file that replaced it. An unknown path comes
// back unchanged, so a result is no proof that the syntax exists. The caller must hold the lock.
std::string SyntaxCatalogue::resolve_locked(substring path) const {
    if (find_in(syntaxes, path)) return path.str();
    substring const moved = moved_syntax_path(path);
    if (!moved.empty() && find_in(syntaxes, moved)) return moved.str();
    std::string const twin = with_extension(path, "corvane-syntax");
    if (!twin.empty() && find_in(syntaxes, substring(twin))) return twin;
    return path.str();
}

std::string SyntaxCatalogue::resolve_syntax_path(substring path) {
    lock_guard hold(&lock);
    return resolve_locked(path);
}

SyntaxCatalogue::resolved_syntax SyntaxCatalogue::resolve_syntax(substring path) {
    lock_guard hold(&lock);
    resolved_syntax out;
    // Path and name are taken under one lock, so no rescan can come between them and pair a path
    // with a name from other tables.
    out.path = resolve_locked(path);
    out.name = name_for_path(out.path);
    return out;
}

std::string SyntaxCatalogue::find_by_first_line(u32substring text) {
    lock_guard hold(&lock);
    onig_match match;
    // Rules were added in path order, and walking them backwards lets the last one that matches
    // win. A search that fails with an error counts as no match.
    for (auto rule = first_line_rules.rbegin(); rule != first_line_rules.rend(); ++rule) {
        auto found = search_onig_regex(text.begin, text.end, text.begin, text.end, &match, rule->regex);
        if (found.ok() && found.value()) return rule->path.str();
    }
    return {};
}

std::vector<SyntaxCatalogue::syntax_listing> SyntaxCatalogue::list_syntaxes() {
    lock_guard hold(&lock);
    std::vector<syntax_listing> out;
    for (auto const& [path, entry] : syntaxes)
        out.push_back({path.str(), entry.name.empty() ? base_name(path).str() : entry.name.str(), entry.hidden,
                       entry.scope.str()});
    return out;
}

// Knows exact paths only: a moved or replaced path must go through resolve_syntax_path first, or
// the answer is nullopt.
std::optional<SyntaxCatalogue::syntax_listing> SyntaxCatalogue::describe_syntax(substring path) {
    lock_guard hold(&lock);
    unsigned const found = syntaxes.find(path);
    if (found == syntaxes.end().position()) return std::nullopt;
    auto const& [known, entry] = syntaxes.at(found);
    return syntax_listing{known.str(), entry.name.empty() ? base_name(known).str() : entry.name.str(), entry.hidden,
                          entry.scope.str()};
}

// Gives an extension to a syntax both in the tables, for lookups right away, and in the settings
// files, for later rescans. Without a settings loader only the tables change, and the next rescan
// undoes the assignment.
void SyntaxCatalogue::assign_extension(substring extension, substring syntax_path) {
    lock_guard hold(&lock);
    if (extension.empty()) return;
    log_helper() << "Assigning " << extension << " to syntax " << syntax_path;
    // Must be read before add_extension, which may overwrite the entry that names the former
    // syntax.
    std::string const previous = lookup_extension(extension).str();
    add_extension(syntax_path, extension, false);
    if (!settings_files) return;
    auto edit_extensions = [&](substring path, bool add) {
        std::string const name = syntax_settings_name(path);
        SP<settings> layer = settings_files->load(name.c_str());
        std::vector<std::string> extensions;
        if (value const* v = layer->get("extensions")) v->copy_to(&extensions);
        if (add) {
            // An extension that came from the syntax definition is not in this list; then there is
            // nothing to erase and the list is saved as it was.
            extensions.push_back(extension.str());
        } else if (auto it = std::find(extensions.begin(), extensions.end(), extension.str()); it != extensions.end()) {
            extensions.erase(it);
        }
        value_array list;
        for (std::string const& ext : extensions) list.push_back(value(ext));
        layer->set("extensions", value(std::move(list)));
        settings_files->save(name.c_str());
    };
    // Removal comes before adding, so assigning an extension to the syntax that already has it
    // leaves it in the list once more, not twice.
    if (!previous.empty()) edit_extensions(previous, false);
    edit_extensions(syntax_path, true);
}

// Returns a description of the first broken rule, or an empty string when the tables agree with
// each other. It takes no lock, so the tables must not change while it runs.
std::string check_syntax_catalogue(SyntaxCatalogue const& catalogue) {
    auto known = [&](substring path) { return find_in(catalogue.syntaxes, path) != nullptr; };
    for (auto const& [lower, entry] : catalogue.extensions) {
        // lookup_extension searches with lowered keys, so an entry filed under a key with capitals
        // could not be reached.
        if (ascii_lower(lower) != lower.str()) return "extension key \"" + lower.str() + "\" is not lower case";
        if (entry.as_written.empty()) return "extension \"" + lower.str() + "\" has no spelling";
        if (!known(entry.any_spelling_path)) return "extension \"" + lower.str() + "\" names an uncatalogued syntax";
        bool listed = false;
        for (auto const& [written, path, hidden] : entry.as_written) {
            if (ascii_lower(written) != lower.str())
                return "spelling \"" + written.str() + "\" is filed under \"" + lower.str() + "\"";
            if (!known(path)) return "spelling \"" + written.str() + "\" names an uncatalogued syntax";
            listed = listed || path == entry.any_spelling_path;
        }
        // add_extension sets the fallback and a spelling's path together, so the fallback always
        // has a spelling of its own.
        if (!listed) return "extension \"" + lower.str() + "\" names a syntax none of its spellings has";
    }
    for (auto const& rule : catalogue.first_line_rules) {
        if (!rule.regex.holder) return "first-line rule of " + rule.path.str() + " has no regex";
        if (!known(rule.path)) return "first-line rule names an uncatalogued syntax " + rule.path.str();
    }
    for (auto const& [path, name] : catalogue.name_by_path)
        if (!known(path) || name.empty()) return "name entry of " + path.str() + " is empty or uncatalogued";
    for (auto const& [path, scope] : catalogue.scope_by_path) {
        if (!known(path) || scope.empty()) return "scope entry of " + path.str() + " is empty or uncatalogued";
        // Only the presence of a path is checked, not that it is this one, since two syntaxes may
        // have the same scope while the table gives one path per scope.
        if (!find_in(catalogue.path_by_scope, scope.str())) return "scope " + scope.str() + " has no path";
    }
    for (auto const& [scope, path] : catalogue.path_by_scope)
        if (!known(substring(path))) return "scope " + scope + " names an uncatalogued syntax " + path;
    return {};
}
