// The rows of "Symbols in project" made from the index's listing and the
// open documents' rows, against the plain way: list_symbols' rows merged
// with the open rows one by one (merge_symbol_rows), over random indexes.

#include "app/quick_panel/project_symbol_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "index/symbols/project_symbol_rows.h"
#include "tests/index/symbols/symbol_fixture.h"

namespace {

using strings = std::vector<std::string>;

// Ids 1 and 4 carry the same name and id 3 has none, while the records below draw from 1 to 4. A
// symbol can therefore sit under two ids that read the same, or under one without a name.
syntax_name_table const syntax_names{{1, "C"}, {2, "Python"}, {4, "C"}};
// With eight names and up to 30 records, a name often recurs across files and open rows, which
// gives the merge something to join.
std::vector<std::string> const names{"a", "b", "ab", "ba", "abc", "run", "x", "main"};
std::vector<std::string> const open_syntaxes{"C", "Python", "Tern", ""};

struct random_index {
    symbol_test::project_folder folder{"/p"};
    SP<symbol_test::memory_storage> storage{new symbol_test::memory_storage};
    SP<file_id_table> file_ids{new file_id_table};
    SP<symbol_index> index{new symbol_index(storage, file_ids)};

    // The lock is held while the index is filled and let go when the constructor returns, so the
    // tests read the index without holding it.
    random_index(std::mt19937& random, int files) {
        auto held = index->lock();
        std::vector<uint32_t> ids;
        for (int f = 0; f < files; ++f) ids.push_back(file_ids->add(folder.add("f" + std::to_string(f) + ".c"), 0));
        index->begin_collation(file_ids->counter());
        symbol_index::scratch_set scratch;
        for (uint32_t id : ids) {
            std::vector<index_symbol_record> records;
            for (int n = int(random() % 6); n > 0; --n) {
                records.push_back({0, 0, substring(names[random() % names.size()]), uint32_t(1 + random() % 4), 0,
                                   uint8_t(2 + random() % 2), uint8_t("ftF"[random() % 3])});
            }
            index->add_file_collating(id, records, &scratch);
        }
    }
};

// Makes 0 to 7 definitions from the index's own name pool and sorts them, as the tests do with
// rows they build by hand. The arena has to live as long as the rows, which may point into it.
std::vector<project_symbol_row> random_open_rows(std::mt19937& random, memory_arena* arena) {
    std::vector<project_symbol_row> rows;
    for (int n = int(random() % 8); n > 0; --n) {
        add_open_file_definition(&rows, substring(names[random() % names.size()]),
                                 substring(open_syntaxes[random() % open_syntaxes.size()]),
                                 uint8_t(2 + random() % 2), uint8_t("ftF"[random() % 3]), arena);
    }
    sort_open_file_rows(&rows);
    return rows;
}

// Flattens a row to text such as "run [C] 3 f", so one comparison covers name, syntaxes, kind and
// letter.
std::string shown(substring name, substring detail, uint8_t kind, uint8_t letter) {
    return name.str() + " [" + detail.str() + "] " + std::to_string(kind) + " " + std::string(1, char(letter));
}

// The reference result. A null index stands for no listed rows. The returned strings own their
// text, so they may outlast the arena, which ends with this function.
strings plainly_merged(symbol_index* index, std::vector<project_symbol_row> const& open) {
    std::vector<project_symbol_row> rows;
    memory_arena copies;
    if (index) index->list_symbols(&rows, syntax_names, &copies);
    strings out;
    for (project_symbol_row const& row : merge_symbol_rows(std::move(rows), open))
        out.push_back(shown(row.name, substring(symbol_row_detail(row)), row.kind, row.letter));
    return out;
}

strings panel_rows(project_symbol_source const& source) {
    strings out;
    for (int i = 0; i < source.entry_count(); ++i) {
        project_symbol_source::detail const& d = source.detail_of(i);
        out.push_back(shown(source.entry_display_text(i), d.syntaxes, d.kind, d.letter));
    }
    return out;
}

// The seed fixes both the index and the open rows, so the one in a failure message is enough to
// repeat the case. The order of the rows is compared too.
TEST(project_symbol_source, the_listing_and_the_open_rows_make_the_rows_of_the_plain_merge) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        random_index made(random, 1 + int(random() % 6));
        memory_arena arena;
        std::vector<project_symbol_row> const open = random_open_rows(random, &arena);
        SP<project_symbol_source> const source =
            make_project_symbol_source(made.index->listing(), open, syntax_names, made.index);
        ASSERT_EQ(panel_rows(*source), plainly_merged(made.index.get(), open)) << "seed " << seed;
        // Names no open document defines are the listing's own entries.
        SP<symbol_listing> const listing = made.index->listing();
        for (int i = 0; i < source->entry_count(); ++i) {
            substring const name = source->entry_display_text(i);
            bool const opened = std::any_of(open.begin(), open.end(), [&](auto const& r) { return r.name == name; });
            // The entry's address tells whether it was copied: it is shared when it lies in the
            // listing's array, from listed up to but not including listed plus the size. std::less
            // is used because < between pointers into different arrays has no specified result.
            // The check relies on the second listing() call giving the same array as the first.
            filter_entry const* const at = &source->entry_at(i);
            filter_entry const* const listed = listing->entries.data();
            bool const shared = !std::less<>()(at, listed) && std::less<>()(at, listed + listing->entries.size());
            EXPECT_EQ(shared, !opened) << "seed " << seed << " " << name.str();
        }
    }
}

TEST(project_symbol_source, without_an_index_the_open_rows_alone_are_listed) {
    std::mt19937 random(3);
    memory_arena arena;
    std::vector<project_symbol_row> const open = random_open_rows(random, &arena);
    // The draw can give no rows at all, and the comparison below would then prove nothing.
    ASSERT_FALSE(open.empty());
    SP<project_symbol_source> const source = make_project_symbol_source(nullptr, open, syntax_names, nullptr);
    EXPECT_EQ(panel_rows(*source), plainly_merged(nullptr, open));
    EXPECT_EQ(make_project_symbol_source(nullptr, {}, syntax_names, nullptr)->entry_count(), 0);
}

// Compares the filter with a plain scan of the entries. "fresh" is not in the index's name pool
// and "main" is, so an open document's own row and a possibly merged one are both searched for.
TEST(project_symbol_source, the_typed_text_finds_listed_and_merged_rows) {
    std::mt19937 random(5);
    random_index made(random, 6);
    memory_arena arena;
    std::vector<project_symbol_row> open;
    add_open_file_definition(&open, "fresh", "C", 3, 'f', &arena);
    add_open_file_definition(&open, "main", "Tern", 3, 'f', &arena);
    sort_open_file_rows(&open);
    SP<project_symbol_source> const source =
        make_project_symbol_source(made.index->listing(), open, syntax_names, made.index);
    for (char const* typed : {"FRE", "mai", "ab"}) {
        source->set_filter(substring(typed));
        strings matched;
        for (int row = 0; row < source->row_count(); ++row)
            matched.push_back(source->entry_display_text(source->entry_of_row(row)).str());
        strings expected;
        for (int i = 0; i < source->entry_count(); ++i) {
            std::string const name = source->entry_display_text(i).str();
            std::string lower = typed;
            for (char& c : lower) c = char(std::tolower(c));
            // Every typed character in order, without regard to case.
            std::size_t at = 0;
            // For "ab", the name "abc" takes at to 2 and matches, while "ba" stops at 1 because
            // its b comes before the a.
            for (char c : name)
                if (at < lower.size() && c == lower[at]) ++at;
            if (at == lower.size()) expected.push_back(name);
        }
        // Sorted on both sides, so which rows match is checked and their ranking is not.
        std::sort(matched.begin(), matched.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(matched, expected) << typed;
        // Two empty lists would be equal as well.
        EXPECT_FALSE(matched.empty()) << typed;
    }
}

}  // namespace
