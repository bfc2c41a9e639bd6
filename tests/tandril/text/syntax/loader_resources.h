#pragma once
// Package resources for the syntax loader's tests and benchmark: files held
// in memory (the loader fixture packages, or generated ones), searched by
// wildcard as the mounted loader searches, with a count of reads per path,
// and listeners kept so that a test delivers a batch of changes as the
// mounted loader would. Reads may come from any thread.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/file_info.h"
#include "core/memory_arena.h"
#include "core/mutex.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "tests/support/files_below.h"
#include "tests/support/kept_listeners.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"

namespace loader_testing {

using test_support::change_kind;
using change = test_support::resource_change;

class loader_resources final : public test_support::memory_resource_loader {
public:
    // Reads every file under tests/tandril/text/syntax/fixtures/loader/ as
    // the resource "Packages/..." of its place there.
    void add_fixtures() {
        test_support::for_each_file_below(test_support::source_dir() + "/tests/tandril/text/syntax/fixtures/loader",
                                          [this](std::string const& path, std::string const& bytes) { put(path, bytes); });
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

    void deliver(std::vector<change> const& changes) { listeners.deliver(changes); }
    size_t listener_count() const { return listeners.size(); }

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        lock_guard hold(&lock);
        ++reads[path.str()];
        return memory_resource_loader::read_resource(path, out, max_size, error);
    }
    bool stat_resource(substring path, file_info* out, string_buffer* full_path) override {
        lock_guard hold(&lock);
        return memory_resource_loader::stat_resource(path, out, full_path);
    }
    bool resource_exists(substring path, resource_volume const*) override { return has(path.str()); }
    bool write_resource(substring path, substring data, unsigned int) override {
        put(path.str(), data.str());
        return true;
    }
    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        lock_guard hold(&lock);
        memory_resource_loader::find_resources(pattern, results, arena);
    }
    void add_listener(void* owner, resource_change_listener* listener) override { listeners.add(owner, listener); }
    void remove_listener(resource_change_listener* listener) override { listeners.remove(listener); }
    void remove_listeners(void* owner) override { listeners.remove_owner(owner); }

private:
    // The files are reached only through the locked calls above.
    using memory_resource_loader::files;

    mutex lock;
    std::map<std::string, int> reads;
    int64_t clock = 1000;
    test_support::kept_listeners listeners;
};

}  // namespace loader_testing
