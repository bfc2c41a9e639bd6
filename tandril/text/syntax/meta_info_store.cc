/*
 * Loads the "*.tmPreferences" files and answers which value of a setting applies to a scope.
 * load() builds a complete new state aside: it takes parsed values from the cached summary or else
 * from the files, keeps the valid ones, indexes them by key, and swaps the state in before
 * observers are told. Questions then go from key to index entry to selector match, whose position
 * picks the value. File changes lead back to load() after a delay. The key table belongs to the
 * state, because the ids inside its values refer to it.
 */
#include "tandril/text/syntax/meta_info_store.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/file_info.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/memory_arena.h"
#include "core/notification_manager.h"
#include "core/pattern_change_listeners.h"
#include "platform/interfaces/window.h"
#include "tandril/text/lexer/plist_getters.h"
#include "tandril/text/lexer/read_plist.h"
#include "tandril/text/syntax/meta_info_summary.h"

namespace {

constexpr unsigned long max_cache_bytes = 0x40000000;

// One settings key: the files defining it, in load order, and value i
// from file i. Its selectors are compiled on the first question about the
// key, since most keys are never asked about.
struct meta_info_key {
    std::vector<uint32_t> files;
    std::vector<plist_value const*> values;
    // Mutable because questions come through const methods; it stays null until the first of them.
    mutable std::unique_ptr<SelectorSet> selectors;
};

void report(std::string const& text) {
    if (has_notification_manager()) notification_manager()->show_error(text);
}

}  // namespace

struct MetaInfoStore::loaded_state {
    loaded_state() { init_plist_key_table(&keys); }

    // Checks the whole file before keeping any of it, so a faulty file
    // adds nothing.
    std::optional<parse_error> add_file(plist_value&& top) {
        plist_value* settings = top.dictionary.find(plist_key_settings);
        if (!settings) return plist_error("No settings key");
        if (settings->kind != plist_kind::dictionary) return plist_error("Settings must be dictionaries");
        parse_result<substring> scope = plist_required_string(top.dictionary, plist_key_scope, keys);
        if (!scope.ok()) return scope.error();
        files.push_back(meta_info_file{scope.value().str(), std::move(*settings)});
        return std::nullopt;
    }

    // Once every file is in: the files never move again.
    void index_keys() {
        // Key ids are positions in the index, so the key table must have its final size here.
        // Files are walked in load order, which leaves each key's file list ascending, as
        // check_meta_info_store demands.
        index.resize(keys.keys.size());
        for (uint32_t file = 0; file < files.size(); ++file) {
            for (plist_entry const& entry : files[file].settings.dictionary.entries()) {
                index[entry.key].files.push_back(file);
                index[entry.key].values.push_back(&entry.value);
            }
        }
    }

    meta_info_key const* find(substring key) const {
        uint32_t const id = keys.keys.find32(key);
        return id < index.size() && !index[id].files.empty() ? &index[id] : nullptr;
    }

    SelectorSet const& selectors(meta_info_key const& key) const {
        if (!key.selectors) {
            key.selectors = std::make_unique<SelectorSet>();
            // Added in the order of key.files, so the index of a selector is also the index of its
            // value.
            for (uint32_t file : key.files) key.selectors->add(files[file].scope);
        }
        return *key.selectors;
    }

    plist_key_table keys;
    std::vector<meta_info_file> files;
    // By key id.
    std::vector<meta_info_key> index;
};

MetaInfoStore::MetaInfoStore(resource_loader* resources, timer_scheduler* timers)
    : observable<unsigned long>(0), resources(resources), timers(timers) {
    resources->add_listener(this, new coalesced_change_listener("*.tmPreferences", [this] { schedule_reload(); }));
    load();
}

MetaInfoStore::~MetaInfoStore() {
    // The listener goes before the timer is cancelled, so no file change can schedule a new reload
    // in between.
    resources->remove_listeners(this);
    // A pending reload would otherwise run on a store that is gone.
    if (timers) timers->cancel(pending_reload);
    else px_cancel_timeout(pending_reload);
}

// Each call cancels the waiting reload and starts the delay anew, so a burst of changes closer
// together than the delay ends in one load.
void MetaInfoStore::schedule_reload() {
    auto reload = [this] {
        pending_reload = SP<px_timeout_work_proxy>();
        load();
    };
    if (timers) {
        timers->cancel(pending_reload);
        pending_reload = timers->set_timeout(std::move(reload), reload_delay_ms);
    } else {
        px_cancel_timeout(pending_reload);
        pending_reload = px_set_timeout(std::move(reload), reload_delay_ms);
    }
}

void MetaInfoStore::load() {
    auto next = std::make_unique<loaded_state>();

    memory_arena arena(4096);
    std::vector<file_info> found;
    resources->find_resources("*.tmPreferences", &found, &arena);
    std::vector<long> stamps;
    stamps.reserve(found.size());
    for (file_info const& file : found) stamps.push_back(file.write_time);

    std::string payload;
    std::vector<plist_value> values;
    bool const current = resources->read_cache_file(cache_path, cache_key1, cache_key2, &payload, max_cache_bytes) &&
                         read_meta_info_summary(payload, stamps, &values, &next->keys);
    if (!current) {
        log_helper() << "generating meta info summary";
        // A summary that was refused part way may have left values and key ids behind, so both
        // start afresh before the files are read.
        values.clear();
        reset_plist_key_table(&next->keys);
        for (file_info const& file : found) {
            plist_result read = read_plist(resources, file.path, &next->keys, false);
            if (read.ok()) {
                values.push_back(std::move(read.value()));
            } else {
                report("error loading meta info from " + file.path.str() + ": " + to_string(read.error()));
            }
        }
        // Must come before the loop below, which moves the settings out of these values. The
        // payload also feeds the digest, so it is needed whether or not the cache was current.
        payload = write_meta_info_summary(stamps, values, next->keys);
        resources->write_cache_file(cache_path, cache_key1, cache_key2, payload.data(), payload.size());
    }

    for (plist_value& item : values) {
        if (item.kind != plist_kind::dictionary) continue;
        if (auto failure = next->add_file(std::move(item))) report("Error loading meta info: " + to_string(*failure));
    }
    next->index_keys();

    // An identical summary keeps the values callers already hold.
    unsigned long const digest = meta_info_digest(payload);
    // The first load has no state yet and so installs one even if the digest happens to equal the
    // starting 0.
    if (state && digest == this->current()) return;
    // The state is replaced before the new digest is set, so an observer that asks again when told
    // gets the new values. Pointers from earlier lookups lead into the old state and must not be
    // used after this.
    state = std::move(next);
    set(digest, false);
}

plist_value const* MetaInfoStore::lookup(substring key, substring scope) const {
    meta_info_key const* entry = state->find(key);
    if (!entry) return nullptr;
    // On equal scores the earliest selector, the file found first, wins.
    int const best = state->selectors(*entry).best_match(scope);
    // A negative index means that the key exists but none of its selectors matches the scope.
    return best < 0 ? nullptr : entry->values[static_cast<unsigned long>(best)];
}

namespace {

constexpr char const* comment_pairs[][2] = {
    {"TM_COMMENT_START", "TM_COMMENT_END"},
    {"TM_COMMENT_START_2", "TM_COMMENT_END_2"},
    {"TM_COMMENT_START_3", "TM_COMMENT_END_3"},
};

// The element's "name" (and "value", when asked) as strings, or null.
plist_value const* string_member(plist_value const& element, uint32_t key) {
    if (element.kind != plist_kind::dictionary) return nullptr;
    plist_value const* member = element.dictionary.find(key);
    return member && member->kind == plist_kind::string ? member : nullptr;
}

// Lays one file's variables over those merged so far. If the map holds the start "<!--" and the
// end "-->" and this file sets just the start "//", the first pass drops the end and the second
// stores the new start, leaving "//" alone. The passes are separate so that a file listing its end
// before its start does not lose its own end.
void merge_shell_variables(plist_value const& variables, std::map<std::string, std::string>* merged) {
    if (variables.kind != plist_kind::array) return;
    // A comment start from a more specific file must not pair with a less
    // specific file's end.
    for (plist_value const& element : variables.array) {
        plist_value const* name = string_member(element, plist_key_name);
        if (!name) continue;
        for (auto const& pair : comment_pairs) {
            if (name->string == substring(pair[0])) merged->erase(pair[1]);
        }
    }
    for (plist_value const& element : variables.array) {
        plist_value const* name = string_member(element, plist_key_name);
        plist_value const* text = string_member(element, plist_key_value);
        if (name && text) (*merged)[name->string.str()] = text->string.str();
    }
}

}  // namespace

// Unlike lookup, this combines the files that match instead of picking one. With two equally
// specific files, lookup returns the value from the one found first, while a variable set in both
// gets its text from the second.
std::map<std::string, std::string> MetaInfoStore::shell_variables(substring key, substring scope) const {
    std::map<std::string, std::string> merged;
    meta_info_key const* entry = state->find(key);
    if (!entry) return merged;
    // Ascending score, equal scores by ascending index: each later file
    // overrides, so the best match lands last and, among equals, the file
    // found later wins.
    std::vector<uint64_t> matching;
    state->selectors(*entry).all_matches(scope, &matching);
    for (uint64_t index : matching) merge_shell_variables(*entry->values[index], &merged);
    return merged;
}

std::vector<meta_info_file> const& MetaInfoStore::files() const { return state->files; }

plist_key_table const& MetaInfoStore::key_table() const { return state->keys; }

// Cross-checks the index against the files in both directions and returns the first mismatch as
// text, or an empty string when there is none. The order of the tests matters: the index size is
// confirmed before the tables are walked together, and a file number is range-checked before it is
// used.
std::string check_meta_info_store(MetaInfoStore const& store) {
    if (!store.state) return "no state loaded";
    MetaInfoStore::loaded_state const& state = *store.state;
    if (state.index.size() != state.keys.keys.size()) return "the index does not cover the key table";
    for (uint32_t id = 0; id < state.index.size(); ++id) {
        meta_info_key const& entry = state.index[id];
        std::string const name = state.keys.keys.string32(id).str();
        if (entry.files.size() != entry.values.size()) return "key " + name + " has files and values apart";
        if (entry.selectors && entry.selectors->size() != entry.files.size()) {
            return "key " + name + " has selectors and files apart";
        }
        for (unsigned long i = 0; i < entry.files.size(); ++i) {
            // Equal neighbours fail as well, so a file listed twice is caught.
            if (i > 0 && entry.files[i] <= entry.files[i - 1]) return "key " + name + " lists files out of order";
            if (entry.files[i] >= state.files.size()) return "key " + name + " names a file that is not there";
            // Compares addresses, not contents: the index must point at the very value inside the
            // file's settings.
            if (state.files[entry.files[i]].settings.dictionary.find(id) != entry.values[i]) {
                return "key " + name + " holds a value that is not its file's";
            }
        }
    }
    for (uint32_t file = 0; file < state.files.size(); ++file) {
        meta_info_file const& loaded = state.files[file];
        if (loaded.settings.kind != plist_kind::dictionary) return "settings of " + loaded.scope + " are no dictionary";
        std::string fault = check_plist_value(loaded.settings, state.keys);
        if (!fault.empty()) return "settings of " + loaded.scope + ": " + fault;
        for (plist_entry const& entry : loaded.settings.dictionary.entries()) {
            // The other direction: a setting left out of the index could not be found by lookup.
            std::vector<uint32_t> const& indexed = state.index[entry.key].files;
            if (std::find(indexed.begin(), indexed.end(), file) == indexed.end()) {
                return "key " + state.keys.keys.string32(entry.key).str() + " of " + loaded.scope + " is not indexed";
            }
        }
    }
    return std::string();
}
