// Plug-ins read package resources through "res://" URLs: the text or the
// bytes within the size limit, each read failure as its Python exception
// kind, names that climb out of the packages refused before any read, and
// the resources whose file names match a pattern; where a resource file or
// folder lies on disk with its size and write time.

#include "plugin/host/resource_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/string_buffer.h"
#include "core/url_protocol.h"
#include "plugin/host/plugin_host_services.h"
#include "tests/plugin/host/memory_packages.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

using host_testing::runner_answers;
using plugin_api::python_exception;

// Serves the packages' files; names the reads it was asked for.
class package_protocol final : public url_protocol {
public:
    explicit package_protocol(host_testing::memory_packages* packages, std::vector<std::string>* asked)
        : packages(packages), asked(asked) {}
    char const* scheme() override { return "res://"; }
    bool read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        std::string const path = url.substr(6).str();
        asked->push_back(path);
        if (path == "Packages/Locked/secret.txt") return fail(error, read_file_error::access_denied);
        if (path == "Packages/Folder") return fail(error, read_file_error::is_directory);
        auto const found = packages->files.find(path);
        if (found == packages->files.end()) return fail(error, read_file_error::not_found);
        if (found->second.size() > max_size) return fail(error, read_file_error::too_large);
        out->append(found->second.data(), found->second.size());
        return true;
    }
    void read_async(substring, read_file_callback* callback, unsigned long) override { delete callback; }

private:
    static bool fail(read_file_error* error, read_file_error why) {
        if (error) *error = why;
        return false;
    }
    host_testing::memory_packages* packages;
    std::vector<std::string>* asked;
};

// Stats answer where the files would lie under one mount folder, the size
// of the content and a write time made from it; a folder is a prefix of a
// file's path, whose place comes in the record. Every path asked is noted.
class stat_packages final : public host_testing::memory_packages {
public:
    static constexpr char const mount[] = "/mnt/packages/";
    bool stat_resource(substring path, file_info* out, string_buffer* full_path) override {
        stats.push_back(path.str());
        auto const found = files.find(path.str());
        if (found == files.end()) return false;
        out->size = int64_t(found->second.size());
        out->write_time = 1000 * int64_t(found->second.size()) + 7;
        if (full_path) *full_path = substring(mount + path.str());
        return true;
    }
    bool stat_resource_dir(substring path, file_info* out, string_buffer*) override {
        stats.push_back(path.str());
        for (auto const& [file, content] : files)
            if (file.rfind(path.str() + "/", 0) == 0) {
                // As a folder mount does: the place in the record, not the buffer.
                dir_place = mount + path.str();
                out->path = substring(dir_place);
                out->size = 4096;
                return true;
            }
        return false;
    }
    std::vector<std::string> stats;
    std::string dir_place;
};

class resource_requests_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        packages.files = {{"Packages/Default/Main.corvane-keymap", "[]"},
                          {"Packages/Default/logo.png", std::string("\x89PNG\0\x01", 6)},
                          {"Packages/User/Main.corvane-keymap", "[{\"keys\": [\"é\"]}]"}};
        clear_url_protocols();
        register_url_protocol(new package_protocol(&packages, &asked));
        plugin_services().resources = &packages;
    }
    void TearDown() override {
        clear_url_protocols();
        plugin_services().resources = nullptr;
    }
    runner_answers ask;
    stat_packages packages;
    std::vector<std::string> asked;
};

TEST_F(resource_requests_threads, text_and_bytes_come_whole_within_the_limit) {
    auto const text = ask.answer<37>(std::string("Packages/User/Main.corvane-keymap"), uint64_t(1 << 20));
    EXPECT_EQ(text.error, python_exception::none);
    EXPECT_EQ(text.value, packages.files["Packages/User/Main.corvane-keymap"]);
    auto const bytes = ask.answer<38>(std::string("Packages/Default/logo.png"), uint64_t(6));
    EXPECT_EQ(bytes.error, python_exception::none);
    std::string const png = packages.files["Packages/Default/logo.png"];
    EXPECT_EQ(bytes.value, std::vector<unsigned char>(png.begin(), png.end()));
    // A limit beyond what an unsigned long holds reads as no limit at all.
    EXPECT_EQ(ask.answer<37>(std::string("Packages/Default/Main.corvane-keymap"), ~uint64_t(0)).value, "[]");
}

TEST_F(resource_requests_threads, each_failure_answers_its_exception_kind_and_no_text) {
    struct failing {
        char const* name;
        uint64_t limit;
        python_exception kind;
    } const cases[] = {
        {"Packages/Default/none.txt", 100, python_exception::file_not_found},
        {"Packages/Locked/secret.txt", 100, python_exception::permission},
        {"Packages/Folder", 100, python_exception::is_a_directory},
        {"Packages/Default/logo.png", 5, python_exception::file_too_large},
    };
    for (failing const& c : cases) {
        auto const text = ask.answer<37>(std::string(c.name), c.limit);
        EXPECT_EQ(text.error, c.kind) << c.name;
        EXPECT_EQ(text.value, "") << c.name;
        auto const bytes = ask.answer<38>(std::string(c.name), c.limit);
        EXPECT_EQ(bytes.error, c.kind) << c.name;
        EXPECT_TRUE(bytes.value.empty()) << c.name;
    }
    EXPECT_EQ(read_error_to_python_exception(read_file_error::io_error), python_exception::file_not_found);
    EXPECT_EQ(read_error_to_python_exception(read_file_error(9)), python_exception::file_not_found);
}

TEST_F(resource_requests_threads, names_climbing_out_of_the_packages_are_never_read) {
    char const* const names[] = {"../secret", "Packages/../../etc/passwd", "Packages/Default/..", "..",
                                 "Packages\\..\\x"};
    for (char const* name : names) {
        EXPECT_EQ(ask.answer<37>(std::string(name), uint64_t(100)).error, python_exception::file_not_found) << name;
        EXPECT_EQ(ask.answer<38>(std::string(name), uint64_t(100)).error, python_exception::file_not_found) << name;
    }
    EXPECT_TRUE(asked.empty()) << asked.front();
    // Dots inside a name are no climb.
    packages.files["Packages/Default/a..b.txt"] = "ab";
    EXPECT_EQ(ask.answer<37>(std::string("Packages/Default/a..b.txt"), uint64_t(100)).value, "ab");
}

TEST_F(resource_requests_threads, found_resources_are_those_whose_file_names_match) {
    std::vector<std::string> found = ask.answer<39>(std::string("*.corvane-keymap"));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Packages/Default/Main.corvane-keymap",
                                                "Packages/User/Main.corvane-keymap"}));
    EXPECT_TRUE(ask.answer<39>(std::string("*.nothing")).empty());
}

using status = std::optional<resource_status>;

TEST_F(resource_requests_threads, a_status_tells_where_a_file_or_folder_is_its_size_and_write_time) {
    std::string const keymap = "Packages/User/Main.corvane-keymap";
    uint64_t const size = packages.files[keymap].size();
    EXPECT_EQ(ask.answer<36>(keymap), status({std::string(stat_packages::mount) + keymap, size, 1000 * size + 7}));
    // A folder's write time is unknown here: 0, not a wrapped -1.
    EXPECT_EQ(ask.answer<35>(std::string("Packages/Default")),
              status({std::string(stat_packages::mount) + "Packages/Default", uint64_t(4096), uint64_t(0)}));
    // A file is no folder and a folder no file.
    EXPECT_EQ(ask.answer<35>(keymap), std::nullopt);
    EXPECT_EQ(ask.answer<36>(std::string("Packages/Default")), std::nullopt);
    EXPECT_EQ(ask.answer<36>(std::string("Packages/Default/none.txt")), std::nullopt);
}

TEST_F(resource_requests_threads, statuses_of_names_climbing_out_are_never_asked) {
    for (char const* name : {"Packages/../..", "../etc", "Packages/User/../../x"}) {
        EXPECT_EQ(ask.answer<35>(std::string(name)), std::nullopt) << name;
        EXPECT_EQ(ask.answer<36>(std::string(name)), std::nullopt) << name;
    }
    EXPECT_EQ(ask.answer<36>(std::string("Packages/User/Main.corvane-keymap\0x", 35)), std::nullopt);
    EXPECT_TRUE(packages.stats.empty()) << packages.stats.front();
}

}  // namespace
