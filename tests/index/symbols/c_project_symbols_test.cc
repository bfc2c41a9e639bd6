// A small C project indexed as the workers do, in this process: the
// definitions the index finds for each name are, file by file, the ones the
// symbol extraction gave for that file, and ctags's functions are found
// where ctags puts them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "index/file_indexer.h"
#include "index/symbols/symbol_index.h"
#include "index/syntax_hash.h"
#include "index/worker_protocol.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tests/index/symbols/symbol_fixture.h"
#include "tests/index/worker_packages.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

using symbol_test::memory_storage;
using symbol_test::project_folder;

// The shipped C syntax with its symbol settings and the default ones, in
// memory.
struct c_services {
    // The package files go into `resources` before the three services are built on it, so whatever
    // those read while they are constructed is already there.
    c_services() {
        add_package_file("Default", "Symbol List.tmPreferences");
        std::string const package = test_support::source_dir() + "/packages/C++";
        for (auto const& entry : std::filesystem::directory_iterator(package)) {
            std::string const name = entry.path().filename().string();
            if (!entry.is_regular_file()) continue;
            // The iterator does not descend into subfolders, and other file types of the package
            // are left out of `resources`.
            if (name.ends_with(".tmLanguage") || name.ends_with(".tmPreferences")) add_package_file("C++", name);
        }
        // The loader takes a raw pointer to the catalogue, so the catalogue has to exist first.
        meta_info = std::make_unique<MetaInfoStore>(&resources);
        catalogue = std::make_unique<SyntaxCatalogue>(&resources, nullptr, nullptr);
        syntaxes = std::make_unique<SyntaxLoader>(&resources, catalogue.get());
    }

    // Reads the file unchanged, in binary mode, and files it under its resource path, as in
    // "Packages/Default/Symbol List.tmPreferences". A file that cannot be opened ends up as an
    // entry with empty text.
    void add_package_file(std::string const& package, std::string const& name) {
        std::ifstream in(test_support::source_dir() + "/packages/" + package + "/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        resources.files["Packages/" + package + "/" + name] = {bytes.str(), 1};
    }

    // Declared first and so destroyed last: the services below hold pointers to it.
    catalogue_test::loader resources;
    std::unique_ptr<MetaInfoStore> meta_info;
    std::unique_ptr<SyntaxCatalogue> catalogue;
    std::unique_ptr<SyntaxLoader> syntaxes;
};

std::map<std::string, std::string> const c_files = {
    {"main.c",
     "#include \"list.h\"\n\nstatic int counter;\n\nint main(int argc, char **argv) {\n"
     "    struct list *l = list_new();\n    list_push(l, argc);\n    return helper(argc);\n}\n\n"
     "int helper(int x) { return x * 2; }\n"},
    {"lib/list.c",
     "#include <stdlib.h>\n#include \"list.h\"\n\nstruct list *list_new(void) {\n"
     "    return calloc(1, sizeof(struct list));\n}\n\n"
     "void list_push(struct list *l, int value)\n{\n    l->values[l->count++] = value;\n}\n\n"
     "static int helper(int x) { return x + 1; }\n"},
    {"lib/list.h",
     "struct list {\n    int count;\n    int values[16];\n};\n\ntypedef struct list list_t;\n\n"
     "struct list *list_new(void);\nvoid list_push(struct list *l, int value);\n"},
    {"util/strings.c",
     "#define MAX_LEN 80\n\nenum colour { red, green };\n\nunsigned long string_hash(char const *s)\n{\n"
     "    unsigned long h = 5381;\n    while (*s) h = h * 33 + (unsigned char)*s++;\n    return h;\n}\n"},
};

// Runs the chain from source text to a searchable index: the text is written to a temporary
// folder, indexed into a reply, split, and its first section stored by path. The records decoded
// from that section feed one collation. They also stay in `extracted`, as the answer the tests
// expect from the index.
struct c_project {
    c_project() : folder(temp.path()) {
        for (auto const& [relative, text] : c_files) {
            index_test::write_bytes(temp.path() + "/" + relative, text);
            catalogue_file const* file = folder.add(relative);
            file_ids->add(file, 0);
            std::string const path = project_folder::path_of(file);
            file_by_path[path] = file;
            binary_output_stream reply;
            indexer.index_file(path.c_str(), reply);
            substring section1, section2;
            std::string const bytes(reply.begin, reply.end);
            // EXPECT and not ASSERT, since gtest's fatal assertions return from the function and
            // cannot be used in a constructor.
            EXPECT_TRUE(split_reply(bytes, &section1, &section2)) << relative;
            storage->put(path, section1);
            // Decoded from the stored copy and not from `section1`: the names in the records point
            // into the bytes they were decoded from, and `bytes` is gone at the end of this
            // iteration, while the map's strings stay where they are.
            decode_file_record(storage->values[path], &extracted[path]);
        }
        // The lock is held from here to the end of the constructor, so the collation and the check
        // of the invariants run as one step.
        auto held = index->lock();
        index->set_collating(true);
        index->begin_collation(file_ids->counter());
        symbol_index::scratch_set scratch;
        for (auto const& [path, records] : extracted)
            index->add_file_collating(file_ids->find(file_of(path)), records, &scratch);
        index->set_collating(false);
        index->check_invariants();
    }

    // Null for a path that was not indexed. The count comes first because operator[] alone would
    // add an empty entry.
    catalogue_file const* file_of(std::string const& path) {
        return file_by_path.count(path) ? file_by_path[path] : nullptr;
    }

    c_services services;
    // Members are initialised in the order they are declared, so `services` has to stay above the
    // indexer, `temp` above `folder`, and `storage` and `file_ids` above `index`.
    file_indexer indexer{services.catalogue.get(), services.syntaxes.get(), services.meta_info.get()};
    test_support::temporary_folder temp;
    project_folder folder;
    SP<memory_storage> storage{new memory_storage};
    SP<file_id_table> file_ids{new file_id_table};
    SP<symbol_index> index{new symbol_index(storage, file_ids)};
    std::map<std::string, std::vector<index_symbol_record>> extracted;  // by full path, names in `storage`
    std::map<std::string, catalogue_file const*> file_by_path;
};

using place = std::tuple<std::string, int, int>;  // path, 1-based row and column

TEST(c_project_symbols, definitions_found_by_name_equal_each_files_extraction) {
    c_project project;
    ASSERT_FALSE(project.extracted.empty());
    // Every (name, kind, letter) some file defines.
    std::set<std::tuple<std::string, uint8_t, uint8_t>> keys;
    // References are skipped, since a name that is merely used has no definition to look up.
    for (auto const& [path, records] : project.extracted)
        for (auto const& r : records)
            if (!(r.flags & symbol_reference_flag)) keys.insert({r.name.str(), r.kind, r.letter});
    // Without this floor the loop below would pass with nothing to compare if the extraction came
    // back almost empty.
    ASSERT_GE(keys.size(), 5u) << "the C syntax found too few definitions to compare";
    for (auto const& [name, kind, letter] : keys) {
        SCOPED_TRACE(name);
        // A multiset, so a place that comes back twice does not pass for one that comes back once.
        std::multiset<place> expected;
        for (auto const& [path, records] : project.extracted)
            for (auto const& r : records)
                if (!(r.flags & symbol_reference_flag) && r.name == substring(name) && r.kind == kind &&
                    r.letter == letter)
                    expected.insert({path, r.row + 1, r.column + 1});
        std::vector<symbol_location> found;
        // The single name "p" stands for folder 0, under which the constructor registered the
        // files.
        project.index->find_by_name({"p"}, name, kind, letter, {}, {}, &found);
        std::multiset<place> got;
        for (auto const& l : found) got.insert({l.path, l.row, l.column});
        EXPECT_EQ(got, expected);
    }
}

// ctags's functions ("name kind line file text" per line) are found as
// definitions on the same line of the same file.
TEST(c_project_symbols, the_functions_ctags_finds_are_found) {
    if (!test_support::have_program("ctags")) GTEST_SKIP() << "universal-ctags is not installed";
    c_project project;
    // Forcing the language makes ctags read list.h as C as well; the kinds option limits the
    // listing to functions.
    std::vector<std::string> argv = {"ctags", "-x", "--c-kinds=f", "--language-force=C"};
    for (auto const& [path, records] : project.extracted) argv.push_back(path);
    auto const listed = test_support::run_command(argv);
    ASSERT_EQ(listed.exit_status, 0);
    std::istringstream lines(listed.out);
    std::string name, kind, path;
    int line = 0, functions = 0, found = 0;
    std::string rest;
    // The first four fields end at white space, so the path must hold none; getline then drops the
    // source text up to the end of the line. A line that does not fit this pattern ends the loop.
    while (lines >> name >> kind >> line >> path && std::getline(lines, rest)) {
        ++functions;
        std::vector<symbol_location> results;
        // Kind 0 and letter 0 leave both filters open. The listing gives no column, so a match
        // needs just the path and the line.
        project.index->find_by_name({"p"}, name, 0, 0, {}, {}, &results);
        bool const here = std::any_of(results.begin(), results.end(),
                                      [&](symbol_location const& l) { return l.path == path && l.row == line; });
        found += here;
        EXPECT_TRUE(here) << name << " at " << path << ":" << line;
    }
    // Zero parsed lines would mean that nothing was compared, so that fails the test and shows
    // what ctags printed.
    ASSERT_GT(functions, 0) << listed.out;
    RecordProperty("ctags_functions_found", found);
}

}  // namespace
