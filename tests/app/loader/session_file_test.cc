// Session files that cannot be used are set aside, never dropped.

#include "app/loader/session_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/log_lines.h"
#include "tests/support/temporary_folder.h"

namespace {

// Reads in binary mode so that the bytes compare exactly. A file that does not exist comes back as
// an empty string.
std::string contents(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps the file on disk and the text handed to the reader apart, so a test can pair an existing
// file with text that could not be read. Messages for the user collect in told. The path is built
// from folder, which must stay declared first.
struct session_fixture {
    session_fixture() { std::ofstream(path) << "placeholder"; }
    value read(std::optional<std::string> const& text) {
        return read_session_file(path, text, [this](std::string const& m) { told.push_back(m); });
    }
    test_support::temporary_folder folder;
    std::string const path = folder.path() + "/Session.corvane_session";
    std::vector<std::string> told;
};

TEST(read_session_file, a_parsed_session_stays_in_place) {
    session_fixture f;
    value const session = f.read(std::string(R"({"windows": [{"id": 3}], "last_window_id": 3})"));
    value const* id = nullptr;
    ASSERT_TRUE(session.find_member("last_window_id", &id));
    EXPECT_EQ(id->as_int(), 3);
    value const* windows = nullptr;
    ASSERT_TRUE(session.find_member("windows", &windows));
    EXPECT_EQ(windows->as_array().size(), 1u);
    EXPECT_TRUE(f.told.empty());
    EXPECT_TRUE(std::filesystem::exists(f.path));
}

// Passes the same nullopt as the unreadable case further down. What differs is that no file exists
// here, so there is nothing to move and nothing to tell.
TEST(read_session_file, a_missing_session_is_null_and_quiet) {
    session_fixture f;
    std::filesystem::remove(f.path);
    EXPECT_TRUE(f.read(std::nullopt).is_null());
    EXPECT_TRUE(f.told.empty());
    EXPECT_FALSE(std::filesystem::exists(f.path + ".unreadable"));
}

TEST(read_session_file, a_session_that_does_not_parse_is_set_aside_and_the_user_told) {
    session_fixture f;
    // The line break gives the error a line other than 0. In the second line the 3 stands at
    // column 9, the first comma at 10 and the second at 11, hence 1:11.
    std::string const damaged = "{\"windows\": [\n  {\"id\": 3,,}";
    // Replaces the placeholder, so the file that is moved holds the same text the reader was
    // given.
    std::ofstream(f.path) << damaged;
    test_support::log_lines log;
    EXPECT_TRUE(f.read(damaged).is_null());
    EXPECT_FALSE(std::filesystem::exists(f.path));
    EXPECT_EQ(contents(f.path + ".unreadable"), damaged) << "nothing of it is lost";
    ASSERT_EQ(log.containing("error parsing session: ").size(), 1u);
    // The parser counts lines and columns from 0: the second comma.
    EXPECT_EQ(log.containing("error parsing session: ")[0], "error parsing session: Expected value at: 1:11");
    ASSERT_EQ(f.told.size(), 1u);
    EXPECT_NE(f.told[0].find(f.path + ".unreadable"), std::string::npos) << f.told[0];
}

TEST(read_session_file, a_session_that_exists_but_cannot_be_read_is_set_aside) {
    session_fixture f;
    EXPECT_TRUE(f.read(std::nullopt).is_null());
    // The placeholder survives the move, although the reader never saw its text.
    EXPECT_EQ(contents(f.path + ".unreadable"), "placeholder");
    EXPECT_EQ(f.told.size(), 1u);
}

}  // namespace
