/*
 * Runs index builds over a small project held in memory, then checks the two report lines, the
 * definitions a lookup finds and the symbol index's own invariants. The fixture stores one record
 * per added file, registers the file for an id and shapes the job that sends the files;
 * run_index_build takes the storage, both indexes and that job. The last test repeats incremental
 * builds on the main thread while a second thread keeps counting definitions.
 */
#include "index/builder/index_build.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <regex>
#include <thread>

#include "tests/index/symbols/symbol_fixture.h"

namespace {

using symbol_test::memory_storage;
using symbol_test::project_folder;
using symbol_test::stored_record;

index_symbol_record def(substring name) { return {0, 0, name, 1, 0, 3, 'f'}; }

struct built_project {
    // Ids are expected to come out as 0, 1, 2 in the order of the calls: job() sends paths[i] with
    // the id i, and the incremental test drops b.c, the second file added, as id 1.
    uint32_t add(std::string const& relative, std::vector<index_symbol_record> const& records, uint32_t hash) {
        catalogue_file const* file = folder.add(relative);
        uint32_t const id = file_ids->add(file, 0);
        paths.push_back(project_folder::path_of(file));
        storage->put(paths.back(), stored_record(records, hash));
        return id;
    }
    index_build_job job(bool full) {
        index_build_job made{full, file_ids->counter(), "proj", {}, {}};
        for (std::size_t i = 0; i < paths.size(); ++i) made.files.push_back({paths[i], uint32_t(i), 0, 0});
        return made;
    }
    std::size_t definitions(substring name) {
        std::vector<symbol_location> found;
        symbols->find_by_name({"proj"}, name, 0, 0, {}, {}, &found);
        return found.size();
    }

    project_folder folder{"/home/u/proj"};
    std::deque<std::string> paths;
    SP<memory_storage> storage{new memory_storage};
    SP<file_id_table> file_ids{new file_id_table};
    // Built from storage and file_ids, so those two have to be declared above it.
    SP<symbol_index> symbols{new symbol_index(storage, file_ids)};
    SP<word_index> words{new word_index({}, storage, file_ids)};
};

TEST(index_build, a_full_build_collates_every_file_and_reports_its_size) {
    built_project p;
    p.add("a.c", {def("f"), def("g")}, 7);
    p.add("b.c", {def("f")}, 8);
    p.add("missing.c", {}, 9);
    p.storage->remove(p.paths.back());  // a record that cannot be read: no symbols
    auto const report = run_index_build(*p.storage, *p.symbols, *p.words, p.job(true));
    EXPECT_EQ(p.definitions("f"), 2u);
    EXPECT_TRUE(std::regex_match(report.done, std::regex("index \"proj\" collated in [0-9.e-]+s from 2 files")))
        << report.done;
    // f is in both files and g in one of them: two symbols at three locations. missing.c was sent
    // too but is counted in neither line.
    EXPECT_TRUE(std::regex_match(report.size,
                                 std::regex("index \"proj\" is using [0-9]+ bytes for 2 symbols across 3 locations")))
        << report.size;
    auto held = p.symbols->lock();
    p.symbols->check_invariants();
}

TEST(index_build, an_incremental_build_replaces_the_sent_files_and_drops_the_removed) {
    built_project p;
    p.add("a.c", {def("f")}, 7);
    p.add("b.c", {def("g")}, 7);
    run_index_build(*p.storage, *p.symbols, *p.words, p.job(true));
    // a.c now defines h; b.c is gone.
    p.storage->put(p.paths[0], stored_record({def("h")}, 7));
    // Only a.c is sent again, under its old id 0; the last list names id 1, b.c, for removal.
    index_build_job update{false, p.file_ids->counter(), "proj", {{p.paths[0], 0, 0, 0}}, {1}};
    auto const report = run_index_build(*p.storage, *p.symbols, *p.words, update);
    EXPECT_EQ(p.definitions("f"), 0u);
    EXPECT_EQ(p.definitions("g"), 0u);
    EXPECT_EQ(p.definitions("h"), 1u);
    EXPECT_TRUE(std::regex_match(report.done,
                                 std::regex("index \"proj\" updated in [0-9.e-]+s with 1 new and 1 removed files")))
        << report.done;
    auto held = p.symbols->lock();
    p.symbols->check_invariants();
}

// Many replaced files yield the lock between batches, never inside one
// file's replacement: a lookup on another thread always sees every file.
TEST(index_build_threads, lookups_run_between_batches_of_an_incremental_build) {
    built_project p;
    std::vector<index_symbol_record> many;
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i) names.push_back("n" + std::to_string(i));
    for (auto const& name : names) many.push_back(def(name));
    for (int i = 0; i < 400; ++i) p.add("f" + std::to_string(i) + ".c", many, 7);
    // This build ends before the reader starts, so the count is already 400 and any other value
    // the reader sees is a half-done replacement.
    run_index_build(*p.storage, *p.symbols, *p.words, p.job(true));
    std::atomic<bool> building{true};
    std::atomic<int> partial{0};
    std::thread reader([&] {
        while (building)
            if (p.symbols->count_definitions("n1") != 400) ++partial;
    });
    for (int round = 0; round < 3; ++round) run_index_build(*p.storage, *p.symbols, *p.words, p.job(false));
    // The reader loops until this is false, so it has to come before the join.
    building = false;
    reader.join();
    EXPECT_EQ(partial.load(), 0);
    EXPECT_EQ(p.symbols->count_definitions("n1"), 400u);
}

}  // namespace
