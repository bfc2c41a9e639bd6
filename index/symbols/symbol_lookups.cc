// The questions the editor asks the symbol index: where a name is defined
// or referenced, which symbols the project defines, how many definitions a
// name has and what kind of symbol it is.

#include <algorithm>
#include <map>
#include <memory>

#include "catalogue/catalogue.h"
#include "core/parallel_for.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "core/task_pool.h"
#include "index/crawl_storage.h"
#include "index/symbols/symbol_index.h"
#include "ui/theme/symbol_kind.h"

namespace {

constexpr uint8_t any_type = 255;

// Longer names are never stored, so the lookups can answer for them without taking the lock.
bool queryable(substring name) { return !name.empty() && name.length() <= symbol_entry::longest_name; }

// The result views the caller's table; a hash it does not know gives an empty name, which
// list_symbols leaves out of the row.
substring syntax_name_of(syntax_name_table const& syntax_names, uint32_t hash) {
    auto const found = syntax_names.find(hash);
    return found == syntax_names.end() ? substring() : substring(found->second);
}

// Sorts only what the current lookup appended; results the caller already had before `from` stay
// where they are.
void sort_by_path(std::vector<symbol_location>* results, std::size_t from) {
    std::sort(results->begin() + static_cast<std::ptrdiff_t>(from), results->end(),
              [](symbol_location const& a, symbol_location const& b) { return a.path < b.path; });
}

uint8_t default_letter(uint8_t kind) {
    return static_cast<uint8_t>(letter_from_kind(static_cast<symbol_kind>(kind)));
}

}  // namespace

symbol_index::entry_map::const_iterator symbol_index::first_named(substring name) const {
    // Zero is the least value of the other fields, so this lands on the first entry of the name.
    // If the name is absent it lands on the next greater one or the end, so callers must compare
    // the name themselves.
    return entries.lower_bound(symbol_key{name, 0, 0, 0});
}

void symbol_index::scan_entry_files(symbol_entry const& entry, std::vector<std::string> const& folder_names,
                                    uint8_t wanted_type, uint8_t kind_filter, uint8_t letter_filter,
                                    substring syntax, excluded_paths const& excluded,
                                    std::vector<symbol_location>* results) {
    // Entries know their files but no positions, so each file's stored records are read back and
    // filtered. The caller holds the lock, and the buffers are reused from file to file.
    string_buffer path, relative, value;
    std::vector<index_symbol_record> records;
    for (symbol_file_count const element : entry.files) {
        auto const registration = file_ids->get(element.file, stamp);
        // Files without a registration under the current stamp are passed over, as are those below
        // whose stored record cannot be read.
        if (!registration || !registration->file) continue;
        registration->file->path(&path);
        std::string const full = path.str();
        // Compared before the conversion to native form, so the excluded paths must be spelled as
        // the registered file gives them.
        if (excluded.count(full)) continue;
        uint32_t syntax_hash = 0;
        if (!read_file_record(*storage, full, &value, &syntax_hash, &records)) continue;
        registration->file->relative_path(&relative);
        std::string display = relative.str();
        auto const folder = static_cast<std::size_t>(registration->folder);
        // The folder's name is put in front only when there are several to tell apart: with
        // folders "app" and "lib", "src/a.cc" in folder 1 shows as "lib/src/a.cc", while with a
        // single folder it stays "src/a.cc".
        if (folder_names.size() >= 2 && folder < folder_names.size()) display = folder_names[folder] + "/" + display;
        std::string const native = convert_to_native_path(full);
        for (index_symbol_record const& record : records) {
            uint8_t const type = (record.flags & symbol_reference_flag) ? symbol_reference : symbol_definition;
            if (wanted_type != any_type && wanted_type != type) continue;
            if (record.name != entry.name()) continue;
            // A filter of 0 lets everything through.
            if (kind_filter && kind_filter != record.kind) continue;
            if (letter_filter && letter_filter != record.letter) continue;
            // Stored rows and columns count from 0, so a symbol at the very start of a file is
            // handed out as 1, 1.
            results->push_back({native, display, syntax.str(), record.row + 1, record.column + 1, type, record.kind,
                                record.letter});
        }
    }
}

void symbol_index::find_by_name(std::vector<std::string> const& folder_names, substring name, uint8_t kind_filter,
                                uint8_t letter_filter, syntax_name_table const& syntax_names,
                                excluded_paths const& excluded, std::vector<symbol_location>* results) {
    if (!queryable(name)) return;
    // Held across the storage reads as well, so a writer waits until the whole lookup is done.
    std::lock_guard<std::mutex> held(guard);
    auto it = first_named(name);
    if (it == entries.end() || it->second->name() != name) return;
    results->reserve(results->size() + 64);
    std::size_t const from = results->size();
    for (; it != entries.end() && it->second->name() == name; ++it) {
        symbol_entry const& entry = *it->second;
        // An entry with references only cannot yield a definition, so its files are not read at
        // all.
        if (entry.definitions == 0) continue;
        // Testing the entry first saves reading its files. The scan tests each record again,
        // because a file may hold the same name with other kinds and letters.
        if (kind_filter && kind_filter != entry.kind) continue;
        if (letter_filter && letter_filter != entry.letter) continue;
        scan_entry_files(entry, folder_names, symbol_definition, kind_filter, letter_filter,
                         syntax_name_of(syntax_names, entry.syntax_hash), excluded, results);
    }
    sort_by_path(results, from);
}

void symbol_index::find_references_by_name(std::vector<std::string> const& folder_names, substring name,
                                           syntax_name_table const& syntax_names, excluded_paths const& excluded,
                                           std::vector<symbol_location>* results) {
    if (!queryable(name)) return;
    std::lock_guard<std::mutex> held(guard);
    std::size_t const from = results->size();
    // Entries without definitions are kept here, since a name the project only refers to still has
    // references to show.
    for (auto it = first_named(name); it != entries.end() && it->second->name() == name; ++it) {
        symbol_entry const& entry = *it->second;
        scan_entry_files(entry, folder_names, symbol_reference, 0, 0, syntax_name_of(syntax_names, entry.syntax_hash),
                         excluded, results);
    }
    sort_by_path(results, from);
}

void symbol_index::list_symbols(std::vector<project_symbol_row>* rows, syntax_name_table const& syntax_names,
                                memory_arena* names) {
    std::lock_guard<std::mutex> held(guard);
    rows->reserve(rows->size() + entries.size());
    for (auto const& [key, entry] : entries) {
        if (entry->definitions == 0) continue;
        substring const syntax = syntax_name_of(syntax_names, entry->syntax_hash);
        // Only neighbours join, and the map sorts by syntax hash before kind. A name with kind 5
        // in syntax 1, kind 7 in syntax 1 and kind 5 in syntax 2 therefore gives three rows.
        if (!rows->empty() && rows->back().name == entry->name() && rows->back().kind == entry->kind) {
            project_symbol_row& last = rows->back();
            // A row made of several entries shows the kind's own letter, even where their letters
            // agree.
            last.letter = default_letter(entry->kind);
            if (!syntax.empty() && std::find(last.syntaxes.begin(), last.syntaxes.end(), syntax) == last.syntaxes.end())
                last.syntaxes.push_back(syntax);
            continue;
        }
        project_symbol_row row{dupstr(entry->name(), names), {}, entry->kind, entry->letter, 1};
        if (!syntax.empty()) row.syntaxes.push_back(syntax);
        rows->push_back(std::move(row));
    }
}

SP<symbol_listing> symbol_index::listing() {
    std::lock_guard<std::mutex> held(guard);
    // The null test matters for an index never written to, where both counts are 0 although no
    // listing was made.
    if (!listed || listed_changes != changes) {
        // Made with the lock held, so the caller waits for it. Holders of the previous listing
        // keep theirs through their own reference.
        listed = make_listing();
        listed_changes = changes;
    }
    return listed;
}

bool symbol_index::listing_current() {
    std::lock_guard<std::mutex> held(guard);
    // True as well for an index without any write yet; listing() then makes an empty one on
    // demand.
    return listed_changes == changes;
}

void symbol_index::refresh_listing() {
    uint64_t made_at = 0;
    {
        std::lock_guard<std::mutex> held(guard);
        if (listed && listed_changes == changes) return;
        // The count belongs to the entries the walk below is about to see, and it is stored with
        // the result so that any later change makes the listing out of date.
        made_at = changes;
    }
    // Runs without the lock, which is sound only on the writer's side: nobody else changes the
    // entries meanwhile, and lookups merely read them.
    SP<symbol_listing> made = make_listing();
    std::lock_guard<std::mutex> held(guard);
    listed = std::move(made);
    listed_changes = made_at;
}

// The walk of list_symbols, with syntax hashes for names; the names are
// prepared on the task pool.
SP<symbol_listing> symbol_index::make_listing() const {
    // Does not lock by itself: listing() already holds the mutex, which cannot be taken twice, and
    // refresh_listing leaves it free on purpose.
    SP<symbol_listing> made(new symbol_listing);
    made->rows.reserve(entries.size());
    std::vector<symbol_entry const*> named;  // the entry that gives each row its name
    named.reserve(entries.size());
    std::vector<uint32_t> hashes;
    std::map<std::vector<uint32_t>, uint32_t> list_ids;
    // Gives the last row the number of its syntax list, once all its entries have been seen; so it
    // runs before each new row and once after the loop. Rows with the lists A, A, B, A get 0, 0,
    // 1, 0.
    auto const close_row = [&] {
        if (made->rows.empty()) return;
        uint32_t& id = made->rows.back().syntaxes;
        // Neighbours mostly share their syntaxes.
        if (made->rows.size() >= 2 && made->syntax_lists[made->rows[made->rows.size() - 2].syntaxes] == hashes) {
            id = made->rows[made->rows.size() - 2].syntaxes;
            return;
        }
        // The number offered is the next free one and is dropped if the list is known. Entries of
        // one name come in rising syntax hash, so the same set of syntaxes always gives the same
        // list.
        auto const [found, added] = list_ids.emplace(hashes, uint32_t(made->syntax_lists.size()));
        if (added) made->syntax_lists.push_back(hashes);
        id = found->second;
    };
    for (auto const& [key, entry] : entries) {
        if (entry->definitions == 0) continue;
        if (!named.empty() && named.back()->name() == entry->name() && made->rows.back().kind == entry->kind) {
            made->rows.back().letter = default_letter(entry->kind);
            if (std::find(hashes.begin(), hashes.end(), entry->syntax_hash) == hashes.end())
                hashes.push_back(entry->syntax_hash);
            continue;
        }
        close_row();
        hashes.assign(1, entry->syntax_hash);
        // The 0 is a placeholder until close_row sets the list; `named` grows in step with the
        // rows, so index i means the same row in both.
        made->rows.push_back({0, entry->kind, entry->letter});
        named.push_back(entry);
    }
    close_row();
    // Sized beforehand so that each worker writes its own element and nothing moves while they
    // run.
    made->entries.resize(named.size());
    task_pool* const pool = global_task_pool();
    if (!pool) {
        for (std::size_t i = 0; i < named.size(); ++i)
            made->entries[i] = make_filter_entry(named[i]->name(), &made->names, true);
        return made;
    }
    std::vector<std::unique_ptr<memory_arena>> arenas;
    // One arena per worker, picked by worker index, lets the names be prepared without a lock
    // around allocation.
    for (uint64_t i = 0; i < pool->worker_count(); ++i) arenas.push_back(std::make_unique<memory_arena>(65536));
    parallel_for<4096>(pool, std::size_t(0), named.size(), [&](std::size_t i) {
        made->entries[i] = make_filter_entry(named[i]->name(), arenas[current_worker_index()].get(), true);
    });
    // The entries point into the workers' arenas, so the listing takes these over and keeps the
    // texts as long as itself.
    for (auto& arena : arenas) made->names.attach(std::move(*arena));
    return made;
}

uint64_t symbol_index::count_definitions(substring name) {
    // Tested before the lock, so the caller gets 0 at once instead of waiting for a collation to
    // end.
    if (is_collating() || !queryable(name)) return 0;
    std::lock_guard<std::mutex> held(guard);
    uint64_t total = 0;
    for (auto it = first_named(name); it != entries.end() && it->second->name() == name; ++it)
        total += it->second->definitions;
    return total;
}

std::optional<symbol_kind_answer> symbol_index::kind_of_name(substring name) {
    // No value means that no answer can be given, now or because the kinds clash; a name the index
    // lacks gives kind 0 and letter 0 instead.
    if (is_collating()) return std::nullopt;
    if (!queryable(name)) return symbol_kind_answer{};
    std::lock_guard<std::mutex> held(guard);
    uint8_t kind = 0;
    uint8_t letter = 0;
    constexpr auto type = static_cast<uint8_t>(symbol_kind::type);
    constexpr auto function = static_cast<uint8_t>(symbol_kind::function);
    for (auto it = first_named(name); it != entries.end() && it->second->name() == name; ++it) {
        symbol_entry const& entry = *it->second;
        // An entry with neither kind nor letter says nothing and must not clash with the others.
        if (entry.kind == 0 && entry.letter == 0) continue;
        if (kind == 0 || kind == entry.kind) {
            kind = entry.kind;
            if (letter == 0) {
                letter = entry.letter;
            } else if (letter != entry.letter) {
                // Entries of one kind with different letters fall back to the kind's own letter.
                letter = default_letter(kind);
            }
        } else if ((kind == type && entry.kind == function) || (kind == function && entry.kind == type)) {
            // A name that is both a type and a function counts as a function with the function's
            // letter, in whichever order the two are met.
            if (entry.kind == function) letter = entry.letter;
            kind = function;
        } else {
            // Two other kinds under one name leave no single answer, so the search ends here.
            return std::nullopt;
        }
    }
    return symbol_kind_answer{kind, letter};
}
