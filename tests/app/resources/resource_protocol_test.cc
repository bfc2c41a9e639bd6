#include "app/resources/resource_protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "catalogue/mounted_resource_loader.h"
#include "core/default_file_system.h"
#include "core/string_buffer.h"
#include "tests/catalogue/resource_test_support.h"

namespace {

using resource_test::package_tree;
using resource_test::requester;

// done is kept apart from data, because a failed read delivers a null pointer and leaves data
// without a value.
struct read_result {
    std::optional<std::string> data;
    std::string path;
    bool done = false;
};

class keep_result final : public read_file_callback {
public:
    explicit keep_result(read_result* result) : result(result) {}
    void on_worker(substring, char const*, size_t) override {}
    void on_requester(substring path, char const* data, size_t size) override {
        result->path = path.str();
        if (data) result->data.emplace(data, size);
        result->done = true;
    }

private:
    read_result* result;
};

TEST(resource_protocol_threads, reads_the_resource_path_after_the_scheme) {
    package_tree tree;
    ASSERT_TRUE(tree.ok());
    tree.write("Packages/Default/page.html", "<p>hi</p>");
    requester main;
    default_file_system file_system(&main.queue, 1);
    mounted_resource_loader loader(".corvane-package", &file_system, detect_path_functions);
    // Resources are found through the mount, so this has to come before the reads; "Packages/" is
    // the prefix under which the folder appears.
    EXPECT_TRUE(main.mount(&loader, {mount_spec{"Packages/", tree.path("Packages"), {}}}));
    resource_protocol protocol(&loader);
    EXPECT_STREQ(protocol.scheme(), "res://");

    string_buffer out;
    ASSERT_TRUE(protocol.read("res://Packages/Default/page.html", &out, 1024, nullptr));
    EXPECT_EQ(out.str(), "<p>hi</p>");
    // Starts as another error, so not_found must come from the read.
    read_file_error error = read_file_error::io_error;
    EXPECT_FALSE(protocol.read("res://Packages/Default/none.html", &out, 1024, &error));
    EXPECT_EQ(error, read_file_error::not_found);

    read_result result;
    protocol.read_async("res://Packages/Default/page.html", new keep_result(&result), 1024);
    ASSERT_TRUE(main.run_until([&] { return result.done; }));
    // The callback is told the resource path, without the scheme.
    EXPECT_EQ(result.path, "Packages/Default/page.html");
    EXPECT_EQ(result.data, "<p>hi</p>");
}

}  // namespace
