// The record beside every copy: its bytes against Python's struct packing,
// and reading back only what this editor wrote in its current version.

#include "tandril/text/view/clipboard_extra_record.h"

#include <gtest/gtest.h>

#include <string>

#include "core/binary_stream.h"
#include "tests/support/hex_text.h"
#include "tests/support/oracle.h"

namespace {

// Little-endian: i32 version, one byte, then each string as u32 length and
// its bytes.
constexpr char packing[] = R"(
import os, struct, sys
whole, syntax, indentation = sys.argv[1] == "1", os.fsencode(sys.argv[2]), os.fsencode(sys.argv[3])
out = struct.pack("<i?", 3, whole)
for s in (syntax, indentation):
    out += struct.pack("<I", len(s)) + s
sys.stdout.write(out.hex())
)";

std::string hex(std::string const& bytes) { return test_support::hex_text(bytes.data(), bytes.size()); }

TEST(ClipboardExtraRecord, bytes_match_python_struct_packing) {
    clipboard_extra_record const cases[] = {
        {true, "Packages/JSON/JSON.corvane-syntax", "    "},
        {false, "", ""},
        {false, "Packages/Ünïcode/Ä.corvane-syntax", "\t \t"},
        {true, "", "\t"},
    };
    for (clipboard_extra_record const& record : cases) {
        std::string const expected = test_support::run_python(
            packing, "", {record.whole_lines ? "1" : "0", record.syntax, record.indentation});
        EXPECT_EQ(hex(write_clipboard_extra(record)), expected) << record.syntax;
    }
}

TEST(ClipboardExtraRecord, reads_back_what_was_written) {
    clipboard_extra_record const written{true, "Packages/Python/Python.corvane-syntax", "  "};
    clipboard_extra_record const read = read_clipboard_extra(write_clipboard_extra(written));
    EXPECT_TRUE(read.whole_lines);
    EXPECT_EQ(read.syntax, written.syntax);
    EXPECT_EQ(read.indentation, written.indentation);
}

TEST(ClipboardExtraRecord, other_versions_foreign_and_short_data_read_as_none) {
    std::string const good = write_clipboard_extra({true, "Packages/X/X.corvane-syntax", "  "});
    binary_output_stream version_two;
    version_two << 2 << true << std::string("Packages/X/X.corvane-syntax") << std::string("  ");
    std::string const cases[] = {
        "",
        std::string(version_two.begin, version_two.end),
        "<html>not ours</html>",
        good.substr(0, good.size() - 1),  // the indentation cut short
        good.substr(0, 3),                // not even the version
    };
    for (std::string const& bytes : cases) {
        clipboard_extra_record const read = read_clipboard_extra(bytes);
        EXPECT_FALSE(read.whole_lines) << bytes.size();
        EXPECT_EQ(read.syntax, "") << bytes.size();
        EXPECT_EQ(read.indentation, "") << bytes.size();
    }
}

}  // namespace
