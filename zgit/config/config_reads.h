#pragma once
// config_reads: the files one configuration load reads, and its budget. A
// file included again is parsed again (later values win), but its bytes
// come from disk once per load, kept by path and stat data. Every file the
// load tries to read counts against the budget each time, includes as often
// as they are followed, so that no shape of includes makes a load long.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/substring.h"
#include "zgit/files/file_system.h"

namespace zgit {

constexpr uint32_t most_config_files = 10000;
constexpr uint64_t most_config_bytes = uint64_t(16) << 20;

class config_reads {
public:
    explicit config_reads(file_system* fs) : fs(fs) {}

    enum class outcome { text, unreadable, over_budget };
    // The file's bytes in *text, valid as long as this object. A file that
    // would take the load over its budget is not read, and from then on
    // every read is refused.
    outcome read(substring path, substring* text);

    bool over_budget() const { return exhausted; }
    file_system* files() const { return fs; }

private:
    struct stamped_contents {
        file_stat stamp;
        std::unique_ptr<file_contents> contents;
    };

    outcome refuse() {
        exhausted = true;
        return outcome::over_budget;
    }

    file_system* const fs;
    basic_hash_map<std::string, stamped_contents> cache;
    // Bytes a changed file replaced in the cache: a parse further up may
    // still be reading them.
    std::vector<std::unique_ptr<file_contents>> replaced;
    uint32_t files_read = 0;
    uint64_t bytes_read = 0;
    bool exhausted = false;
};

}  // namespace zgit
