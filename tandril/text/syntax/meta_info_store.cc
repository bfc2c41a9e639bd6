#include "tandril/text/syntax/meta_info_store.h"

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

// One settings key: selector i (the scope of the i-th file defining the key)
// owns value i.
struct meta_info_key {
    SelectorSet selectors;
    std::vector<plist_value> values;
};

void report(std::string const& text) {
    if (has_notification_manager()) notification_manager()->show_error(text);
}

}  // namespace

struct MetaInfoStore::loaded_state {
    loaded_state() { init_plist_key_table(&keys); }

    // Checks the whole file before indexing any of it, so a faulty file
    // adds nothing.
    std::optional<parse_error> add_file(plist_dictionary const& top) {
        plist_value const* settings = top.find(plist_key_settings);
        if (!settings) return plist_error("No settings key");
        if (settings->kind != plist_kind::dictionary) return plist_error("Settings must be dictionaries");
        parse_result<substring> scope = plist_required_string(top, plist_key_scope, keys);
        if (!scope.ok()) return scope.error();
        for (plist_entry const& entry : settings->dictionary.entries()) {
            std::unique_ptr<meta_info_key>& slot = index[keys.keys.string32(entry.key).str()];
            if (!slot) slot = std::make_unique<meta_info_key>();
            slot->selectors.add(scope.value());
            slot->values.push_back(entry.value);
        }
        files.push_back(meta_info_file{scope.value().str(), *settings});
        return std::nullopt;
    }

    meta_info_key const* find(substring key) const {
        auto found = index.find(key.str());
        return found == index.end() ? nullptr : found->second.get();
    }

    plist_key_table keys;
    std::unordered_map<std::string, std::unique_ptr<meta_info_key>> index;
    std::vector<meta_info_file> files;
};

MetaInfoStore::MetaInfoStore(resource_loader* resources, timer_scheduler* timers)
    : observable<unsigned long>(0), resources(resources), timers(timers) {
    resources->add_listener(this, new coalesced_change_listener("*.tmPreferences", [this] { schedule_reload(); }));
    load();
}

MetaInfoStore::~MetaInfoStore() {
    resources->remove_listeners(this);
    // A pending reload would otherwise run on a store that is gone.
    if (timers) timers->cancel(pending_reload);
    else px_cancel_timeout(pending_reload);
}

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
        payload = write_meta_info_summary(stamps, values, next->keys);
        resources->write_cache_file(cache_path, cache_key1, cache_key2, payload.data(), payload.size());
    }

    for (plist_value const& item : values) {
        if (item.kind != plist_kind::dictionary) continue;
        if (auto failure = next->add_file(item.dictionary)) report("Error loading meta info: " + to_string(*failure));
    }

    // An identical summary keeps the values callers already hold.
    unsigned long const digest = meta_info_digest(payload);
    if (state && digest == this->current()) return;
    state = std::move(next);
    set(digest, false);
}

plist_value const* MetaInfoStore::lookup(substring key, substring scope) const {
    meta_info_key const* entry = state->find(key);
    if (!entry) return nullptr;
    // On equal scores the earliest selector, the file found first, wins.
    int const best = entry->selectors.best_match(scope);
    return best < 0 ? nullptr : &entry->values[static_cast<unsigned long>(best)];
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

std::map<std::string, std::string> MetaInfoStore::shell_variables(substring key, substring scope) const {
    std::map<std::string, std::string> merged;
    meta_info_key const* entry = state->find(key);
    if (!entry) return merged;
    // Ascending score, equal scores by ascending index: each later file
    // overrides, so the best match lands last and, among equals, the file
    // found later wins.
    std::vector<uint64_t> matching;
    entry->selectors.all_matches(scope, &matching);
    for (uint64_t index : matching) merge_shell_variables(entry->values[index], &merged);
    return merged;
}

std::vector<meta_info_file> const& MetaInfoStore::files() const { return state->files; }

plist_key_table const& MetaInfoStore::key_table() const { return state->keys; }

std::string check_meta_info_store(MetaInfoStore const& store) {
    if (!store.state) return "no state loaded";
    MetaInfoStore::loaded_state const& state = *store.state;
    for (auto const& [name, entry] : state.index) {
        if (!entry) return "key " + name + " has no entry";
        if (entry->selectors.size() != entry->values.size()) {
            return "key " + name + " has " + std::to_string(entry->selectors.size()) + " selectors and " +
                   std::to_string(entry->values.size()) + " values";
        }
        if (entry->values.size() > state.files.size()) return "key " + name + " has more values than files";
        for (plist_value const& item : entry->values) {
            std::string fault = check_plist_value(item, state.keys);
            if (!fault.empty()) return "key " + name + ": " + fault;
        }
    }
    for (meta_info_file const& file : state.files) {
        if (file.settings.kind != plist_kind::dictionary) return "settings of " + file.scope + " are no dictionary";
        for (plist_entry const& entry : file.settings.dictionary.entries()) {
            if (!state.find(state.keys.keys.string32(entry.key))) {
                return "key " + state.keys.keys.string32(entry.key).str() + " of " + file.scope + " is not indexed";
            }
        }
    }
    return std::string();
}
