// The listing that goto symbol in project opens from, against list_symbols
// over random indexes and their changes: the same rows in the same order,
// the names prepared as the filter prepares them, and made again only
// after a change.

#include "index/symbols/symbol_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/task_pool.h"
#include "index/symbols/symbol_index.h"
#include "tests/index/symbols/symbol_fixture.h"

namespace {

using symbol_test::project_folder;

// Hash 3 has no name: its rows show no syntax for it.
syntax_name_table const syntax_names{{1, "C"}, {2, "Python"}, {4, "C"}};

struct random_project {
    project_folder folder{"/p"};
    SP<symbol_test::memory_storage> storage{new symbol_test::memory_storage};
    SP<file_id_table> file_ids{new file_id_table};
    SP<symbol_index> index{new symbol_index(storage, file_ids)};
    std::vector<uint32_t> ids;
    std::vector<std::string> names;  // the records' names point into it
    std::mt19937 random;

    explicit random_project(unsigned seed) : random(seed) {
        for (int i = 0; i < 12; ++i) names.push_back(std::string(1 + random() % 3, char('a' + random() % 3)));
    }

    std::vector<index_symbol_record> records() {
        static uint8_t const kinds[] = {2, 3, 7, 0};
        static uint8_t const letters[] = {'f', 't', 'F', 'v', 0};
        std::vector<index_symbol_record> made;
        for (int n = int(random() % 12); n > 0; --n) {
            auto const flags = uint16_t(random() % 4 == 0 ? symbol_reference_flag : 0);
            made.push_back({0, 0, substring(names[random() % names.size()]), uint32_t(1 + random() % 4), flags,
                            kinds[random() % std::size(kinds)], letters[random() % std::size(letters)]});
        }
        return made;
    }

    void collate(int files) {
        auto held = index->lock();
        for (int f = 0; f < files; ++f) ids.push_back(file_ids->add(folder.add("f" + std::to_string(f) + ".c"), 0));
        index->begin_collation(file_ids->counter());
        symbol_index::scratch_set scratch;
        for (uint32_t id : ids) index->add_file_collating(id, records(), &scratch);
    }

    void change() {
        auto held = index->lock();
        uint32_t const id = ids[random() % ids.size()];
        if (random() % 3 == 0) {
            index->remove_file(id);
        } else {
            index->replace_file(id, records());
        }
        index->check_invariants();
    }
};

// "name kind letter [syntaxes]" of list_symbols' rows.
std::vector<std::string> listed_rows(symbol_index& index) {
    std::vector<project_symbol_row> rows;
    memory_arena names;
    index.list_symbols(&rows, syntax_names, &names);
    std::vector<std::string> shown;
    for (project_symbol_row const& row : rows) {
        std::string line = row.name.str() + " " + std::to_string(row.kind) + " " + std::to_string(row.letter) + " [";
        for (substring s : row.syntaxes) line += s.str() + ";";
        shown.push_back(line + "]");
    }
    return shown;
}

// The same of the listing's rows, their hashes named as list_symbols names
// them: each name once, unknown hashes left out.
std::vector<std::string> listing_rows(symbol_listing const& listing) {
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < listing.rows.size(); ++i) {
        symbol_listing::row const& row = listing.rows[i];
        std::string line =
            listing.name(i).str() + " " + std::to_string(row.kind) + " " + std::to_string(row.letter) + " [";
        std::vector<std::string> named;
        for (uint32_t hash : listing.syntax_lists.at(row.syntaxes)) {
            auto const found = syntax_names.find(hash);
            if (found != syntax_names.end() && std::find(named.begin(), named.end(), found->second) == named.end())
                named.push_back(found->second);
        }
        for (std::string const& s : named) line += s + ";";
        shown.push_back(line + "]");
    }
    return shown;
}

void expect_prepared_as_the_filter_does(symbol_listing const& listing) {
    memory_arena scratch;
    for (std::size_t i = 0; i < listing.rows.size(); ++i) {
        filter_entry const& got = listing.entries.at(i);
        filter_entry const fresh = make_filter_entry(listing.name(i), &scratch, true);
        ASSERT_EQ(got.match_length, fresh.match_length);
        ASSERT_EQ(got.flags, fresh.flags);
        EXPECT_TRUE(std::equal(static_cast<char const*>(got.match), static_cast<char const*>(got.match) + got.match_length,
                               static_cast<char const*>(fresh.match)))
            << listing.name(i).str();
        EXPECT_TRUE(std::equal(got.weights, got.weights + got.match_length, fresh.weights)) << listing.name(i).str();
    }
}

TEST(symbol_listing, gives_the_rows_of_list_symbols_through_random_changes) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        random_project project(seed);
        project.collate(8);
        for (int step = 0; step < 12; ++step) {
            SP<symbol_listing> const listing = project.index->listing();
            ASSERT_EQ(listing_rows(*listing), listed_rows(*project.index)) << "seed " << seed << " step " << step;
            expect_prepared_as_the_filter_does(*listing);
            project.change();
        }
    }
}

TEST(symbol_listing_threads, names_prepared_on_the_task_pool_are_the_rows_of_list_symbols) {
    if (!global_task_pool()) init_task_pool();
    random_project project(5);
    // Enough rows for the pool to split them.
    for (int i = 0; i < 20000; ++i) project.names.push_back("n" + std::to_string(i * 7919 % 20011));
    project.collate(4000);
    SP<symbol_listing> const listing = project.index->listing();
    ASSERT_GT(listing->rows.size(), 8192u);
    EXPECT_EQ(listing_rows(*listing), listed_rows(*project.index));
    expect_prepared_as_the_filter_does(*listing);
}

TEST(symbol_listing, a_listing_lives_until_the_index_changes) {
    random_project project(7);
    project.collate(8);
    SP<symbol_listing> const first = project.index->listing();
    EXPECT_EQ(project.index->listing(), first) << "nothing changed";
    project.index->refresh_listing();
    EXPECT_EQ(project.index->listing(), first) << "still current";

    std::vector<std::string> const before = listing_rows(*first);
    EXPECT_TRUE(project.index->listing_current());
    project.change();
    EXPECT_FALSE(project.index->listing_current()) << "changed, not made again yet";
    project.index->refresh_listing();
    EXPECT_TRUE(project.index->listing_current());
    SP<symbol_listing> const remade = project.index->listing();
    EXPECT_NE(remade, first) << "the builder made it again after its change";
    EXPECT_EQ(listing_rows(*remade), listed_rows(*project.index));
    EXPECT_EQ(listing_rows(*first), before) << "a listing kept by a panel stays as it was";
}

TEST(symbol_listing, rows_named_finds_every_row_of_a_name_and_nothing_else) {
    random_project project(11);
    project.collate(10);
    SP<symbol_listing> const listing = project.index->listing();
    for (std::string const& name : project.names) {
        auto const [first, last] = listing->rows_named(substring(name));
        for (std::size_t i = 0; i < listing->rows.size(); ++i)
            EXPECT_EQ(listing->name(i) == substring(name), i >= first && i < last) << name << " row " << i;
    }
    auto const [first, last] = listing->rows_named("zzzz");
    EXPECT_EQ(first, last);
}

}  // namespace
