/*
 * Keeps the crawl records in a LevelDB database that is opened on first use, not in the
 * constructor. A version file beside the data tells whether the folder can be kept; otherwise the
 * database is destroyed and created anew. Every access first checks that opening succeeded and
 * that no write has failed since. After a failed write the object answers as if it had no database
 * until it is destroyed.
 */
#include "index/leveldb_crawl_storage.h"

#include <leveldb/cache.h>
#include <leveldb/db.h>
#include <leveldb/env.h>
#include <leveldb/options.h>

#include "core/file_operations.h"
#include "core/log.h"
#include "core/path_functions.h"
#include "core/read_file.h"
#include "core/string_buffer.h"
#include "core/write_file.h"

namespace {

constexpr unsigned long block_cache_bytes = 524288;

leveldb::Slice slice(substring s) { return leveldb::Slice(s.begin, s.length()); }

}  // namespace

leveldb_crawl_storage::leveldb_crawl_storage(substring folder, leveldb::Env* env)
    : folder(convert_to_native_path(folder)), env(env) {}

leveldb_crawl_storage::~leveldb_crawl_storage() {
    // The database goes first, since it uses the cache until it is closed and LevelDB leaves
    // freeing the cache to the caller. Both may be null.
    delete database;
    delete block_cache;
}

void leveldb_crawl_storage::open() {
    std::string const version_path = folder + "/" + version_file_name;
    std::string content;
    read_file_error error;
    // A version file that is missing, unreadable or different in content leads to a new database.
    bool const current = read_file(version_path.c_str(), &content, 1073741824, &error) && content == version;

    leveldb::Options options;
    options.create_if_missing = true;
    block_cache = leveldb::NewLRUCache(block_cache_bytes);
    options.block_cache = block_cache;
    if (env) options.env = env;
    if (!current) {
        CORVANE_LOG_HERE << "recreating index";
        leveldb::DestroyDB(folder, options);
    }
    leveldb::DB* db = nullptr;
    leveldb::Status const status = leveldb::DB::Open(options, folder, &db);
    if (!status.ok()) {
        CORVANE_LOG_HERE << "error: unable to open crawldb (" << display_path(folder)
                         << "), indexing is unavailable";
        return;
    }
    database = db;
    // Written only after a successful open, so a failed one leaves no matching version behind and
    // the next open starts afresh.
    if (!current) write_file(version_path.c_str(), version, 2, 0);
}

leveldb::DB* leveldb_crawl_storage::usable() {
    if (!opened.load(std::memory_order_acquire)) {
        lock_guard hold(&open_lock);
        // Checked again under the lock, as another thread may have opened the database while this
        // one waited.
        if (!opened.load(std::memory_order_relaxed)) {
            open();
            // Set even when open failed, so that it is tried once only. The release store makes
            // database visible to threads that skip the lock.
            opened.store(true, std::memory_order_release);
        }
    }
    return given_up.load(std::memory_order_acquire) ? nullptr : database;
}

bool leveldb_crawl_storage::is_available() { return usable() != nullptr; }

bool leveldb_crawl_storage::get(substring key, string_buffer* value) {
    leveldb::DB* const db = usable();
    if (!db) return false;
    std::string found;
    if (!db->Get(leveldb::ReadOptions(), slice(key), &found).ok()) return false;
    // Reached only after a successful read, so a missing key or a read error leaves the caller's
    // value alone.
    value->resize(0);
    value->append(found.data(), found.size());
    return true;
}

bool leveldb_crawl_storage::put(substring key, substring value) {
    leveldb::DB* const db = usable();
    if (!db) return false;
    if (db->Put(leveldb::WriteOptions(), slice(key), slice(value)).ok()) return true;
    // Later calls find no database; it stays open for the calls still in it.
    if (!given_up.exchange(true)) delete_file((folder + "/" + version_file_name).c_str());
    return false;
}

void leveldb_crawl_storage::remove(substring key) {
    // Does not open the database itself: before the first get, put or is_available this does
    // nothing.
    if (!opened.load(std::memory_order_acquire) || given_up.load(std::memory_order_acquire) || !database) return;
    database->Delete(leveldb::WriteOptions(), slice(key));
}
