// The Where field's grammar: how a text splits into items, which items are
// paths, and the quoting that writes a chosen folder back into the field.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_search/where_list.h"

namespace {

struct split_case {
    char const* text;
    std::vector<std::string> items;
};

TEST(split_where_list, table) {
    // Spaces around an item are trimmed, but quoted or escaped ones stay: the item written as a,
    // backslash, space keeps its space. A backslash takes the next character literally, so an
    // escaped comma does not split, and a lone one at the end is dropped. Empty items vanish.
    split_case const cases[] = {
        {"", {}},
        {" , ,\t,, ", {}},
        {"a,b", {"a", "b"}},
        {"  ~/src , *.cc ,-*.o  ", {"~/src", "*.cc", "-*.o"}},
        {"a\\,b,c", {"a,b", "c"}},
        {"\"x, y\",z", {"x, y", "z"}},
        {"\"  padded  \"", {"  padded  "}},
        {"  \" in\"  , x", {" in", "x"}},
        {"a\\\\b", {"a\\b"}},
        {"say\\\"hi\\\"", {"say\"hi\""}},
        {"<project>,<open files>", {"<project>", "<open files>"}},
        {"trailing\\", {"trailing"}},
        {"a\\ ,b", {"a ", "b"}},
    };
    for (split_case const& c : cases) EXPECT_EQ(split_where_list(substring(c.text)), c.items) << c.text;
}

TEST(is_where_path, table) {
    // A leading dot or slash does not settle it: ./here is a path while .hidden and .git* are not,
    // and /usr is one while //src/x is not.
    struct {
        char const* item;
        bool path;
    } const cases[] = {
        {"~", true},       {"~/x", true},    {"/", true},       {"/usr", true},  {"//src/x", false},
        {".", true},       {"..", true},     {"../up", true},   {"./here", true}, {".git*", false},
        {".hidden", false}, {"*.cc", false}, {"-*.o", false},   {"src", false},  {"", false},
    };
    for (auto const& c : cases) EXPECT_EQ(is_where_path(substring(c.item)), c.path) << c.item;
}

// Whatever a folder's name holds, writing it into the field and splitting
// the field gives back that one folder.
TEST(quote_where_path, splits_back_to_the_folder) {
    // Only a comma brings in the surrounding quotes; quotes and backslashes in the name are
    // escaped with or without them, and an inner space needs neither.
    struct {
        char const* path;
        char const* written;
    } const cases[] = {
        {"/plain/dir", "/plain/dir"},
        {"/a,b", "\"/a,b\""},
        {"/a \"q\"", "/a \\\"q\\\""},
        {"/back\\slash", "/back\\\\slash"},
        {"/both,\"x\\", "\"/both,\\\"x\\\\\""},
    };
    for (auto const& c : cases) {
        std::string const written = quote_where_path(substring(c.path));
        EXPECT_EQ(written, c.written);
        // The second item shows that the quoting ends where it should: an unclosed quote would
        // swallow the comma and join both items.
        EXPECT_EQ(split_where_list(substring(written + ", *.cc")), (std::vector<std::string>{c.path, "*.cc"}))
            << written;
    }
}

TEST(untitled_buffer_name, table) {
    // A name of 64 characters is kept whole; this one of 70 is cut to 64 and gets three dots.
    std::string const long_name(70, 'n');
    struct {
        char const* file;
        uint64_t id;
        std::string name;
        std::string expected;
    } const cases[] = {
        {"/home/u/a.txt", 3, "ignored", "/home/u/a.txt"},
        {"", 7, "notes", "<untitled 7> (notes)"},
        {"", 12, "", "<untitled 12>"},
        {"", 1, std::string(64, 'n'), "<untitled 1> (" + std::string(64, 'n') + ")"},
        {"", 1, long_name, "<untitled 1> (" + std::string(64, 'n') + "...)"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(untitled_buffer_name(substring(c.file), c.id, substring(c.name)), c.expected) << c.name;
}

}  // namespace
