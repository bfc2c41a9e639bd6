#pragma once
// Package resources for the syntax loader's tests and benchmark: files held
// in memory (the loader fixture packages, or generated ones), searched by
// wildcard as the mounted loader searches, with a count of reads per path,
// and listeners kept so that a test delivers a batch of changes as the
// mounted loader would. Reads may come from any thread.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/file_info.h"
#include "core/memory_arena.h"
#include "core/mutex.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "core/wildcard_match.h"
#include "tests/support/oracle.h"

namespace loader_testing {

enum class change_kind { added, modified, removed };

struct change {
    change_kind kind;
    std::string path;
};

class loader_resources final : public resource_loader {
public:
    // Reads every file under tests/tandril/text/syntax/fixtures/loader/ as
    // the resource "Packages/..." of its place there.
    void add_fixtures() {
        std::filesystem::path const root =
            std::filesystem::path(test_support::source_dir()) / "tests/tandril/text/syntax/fixtures/loader";
        for (auto const& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            put(std::filesystem::relative(entry.path(), root).generic_string(), bytes.str());
        }
    }
    // A file is written with a newer time than any before.
    void put(std::string const& path, std::string const& bytes) {
        lock_guard hold(&lock);
        files[path] = {bytes, ++clock};
    }
    void erase(std::string const& path) {
        lock_guard hold(&lock);
        files.erase(path);
    }
    bool has(std::string const& path) {
        lock_guard hold(&lock);
        return files.count(path) != 0;
    }
    std::string bytes(std::string const& path) {
        lock_guard hold(&lock);
        return files.count(path) ? files[path].bytes : std::string();
    }
    int reads_of(std::string const& path) {
        lock_guard hold(&lock);
        return reads.count(path) ? reads[path] : 0;
    }

    // One batch, told to every listener in the order they registered.
    void deliver(std::vector<change> const& changes) {
        for (auto const& [owner, listener] : listeners) listener->begin_changes();
        for (change const& c : changes) {
            for (auto const& [owner, listener] : listeners) {
                substring const path(c.path);
                if (c.kind == change_kind::added) listener->on_resource_added(path);
                if (c.kind == change_kind::modified) listener->on_resource_modified(path);
                if (c.kind == change_kind::removed) listener->on_resource_removed(path);
            }
        }
        for (auto const& [owner, listener] : listeners) listener->end_changes();
    }
    size_t listener_count() const { return listeners.size(); }

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error*) override {
        lock_guard hold(&lock);
        ++reads[path.str()];
        auto found = files.find(path.str());
        if (found == files.end() || found->second.bytes.size() > max_size) return false;
        *out = substring(found->second.bytes);
        return true;
    }
    void read_resource_async(substring, read_file_callback*, unsigned long) override {}
    bool stat_resource(substring path, file_info* out, string_buffer*) override {
        lock_guard hold(&lock);
        auto found = files.find(path.str());
        if (found == files.end()) return false;
        out->size = static_cast<int64_t>(found->second.bytes.size());
        out->write_time = found->second.mtime;
        return true;
    }
    bool stat_resource_dir(substring, file_info*, string_buffer*) override { return false; }
    bool resource_exists(substring path, resource_volume const*) override { return has(path.str()); }
    bool write_resource(substring path, substring data, unsigned int) override {
        put(path.str(), data.str());
        return true;
    }
    bool make_dir(substring, bool) override { return true; }
    bool resolve_path(substring, string_buffer*) override { return false; }
    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        lock_guard hold(&lock);
        for (auto const& [path, entry] : files) {
            if (!wildcard_match(pattern, leaf_name(path), false)) continue;
            file_info info;
            string_buffer copy;
            copy = substring(path);
            info.path = copy.copy_to(arena);
            info.size = static_cast<int64_t>(entry.bytes.size());
            info.write_time = entry.mtime;
            results->push_back(info);
        }
    }
    void find_resource_variants(substring, bool, std::vector<file_info>*, memory_arena*) override {}
    void add_listener(void* owner, resource_change_listener* listener) override {
        listeners.emplace_back(owner, std::unique_ptr<resource_change_listener>(listener));
    }
    void remove_listener(resource_change_listener* listener) override {
        for (auto it = listeners.begin(); it != listeners.end(); ++it) {
            if (it->second.get() != listener) continue;
            (void)it->second.release();
            listeners.erase(it);
            return;
        }
    }
    void remove_listeners(void* owner) override {
        std::erase_if(listeners, [owner](auto const& entry) { return entry.first == owner; });
    }

private:
    struct file {
        std::string bytes;
        int64_t mtime = 0;
    };
    mutex lock;
    std::map<std::string, file> files;
    std::map<std::string, int> reads;
    int64_t clock = 1000;
    std::vector<std::pair<void*, std::unique_ptr<resource_change_listener>>> listeners;
};

}  // namespace loader_testing
