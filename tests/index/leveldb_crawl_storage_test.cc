// The index storage on a real leveldb database in a private folder: the
// version file decides whether earlier records survive, and a failed write
// (through a leveldb file system whose writes can be made to fail) gives
// the storage up for the run and makes the next start rebuild.

#include <gtest/gtest.h>
#include <leveldb/env.h>

#include <atomic>
#include <cstring>
#include <string>

#include "core/file_info.h"
#include "core/file_operations.h"
#include "core/read_file.h"
#include "core/string_buffer.h"
#include "core/write_file.h"
#include "index/leveldb_crawl_storage.h"
#include "tests/support/log_lines.h"
#include "tests/support/temporary_folder.h"

namespace {

std::string version_path(std::string const& folder) { return folder + "/index_version"; }

bool read_whole(std::string const& path, std::string* out) {
    read_file_error error;
    return read_file(path.c_str(), out, 1 << 20, &error);
}

// Folds a lookup into one string so that a missing key and an empty value stay distinct:
// "<absent>" against "". An unavailable storage also reads as "<absent>".
std::string stored(crawl_storage& storage, char const* key) {
    string_buffer value;
    return storage.get(key, &value) ? value.str() : "<absent>";
}

// Files whose appends fail once `failing` is set.
class failing_env final : public leveldb::EnvWrapper {
public:
    // EnvWrapper passes everything not overridden here to the default file system, so reads,
    // renames and locks stay real.
    failing_env() : EnvWrapper(leveldb::Env::Default()) {}

    leveldb::Status NewWritableFile(std::string const& name, leveldb::WritableFile** out) override {
        return wrap(target()->NewWritableFile(name, out), out);
    }
    leveldb::Status NewAppendableFile(std::string const& name, leveldb::WritableFile** out) override {
        return wrap(target()->NewAppendableFile(name, out), out);
    }

    // Atomic because leveldb may write from its background thread while the test sets the flag.
    // Open files keep a pointer to it, so this object must outlive the database that uses it.
    std::atomic<bool> failing{false};

private:
    class file final : public leveldb::WritableFile {
    public:
        // Takes ownership of the inner file, which is deleted together with the wrapper.
        file(leveldb::WritableFile* inner, std::atomic<bool>* failing) : inner(inner), failing(failing) {}
        ~file() override { delete inner; }
        leveldb::Status Append(leveldb::Slice const& data) override {
            // Fails before the inner file is touched, so nothing of the refused data reaches the
            // disk.
            if (failing->load()) return leveldb::Status::IOError("full disk");
            return inner->Append(data);
        }
        leveldb::Status Close() override { return inner->Close(); }
        leveldb::Status Flush() override {
            if (failing->load()) return leveldb::Status::IOError("full disk");
            return inner->Flush();
        }
        leveldb::Status Sync() override { return inner->Sync(); }

    private:
        leveldb::WritableFile* inner;
        std::atomic<bool>* failing;
    };

    leveldb::Status wrap(leveldb::Status status, leveldb::WritableFile** out) {
        // On success the caller gets the wrapper in place of the real file and deletes it as
        // usual. On failure the output is left as the inner call set it.
        if (status.ok()) *out = new file(*out, &failing);
        return status;
    }
};

TEST(leveldb_crawl_storage, a_first_start_creates_the_database_and_its_version_file) {
    test_support::temporary_folder temp;
    std::string const folder = temp.path() + "/Index";
    // Created before the storage so that lines logged while the database opens are caught.
    test_support::log_lines log;
    SP<crawl_storage> storage(new leveldb_crawl_storage(folder));
    EXPECT_EQ(storage->path(), substring(folder));
    EXPECT_FALSE(file_exists(version_path(folder).c_str())) << "nothing opens before the first use";
    EXPECT_TRUE(storage->is_available());
    EXPECT_TRUE(log.has("recreating index"));
    std::string version;
    ASSERT_TRUE(read_whole(version_path(folder), &version));
    EXPECT_EQ(version, "12");

    EXPECT_TRUE(storage->put("/p/a.py", "record"));
    EXPECT_TRUE(storage->put("/p/empty", ""));
    EXPECT_EQ(stored(*storage, "/p/a.py"), "record");
    EXPECT_EQ(stored(*storage, "/p/empty"), "") << "an empty value is found";
    EXPECT_EQ(stored(*storage, "/p/never"), "<absent>");
    storage->remove("/p/a.py");
    // Removing a key that was never stored must be harmless.
    storage->remove("/p/never");
    EXPECT_EQ(stored(*storage, "/p/a.py"), "<absent>");
}

TEST(leveldb_crawl_storage, only_a_version_file_of_exactly_12_keeps_earlier_records) {
    struct case_ {
        char const* version;  // null: no version file
        // The near misses show that the comparison is exact: "12\n" is not trimmed, and "120" does
        // not pass as a prefix match.
        bool kept;
    } const cases[] = {{"12", true}, {"12\n", false}, {"11", false}, {"", false}, {nullptr, false}, {"120", false}};
    for (case_ const& c : cases) {
        test_support::temporary_folder temp;
        std::string const folder = temp.path() + "/Index";
        {
            // The block closes the first storage before the second opens, since an open database
            // keeps its folder locked. It also lets the version file be replaced while nothing
            // uses it.
            leveldb_crawl_storage first(folder);
            ASSERT_TRUE(first.put("/k", "v"));
        }
        if (c.version) {
            ASSERT_TRUE(write_file(version_path(folder).c_str(), c.version, std::strlen(c.version), 0));
        } else {
            ASSERT_TRUE(delete_file(version_path(folder).c_str()));
        }
        test_support::log_lines log;
        leveldb_crawl_storage second(folder);
        std::string const label = c.version ? std::string("\"") + c.version + "\"" : "no file";
        // This lookup is the second storage's first use and so what opens the database; the log
        // and the version file can only be checked after it.
        EXPECT_EQ(stored(second, "/k"), c.kept ? "v" : "<absent>") << label;
        EXPECT_EQ(log.has("recreating index"), !c.kept) << label;
        std::string version;
        ASSERT_TRUE(read_whole(version_path(folder), &version)) << label;
        EXPECT_EQ(version, "12") << label;
    }
}

TEST(leveldb_crawl_storage, a_failed_write_gives_the_storage_up_and_the_next_start_rebuilds) {
    test_support::temporary_folder temp;
    std::string const folder = temp.path() + "/Index";
    // Declared outside the block so that it is destroyed after the storage that writes through it.
    failing_env env;
    {
        leveldb_crawl_storage storage(folder, &env);
        ASSERT_TRUE(storage.put("/kept", "before"));
        // Set only after a successful put, so the database exists and the failure hits a running
        // storage, not its creation.
        env.failing = true;
        EXPECT_FALSE(storage.put("/lost", "x"));
        EXPECT_FALSE(storage.is_available());
        // The missing version file carries the failure over to the next start, which treats it
        // like the "no file" case above and rebuilds.
        EXPECT_FALSE(file_exists(version_path(folder).c_str()));
        env.failing = false;
        // Writes would succeed again here, but the storage does not try: it refuses new records
        // and no longer returns "/kept", which was stored before the failure.
        EXPECT_FALSE(storage.put("/later", "y")) << "given up for the rest of the run";
        EXPECT_EQ(stored(storage, "/kept"), "<absent>");
        storage.remove("/kept");
    }
    test_support::log_lines log;
    // Uses the default file system on the same folder. "/kept" is gone because the rebuild drops
    // the earlier records, not because it was never written.
    leveldb_crawl_storage next(folder);
    EXPECT_TRUE(next.is_available());
    EXPECT_TRUE(log.has("recreating index"));
    EXPECT_EQ(stored(next, "/kept"), "<absent>");
}

TEST(leveldb_crawl_storage, a_database_that_cannot_open_leaves_the_storage_unavailable) {
    test_support::temporary_folder temp;
    // A file where the folder should be.
    std::string const folder = temp.path() + "/Index";
    ASSERT_TRUE(write_file(folder.c_str(), "x", 1, 0));
    test_support::log_lines log;
    leveldb_crawl_storage storage(folder);
    EXPECT_FALSE(storage.is_available());
    EXPECT_FALSE(storage.put("/k", "v"));
    EXPECT_EQ(stored(storage, "/k"), "<absent>");
    storage.remove("/k");
    // Four calls have needed the database by now, yet the error is logged once, so later calls do
    // not repeat it.
    EXPECT_EQ(log.containing("error: unable to open crawldb (").size(), 1u);
    EXPECT_EQ(log.containing("), indexing is unavailable").size(), 1u);
}

TEST(leveldb_crawl_storage, a_second_storage_on_the_same_folder_finds_it_locked) {
    test_support::temporary_folder temp;
    std::string const folder = temp.path() + "/Index";
    leveldb_crawl_storage first(folder);
    // Opening waits for the first use, so this check is also what makes the first storage take
    // leveldb's lock. Without it, the second could open the folder first.
    ASSERT_TRUE(first.is_available());
    leveldb_crawl_storage second(folder);
    EXPECT_FALSE(second.is_available());
    EXPECT_EQ(stored(first, "/k"), "<absent>");
}

}  // namespace
