#pragma once
// leveldb_crawl_storage: the crawl storage in a leveldb database folder,
// beside whose files "index_version" holds the two bytes "12". A missing or
// different version file makes the first use destroy whatever database is
// there and start an empty one. The database opens on first use, at most
// once; one that does not open, or whose write fails, leaves the storage
// unavailable for the rest of the process, and a failed write removes the
// version file so that the next start rebuilds. Reads skip checksums, so a
// damaged value comes back as it is and its readers must bound themselves.

#include <atomic>
#include <string>

#include "core/mutex.h"
#include "index/crawl_storage.h"

namespace leveldb {
class Cache;
class DB;
class Env;
}  // namespace leveldb

class leveldb_crawl_storage final : public crawl_storage {
public:
    static constexpr char const version_file_name[] = "index_version";
    static constexpr char const version[] = "12";

    // Opens nothing yet. `env` (not owned, outliving the storage) replaces
    // leveldb's file system; null keeps leveldb's own.
    explicit leveldb_crawl_storage(substring folder, leveldb::Env* env = nullptr);
    ~leveldb_crawl_storage() override;

    substring path() const override { return folder; }
    bool is_available() override;
    bool get(substring key, string_buffer* value) override;
    bool put(substring key, substring value) override;
    void remove(substring key) override;

private:
    // The database while it may be used, else null; opens on first use.
    leveldb::DB* usable();
    void open();

    std::string const folder;  // native form
    leveldb::Env* const env;
    leveldb::DB* database = nullptr;  // closed only when the storage goes
    leveldb::Cache* block_cache = nullptr;
    std::atomic<bool> opened{false};
    std::atomic<bool> given_up{false};
    mutex open_lock;
};
