// Damaged and hostile packs, indexes and loose objects: each gives its
// message, allocates no more than the data backs, and crashes nothing.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <functional>

#include "core/sanitizers.h"
#include "tests/support/measure_in_child.h"
#include "tests/support/oracle.h"
#include "tests/zgit/files/scratch_dir.h"
#include "tests/zgit/objects/pack_writer.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/objects/object_store.h"
#include "zgit/objects/pack_object.h"

namespace {

using zgit::object_type;
using zgit::size_limit;
using zgit_test::delta_builder;
using zgit_test::pack_writer;

// Gives a short label an id to file an entry under. The id need not be the hash of the entry's
// content: the cases that succeed below are found under such labels too.
zgit::oid id_of(std::string const& name) { return zgit::hash_blob(name.data(), name.size(), zgit::object_format::sha1); }

// "ok: " and the content, or the failure's message.
std::string outcome(zgit::object_result const& r) {
    if (!r.ok()) return r.error().message;
    return "ok: " + std::string(r.value().content->data(), r.value().content->size());
}

// look_up declares this before the opened pack and index, so the folder and the file system are
// destroyed after them.
struct written_pack {
    zgit_test::scratch_dir dir;
    zgit::posix_file_system fs;
};

// Writes both files and opens both before looking at either result, so a bad pack hides a bad
// index. The prefix tells which of the two refused; a message without a prefix comes from the
// lookup itself.
std::string look_up(std::string const& pack, std::string const& index, zgit::oid id, size_limit limit) {
    written_pack w;
    auto p = zgit::open_pack(&w.fs, w.dir.write("p.pack", pack), zgit::object_format::sha1);
    auto i = zgit::open_pack_index(&w.fs, w.dir.write("p.idx", index), zgit::object_format::sha1);
    if (!p.ok()) return "pack: " + p.error().message;
    if (!i.ok()) return "index: " + i.error().message;
    return outcome(zgit::find_object_in_pack(id, i.value(), p.value(), 1, limit, nullptr));
}

struct lookup_case {
    char const* name;
    std::function<zgit::oid(pack_writer&)> build;  // returns the id to look up
    std::string expected;
    // Cases that leave this out run under the object limit.
    size_limit limit = size_limit::object_limit;
};

std::string const base_text = "hello, base";

TEST(damaged_pack, each_lookup_gives_its_message) {
    lookup_case const cases[] = {
        {"entry type 5",
         [](pack_writer& w) {
             // Type 5 is reserved in the pack format and has no decoding, although the data behind
             // it inflates well.
             w.add_entry(5, 3, "", zgit_test::deflated("abc"), id_of("t5"));
             return id_of("t5");
         },
         "Invalid pack data"},
        {"entry header of 11 bytes",
         [](pack_writer& w) {
             // Eleven header bytes carry 4 + 10 * 7 = 74 bits of size, more than 64 bits can hold.
             // The explicit length keeps the final zero byte in the string.
             w.add_raw(std::string("\xb0\x80\x80\x80\x80\x80\x80\x80\x80\x80\x00", 11) + zgit_test::deflated(""), id_of("h"));
             return id_of("h");
         },
         "Invalid pack data"},
        {"offset distance 0",
         [](pack_writer& w) {
             w.add_object(object_type::blob, base_text);
             // A distance of 0 would make the entry its own base.
             w.add_entry(6, 5, std::string(1, '\0'), zgit_test::deflated("x"), id_of("d0"));
             return id_of("d0");
         },
         "Invalid pack data"},
        {"offset distance one past the pack's start",
         [](pack_writer& w) {
             w.add_object(object_type::blob, base_text);
             // The distance is subtracted from the entry's own offset, so one more than that
             // offset points to -1.
             w.add_entry(6, 5, pack_writer::distance_bytes(w.next_offset() + 1), zgit_test::deflated("x"), id_of("d1"));
             return id_of("d1");
         },
         "Invalid pack data"},
        {"offset distance into the pack's header",
         [](pack_writer& w) {
             w.add_object(object_type::blob, base_text);
             // This distance leads to offset 4, inside the 12-byte pack header, where no entry can
             // start.
             w.add_entry(6, 5, pack_writer::distance_bytes(w.next_offset() - 4), zgit_test::deflated("x"), id_of("d2"));
             return id_of("d2");
         },
         "Invalid pack data"},
        {"two reference deltas naming each other",
         [](pack_writer& w) {
             // The delta is sound in itself, five bytes copied from a five-byte base, so only the
             // circle of bases can make the lookup fail. Without a stop it would go from a to b
             // and back for ever.
             std::string const delta = delta_builder(5, 5).copy(0, 5).bytes;
             w.add_reference_delta(id_of("b"), delta, id_of("a"));
             w.add_reference_delta(id_of("a"), delta, id_of("b"));
             return id_of("a");
         },
         "Invalid pack data"},
        {"reference delta whose base is elsewhere",
         [](pack_writer& w) {
             // No entry is written under the base's id, so the index cannot lead to it.
             w.add_reference_delta(id_of("nowhere"), delta_builder(5, 5).copy(0, 5).bytes, id_of("r"));
             return id_of("r");
         },
         "Invalid pack data"},
        {"copy past the base",
         [](pack_writer& w) {
             uint64_t const base = w.add_object(object_type::blob, base_text);
             // The base has 11 bytes, and copying 10 from position 5 would read up to 15.
             w.add_offset_delta(base, delta_builder(base_text.size(), 10).copy(5, 10).bytes, id_of("c"));
             return id_of("c");
         },
         "Invalid delta data"},
        {"delta claiming a 1 TiB result",
         [](pack_writer& w) {
             uint64_t const base = w.add_object(object_type::blob, base_text);
             // The claimed size alone is over the limit, so this message must win over the one for
             // the five bytes that fall short of the claim.
             w.add_offset_delta(base, delta_builder(base_text.size(), 1ull << 40).copy(0, 5).bytes, id_of("t"));
             return id_of("t");
         },
         "Object size limit exceeded"},
        {"delta claiming a 1 TiB result, no limit",
         [](pack_writer& w) {
             uint64_t const base = w.add_object(object_type::blob, base_text);
             // The same delta with the limit lifted: now the data has to refute the claim, as a
             // copy of 5 bytes cannot fill 1 TiB.
             w.add_offset_delta(base, delta_builder(base_text.size(), 1ull << 40).copy(0, 5).bytes, id_of("t"));
             return id_of("t");
         },
         "Invalid delta data", size_limit::no_limit},
        {"base that does not inflate",
         [](pack_writer& w) { w.add_entry(3, 5, "", "not zlib", id_of("z")); return id_of("z"); },
         "Deflate failed"},
        {"delta that does not inflate",
         [](pack_writer& w) {
             uint64_t const base = w.add_object(object_type::blob, base_text);
             // The distance to the base is right and the declared size matches the 8 bytes given,
             // which leaves the inflating as the only fault. The message differs from that of a
             // base that does not inflate.
             w.add_entry(6, 8, pack_writer::distance_bytes(w.next_offset() - base), "not zlib", id_of("z"));
             return id_of("z");
         },
         "Deflate failed data"},
        {"delta size field of ten bytes",
         [](pack_writer& w) {
             uint64_t const base = w.add_object(object_type::blob, base_text);
             // The tenth byte sets bit 63, so the delta claims a base of 2^63 bytes while the real
             // one has 11.
             w.add_offset_delta(base, std::string(9, '\x80') + "\x01\x05\x91\x00\x05", id_of("s"));
             return id_of("s");
         },
         "Invalid delta data"},
        {"insert past the delta's end",
         [](pack_writer& w) {
             uint64_t const base = w.add_object(object_type::blob, base_text);
             // The instruction 0x0a announces ten literal bytes and three follow. The literal is
             // split in two because a hex escape takes every hex digit after it, and a, b and c
             // are hex digits.
             w.add_offset_delta(base, delta_builder(base_text.size(), 10).raw("\x0a" "abc").bytes, id_of("i"));
             return id_of("i");
         },
         "Invalid delta data"},
        {"result not filled",
         [](pack_writer& w) {
             uint64_t const base = w.add_object(object_type::blob, base_text);
             // The only instruction is valid but yields 5 of the 10 bytes promised.
             w.add_offset_delta(base, delta_builder(base_text.size(), 10).copy(0, 5).bytes, id_of("f"));
             return id_of("f");
         },
         "Invalid delta data"},
        {"base declaring more than its bytes can inflate to",
         [](pack_writer& w) { w.add_entry(3, 1 << 29, "", zgit_test::deflated("x"), id_of("big")); return id_of("big"); },
         "Invalid pack data"},
        {"base of 40 GiB",
         [](pack_writer& w) { w.add_entry(3, 40ull << 30, "", zgit_test::deflated("x"), id_of("big")); return id_of("big"); },
         "Object size limit exceeded"},
        {"commit of 4 GiB, within the caller's limit",
         [](pack_writer& w) { w.add_entry(1, 4ull << 30, "", zgit_test::deflated("x"), id_of("big")); return id_of("big"); },
         "Object size limit exceeded"},
        {"delta on a tree claiming a 1 GiB result, within the caller's limit",
         [](pack_writer& w) {
             // A delta has the type of its base, so the tree underneath brings in the tighter
             // limit. The next case makes the same claim on a blob and gets as far as the data.
             uint64_t const base = w.add_object(object_type::tree, base_text);
             w.add_offset_delta(base, delta_builder(base_text.size(), 1ull << 30).copy(0, 5).bytes, id_of("t"));
             return id_of("t");
         },
         "Object size limit exceeded"},
        {"delta on a blob claiming a 1 GiB result is refused only by its data",
         [](pack_writer& w) {
             uint64_t const base = w.add_object(object_type::blob, base_text);
             w.add_offset_delta(base, delta_builder(base_text.size(), 1ull << 30).copy(0, 5).bytes, id_of("t"));
             return id_of("t");
         },
         "Invalid delta data"},
        {"chain of 10,001 deltas",
         [](pack_writer& w) {
             uint64_t at = w.add_object(object_type::blob, base_text);
             // Each link copies its base whole, so every delta is valid and only the length of the
             // chain can be refused.
             std::string const delta = delta_builder(base_text.size(), base_text.size()).copy(0, base_text.size()).bytes;
             // The loop includes 10000 and so adds 10,001 deltas, each on the one before. The last
             // is looked up, which needs the whole chain.
             for (int i = 0; i <= 10000; ++i) at = w.add_offset_delta(at, delta, id_of("chain" + std::to_string(i)));
             return id_of("chain10000");
         },
         "Invalid pack data"},
        {"empty result",
         [](pack_writer& w) {
             uint64_t const base = w.add_object(object_type::blob, base_text);
             // A delta with no instructions is complete when its result size is 0, so this is a
             // success with empty content.
             w.add_offset_delta(base, delta_builder(base_text.size(), 0).bytes, id_of("e"));
             return id_of("e");
         },
         "ok: "},
        {"copy with no size bytes takes 0x10000",
         [](pack_writer& w) {
             uint64_t const base = w.add_object(object_type::blob, std::string(0x10000, 'b'));
             // The instruction 0x80 has neither offset nor size bytes: the offset is 0, and a size
             // of 0 stands for 0x10000. The inserted byte brings the result to 0x10001.
             w.add_offset_delta(base, delta_builder(0x10000, 0x10001).raw("\x80").insert("!").bytes, id_of("x"));
             return id_of("x");
         },
         "ok: " + std::string(0x10000, 'b') + "!"},
    };
    for (lookup_case const& c : cases) {
        pack_writer w;
        // The build needs its own statement before the call below: arguments are evaluated in no
        // fixed order, so pack() could otherwise run on an empty writer.
        zgit::oid const id = c.build(w);
        EXPECT_EQ(look_up(w.pack(), w.index(), id, c.limit), c.expected) << c.name;
    }
}

TEST(damaged_pack, opening_checks_pack_and_index) {
    pack_writer w;
    w.add_object(object_type::blob, base_text);
    std::string const pack = w.pack();
    std::string const index = w.index();
    // Overwrites bytes in a copy, so the length stays the same and the good pack and index remain
    // usable for the other cases.
    auto with = [](std::string s, size_t at, std::string const& bytes) { return s.replace(at, bytes.size(), bytes); };
    struct open_case {
        char const* name;
        std::string pack, index, expected;
    };
    std::string fanout_down = index;
    // The fan-out starts at byte 8 with four bytes a slot, so slots 9 and 10 become 5 and 4, a
    // count that falls.
    fanout_down = with(fanout_down, 8 + 4 * 9, std::string("\0\0\0\5\0\0\0\4", 8));
    // The short files are one byte under the least possible: 12 + 20 = 32 for a pack's header and
    // checksum, and 8 + 1024 + 40 = 1072 for an index without objects. The last fan-out slot gives
    // the object count, so 65536 there asks for more tables than the file holds. Large offsets
    // take 8 bytes each, which four stray bytes cannot fill.
    open_case const cases[] = {
        {"pack of 31 bytes", pack.substr(0, 31), index, "pack: Pack file too small"},
        {"pack without its magic", with(pack, 0, "PACX"), index, "pack: Magic number mismatch"},
        {"pack version 3", with(pack, 7, "\3"), index, "pack: Unknown pack version"},
        {"index of 1071 bytes", pack, index.substr(0, 1071), "index: Pack index file too small"},
        {"index without its magic", pack, with(index, 0, "\xff\x74\x4f\x64"), "index: Magic number mismatch"},
        {"index version 3", pack, with(index, 7, "\3"), "index: Unknown pack index version"},
        {"fan-out going down", pack, fanout_down, "index: Invalid fanout table"},
        {"tables longer than the index", pack, with(index, 8 + 4 * 255, std::string("\0\1\0\0", 4)), "index: Invalid pack index file size"},
        {"four stray bytes", pack, index + "abcd", "index: Corrupt large offset table size"},
        {"one large offset", pack, w.index(0), "ok: " + base_text},
    };
    zgit::oid const id = zgit::hash_blob(base_text.data(), base_text.size(), zgit::object_format::sha1);
    for (open_case const& c : cases) EXPECT_EQ(look_up(c.pack, c.index, id, size_limit::object_limit), c.expected) << c.name;
}

// git itself accepts what the writer makes; the damage above is all ours.
TEST(damaged_pack, the_pack_writer_makes_packs_git_accepts) {
    ASSERT_TRUE(test_support::have_program("git"));
    pack_writer w;
    std::string const second = base_text + " and more";
    uint64_t const base = w.add_object(object_type::blob, base_text);
    // These are the true hashes, not labels, because git computes each object's id again from its
    // content.
    zgit::oid const base_id = zgit::hash_blob(base_text.data(), base_text.size(), zgit::object_format::sha1);
    zgit::oid const second_id = zgit::hash_blob(second.data(), second.size(), zgit::object_format::sha1);
    // The second object is an offset delta on the first and the third a reference delta on the
    // second, so git has to follow a chain of both kinds.
    std::string const delta = delta_builder(base_text.size(), second.size()).copy(0, base_text.size()).insert(" and more").bytes;
    w.add_offset_delta(base, delta, second_id);
    std::string const third = second + "!";
    w.add_reference_delta(second_id, delta_builder(second.size(), third.size()).copy(0, second.size()).insert("!").bytes,
                          zgit::hash_blob(third.data(), third.size(), zgit::object_format::sha1));
    zgit_test::scratch_dir dir;
    // The pack and the index must share a stem, as git verify-pack is given the index and finds
    // the pack beside it.
    dir.write("pack-t.pack", w.pack());
    // git allows one large offset fewer than there are objects.
    std::string const idx = dir.write("pack-t.idx", w.index(20));
    auto verified = test_support::run_command({"git", "verify-pack", "-v", idx});
    EXPECT_EQ(verified.exit_status, 0) << verified.out;
    EXPECT_NE(verified.out.find(zgit::oid_to_hex(base_id)), std::string::npos);
}

struct loose_case {
    char const* name;
    std::string file;
    char const* expected;
};

// Puts the file where a loose object with this id belongs: a folder named by the first byte, ab,
// then the remaining hex digits. The id is not the content's hash, and the whole object below is
// still read.
std::string loose_outcome(std::string const& file, size_limit limit) {
    zgit_test::scratch_dir dir;
    mkdir((dir / "objects").c_str(), 0700);
    mkdir((dir / "objects/ab").c_str(), 0700);
    zgit::oid id;
    id.bytes[0] = 0xab;
    dir.write("objects/ab/" + zgit::oid_to_hex(id).substr(2), file);
    zgit::posix_file_system fs;
    zgit::object_store store(&fs, zgit::object_format::sha1);
    store.scan_object_directories({{dir.path(), nullptr}});
    // One directory was handed to the scan, so it is the one at index 0.
    return outcome(store.find_loose_object(store.directories()[0], id, limit));
}

TEST(damaged_loose_object, each_gives_its_message) {
    // The length is passed because the header contains a NUL, at which a plain C string would end.
    std::string const good = zgit_test::deflated(std::string("blob 10\0", 8) + "0123456789");
    // Cutting 6 bytes removes the 4-byte checksum and 2 bytes of the compressed data. The declared
    // size must match exactly, so one byte more or less also fails. Of the two huge claims, 40 GiB
    // is over the limit while 30 GiB passes it and is refuted by the data.
    loose_case const cases[] = {
        {"whole", good, "ok: 0123456789"},
        {"truncated", good.substr(0, good.size() - 6), "Unable to read object"},
        {"blob 10 with 11 bytes", zgit_test::deflated(std::string("blob 10\0", 8) + "0123456789!"), "Unable to read object"},
        {"blob 10 with 9 bytes", zgit_test::deflated(std::string("blob 10\0", 8) + "012345678"), "Unable to read object"},
        {"tree without a blank", zgit_test::deflated(std::string("tree\0", 5)), "Invalid object header"},
        {"an unknown type", zgit_test::deflated(std::string("thing 5\0abcde", 13)), "Invalid object header"},
        {"no NUL after the size", zgit_test::deflated("blob 5"), "Invalid object header"},
        {"not zlib", "plain bytes", "Invalid deflate data"},
        {"40 GiB", zgit_test::deflated(std::string("blob 42949672960\0", 17)), "Object size limit exceeded"},
        {"30 GiB in 60 bytes", zgit_test::deflated(std::string("blob 32212254720\0", 17) + "tiny"), "Unable to read object"},
    };
    for (loose_case const& c : cases) EXPECT_EQ(loose_outcome(c.file, size_limit::object_limit), c.expected) << c.name;
}

// A loose object of `type` claiming `size` zero bytes of content, all of them
// there: deflated in 1 MiB pieces, each flushed whole so that the bytes of
// one piece serve for every other and any size is cheap to make.
std::string zeros_object_file(std::string const& type, uint64_t size) {
    constexpr uLong piece = 1 << 20;
    std::string const header = type + " " + std::to_string(size) + std::string(1, '\0');
    std::string const zeros(piece, '\0');
    z_stream z = {};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    // Feeds one piece through the shared stream and returns what it wrote. The buffer is the bound
    // plus 64 bytes, so a single call can take all the input and still write the flush marker.
    // Calls must follow the order of the stream.
    auto put = [&](std::string const& in, int flush) {
        std::string out(deflateBound(&z, in.size()) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    std::string file = put(header, Z_FULL_FLUSH);
    // A full flush ends on a byte boundary and forgets earlier input. The piece therefore refers
    // to nothing before it and can be repeated at will; the header is flushed the same way so that
    // the piece starts clean.
    std::string const zero_piece = put(zeros, Z_FULL_FLUSH);
    uLong check = adler32(adler32(0, nullptr, 0), reinterpret_cast<Bytef const*>(header.data()), uInt(header.size()));
    uLong const zeros_check = adler32(adler32(0, nullptr, 0), reinterpret_cast<Bytef const*>(zeros.data()), piece);
    // Whole pieces are appended ready-made and only a remainder is deflated: 64 MiB + 1 gives 64
    // pieces and a tail of one byte.
    for (uint64_t left = size; left > 0;) {
        uLong const n = left < piece ? uLong(left) : piece;
        if (n == piece) {
            file += zero_piece;
            // Derives the checksum of the joined data from the two checksums and the second
            // length, so gigabytes of zeros need not be read.
            check = adler32_combine(check, zeros_check, piece);
        } else {
            std::string const tail(n, '\0');
            file += put(tail, Z_FULL_FLUSH);
            check = adler32_combine(check, adler32(adler32(0, nullptr, 0), reinterpret_cast<Bytef const*>(tail.data()), uInt(n)), n);
        }
        left -= n;
    }
    // Finishing writes the last block and then a 4-byte checksum, highest byte first, which the
    // loop below overwrites.
    std::string end = put("", Z_FINISH);
    deflateEnd(&z);
    // The stream ends with the checksum of everything, not of what this
    // stream itself took in.
    for (int i = 0; i < 4; ++i) end[end.size() - 4 + i] = char((check >> (24 - 8 * i)) & 0xff);
    return file + end;
}

TEST(damaged_loose_object, commits_trees_and_tags_claiming_gigabytes_are_refused_before_any_allocation) {
    struct hostile_case {
        std::string type;
        uint64_t size;
        std::string expected;
    };
    // For commits the limit of 64 MiB is itself allowed: exactly 64 << 20 bytes pass and one more
    // is refused.
    hostile_case const cases[] = {
        // About 4 MB on the disk, every byte of the 4 GiB there.
        {"commit", 4ull << 30, "Object size limit exceeded"},
        {"tree", 4ull << 30, "Object size limit exceeded"},
        {"tag", 4ull << 30, "Object size limit exceeded"},
        {"commit", (64ull << 20) + 1, "Object size limit exceeded"},
        {"commit", 64ull << 20, "ok"},
        // Blobs keep the caller's limit.
        {"blob", (64ull << 20) + 1, "ok"},
    };
    for (hostile_case const& c : cases) {
        SCOPED_TRACE(c.type + " of " + std::to_string(c.size) + " bytes");
        std::string const file = zeros_object_file(c.type, c.size);
        // The file is built before this call, so the work measured is the read alone.
        test_support::measured_outcome const m = test_support::measure_in_child([&] {
            std::string const text = loose_outcome(file, size_limit::object_limit);
            // Drops the content of an accepted object, so that the expected text need not hold 64
            // MiB of zeros.
            return text.compare(0, 4, "ok: ") == 0 ? "ok" : text;
        });
        EXPECT_EQ(m.text, c.expected);
        // An accepted object does have to hold its content, so the bounds below apply to refusals
        // only.
        if (c.expected == "ok") continue;
        // Believed, the 4 GiB took a minute and as much memory.
        EXPECT_LT(m.seconds, 5.0);
        // The bound is 16 << 10 KiB, or 16 MiB, far below any size claimed in the refused cases.
        EXPECT_LT(m.peak_growth_kib, 16 << 10) << "KiB held at the peak";
    }
}

#if !defined(CORVANE_ADDRESS_SANITIZER)
// The declared 30 GiB pass the object limit; only the data can say it is
// false. Under a 256 MiB address-space limit any attempt to allocate from
// the declared size would fail differently or crash.
TEST(damaged_loose_object_death_test, a_false_size_allocates_nothing_of_it) {
    std::string const file = zgit_test::deflated(std::string("blob 32212254720\0", 17) + "tiny");
    // EXPECT_EXIT runs this in a child process, so neither the lowered limit nor the exit reaches
    // the test program. Status 0 requires the exact message; another message gives 1, and a crash
    // is no normal exit at all.
    auto read_in_little_memory = [&] {
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = 256u << 20;
        setrlimit(RLIMIT_AS, &limit);
        std::exit(loose_outcome(file, size_limit::object_limit) == "Unable to read object" ? 0 : 1);
    };
    EXPECT_EXIT(read_in_little_memory(), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
