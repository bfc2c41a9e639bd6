// The public JSON parsing conformance cases: y_ files must parse (and read
// as Python's json module reads them), n_ files must be rejected unless they
// are one of the reader's deliberate leniencies listed below, and i_ files
// must merely not break anything.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/value.h"
#include "tests/core/byte_frames.h"
#include "tests/core/json_canonical.h"
#include "tests/support/oracle.h"

namespace {

struct test_file {
    std::string name;
    std::string text;
};

// Built on every call from the shared test data directory, and used both for the presence check
// and for reading.
std::string suite_dir() { return test_support::shared_testdata_dir() + "/json/JSONTestSuite/test_parsing"; }

// Returns name and raw bytes of the files whose names start with the prefix and an underscore; 'n'
// takes n_single_space.json, for example. It needs the directory to exist, since
// directory_iterator throws otherwise.
std::vector<test_file> read_suite(char prefix) {
    std::vector<test_file> files;
    for (auto const& entry : std::filesystem::directory_iterator(suite_dir())) {
        std::string name = entry.path().filename().string();
        if (name.size() < 2 || name[0] != prefix || name[1] != '_') continue;
        // Binary mode keeps CR LF and other bytes as they are, which matters for cases about
        // control bytes and encodings.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        // For an empty file this sets the stream's fail bit, yet str() still returns the empty
        // text, so n_structure_no_data.json arrives as intended.
        bytes << in.rdbuf();
        files.push_back({name, bytes.str()});
    }
    // Directory order is unspecified; sorting makes the order of failures the same on every run.
    std::sort(files.begin(), files.end(), [](test_file const& a, test_file const& b) { return a.name < b.name; });
    return files;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would carry on.
#define SKIP_WITHOUT_SUITE()                                                                      \
    if (!std::filesystem::is_directory(suite_dir()))                                              \
    GTEST_SKIP() << "the JSON conformance cases are not installed at " << suite_dir()

struct leniency {
    // Appears only in failure messages; no check depends on its wording.
    char const* reason;
    // A text meaning the same, which the file must read as.
    char const* same_as;
};

// Rejected by a strict parser, accepted here on purpose.
std::map<std::string, leniency> const leniencies = {
    {"n_array_extra_comma.json", {"trailing comma", "[\"\"]"}},
    {"n_array_number_and_comma.json", {"trailing comma", "[1]"}},
    {"n_object_trailing_comma.json", {"trailing comma", "{\"id\":0}"}},
    {"n_object_lone_continuation_byte_in_key_and_trailing_comma.json",
     {"trailing comma; string bytes are not checked as UTF-8", "{\"\xB9\":\"0\"}"}},
    {"n_object_trailing_comment.json", {"block comment", "{\"a\":\"b\"}"}},
    {"n_object_trailing_comment_slash_open.json", {"line comment", "{\"a\":\"b\"}"}},
    {"n_structure_object_with_comment.json", {"block comment", "{\"a\":\"b\"}"}},
    {"n_single_space.json", {"an empty document is null", "null"}},
    {"n_structure_no_data.json", {"an empty document is null", "null"}},
    {"n_structure_UTF8_BOM_no_data.json", {"an empty document after the byte-order mark is null", "null"}},
    {"n_number_-01.json", {"leading zeros", "[-1]"}},
    {"n_number_neg_int_starting_with_zero.json", {"leading zeros", "[-12]"}},
    {"n_number_with_leading_zero.json", {"leading zeros", "[12]"}},
    {"n_number_-2..json", {"a point without fraction digits", "[-2.0]"}},
    {"n_number_real_without_fractional_part.json", {"a point without fraction digits", "[1.0]"}},
    {"n_number_0.e1.json", {"a point without fraction digits", "[0.0]"}},
    {"n_number_2.e3.json", {"a point without fraction digits", "[2000.0]"}},
    {"n_number_2.e+3.json", {"a point without fraction digits", "[2000.0]"}},
    {"n_number_2.e-3.json", {"a point without fraction digits", "[0.002]"}},
    {"n_number_neg_real_without_int_part.json", {"a point without integer digits", "[-0.123]"}},
    {"n_string_unescaped_ctrl_char.json", {"raw control bytes in strings", "[\"a\\u0000a\"]"}},
    {"n_string_unescaped_tab.json", {"raw control bytes in strings", "[\"\\t\"]"}},
};

TEST(json_test_suite, accepted_files_parse_as_python_reads_them) {
    // Must come before read_suite, which would throw on a missing directory.
    SKIP_WITHOUT_SUITE();
    std::vector<test_file> files = read_suite('y');
    // An empty list would let the loop below pass without checking a file.
    ASSERT_FALSE(files.empty());
    std::vector<std::string> texts;
    for (test_file const& f : files) texts.push_back(f.text);
    // "-" when the file is not UTF-8 text Python can decode.
    std::string script = std::string(byte_frames::read_frames_py) + json_canonical::canon_py +
                         "import json\n"
                         "for item in items:\n"
                         "    try: text = item.decode('utf-8')\n"
                         "    except UnicodeDecodeError: print('-'); continue\n"
                         "    print(canon(json.loads(text)))\n";
    std::vector<std::string> expected;
    // Without Python the expected list stays empty, and the test still checks that every file is
    // accepted.
    if (test_support::have_program("python3")) {
        expected = byte_frames::lines(test_support::run_python(script, byte_frames::frame(texts)));
        // Makes the indexing by i below valid, and stops if the script died part of the way
        // through.
        ASSERT_EQ(expected.size(), files.size());
    }
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].name);
        value v;
        char const* message = nullptr;
        // The null pointers show that a caller may leave out the error position.
        ASSERT_TRUE(parse_value(files[i].text, &v, nullptr, nullptr, &message)) << message;
        if (!expected.empty() && expected[i] != "-") {
            EXPECT_EQ(json_canonical::canonical(v), expected[i]);
        }
    }
}

TEST(json_test_suite, rejected_files_fail_unless_a_documented_leniency) {
    SKIP_WITHOUT_SUITE();
    std::vector<test_file> files = read_suite('n');
    ASSERT_FALSE(files.empty());
    size_t lenient_seen = 0;
    for (test_file const& f : files) {
        SCOPED_TRACE(f.name);
        // Starts as a string, so the null check below proves that a failed parse overwrites the
        // value rather than leaving it as it was.
        value v("before");
        // Starting at -1, a place the reader never fills in fails the checks for 0 or more.
        int line = -1, column = -1;
        char const* message = nullptr;
        bool ok = parse_value(f.text, &v, &line, &column, &message);
        auto lenient = leniencies.find(f.name);
        // Not listed, so the file must be refused with a message, a position and a null value.
        if (lenient == leniencies.end()) {
            EXPECT_FALSE(ok) << "accepted as " << v;
            EXPECT_NE(message, nullptr);
            EXPECT_GE(line, 0);
            EXPECT_GE(column, 0);
            EXPECT_EQ(v.kind(), vkNULL);
            continue;
        }
        ++lenient_seen;
        ASSERT_TRUE(ok) << "listed as lenient (" << lenient->second.reason << ") but fails: " << message;
        value same;
        // The equivalent text goes through the same reader, and the two canonical forms are
        // compared. The file with a leading zero, for instance, must give what "[12]" gives, so
        // accepting it with another meaning still fails.
        ASSERT_TRUE(parse_value(lenient->second.same_as, &same, nullptr, nullptr, nullptr));
        EXPECT_EQ(json_canonical::canonical(v), json_canonical::canonical(same)) << lenient->second.reason;
    }
    // File names in a directory are unique, so each entry can be counted once at most. Equal
    // totals mean every entry matched a file, which also catches a misspelt name in the table.
    EXPECT_EQ(lenient_seen, leniencies.size()) << "a listed file is missing from the suite";
}

TEST(json_test_suite, implementation_defined_files_read_consistently) {
    SKIP_WITHOUT_SUITE();
    std::vector<test_file> files = read_suite('i');
    ASSERT_FALSE(files.empty());
    for (test_file const& f : files) {
        SCOPED_TRACE(f.name);
        value v;
        char const* message = nullptr;
        // Either outcome is allowed here. An accepted file must give a value that equals itself,
        // and a refused one must set a message and leave null.
        if (parse_value(f.text, &v, nullptr, nullptr, &message)) {
            EXPECT_EQ(v, v);
        } else {
            EXPECT_NE(message, nullptr);
            EXPECT_EQ(v.kind(), vkNULL);
        }
    }
}

}  // namespace
