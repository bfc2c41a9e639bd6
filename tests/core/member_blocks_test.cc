// The objects and arrays of a large parsed text live in the reader's
// chunks: they stay whole when moved out of a freed tree, take edits like
// any others, and their chunks go when their last block does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/json_reader.h"
#include "core/member_blocks.h"
#include "core/value.h"

namespace {

std::string random_key(std::mt19937& rng) {
    static char const* const words[] = {"font", "tab", "color", "scheme", "word_wrap", "ruler", "gutter", "caret"};
    std::string key = words[rng() % 8];
    if (rng() % 2) key += "_" + std::to_string(rng() % 40);
    return key;
}

// An array of settings-like objects with nested objects and long strings,
// many chunks' worth.
std::string objects_text(std::mt19937& rng, int objects) {
    std::string out = "[\n";
    for (int i = 0; i < objects; ++i) {
        out += i ? ",\n{" : "{";
        int const members = 1 + static_cast<int>(rng() % 12);
        for (int m = 0; m < members; ++m) {
            out += (m ? ", \"" : "\"") + random_key(rng) + "\": ";
            switch (rng() % 4) {
            case 0: out += std::to_string(rng() % 1000); break;
            case 1: out += "\"Packages/" + random_key(rng) + "/" + random_key(rng) + ".settings\""; break;
            case 2: out += "[1, \"" + random_key(rng) + "\"]"; break;
            default: out += "{\"" + random_key(rng) + "\": {\"name\": \"" + random_key(rng) + "\"}, \"alpha\": 0.5}"; break;
            }
        }
        out += "}";
    }
    out += "\n]\n";
    return out;
}

value parsed(std::string const& text) {
    value v;
    EXPECT_TRUE(parse_value(text, &v, nullptr, nullptr, nullptr));
    EXPECT_GE(text.size(), 4 * member_chunks::chunk_bytes);
    return v;
}

TEST(member_blocks, objects_moved_out_of_a_freed_tree_stay_whole) {
    long const before = member_chunks::live_chunks();
    std::mt19937 rng(93);
    std::vector<value> kept, copies;
    long tree_chunks = 0;
    {
        value tree = parsed(objects_text(rng, 4000));
        tree_chunks = member_chunks::live_chunks() - before;
        EXPECT_GT(tree_chunks, 8);
        value_array& objects = tree.as_array();
        for (size_t i = 0; i < objects.size(); i += 211) {
            copies.push_back(objects[i]);
            kept.push_back(std::move(objects[i]));
            // A member moved out of an object that stays in the tree.
            value_map& members = objects[i + 1].as_object();
            copies.push_back(members.begin()->second);
            kept.push_back(std::move(members.begin()->second));
        }
    }
    // Only the chunks of the kept objects are left.
    long const kept_chunks = member_chunks::live_chunks() - before;
    EXPECT_GT(kept_chunks, 0);
    EXPECT_LT(kept_chunks, tree_chunks);
    // The freed chunks are reused by another tree before the kept objects
    // are read.
    { value other = parsed(objects_text(rng, 4000)); }
    ASSERT_EQ(kept.size(), copies.size());
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], copies[i]) << "kept value " << i;
    kept.clear();
    EXPECT_EQ(member_chunks::live_chunks(), before);
}

// The objects of a parsed tree and of its copy on the heap take the same
// random edits: members added until their blocks move to the heap, erased,
// replaced by new objects, moved between objects, objects emptied.
TEST(member_blocks, a_parsed_tree_takes_edits_as_its_copy_on_the_heap) {
    long const before = member_chunks::live_chunks();
    std::mt19937 rng(2026);
    {
        value tree = parsed(objects_text(rng, 3000));
        value twin = tree;
        size_t const count = tree.as_array().size();
        // The object an edit applies to: a top-level one, or an object among
        // its members.
        auto pick = [&](value& root, size_t index, size_t member) -> value_map& {
            value_map& top = root.as_array()[index].as_object();
            size_t i = 0;
            for (auto& [key, v] : top) {
                if (v.kind() == vkOBJECT && i++ == member) return v.as_object();
            }
            return top;
        };
        for (int step = 0; step < 20000; ++step) {
            size_t const index = rng() % count, member = rng() % 3;
            int const edit = static_cast<int>(rng() % 6);
            std::string const key = random_key(rng);
            int const n = static_cast<int>(rng() % 40);
            size_t const other = rng() % count;
            for (value* root : {&tree, &twin}) {
                value_map& m = pick(*root, index, member);
                switch (edit) {
                case 0:
                    for (int i = 0; i < n; ++i) m[key + "_added_" + std::to_string(i)] = value::make_int(i);
                    break;
                case 1: m.erase(key); break;
                case 2:
                    if (!m.empty()) m.erase(m.begin());
                    break;
                case 3: m[key].set_object()["inner"] = value(key); break;
                case 4: {
                    value_map& target = pick(*root, other, 0);
                    if (&target != &m && !m.empty()) {
                        value moved = std::move(m.begin()->second);
                        m.erase(m.begin());
                        target[key] = std::move(moved);
                    }
                    break;
                }
                default:
                    if (n < 2) m.clear();
                    break;
                }
            }
            if (step % 1000 == 0) {
                ASSERT_EQ(tree, twin) << "after step " << step;
            }
        }
        ASSERT_EQ(tree, twin);
    }
    EXPECT_EQ(member_chunks::live_chunks(), before);
}

// Rings of coordinate pairs, the shape of map files: thousands of small
// arrays, each a block of its own, and a few long ones.
std::string rings_text(std::mt19937& rng, int rings) {
    std::string out = "[";
    for (int r = 0; r < rings; ++r) {
        out += r ? ",\n[" : "[";
        int const pairs = 1 + static_cast<int>(rng() % 60);
        for (int p = 0; p < pairs; ++p) {
            out += p ? ",[" : "[";
            out += std::to_string(static_cast<int>(rng() % 360) - 180) + "." + std::to_string(rng() % 1000000) + "," +
                   std::to_string(rng() % 90) + "." + std::to_string(rng() % 1000000);
            if (rng() % 16 == 0) out += ",\"" + random_key(rng) + "\"";
            out += "]";
        }
        out += "]";
    }
    out += "]\n";
    return out;
}

TEST(member_blocks, arrays_moved_out_of_a_freed_tree_stay_whole) {
    long const before = member_chunks::live_chunks();
    std::mt19937 rng(56);
    std::vector<value> kept, copies;
    long tree_chunks = 0;
    {
        value tree = parsed(rings_text(rng, 3000));
        tree_chunks = member_chunks::live_chunks() - before;
        EXPECT_GT(tree_chunks, 8);
        value_array& rings = tree.as_array();
        for (size_t i = 0; i + 1 < rings.size(); i += 97) {
            copies.push_back(rings[i]);
            kept.push_back(std::move(rings[i]));
            // A pair moved out of a ring that stays in the tree.
            value_array& pairs = rings[i + 1].as_array();
            copies.push_back(pairs.back());
            kept.push_back(std::move(pairs.back()));
        }
    }
    long const kept_chunks = member_chunks::live_chunks() - before;
    EXPECT_GT(kept_chunks, 0);
    EXPECT_LT(kept_chunks, tree_chunks);
    { value other = parsed(rings_text(rng, 3000)); }
    ASSERT_EQ(kept.size(), copies.size());
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], copies[i]) << "kept value " << i;
    kept.clear();
    EXPECT_EQ(member_chunks::live_chunks(), before);
}

// The arrays of a parsed tree and of its copy on the heap take the same
// random edits: elements added until their blocks move to the heap, erased,
// inserted in front, pairs moved between rings, replaced by copies, arrays
// emptied and shrunk.
TEST(member_blocks, a_parsed_trees_arrays_take_edits_as_their_copies_on_the_heap) {
    long const before = member_chunks::live_chunks();
    std::mt19937 rng(1856);
    {
        value tree = parsed(rings_text(rng, 3000));
        EXPECT_GT(member_chunks::live_chunks(), before);
        value twin = tree;
        size_t const count = tree.as_array().size();
        for (int step = 0; step < 20000; ++step) {
            size_t const ring = rng() % count, other = rng() % count, pick = rng();
            int const edit = static_cast<int>(rng() % 7);
            int const n = static_cast<int>(rng() % 70);
            for (value* root : {&tree, &twin}) {
                value_array& pairs = root->as_array()[ring].as_array();
                value_array& others = root->as_array()[other].as_array();
                if (pairs.empty()) {
                    pairs.push_back(value(value_array{value::make_double(n), value::make_int(n)}));
                    continue;
                }
                value_array& pair = pairs[pick % pairs.size()].as_array();
                switch (edit) {
                case 0:
                    for (int i = 0; i < n; ++i) pair.push_back(value::make_int(i));
                    break;
                case 1:
                    if (!pair.empty()) pair.erase(pair.begin());
                    break;
                case 2: pair.insert(pair.begin(), value(std::to_string(n))); break;
                case 3:
                    if (&others != &pairs) {
                        others.push_back(std::move(pairs[pick % pairs.size()]));
                        pairs.erase(pairs.begin() + static_cast<long>(pick % pairs.size()));
                    }
                    break;
                case 4:
                    if (!others.empty()) pair = others[pick % others.size()].as_array();
                    break;
                case 5:
                    pair.clear();
                    if (n % 2) pair.shrink_to_fit();
                    break;
                default: pairs.erase(pairs.begin() + static_cast<long>(pick % pairs.size())); break;
                }
            }
            if (step % 1000 == 0) {
                ASSERT_EQ(tree, twin) << "after step " << step;
            }
        }
        ASSERT_EQ(tree, twin);
    }
    EXPECT_EQ(member_chunks::live_chunks(), before);
}

// A thread keeps the reader's buffers from one parse to the next. A large
// text failing deep inside, while the buffers of its levels hold thousands
// of elements, leaves nothing in them: no chunk is held alive by its
// elements, and the next text reads as it did before.
TEST(member_blocks, a_parse_failing_deep_inside_leaves_nothing_for_the_next) {
    std::mt19937 rng(3310);
    std::string const good = "[" + objects_text(rng, 2000) + "," + rings_text(rng, 2000) + "]";
    value const first = parsed(good);
    std::string broken = rings_text(rng, 3000);
    // Inside the last pair of the last ring, then a bracket that closes
    // nothing.
    broken.resize(broken.rfind(']', broken.rfind(']', broken.rfind(']') - 1) - 1));
    broken += "}";
    long const with_first = member_chunks::live_chunks();
    {
        value v;
        int line = 0, column = 0;
        EXPECT_FALSE(parse_value(broken, &v, &line, &column, nullptr));
        EXPECT_EQ(line, 2999) << column;
    }
    EXPECT_EQ(member_chunks::live_chunks(), with_first);
    EXPECT_EQ(parsed(good), first);
}

// Blocks of every size up to the largest a chunk takes, and a few beyond,
// each filled with its own byte: none overlaps another or a chunk's end, and
// the chunks go with the last of their blocks.
TEST(member_blocks, blocks_of_every_size_stay_apart) {
    long const before = member_chunks::live_chunks();
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    {
        member_chunks chunks;
        for (size_t bytes = 1; bytes <= member_chunks::largest_chunked_block + 64; bytes += 7) {
            auto* block = static_cast<unsigned char*>(member_chunks::allocate(bytes));
            std::memset(block, static_cast<int>(blocks.size() % 251), bytes);
            blocks.emplace_back(block, bytes);
        }
        EXPECT_GT(member_chunks::live_chunks() - before, 1);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        auto [block, bytes] = blocks[i];
        for (size_t j = 0; j < bytes; ++j) ASSERT_EQ(block[j], i % 251) << "block " << i << " of " << bytes << " bytes";
    }
    for (auto [block, bytes] : blocks) member_chunks::free(block);
    EXPECT_EQ(member_chunks::live_chunks(), before);
}

// Blocks freed under batched_frees, in an order that moves between chunks
// and back, release their chunks' counts in full by the batch's end: the
// chunks whose blocks were all freed are gone, the others stay with their
// blocks intact, and freeing the rest afterwards leaves no chunk.
TEST(member_blocks, batched_frees_release_every_count_by_their_end) {
    long const before = member_chunks::live_chunks();
    struct block {
        unsigned char* data;
        long chunk;
    };
    std::vector<block> blocks;
    constexpr size_t bytes = 200;
    {
        member_chunks chunks;
        while (blocks.empty() || blocks.back().chunk != 3) {
            auto* data = static_cast<unsigned char*>(member_chunks::allocate(bytes));
            long const chunk = member_chunks::live_chunks() - before - 1;
            std::memset(data, static_cast<int>(blocks.size() % 251), bytes);
            blocks.push_back({data, chunk});
        }
        // The fourth chunk's only block.
        member_chunks::free(blocks.back().data);
        blocks.pop_back();
    }
    ASSERT_EQ(member_chunks::live_chunks() - before, 3);
    // Chunks 0 and 2 are freed whole, in runs of one to four blocks taken
    // in turn, with some of chunk 1's blocks between the runs.
    std::vector<size_t> of[3];
    for (size_t i = 0; i < blocks.size(); ++i) of[blocks[i].chunk].push_back(i);
    std::vector<size_t> order;
    size_t next[3] = {0, 1, 0};
    for (size_t run = 0; next[0] < of[0].size() || next[2] < of[2].size(); ++run) {
        size_t const c = run % 2 ? 2 : 0;
        for (size_t k = 0; k < 1 + run % 4 && next[c] < of[c].size(); ++k) order.push_back(of[c][next[c]++]);
        if (run % 3 == 0 && next[1] < of[1].size()) order.push_back(of[1][next[1]++]);
    }
    std::vector<bool> freed(blocks.size());
    {
        member_chunks::batched_frees const batch;
        {
            member_chunks::batched_frees const inner;
            for (size_t k = 0; k < order.size() / 2; ++k) member_chunks::free(blocks[order[k]].data);
        }
        for (size_t k = order.size() / 2; k < order.size(); ++k) member_chunks::free(blocks[order[k]].data);
    }
    for (size_t i : order) freed[i] = true;
    EXPECT_EQ(member_chunks::live_chunks() - before, 1);
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (freed[i]) continue;
        for (size_t j = 0; j < bytes; ++j) ASSERT_EQ(blocks[i].data[j], i % 251) << "block " << i;
        member_chunks::free(blocks[i].data);
    }
    EXPECT_EQ(member_chunks::live_chunks(), before);
}

// A small text's objects stay on the heap: a chunk would outweigh them.
TEST(member_blocks, a_small_text_takes_no_chunk) {
    long const before = member_chunks::live_chunks();
    value v;
    ASSERT_TRUE(parse_value(R"({"a": {"b": 1}, "c": [{"d": 2}]})", &v, nullptr, nullptr, nullptr));
    EXPECT_EQ(member_chunks::live_chunks(), before);
}

}  // namespace
