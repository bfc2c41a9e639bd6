// The store's search order: loose set, packs (the last to answer first),
// the loose file itself; damage is skipped and the search goes on.

#include "zgit/objects/object_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "core/inflate_stream.h"
#include "tests/zgit/files/scratch_dir.h"
#include "tests/zgit/objects/pack_writer.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/files/walk_dir_tree.h"

namespace {

using zgit::object_type;
using zgit_test::delta_builder;
using zgit_test::pack_writer;

// The id depends on the content given here and not on what a test stores under it, so a test can
// file other bytes under the same id.
zgit::oid blob_id(std::string const& content) {
    return zgit::hash_blob(content.data(), content.size(), zgit::object_format::sha1);
}

// A scratch repository directory with a store over it. Files added through it enter the store's
// pack list and loose set only at the next scan(), and the tests use that gap on purpose.
class store_dir {
public:
    store_dir() {
        mkdir((dir / "objects").c_str(), 0700);
        mkdir((dir / "objects/pack").c_str(), 0700);
    }
    // Newer packs are searched first; `age` sets the index's time back.
    void add_pack(std::string const& name, std::string const& pack, std::string const& index, int age) {
        dir.write("objects/pack/" + name + ".pack", pack);
        std::string const idx = dir.write("objects/pack/" + name + ".idx", index);
        // Times are set from a fixed base so that the pack order doesn't hang on how fast the
        // files were written. Age 100 gives 1699999900, and age -100 gives 1700000100, newer than
        // a pack of age 0.
        utimbuf times{1700000000 - age, 1700000000 - age};
        utime(idx.c_str(), &times);
    }
    // The stored content needn't hash to `id`. Tests use that to tell from the answer which copy
    // was read.
    void add_loose(zgit::oid id, std::string const& stored_content) {
        std::string const hex = zgit::oid_to_hex(id);
        // The first two hex digits name the directory and the rest the file. When the directory
        // exists already mkdir fails, and the ignored result leaves it as it is.
        mkdir((dir / ("objects/" + hex.substr(0, 2))).c_str(), 0700);
        dir.write("objects/" + hex.substr(0, 2) + "/" + hex.substr(2),
                  zgit_test::loose_blob_file(stored_content));
    }
    void scan() {
        // Both lists are emptied first, so after a rescan they hold just what this walk found.
        files.clear();
        dirs.clear();
        zgit::walk_dir_tree(&fs, dir.path(), &files, &dirs, &arena, nullptr, 0);
        // The store is handed the address of `files`, the same vector that the next scan() clears
        // and refills.
        store->scan_object_directories({{dir.path(), &files}});
    }
    // Folds content and error message into one string, so a test can compare either with a plain
    // EXPECT_EQ. Test contents must therefore differ from the error texts.
    std::string find(zgit::oid id, zgit::lookup_cache* cache = nullptr) {
        auto r = store->find_object(id, cache, zgit::size_limit::object_limit);
        return r.ok() ? std::string(r.value().content->data(), r.value().content->size()) : r.error().message;
    }

    zgit_test::scratch_dir dir;
    // Declared before `store`, which is built with its address. Members are destroyed in reverse
    // order, so the file system is still there when `store` is released.
    zgit::posix_file_system fs;
    SP<zgit::object_store> store{new zgit::object_store(&fs, zgit::object_format::sha1)};
    memory_arena arena;
    std::vector<zgit::dir_entry> files;
    std::vector<substring> dirs;
};

// The caller owns the writer because the matching index must come from the same one afterwards,
// through w.index().
std::string one_blob_pack(std::string const& content, pack_writer* w) {
    w->add_object(object_type::blob, content);
    return w->pack();
}

TEST(object_store, the_loose_set_decides_between_loose_and_packed) {
    store_dir s;
    pack_writer w;
    std::string const pack = one_blob_pack("packed", &w);
    s.add_pack("pack-a", pack, w.index(), 0);
    zgit::oid const id = blob_id("packed");
    s.scan();
    // Written after the scan: the pack answers first.
    s.add_loose(id, "loose copy");
    EXPECT_EQ(s.find(id), "packed");
    // The rescan puts the id into the loose set, so the loose file now wins. Its bytes don't hash
    // to the id, which shows that the lookup returns what is stored.
    s.scan();
    EXPECT_EQ(s.find(id), "loose copy");
    // A loose object written after the scan and in no pack is still found.
    zgit::oid const late = blob_id("late");
    s.add_loose(late, "late");
    EXPECT_EQ(s.find(late), "late");
    EXPECT_EQ(s.find(blob_id("absent")), "Unable to find object");
    // A store that was never scanned reports that it isn't ready, which callers can tell from an
    // object that is absent.
    EXPECT_EQ(zgit::object_store(nullptr, zgit::object_format::sha1)
                  .find_object(id, nullptr, zgit::size_limit::object_limit)
                  .error()
                  .message,
              "Repository not ready");
}

TEST(object_store, the_pack_that_answered_moves_to_the_front) {
    store_dir s;
    for (int i = 0; i < 3; ++i) {
        pack_writer w;
        std::string const pack = one_blob_pack("in pack " + std::to_string(i), &w);
        // Pack 0 is the newest and pack 2 the oldest, so the first search order is 0, 1, 2.
        s.add_pack("pack-" + std::to_string(i), pack, w.index(), i * 100);
    }
    // Ignored: temporary and hidden packs.
    s.dir.write("objects/pack/tmp_pack_x.idx", "x");
    s.dir.write("objects/pack/.x.idx", "x");
    s.scan();
    ASSERT_EQ(s.store->directories()[0].packs.size(), 3u);
    zgit::lookup_cache cache;
    EXPECT_EQ(s.find(blob_id("in pack 2"), &cache), "in pack 2");
    // The orders hold positions in the directory's pack list. Pack 2 answered from the last place
    // and moves to the front, giving 2, 0, 1; the others keep their relative order. The hit in
    // pack 0 below then gives 0, 2, 1.
    EXPECT_EQ(cache.pack_orders[0], (std::vector<uint32_t>{2, 0, 1}));
    EXPECT_EQ(s.find(blob_id("in pack 0"), &cache), "in pack 0");
    EXPECT_EQ(cache.pack_orders[0], (std::vector<uint32_t>{0, 2, 1}));
    // A rescan that makes a new pack resets the orders.
    pack_writer w;
    std::string const pack = one_blob_pack("newest", &w);
    s.add_pack("pack-new", pack, w.index(), -100);
    s.scan();
    EXPECT_EQ(s.find(blob_id("newest"), &cache), "newest");
    // The new pack takes position 0 and pushes the older ones back by one, so positions kept from
    // before would name other packs.
    EXPECT_EQ(cache.pack_orders[0], (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST(object_store, damaged_packs_are_skipped_and_the_search_goes_on) {
    store_dir s;
    zgit::oid const id = blob_id("the good copy");
    pack_writer damaged;
    // The header announces a blob (type 3) of 13 bytes, the length of "the good copy", but the
    // data can't be inflated. The pack opens and its index lists the id, so the damage shows only
    // when the entry is read.
    damaged.add_entry(3, 13, "", "not zlib at all", id);
    s.add_pack("pack-damaged", damaged.pack(), damaged.index(), 0);
    pack_writer unopenable;
    std::string bad = one_blob_pack("the good copy", &unopenable);
    // Overwriting the signature at the start stops the pack from opening, although its index is
    // intact.
    bad.replace(0, 4, "JUNK");
    s.add_pack("pack-unopenable", bad, unopenable.index(), 50);
    pack_writer good;
    std::string const pack = one_blob_pack("the good copy", &good);
    s.add_pack("pack-good", pack, good.index(), 100);
    s.scan();
    auto const& packs = s.store->directories()[0].packs;
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_TRUE(packs[0]->is_open);
    EXPECT_FALSE(packs[1]->is_open);
    zgit::lookup_cache cache;
    EXPECT_EQ(s.find(id), "the good copy");
    EXPECT_EQ(s.find(id, &cache), "the good copy");
    // An open pack keeps its number over a rescan.
    uint64_t const number = packs[0]->number;
    s.scan();
    EXPECT_EQ(s.store->directories()[0].packs[0]->number, number);
}

TEST(object_store, a_cached_chain_answers_its_middle_without_inflating) {
    store_dir s;
    pack_writer w;
    std::string text = "base of the chain";
    uint64_t at = w.add_object(object_type::blob, text);
    std::vector<std::string> versions;
    for (int i = 0; i < 3; ++i) {
        std::string const next = text + " +" + std::to_string(i);
        // Each delta copies the whole former text and inserts the new tail: the first copies 17
        // bytes and adds " +0". `at` goes in as the base's offset and comes back as the new
        // entry's, which links the three deltas into a chain.
        at = w.add_offset_delta(at, delta_builder(text.size(), next.size()).copy(0, text.size()).insert(next.substr(text.size())).bytes,
                                blob_id(next));
        versions.push_back(next);
        text = next;
    }
    s.add_pack("pack-chain", w.pack(), w.index(), 0);
    s.scan();
    zgit::lookup_cache cache;
    EXPECT_EQ(s.find(blob_id(versions[2]), &cache), versions[2]);
    EXPECT_EQ(zgit::check_delta_base_cache(cache.bases), "");
    // Reading the last version leaves the base and all three results in the cache, which makes
    // four.
    EXPECT_EQ(cache.bases.current_entries(), 4u);
    // The counter runs on for the whole thread, so only differences from this value mean anything.
    uint64_t const inflates = inflate_streams_started_on_this_thread();
    EXPECT_EQ(s.find(blob_id(versions[1]), &cache), versions[1]);
    EXPECT_EQ(inflate_streams_started_on_this_thread(), inflates);
    // Without the cache the same lookup inflates the base and two deltas.
    EXPECT_EQ(s.find(blob_id(versions[1])), versions[1]);
    // versions[1] is the second delta's result, so its chain is the base, delta 0 and delta 1:
    // three streams.
    EXPECT_EQ(inflate_streams_started_on_this_thread(), inflates + 3);
}

}  // namespace
