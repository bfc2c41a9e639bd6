#include "core/startup_cache.h"

#include <map>
#include <vector>

#include "core/binary_stream.h"
#include "core/cache_file.h"
#include "core/log.h"
#include "core/mutex.h"
#include "core/parsed_pattern.h"

char const* const startup_cache_excluded_patterns[startup_cache_excluded_count] = {
    "*.hidden-tmLanguage", "*.hidden-tmLanguage.cache", "*.hidden-tmLanguage.rcache", "*.tmLanguage",
    "*.tmLanguage.cache",  "*.tmLanguage.rcache",       "*.corvane-syntax",           "*.corvane-syntax.cache",
    "*.corvane-syntax.rcache", "*.tmPreferences",       "*.tmPreferences.cache",      "*.corvane_session",
};

namespace {

enum cache_mode { mode_off = 0, mode_read_only = 1, mode_recording = 2 };

// Ordered, so the file lists entries in path order; transparent, so lookups
// by substring build no string.
using entry_map = std::map<std::string, SP<file_data>, std::less<>>;

struct startup_cache_state {
    mutex lock;
    cache_mode mode = mode_off;
    std::vector<parsed_pattern> excluded;
    std::string path;
    std::string platform_state;
    entry_map entries;
    startup_state_hooks hooks;
};

// Never destroyed: readers on other threads may still look paths up while the
// process exits.
startup_cache_state& cache() {
    static startup_cache_state* state = new startup_cache_state;
    return *state;
}

bool wants_locked(startup_cache_state const& s, substring path) {
    return s.mode == mode_recording && !wildcard_match(s.excluded, path);
}

// False for data that is cut short or carries bytes behind the last entry;
// the file is then ignored as a whole.
bool decode_entries(std::string const& data, std::string* platform_state, entry_map* entries) {
    binary_input_stream in(data.data(), data.data() + data.size());
    in >> *platform_state;
    uint32_t count = 0;
    in >> count;
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        std::string path;
        SP<file_data> entry(new file_data);
        in >> path >> entry->mtime >> entry->size >> entry->contents;
        (*entries)[std::move(path)] = std::move(entry);
    }
    return in.ok() && in.remaining() == 0;
}

std::string encode_entries(binary_output_stream const& platform_state, entry_map const& entries) {
    binary_output_stream out;
    out << substring(platform_state.begin, platform_state.end);
    out << static_cast<uint32_t>(entries.size());
    for (auto const& [path, entry] : entries) out << path << entry->mtime << entry->size << entry->contents;
    return std::string(out.begin, out.end);
}

}  // namespace

void set_startup_state_hooks(startup_state_hooks hooks) {
    startup_cache_state& s = cache();
    lock_guard hold(&s.lock);
    s.hooks = hooks;
}

void load_startup_cache(char const* path, char const* const* patterns, unsigned long count, bool read_only) {
    std::vector<parsed_pattern> excluded;
    for (unsigned long i = 0; i < count; ++i) excluded.push_back(parse_pattern(patterns[i]));

    // The file is read and decoded before the lock is taken; nothing looks
    // the cache up until it is loaded.
    std::string data, platform_state;
    entry_map entries;
    bool const valid = read_cache_file(path, startup_cache_key1, startup_cache_key2, &data,
                                       startup_cache_read_limit) &&
                       decode_entries(data, &platform_state, &entries);
    if (!valid) {
        entries.clear();
        platform_state.clear();
    }

    startup_state_hooks hooks;
    {
        startup_cache_state& s = cache();
        lock_guard hold(&s.lock);
        s.excluded = std::move(excluded);
        s.path = path;
        s.entries.swap(entries);
        s.platform_state = platform_state;
        s.mode = read_only ? mode_read_only : mode_recording;
        hooks = s.hooks;
    }
    // Outside the lock, so the platform layer may use the cache itself.
    if (valid && hooks.read) {
        binary_input_stream in(platform_state.data(), platform_state.data() + platform_state.size());
        hooks.read(in);
    }
}

bool startup_cache_lookup(substring path, SP<file_data>* out) {
    startup_cache_state& s = cache();
    lock_guard hold(&s.lock);
    if (s.mode == mode_off) return false;
    auto found = s.entries.find(path);
    if (found == s.entries.end()) return false;
    *out = found->second;
    return true;
}

bool startup_cache_lookup_current(substring path, uint64_t size, uint64_t mtime, unsigned long max_size,
                                  SP<file_data>* out) {
    SP<file_data> entry;
    if (!startup_cache_lookup(path, &entry)) return false;
    uint64_t const length = entry->contents.size();
    if (length > max_size || length != size || entry->mtime != mtime) return false;
    entry->hits.fetch_add(1, std::memory_order_relaxed);
    *out = std::move(entry);
    return true;
}

bool startup_cache_wants(substring path) {
    startup_cache_state& s = cache();
    lock_guard hold(&s.lock);
    return wants_locked(s, path);
}

void startup_cache_add(substring path, void const* bytes, unsigned long length, uint64_t mtime, uint64_t size) {
    // Copy the bytes outside the lock; most offers are of paths the cache wants.
    if (!startup_cache_wants(path)) return;
    SP<file_data> entry(new file_data);
    entry->recorded = 1;
    entry->mtime = mtime;
    entry->size = size;
    entry->contents.assign(static_cast<char const*>(bytes), length);

    startup_cache_state& s = cache();
    lock_guard hold(&s.lock);
    if (!wants_locked(s, path)) return;
    auto found = s.entries.find(path);
    if (found != s.entries.end()) {
        found->second = std::move(entry);
    } else {
        s.entries.emplace(path.str(), std::move(entry));
    }
}

void save_startup_cache() {
    cache_mode mode;
    entry_map entries;
    std::string path;
    startup_state_hooks hooks;
    {
        // From here on nothing is looked up or added, so the entries can be
        // walked and written without the lock.
        startup_cache_state& s = cache();
        lock_guard hold(&s.lock);
        mode = s.mode;
        s.mode = mode_off;
        s.entries.swap(entries);
        s.platform_state.clear();
        path = s.path;
        hooks = s.hooks;
    }
    if (mode != mode_recording) return;

    binary_output_stream platform_state;
    if (hooks.write) hooks.write(platform_state);

    unsigned long recorded = 0, dropped = 0;
    for (auto it = entries.begin(); it != entries.end();) {
        file_data const& entry = *it->second;
        if (entry.recorded) ++recorded;
        if (!entry.recorded && entry.hits.load(std::memory_order_relaxed) == 0) {
            it = entries.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    if (recorded == 0 && dropped == 0) return;

    std::string data = encode_entries(platform_state, entries);
    if (!write_cache_file(path.c_str(), startup_cache_key1, startup_cache_key2, data.data(), data.size())) {
        CORVANE_LOG_HERE << "unable to write startup cache to " << path;
    }
}

void stop_startup_cache() {
    entry_map entries;
    startup_cache_state& s = cache();
    lock_guard hold(&s.lock);
    s.mode = mode_off;
    s.entries.swap(entries);
    s.platform_state.clear();
}
