/*
 * Checks a table that hands out small integer ids for files and resolves an id only under a stamp
 * at least as new as the registration behind it. The first test walks a fixed run of adds around
 * one remove, the second covers freed ids and unregistered files, and the third compares random
 * changes with a plain model. Registrations take sequence numbers counting up from 1, so a stamp
 * taken before an id was reused does not resolve to the new holder.
 */
#include "index/file_ids/file_id_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

// Distinct addresses to stand for catalogue entries; never dereferenced.
catalogue_file const* file_at(std::vector<char> const& storage, std::size_t i) {
    // The addresses are distinct for i below the vector's size and hold only while it is not
    // resized, so each test sizes it once.
    return reinterpret_cast<catalogue_file const*>(storage.data() + i);
}

TEST(file_id_table, ids_are_dense_and_reuse_the_latest_freed) {
    std::vector<char> files(8);
    SP<file_id_table> table(new file_id_table);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(table->add(file_at(files, i), 0), i);
    uint32_t freed = 0;
    ASSERT_TRUE(table->remove(file_at(files, 1), &freed));
    EXPECT_EQ(freed, 1u);
    EXPECT_EQ(table->add(file_at(files, 3), 2), 1u);
    EXPECT_EQ(table->counter(), 4u);
    EXPECT_EQ(table->live(), 3u);

    struct case_ {
        uint32_t id;
        uint64_t stamp;
        catalogue_file const* expected;  // null: resolves to nothing
    };
    // The four adds took sequences 1 to 4, and id 1 now belongs to the fourth. Stamp 3 is too old
    // for id 1 but enough for id 2, whose sequence is 3.
    case_ const cases[] = {
        {0, 1, file_at(files, 0)},  {0, 0, nullptr},
        {1, 3, nullptr},            // re-registered after the stamp
        {1, 4, file_at(files, 3)},  {2, 3, file_at(files, 2)},
        {3, ~0ull - 1, nullptr},    // past the slots
        {~0u, ~0ull - 1, nullptr},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " stamp " << c.stamp);
        auto const got = table->get(c.id, c.stamp);
        ASSERT_EQ(got.has_value(), c.expected != nullptr);
        if (got) {
            EXPECT_EQ(got->file, c.expected);
        }
    }
    EXPECT_EQ(table->get(1, 4)->folder, 2);
    table->check_invariants();
}

TEST(file_id_table, removed_ids_resolve_to_nothing_and_unknown_files_change_nothing) {
    std::vector<char> files(4);
    SP<file_id_table> table(new file_id_table);
    table->add(file_at(files, 0), 0);
    table->add(file_at(files, 1), 0);
    // Neither add returns 99, so finding it unchanged shows that a failed remove leaves the output
    // alone.
    uint32_t id = 99;
    EXPECT_FALSE(table->remove(file_at(files, 2), &id));
    EXPECT_EQ(id, 99u);
    EXPECT_EQ(table->live(), 2u);
    ASSERT_TRUE(table->remove(file_at(files, 0), &id));
    for (uint64_t stamp : {uint64_t(0), uint64_t(2), file_id_table::free_sequence - 1, file_id_table::free_sequence})
        EXPECT_FALSE(table->get(id, stamp)) << stamp;
    EXPECT_FALSE(table->get(table->find(file_at(files, 3)), ~0ull));
    table->check_invariants();
}

// Random registrations and removals against a plain model of every
// registration ever made: an id resolves under a stamp exactly when the
// model's latest registration of that id is live and not newer.
TEST(file_id_table, random_changes_agree_with_a_model_of_registrations) {
    std::mt19937 random(7);
    std::vector<char> files(200);
    SP<file_id_table> table(new file_id_table);
    struct registration {
        uint32_t id;
        uint64_t sequence;
        bool live;
    };
    std::map<std::size_t, registration> model;      // by file
    std::map<uint32_t, std::size_t> latest_of_id;  // id to its file's latest registration
    uint64_t sequence = 0;
    for (int step = 0; step < 5000; ++step) {
        std::size_t const f = random() % files.size();
        auto const known = model.find(f);
        if (known != model.end() && known->second.live) {
            uint32_t id = 0;
            ASSERT_TRUE(table->remove(file_at(files, f), &id));
            EXPECT_EQ(id, known->second.id);
            known->second.live = false;
        } else {
            uint32_t const id = table->add(file_at(files, f), static_cast<int32_t>(f % 3));
            model[f] = {id, ++sequence, true};
            latest_of_id[id] = f;
        }
        if (step % 97 != 0) continue;
        table->check_invariants();
        // The older stamp must hide later registrations: after step 0 the sequence is 1, so stamp
        // 0 resolves nothing and stamp 1 resolves the first file.
        for (uint64_t stamp : {sequence / 2, sequence}) {
            for (auto const& [id, f] : latest_of_id) {
                registration const& r = model[f];
                // The id must be compared too: a file that held id 2, was removed and came back
                // under id 7 is still listed in latest_of_id for id 2, though id 2 is free.
                bool const resolves = r.live && r.id == id && r.sequence <= stamp;
                auto const got = table->get(id, stamp);
                ASSERT_EQ(got.has_value(), resolves) << "id " << id << " stamp " << stamp;
                if (got) {
                    EXPECT_EQ(got->file, file_at(files, f));
                }
            }
        }
    }
}

}  // namespace
