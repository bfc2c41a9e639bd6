#pragma once
// A resource loader over files in memory for the catalogue tests, filled
// from the fixture packages on disk: searches match file-name wildcards in
// the packages' order, settings copies come with the user's last,
// asynchronous reads finish at once, writes can be refused by prefix, and
// listeners are kept so that a test can announce a batch of changes. The
// summaries read on the task pool read and write through it from several
// threads at once.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/init_core.h"
#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "core/wildcard_match.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/support/oracle.h"

namespace catalogue_test {

inline std::string fixture_root() { return test_support::source_dir() + "/tests/tandril/text/syntax/fixtures/catalogue"; }

class loader final : public resource_loader {
public:
    struct file {
        std::string bytes;
        int64_t mtime = 1;
    };

    loader() {
        static bool const ready = [] {
            init_core();
            register_plist_keys();
            return true;
        }();
        (void)ready;
    }
    ~loader() override {
        for (auto& entry : listeners) delete entry.second;
    }

    // Every file under the fixture folder, by its path below it.
    void add_fixtures() {
        namespace fs = std::filesystem;
        std::string const root = fixture_root();
        for (auto const& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(entry.path(), root).generic_string()] = {bytes.str(), 1};
        }
    }

    // Announces one batch in which the paths changed, as the mounts would.
    void announce(std::vector<std::string> const& paths) {
        auto current = listeners;
        for (auto& entry : current) entry.second->begin_changes();
        for (auto const& path : paths)
            for (auto& entry : current) entry.second->on_resource_modified(path);
        for (auto& entry : current) entry.second->end_changes();
    }
    // Rewrites a file with a new modification time and announces it.
    void touch(std::string const& path, std::string const& bytes) {
        files[path] = {bytes, ++clock};
        announce({path});
    }

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        std::lock_guard hold(lock);
        if (substring(path).ends_with(".corvane-syntax") || substring(path).ends_with(".tmLanguage")) ++syntax_reads;
        auto found = files.find(path.str());
        if (found == files.end() || found->second.bytes.size() > max_size) {
            if (error) *error = read_file_error::not_found;
            return false;
        }
        *out = substring(found->second.bytes);
        return true;
    }
    void read_resource_async(substring path, read_file_callback* callback, unsigned long max_size) override {
        string_buffer bytes;
        bool const read = read_resource(path, &bytes, max_size, nullptr);
        callback->on_worker(path, read ? bytes.data : nullptr, read ? bytes.length : 0);
        callback->on_requester(path, read ? bytes.data : nullptr, read ? bytes.length : 0);
        delete callback;
    }
    bool stat_resource(substring path, file_info* out, string_buffer*) override {
        std::lock_guard hold(lock);
        auto found = files.find(path.str());
        if (found == files.end()) return false;
        out->size = static_cast<int64_t>(found->second.bytes.size());
        out->write_time = found->second.mtime;
        return true;
    }
    bool stat_resource_dir(substring, file_info*, string_buffer*) override { return false; }
    bool resource_exists(substring path, resource_volume const*) override {
        std::lock_guard hold(lock);
        return files.count(path.str()) != 0;
    }
    bool write_resource(substring path, substring data, unsigned int) override {
        std::lock_guard hold(lock);
        for (std::string const& prefix : refused_prefixes)
            if (path.begins_with(prefix)) return false;
        files[path.str()] = {data.str(), ++clock};
        return true;
    }
    bool make_dir(substring, bool) override { return true; }
    bool resolve_path(substring, string_buffer*) override { return false; }
    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        std::lock_guard hold(lock);
        ++searches;
        for (auto const& [path, entry] : files) {
            if (substring(path).begins_with("Cache/") || !wildcard_match(pattern, leaf_name(path), false)) continue;
            results->push_back(info_of(path, entry, arena));
        }
    }
    void find_resource_variants(substring name, bool, std::vector<file_info>* results, memory_arena* arena) override {
        std::lock_guard hold(lock);
        std::vector<std::pair<std::string, file>> user;
        for (auto const& [path, entry] : files) {
            if (leaf_name(path) != name || substring(path).begins_with("Cache/")) continue;
            if (substring(path).begins_with(user_prefix)) {
                user.emplace_back(path, entry);
            } else {
                results->push_back(info_of(path, entry, arena));
            }
        }
        for (auto const& [path, entry] : user) results->push_back(info_of(path, entry, arena));
    }
    void add_listener(void* owner, resource_change_listener* listener) override {
        listeners.emplace_back(owner, listener);
    }
    void remove_listener(resource_change_listener* listener) override {
        std::erase_if(listeners, [&](auto const& entry) { return entry.second == listener; });
    }
    void remove_listeners(void* owner) override {
        std::erase_if(listeners, [&](auto const& entry) {
            if (entry.first != owner) return false;
            delete entry.second;
            return true;
        });
    }

    std::map<std::string, file> files;
    std::vector<std::string> refused_prefixes;
    std::vector<std::pair<void*, resource_change_listener*>> listeners;
    int syntax_reads = 0;
    int searches = 0;
    int64_t clock = 100;

private:
    std::mutex lock;
    static file_info info_of(std::string const& path, file const& entry, memory_arena* arena) {
        file_info info;
        info.path = dupstr(substring(path), arena);
        info.size = static_cast<int64_t>(entry.bytes.size());
        info.write_time = entry.mtime;
        return info;
    }
};

}  // namespace catalogue_test
