#pragma once
// A resource loader over files in memory for the catalogue tests, filled
// from the fixture packages on disk: searches match file-name wildcards in
// the packages' order, settings copies come with the user's last,
// asynchronous reads finish at once, writes can be refused by prefix, and
// listeners are kept so that a test can announce a batch of changes. The
// summaries read on the task pool read and write through it from several
// threads at once.

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/init_core.h"
#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/support/files_below.h"
#include "tests/support/kept_listeners.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"

namespace catalogue_test {

inline std::string fixture_root() { return test_support::source_dir() + "/tests/tandril/text/syntax/fixtures/catalogue"; }

class loader final : public test_support::memory_resource_loader {
public:
    loader() {
        searches_skip_cache = true;
        static bool const ready = [] {
            init_core();
            register_plist_keys();
            return true;
        }();
        (void)ready;
    }

    // Every file under the fixture folder, by its path below it.
    void add_fixtures() {
        test_support::for_each_file_below(fixture_root(), [this](std::string const& path, std::string bytes) {
            files[path] = {std::move(bytes), 1};
        });
    }

    // Announces one batch in which the paths changed, as the mounts would.
    void announce(std::vector<std::string> const& paths) { listeners.deliver_modified(paths); }
    // Rewrites a file with a new modification time and announces it.
    void touch(std::string const& path, std::string const& bytes) {
        files[path] = {bytes, ++clock};
        announce({path});
    }

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        std::lock_guard hold(lock);
        if (substring(path).ends_with(".corvane-syntax") || substring(path).ends_with(".tmLanguage")) ++syntax_reads;
        return memory_resource_loader::read_resource(path, out, max_size, error);
    }
    void read_resource_async(substring path, read_file_callback* callback, unsigned long max_size) override {
        string_buffer bytes;
        bool const read = read_resource(path, &bytes, max_size, nullptr);
        callback->on_worker(path, read ? bytes.data : nullptr, read ? bytes.length : 0);
        callback->on_requester(path, read ? bytes.data : nullptr, read ? bytes.length : 0);
        delete callback;
    }
    bool stat_resource(substring path, file_info* out, string_buffer* full_path) override {
        std::lock_guard hold(lock);
        return memory_resource_loader::stat_resource(path, out, full_path);
    }
    bool resource_exists(substring path, resource_volume const* except) override {
        std::lock_guard hold(lock);
        return memory_resource_loader::resource_exists(path, except);
    }
    bool write_resource(substring path, substring data, unsigned int) override {
        std::lock_guard hold(lock);
        for (std::string const& prefix : refused_prefixes)
            if (path.begins_with(prefix)) return false;
        files[path.str()] = {data.str(), ++clock};
        return true;
    }
    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        std::lock_guard hold(lock);
        ++searches;
        memory_resource_loader::find_resources(pattern, results, arena);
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
    void add_listener(void* owner, resource_change_listener* listener) override { listeners.add(owner, listener); }
    void remove_listener(resource_change_listener* listener) override { listeners.remove(listener); }
    void remove_listeners(void* owner) override { listeners.remove_owner(owner); }

    std::vector<std::string> refused_prefixes;
    test_support::kept_listeners listeners;
    int syntax_reads = 0;
    int searches = 0;
    int64_t clock = 100;

private:
    std::mutex lock;
};

}  // namespace catalogue_test
