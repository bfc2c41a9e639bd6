/*
 * Checks the symbol index against small projects built in memory, without files on disk. Records
 * go two ways: as stored bytes, which the index reads again when it looks for locations, and as
 * plain records, which a collation or a replacement feeds into it. A test therefore adds its
 * files, collates, and then asks; after a change it has to keep the stored bytes and the index in
 * step, unless the difference is what it tests. Changes to the index and the checks of its counts
 * are made under its lock, which is released before lookups by name. The last two tests use random
 * changes and damaged bytes.
 */
#include "index/symbols/symbol_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "tests/index/symbols/symbol_fixture.h"

namespace {

using symbol_test::memory_storage;
using symbol_test::project_folder;
using symbol_test::stored_record;

constexpr uint8_t type_kind = 2;
constexpr uint8_t function_kind = 3;
constexpr uint8_t variable_kind = 7;

// Row and column count from 0, as in a stored record; lookups give them from 1.
index_symbol_record def(substring name, uint8_t kind = function_kind, uint8_t letter = 'f', uint32_t syntax = 1,
                        int32_t row = 0, int32_t column = 0) {
    return {row, column, name, syntax, 0, kind, letter};
}

index_symbol_record ref(substring name, uint8_t kind = function_kind, uint8_t letter = 'f', uint32_t syntax = 1) {
    return {0, 0, name, syntax, symbol_reference_flag, kind, letter};
}

// A project of files, their records stored and indexed by file id.
struct indexed_project {
    // One project folder per root. The display name of a root is its last part, "/w/one" giving
    // "one"; a root without a slash is kept whole, as npos + 1 is 0.
    explicit indexed_project(std::vector<std::string> roots = {"/p"}) {
        for (std::string const& root : roots) folders.push_back(std::make_unique<project_folder>(root));
        for (std::string const& root : roots) folder_names.push_back(root.substr(root.rfind('/') + 1));
    }

    // Registers and stores the file but does not index it: lookups find nothing of it before
    // `collate` or `replace_file`. `folder` is a position in the constructor's list of roots.
    uint32_t add(std::string const& relative, std::vector<index_symbol_record> const& records, int32_t folder = 0) {
        catalogue_file const* file = folders[folder]->add(relative);
        uint32_t const id = file_ids->add(file, folder);
        store(file, records);
        return id;
    }

    // Keeps the bytes for the index to read and the records for collations and comparisons. The
    // index itself is not told, so a caller that changes an indexed file has to call
    // `replace_file` as well. The names in the records point at the caller's text, which must
    // outlive their use here.
    void store(catalogue_file const* file, std::vector<index_symbol_record> const& records) {
        storage->put(project_folder::path_of(file), stored_record(records));
        kept[file] = records;
    }

    // A full collation of every registered file.
    void collate() {
        // Held until the invariants are checked, so the collating flag, the new contents and the
        // check belong to one locked step.
        auto held = index->lock();
        index->set_collating(true);
        index->begin_collation(file_ids->counter());
        symbol_index::scratch_set scratch;
        for (auto const& [file, records] : kept) {
            // A file that has left the id table has no id to be indexed under and is passed over.
            uint32_t const id = file_ids->find(file);
            if (id != file_id_table::no_id) index->add_file_collating(id, records, &scratch);
        }
        index->set_collating(false);
        index->check_invariants();
    }

    // Kind 0 and letter 0 stand for no filter. Locations are read from the stored records, so the
    // result depends on `storage` as well as on the last collation.
    std::vector<symbol_location> definitions(substring name, uint8_t kind = 0, uint8_t letter = 0,
                                             excluded_paths const& excluded = {}) {
        std::vector<symbol_location> results;
        index->find_by_name(folder_names, name, kind, letter, syntaxes, excluded, &results);
        return results;
    }

    // Declared first and so destroyed last: the folders own the catalogue entries that `kept` and
    // the id table refer to by pointer.
    std::vector<std::unique_ptr<project_folder>> folders;
    std::vector<std::string> folder_names;
    SP<memory_storage> storage{new memory_storage};
    SP<file_id_table> file_ids{new file_id_table};
    SP<symbol_index> index{new symbol_index(storage, file_ids)};
    // Hashes other than 1 and 2 have no name, which the test of list_symbols uses with 7.
    syntax_name_table syntaxes{{1, "C"}, {2, "Python"}};
    std::map<catalogue_file const*, std::vector<index_symbol_record>> kept;
    // Takes the memory for what list_symbols returns, so it has to outlive the rows.
    memory_arena names;
};

TEST(symbol_index, one_entry_per_key_with_per_file_definition_counts) {
    indexed_project project;
    project.add("a.c", {def("alpha"), ref("alpha"), def("beta"), def("alpha", type_kind, 't')});
    project.collate();
    auto held = project.index->lock();
    EXPECT_EQ(project.index->symbol_count(), 3u);  // alpha as function and as type, beta
    // The reference to alpha shares an entry with the function alpha but is a location of its own:
    // four records, three entries.
    EXPECT_EQ(project.index->location_count(), 4u);
    EXPECT_EQ(project.index->file_count(), 1u);
    // count_definitions is called without the lock throughout these tests.
    held.unlock();
    EXPECT_EQ(project.index->count_definitions("alpha"), 2u);
    EXPECT_EQ(project.index->count_definitions("beta"), 1u);
    EXPECT_EQ(project.index->count_definitions("gamma"), 0u);
}

TEST(symbol_index, names_longer_than_255_bytes_count_as_locations_only) {
    indexed_project project;
    std::string const longest(255, 'n'), too_long(256, 'n');
    project.add("a.c", {def(longest), def(too_long), def("")});
    project.collate();
    {
        auto held = project.index->lock();
        // Just the 255-byte name gets an entry. The 256-byte name and the empty one are still
        // counted among the three locations.
        EXPECT_EQ(project.index->symbol_count(), 1u);
        EXPECT_EQ(project.index->location_count(), 3u);
    }
    EXPECT_EQ(project.definitions(longest).size(), 1u);
    EXPECT_TRUE(project.definitions(too_long).empty());
}

TEST(symbol_index, replacing_and_removing_files_frees_what_only_they_listed) {
    indexed_project project;
    uint32_t const a = project.add("a.c", {def("shared"), def("only_a"), def("x"), def("y")});
    uint32_t const b = project.add("b.c", {ref("shared")});
    project.collate();
    auto held = project.index->lock();
    uint64_t const memory_before = project.index->memory_bytes();
    // An empty list takes away the file's four locations. Only_a, x and y lose their last location
    // and go, while "shared" stays for the sake of b.c.
    project.index->replace_file(a, {});
    project.index->check_invariants();
    EXPECT_EQ(project.index->location_count(), 1u);
    EXPECT_EQ(project.index->symbol_count(), 1u);  // "shared", kept by b's reference
    EXPECT_LT(project.index->memory_bytes(), memory_before);
    project.index->remove_file(b);
    project.index->remove_file(1000);  // past the table: nothing
    project.index->check_invariants();
    EXPECT_EQ(project.index->symbol_count(), 0u);
    EXPECT_EQ(project.index->location_count(), 0u);
}

TEST(symbol_index, a_referenced_name_whose_definition_goes_keeps_an_entry_without_definitions) {
    indexed_project project;
    uint32_t const a = project.add("a.c", {def("f")});
    project.add("b.c", {ref("f")});
    project.collate();
    {
        auto held = project.index->lock();
        project.index->remove_file(a);
        // The entry survives because b.c still refers to it, so the lookups below have to tell an
        // entry without definitions from a missing one.
        EXPECT_EQ(project.index->symbol_count(), 1u);
    }
    EXPECT_EQ(project.index->count_definitions("f"), 0u);
    EXPECT_TRUE(project.definitions("f").empty());
    std::vector<symbol_location> references;
    project.index->find_references_by_name(project.folder_names, "f", project.syntaxes, {}, &references);
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0].path, "/p/b.c");
    EXPECT_EQ(references[0].type, symbol_reference);
    std::vector<project_symbol_row> rows;
    // A name that is merely referenced is no symbol of the project and gets no row.
    project.index->list_symbols(&rows, project.syntaxes, &project.names);
    EXPECT_TRUE(rows.empty());
}

TEST(symbol_index, definitions_come_back_one_based_with_display_names_and_filters) {
    indexed_project project;
    project.add("src/lib/a.c", {def("twice", type_kind, 't', 1, 0, 4), def("twice", function_kind, 'f', 1, 7, 0)});
    auto const all = project.definitions("twice");
    // Read once for each of its two entries: each definition twice.
    ASSERT_EQ(all.size(), 0u);  // not collated yet: nothing
    project.collate();
    auto const found = project.definitions("twice");
    // The name has two entries, a type and a function, both listing this file. The file is read
    // once for each entry and gives both definitions each time: 2 x 2 = 4.
    ASSERT_EQ(found.size(), 4u);
    std::multiset<std::tuple<int, int, int>> places;
    for (auto const& l : found) {
        EXPECT_EQ(l.display_name, "src/lib/a.c");
        EXPECT_EQ(l.path, "/p/src/lib/a.c");
        EXPECT_EQ(l.syntax, "C");
        places.insert({l.row, l.column, l.kind});
    }
    EXPECT_EQ(places, (std::multiset<std::tuple<int, int, int>>{{1, 5, type_kind}, {1, 5, type_kind},
                                                                {8, 1, function_kind}, {8, 1, function_kind}}));
    // With a kind, one entry is left and the definition of the other kind is dropped, so the
    // function comes back once.
    auto const functions = project.definitions("twice", function_kind);
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(std::make_tuple(functions[0].row, functions[0].column), std::make_tuple(8, 1));
    EXPECT_TRUE(project.definitions("twice", 0, 'v').empty());
    // Excluded paths are compared as full paths, not as display names.
    EXPECT_TRUE(project.definitions("twice", 0, 0, {"/p/src/lib/a.c"}).empty());
}

TEST(symbol_index, with_two_folders_the_display_name_starts_with_the_folder) {
    indexed_project project({"/w/one", "/w/two"});
    // The file in the second folder is registered first, so the order checked below cannot come
    // from the order of the ids.
    project.add("x/a.c", {def("f")}, 1);
    project.add("b.c", {def("f")}, 0);
    project.collate();
    auto const found = project.definitions("f");
    ASSERT_EQ(found.size(), 2u);
    // Sorted by path.
    EXPECT_EQ(found[0].display_name, "one/b.c");
    EXPECT_EQ(found[1].display_name, "two/x/a.c");
}

TEST(symbol_index, a_reused_id_never_resolves_to_the_new_file_in_an_index_built_before) {
    indexed_project project;
    catalogue_file const* old_file = project.folders[0]->add("old.c");
    uint32_t const old_id = project.file_ids->add(old_file, 0);
    project.store(old_file, {def("f")});
    project.collate();
    ASSERT_EQ(project.definitions("f").size(), 1u);
    // The old file goes; a new one takes its id and has the name too, but the
    // index still holds the old file's symbols under the old stamp.
    uint32_t freed = 0;
    ASSERT_TRUE(project.file_ids->remove(old_file, &freed));
    // Dropped here too, so the next collation is fed new.c alone.
    project.kept.erase(old_file);
    EXPECT_EQ(project.add("new.c", {def("f")}), old_id);
    // The entry for f still lists the old id, which now belongs to new.c, and the stored record of
    // new.c defines f as well. Resolving the id without regard to when it was given out would
    // wrongly return new.c.
    EXPECT_TRUE(project.definitions("f").empty());
    // The next collation sees the new file.
    project.collate();
    auto const found = project.definitions("f");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, "/p/new.c");
}

TEST(symbol_index, list_symbols_merges_neighbouring_entries_of_one_name_and_kind) {
    indexed_project project;
    // The three definitions of f differ in letter or syntax and so have three entries, but share
    // name and kind and become one row. The kinds of g differ and stay two rows; "unused" has no
    // definition and gets none.
    project.add("a.c", {def("f", function_kind, 'f', 1), def("f", function_kind, 'x', 1),
                        def("f", function_kind, 'f', 2),
                        def("g", function_kind, 'f', 7), def("g", variable_kind, 'v', 7), ref("unused")});
    project.collate();
    std::vector<project_symbol_row> rows;
    project.index->list_symbols(&rows, project.syntaxes, &project.names);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, substring("f"));
    EXPECT_EQ(rows[0].letter, 'f');  // the kind's own letter once two letters merge
    ASSERT_EQ(rows[0].syntaxes.size(), 2u);
    EXPECT_EQ(rows[0].syntaxes[0], substring("C"));
    EXPECT_EQ(rows[0].syntaxes[1], substring("Python"));
    EXPECT_EQ(rows[1].name, substring("g"));
    EXPECT_TRUE(rows[1].syntaxes.empty());  // syntax 7 has no name
    EXPECT_EQ(rows[2].kind, variable_kind);
}

TEST(symbol_index, kind_of_name_table) {
    struct case_ {
        char const* what;
        std::vector<index_symbol_record> records;
        // False means that kind_of_name gives no value at all, and the two fields below are then
        // not compared.
        bool answered;
        uint8_t kind;
        uint32_t letter;
    };
    // A function wins over a type and keeps its letter F if that is its single letter; letters a
    // and b give f. A type beside a variable has no answer. An unknown name does have one, kind 0
    // and letter 0, which is not the same as no answer.
    std::vector<case_> const cases = {
        {"type and function", {def("n", type_kind, 't'), def("n", function_kind, 'F', 2)}, true, function_kind, 'F'},
        {"type and variable", {def("n", type_kind, 't'), def("n", variable_kind, 'v')}, false, 0, 0},
        {"one function, two letters", {def("n", function_kind, 'a'), def("n", function_kind, 'b')}, true,
         function_kind, 'f'},
        {"no kind", {def("n", 0, 0)}, true, 0, 0},
        {"unknown name", {def("other")}, true, 0, 0},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.what);
        indexed_project project;
        project.add("a.c", c.records);
        project.collate();
        auto const answer = project.index->kind_of_name("n");
        ASSERT_EQ(answer.has_value(), c.answered);
        if (!answer) continue;
        EXPECT_EQ(answer->kind, c.kind);
        EXPECT_EQ(answer->letter, c.letter);
    }
}

TEST(symbol_index, during_a_collation_the_quick_questions_answer_at_once) {
    indexed_project project;
    project.add("a.c", {def("f")});
    project.collate();
    project.index->set_collating(true);
    // The flag alone changes the answer. The contents stay, as the count of 1 shows once the flag
    // is cleared.
    EXPECT_EQ(project.index->count_definitions("f"), 0u);
    EXPECT_FALSE(project.index->kind_of_name("f"));
    project.index->set_collating(false);
    EXPECT_EQ(project.index->count_definitions("f"), 1u);
}

// Random projects changed by random replacements and removals, against an
// oracle that scans every current record of every file.
TEST(symbol_index, random_changes_answer_as_a_scan_of_every_record) {
    std::mt19937 random(11);
    // Few names of similar spelling make many files share entries, and include pairs of equal
    // length and names that begin with one another.
    char const* const names[] = {"a", "b", "ab", "ba", "abc", "z"};
    auto random_records = [&] {
        std::vector<index_symbol_record> records;
        for (int n = random() % 6; n > 0; --n) {
            uint8_t const kind = static_cast<uint8_t>(random() % 3 + 2);
            // The flag is 0 or 1, and the scan below takes bit 1 for a reference. Braces evaluate
            // their parts from left to right, so the random draws happen in a fixed order.
            records.push_back({int32_t(random() % 50), int32_t(random() % 9), names[random() % 6],
                               uint32_t(random() % 2 + 1), uint16_t(random() % 2), kind,
                               uint8_t("xtfn"[random() % 4])});
        }
        return records;
    };
    indexed_project project;
    std::vector<catalogue_file const*> files;
    for (int i = 0; i < 12; ++i) {
        files.push_back(project.folders[0]->add("f" + std::to_string(i) + ".c"));
        project.file_ids->add(files.back(), 0);
        project.store(files.back(), random_records());
    }
    project.collate();
    // These files are gone from the index but keep their id and stored record, so a later round
    // can bring one back with replace_file.
    std::set<catalogue_file const*> removed;
    for (int round = 0; round < 200; ++round) {
        catalogue_file const* file = files[random() % files.size()];
        uint32_t const id = project.file_ids->find(file);
        {
            auto held = project.index->lock();
            // One round in four removes the file, which may have been removed before; a second
            // removal must change nothing.
            if (random() % 4 == 0) {
                project.index->remove_file(id);
                removed.insert(file);
            } else {
                // Stored before the index is told, since the lookups below read the stored bytes
                // and would otherwise compare old records with new entries.
                project.store(file, random_records());
                project.index->replace_file(id, project.kept[file]);
                removed.erase(file);
            }
            project.index->check_invariants();
        }
        for (char const* name : names) {
            for (uint8_t kind : {uint8_t(0), function_kind}) {
                // The oracle: every definition of the name in a file, once
                // for each key of the name the file holds (as a definition
                // or a reference) that some file defines.
                std::set<std::tuple<uint32_t, uint8_t, uint8_t>> defined;
                // Collected over the whole project first: an entry that no file defines is not
                // read, even where a file refers to it.
                for (catalogue_file const* f : files)
                    if (!removed.count(f))
                        for (auto const& r : project.kept[f])
                            if (r.name == substring(name) && !(r.flags & 1))
                                defined.insert({r.syntax_hash, r.letter, r.kind});
                std::vector<std::tuple<std::string, int, int, int, int>> expected;
                uint64_t definitions = 0;
                for (catalogue_file const* f : files) {
                    if (removed.count(f)) continue;
                    auto const& records = project.kept[f];
                    std::set<std::tuple<uint32_t, uint8_t, uint8_t>> keys;
                    for (auto const& r : records)
                        if (r.name == substring(name) && (!kind || r.kind == kind) &&
                            defined.count({r.syntax_hash, r.letter, r.kind}))
                            keys.insert({r.syntax_hash, r.letter, r.kind});
                    // One pass per key, as the index reads the file once per entry. If a file
                    // defines a as a type and refers to a function a that another file defines, it
                    // has two keys, and with kind 0 its type is expected twice.
                    for (std::size_t k = 0; k < keys.size(); ++k)
                        for (auto const& r : records)
                            if (r.name == substring(name) && !(r.flags & 1) && (!kind || r.kind == kind))
                                expected.push_back({project_folder::path_of(f), r.row + 1, r.column + 1, r.kind,
                                                    r.letter});
                    // Here a definition counts once, however many keys its file has.
                    if (!kind)
                        for (auto const& r : records) definitions += r.name == substring(name) && !(r.flags & 1);
                }
                std::vector<std::tuple<std::string, int, int, int, int>> got;
                auto const found = project.definitions(name, kind);
                // Paths must come in order, but the order within one path is left open, hence the
                // sorting of both lists before they are compared.
                for (std::size_t i = 1; i < found.size(); ++i) ASSERT_LE(found[i - 1].path, found[i].path);
                for (auto const& l : found) got.push_back({l.path, l.row, l.column, l.kind, l.letter});
                std::sort(expected.begin(), expected.end());
                std::sort(got.begin(), got.end());
                ASSERT_EQ(got, expected) << "round " << round << " name " << name << " kind " << int(kind);
                // count_definitions takes no kind, so it is compared in the unfiltered pass.
                if (!kind) {
                    ASSERT_EQ(project.index->count_definitions(name), definitions);
                }
            }
        }
    }
}

// Stored records damaged after the index was built (cut or with flipped
// bytes) give no locations or only what they still hold: never a crash.
TEST(symbol_index, damaged_records_read_back_as_what_they_still_hold) {
    std::mt19937 random(13);
    indexed_project project;
    std::vector<index_symbol_record> records;
    // Twenty definitions under one entry, so the file is read once per lookup and an undamaged
    // record gives exactly twenty locations.
    for (int i = 0; i < 20; ++i) records.push_back(def("name", function_kind, 'f', 1, i, i));
    project.add("a.c", records);
    project.collate();
    std::string const good = project.storage->values["/p/a.c"];
    for (int round = 0; round < 500; ++round) {
        // The length runs from 0 up to the full size, so both an empty record and an uncut one
        // occur.
        std::string damaged = good.substr(0, random() % (good.size() + 1));
        // Up to three single-bit flips. The test for empty comes before the remainder by the size,
        // which would divide by zero.
        for (int flips = random() % 4; flips > 0 && !damaged.empty(); --flips)
            damaged[random() % damaged.size()] ^= static_cast<char>(1 << (random() % 8));
        // The index is not told, so it goes on expecting the old contents. Each round starts again
        // from `good`, and damage does not add up.
        project.storage->values["/p/a.c"] = damaged;
        auto const found = project.definitions("name");
        // Damage may lose locations but must not add any, and what is left still has to name the
        // file it was read for.
        ASSERT_LE(found.size(), records.size());
        for (auto const& l : found) EXPECT_EQ(l.path, "/p/a.c");
    }
}

}  // namespace
