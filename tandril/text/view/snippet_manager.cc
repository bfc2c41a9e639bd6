#include "tandril/text/view/snippet_manager.h"

#include <utility>

#include "core/case_mapping.h"
#include "core/file_info.h"
#include "core/memory_arena.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"
#include "core/wildcard_match.h"
#include "tandril/text/view/parse_snippet_file.h"
#include "tandril/text/view/snippet_selector_cache.h"

namespace {

constexpr unsigned long max_snippet_bytes = 1073741824;
constexpr char const xml_pattern[] = "*.corvane-snippet";
constexpr char const plist_pattern[] = "*.tmSnippet";
constexpr char const packages_prefix[] = "Packages/";
constexpr unsigned long packages_prefix_length = 9;

bool is_snippet_path(substring path) {
    return wildcard_match(xml_pattern, path, false) || wildcard_match(plist_pattern, path, false);
}

// The loader owns its listeners; this one only forwards to the manager.
class snippet_change_listener final : public resource_change_listener {
public:
    explicit snippet_change_listener(SnippetManager* manager) : manager(manager) {}
    void end_changes() override { manager->end_changes(); }
    void on_resource_modified(substring path) override { manager->modified(path); }
    void on_resource_added(substring path) override { manager->added(path); }
    void on_resource_removed(substring path) override { manager->removed(path); }

private:
    SnippetManager* const manager;
};

}  // namespace

// One full load: the reads still outstanding (plus one while they are being
// started) and the records parsed so far. Deletes itself once the last read
// is in.
class load_snippets_operation {
public:
    explicit load_snippets_operation(SnippetManager* manager) : manager(manager) {}

    void start(resource_loader* resources);

    // Null once the manager is gone or a newer load has taken over.
    SnippetManager* manager;

private:
    class read_callback;

    void count_down() {
        if (--outstanding > 0) return;
        if (manager) manager->replace_snippets(std::move(loaded));
        delete this;
    }

    uint32_t outstanding = 1;
    SnippetManager::snippet_map loaded;
    memory_arena paths{4096};
};

class load_snippets_operation::read_callback final : public read_file_callback {
public:
    explicit read_callback(load_snippets_operation* operation) : operation(operation) {}

    void on_worker(substring path, char const* data, size_t size) override {
        if (data) parsed = parse_snippet_xml(path, substring(data, data + size));
    }

    void on_requester(substring, char const*, size_t) override {
        if (parsed) {
            substring const key = parsed->path;
            operation->loaded[key] = std::move(parsed);
        }
        operation->count_down();
    }

private:
    load_snippets_operation* const operation;
    snippet_ptr parsed;
};

void load_snippets_operation::start(resource_loader* resources) {
    std::vector<file_info> found;
    resources->find_resources(xml_pattern, &found, &paths);
    resources->find_resources(plist_pattern, &found, &paths);
    for (file_info const& file : found) {
        ++outstanding;
        resources->read_resource_async(file.path, new read_callback(this), max_snippet_bytes);
    }
    count_down();
}

SnippetManager::SnippetManager(resource_loader* resources) : resources(resources) {}

SnippetManager::~SnippetManager() {
    if (listening) resources->remove_listeners(this);
    if (pending) pending->manager = nullptr;
}

void SnippetManager::listen() {
    if (listening) return;
    resources->add_listener(this, new snippet_change_listener(this));
    listening = true;
}

void SnippetManager::load_all() {
    listen();
    if (pending) pending->manager = nullptr;
    changed_during_load.clear();
    // Set before the reads start: a loader that answers at once accepts
    // inside start().
    pending = new load_snippets_operation(this);
    pending->start(resources);
}

void SnippetManager::replace_snippets(snippet_map loaded) {
    pending = nullptr;
    snippets = std::move(loaded);
    for (auto& [path, snippet] : snippets) snippet->ignored = is_ignored(path);
    std::map<std::string, bool> changed;
    changed.swap(changed_during_load);
    for (auto const& [path, exists] : changed) reload_file(substring(path), exists);
    tell_changed();
}

void SnippetManager::tell_changed() {
    if (on_snippets_changed) on_snippets_changed();
}

void SnippetManager::set_ignored_patterns(std::vector<std::string> const& patterns) {
    std::vector<std::string> unprefixed;
    for (std::string const& pattern : patterns) {
        bool const prefixed = substring(pattern).begins_with(packages_prefix);
        unprefixed.push_back(prefixed ? pattern.substr(packages_prefix_length) : pattern);
    }
    // The preferences announce every change of theirs; most leave these be.
    if (unprefixed == ignored_patterns) return;
    ignored_patterns = std::move(unprefixed);
    for (auto& [path, snippet] : snippets) snippet->ignored = is_ignored(path);
    tell_changed();
}

bool SnippetManager::is_ignored(substring path) const {
    // Patterns are written without the "Packages/" that every path has.
    substring const inside = path.length() >= packages_prefix_length
                                 ? substring(path.begin + packages_prefix_length, path.end)
                                 : substring();
    for (std::string const& pattern : ignored_patterns) {
        if (wildcard_match(substring(pattern), inside, false)) return true;
    }
    return false;
}

void SnippetManager::added(substring path) {
    if (!is_snippet_path(path)) return;
    if (pending) changed_during_load[path.str()] = true;
    reload_file(path, true);
    changed_in_batch = true;
}

void SnippetManager::modified(substring path) { added(path); }

void SnippetManager::removed(substring path) {
    if (!is_snippet_path(path)) return;
    if (pending) changed_during_load[path.str()] = false;
    reload_file(path, false);
    changed_in_batch = true;
}

// Once per batch: a package's worth of files costs one rebuild.
void SnippetManager::end_changes() {
    if (std::exchange(changed_in_batch, false)) tell_changed();
}

void SnippetManager::reload_file(substring path, bool load) {
    snippets.erase(path);
    if (!load) return;
    string_buffer text;
    if (!resources->read_resource(path, &text, max_snippet_bytes, nullptr)) return;
    snippet_ptr snippet = parse_snippet_xml(path, substring(text.data, text.data + text.length));
    if (!snippet) return;
    snippet->ignored = is_ignored(snippet->path);
    substring const key = snippet->path;
    snippets[key] = std::move(snippet);
}

bool SnippetManager::content_for_path(substring path, std::u32string* out) const {
    auto found = snippets.find(path);
    if (found == snippets.end()) return false;
    *out = convert_utf8_to_utf32(found->second->content);
    return true;
}

void SnippetManager::snippets_for_scope(substring scope, std::vector<Snippet const*>* out) const {
    snippet_selector_cache applies(scope);
    for (auto const& [path, snippet] : snippets) {
        if (!snippet->ignored && applies(snippet->scope)) out->push_back(snippet.get());
    }
}

void SnippetManager::snippets_with_tab_triggers(std::vector<Snippet const*>* out) const {
    for (auto const& [path, snippet] : snippets) {
        if (!snippet->ignored && !snippet->tab_trigger.empty()) out->push_back(snippet.get());
    }
}

namespace {

bool trigger_matches(u32substring trigger, std::u32string const& prefix, bool exact) {
    if (exact) return std::u32string_view(trigger.begin, trigger.length()) == prefix;
    size_t next = 0;
    for (char32_t c : std::u32string_view(trigger.begin, trigger.length())) {
        if (next == prefix.size()) break;
        if (to_lower(c) == to_lower(prefix[next])) ++next;
    }
    return next == prefix.size();
}

}  // namespace

void SnippetManager::snippets_for_completion(substring prefix, substring scope, bool exact,
                                             std::vector<Snippet const*>* out) const {
    std::u32string const typed = convert_utf8_to_utf32(prefix);
    snippet_selector_cache applies(scope);
    for (auto const& [path, snippet] : snippets) {
        if (snippet->ignored || snippet->tab_trigger.empty()) continue;
        if (!trigger_matches(snippet->tab_trigger, typed, exact) || !applies(snippet->scope)) continue;
        out->push_back(snippet.get());
    }
}

std::string check_snippet_manager(SnippetManager const& manager) {
    for (auto const& [path, snippet] : manager.snippets) {
        std::string const where = "the snippet \"" + path.str() + "\"";
        if (!snippet) return where + " has no record";
        if (path.begin != snippet->path.begin || path.end != snippet->path.end) {
            return where + " is not filed under its own path";
        }
        if (std::string broken = check_snippet(*snippet); !broken.empty()) return where + ": " + broken;
        if (snippet->ignored != manager.is_ignored(path)) return where + " has a stale ignored flag";
    }
    if (!manager.pending && !manager.changed_during_load.empty()) return "changes are kept without a load pending";
    return std::string();
}
