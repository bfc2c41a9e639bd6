#pragma once
// A crawl storage in memory, counting its reads, for the index tests that
// store records as a worker's reply holds them.

#include <functional>
#include <map>
#include <string>

#include "core/string_buffer.h"
#include "index/crawl_storage.h"

namespace index_test {

class memory_crawl_storage final : public crawl_storage {
public:
    substring path() const override { return "memory"; }
    bool is_available() override { return true; }
    bool get(substring key, string_buffer* value) override {
        if (before_get) before_get();
        ++reads;
        auto const found = values.find(key.str());
        if (found == values.end()) return false;
        *value = substring(found->second);
        return true;
    }
    bool put(substring key, substring value) override {
        values[key.str()] = value.str();
        return true;
    }
    void remove(substring key) override { values.erase(key.str()); }

    std::map<std::string, std::string> values;
    int reads = 0;
    // Called at every read, on the reading thread.
    std::function<void()> before_get;
};

}  // namespace index_test
