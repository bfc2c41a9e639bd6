/*
 * Exercises the texture loader on real image files whose reads finish when the test decides. A
 * fake protocol for paths starting with "/" reads the file as soon as it is asked but queues the
 * outcome; deliver_all then runs both callback halves, so a test can look at a slot while its
 * reads are pending and again afterwards. The fixture registers that protocol, writes the images
 * with Python and drains the queue before it drops the protocols. Texture styles and the render
 * context find textures through the process-wide loader, so tests that use them set it and reset
 * it to null.
 */
#include "render/texture_loader.h"

#include "render/skia_render_context.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/url_protocol.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

// Serves absolute paths from disk, holding each read until the test
// delivers it, and failing files above the size limit as the file layer
// does.
class held_file_protocol : public url_protocol {
public:
    // The callback belongs to the queue entry: deliver_all deletes it after its last call.
    struct held {
        std::string path;
        std::string data;
        bool ok;
        read_file_callback* callback;
    };
    // Static, because the tests keep no pointer to the protocol object they register. The queue
    // and the limits therefore outlive a single test, which is why SetUp clears one and TearDown
    // drains the other.
    static inline std::deque<held> reads;
    static inline std::vector<unsigned long> limits;

    char const* scheme() override { return "/"; }
    // The blocking read always fails, so a load can get its data through read_async alone.
    bool read(substring, string_buffer*, unsigned long, read_file_error*) override { return false; }
    void read_async(substring url, read_file_callback* callback, unsigned long max_size) override {
        limits.push_back(max_size);
        std::ifstream in(url.str(), std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves the stream neither good nor at its end, so ok is
        // false. An empty file and one above max_size fail as well.
        reads.push_back({url.str(), data, in.good() || in.eof() ? data.size() <= max_size && !data.empty() : false,
                         callback});
    }
    static void deliver_all() {
        while (!reads.empty()) {
            // The entry leaves the queue before its callbacks run, so a read they start is
            // appended and delivered by this same loop.
            held h = std::move(reads.front());
            reads.pop_front();
            char const* data = h.ok ? h.data.data() : nullptr;
            size_t size = h.ok ? h.data.size() : 0;
            // Both halves run here on the test's thread, worker first, with the same data pointer;
            // a failed read passes null and a size of 0.
            h.callback->on_worker(h.path, data, size);
            h.callback->on_requester(h.path, data, size);
            delete h.callback;
        }
    }
};

class texture_loader_files : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.path();
        ASSERT_FALSE(dir.empty());
        register_url_protocol(new held_file_protocol);
        held_file_protocol::limits.clear();
    }
    void TearDown() override {
        // Runs and deletes the callbacks a test left queued, so none reaches the next test through
        // the static queue.
        held_file_protocol::deliver_all();
        clear_url_protocols();
    }
    // A w x h RGBA PNG written by PIL, pixel (x, y) = (x * 40, y * 40, seed, 255).
    std::string write_png(std::string const& name, int w, int h, int seed) {
        std::string path = dir + "/" + name;
        // Products wrap at 256, so x = 7 would give 280 % 256 = 24. The widest image here has 6
        // columns, whose last red value is 5 * 40 = 200.
        test_support::run_python(
            "import sys\nfrom PIL import Image\nw, h, s = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])\n"
            "im = Image.new('RGBA', (w, h))\n"
            "im.putdata([(x * 40 % 256, y * 40 % 256, s, 255) for y in range(h) for x in range(w)])\n"
            "im.save(sys.argv[1])\n",
            {}, {path, std::to_string(w), std::to_string(h), std::to_string(seed)});
        return path;
    }
    bool have_pil() {
        return test_support::run_command({"python3", "-c", "import PIL"}).exit_status == 0;
    }
    test_support::temporary_folder folder;
    std::string dir;
};

// record is static so that it fits the loader's plain function pointer; the object travels in the
// self argument.
struct completions {
    std::vector<uint32_t> slots;
    static void record(uint32_t slot, void* self) { static_cast<completions*>(self)->slots.push_back(slot); }
};

TEST_F(texture_loader_files, same_path_twice_and_the_empty_path) {
    if (!have_pil()) GTEST_SKIP() << "python3 with PIL is needed";
    std::string path = write_png("a.png", 3, 2, 7);
    texture_loader loader;
    completions first, second;
    EXPECT_EQ(loader.load("", completions::record, &first), no_texture_slot);
    EXPECT_TRUE(held_file_protocol::reads.empty());
    uint32_t slot = loader.load(path, completions::record, &first);
    EXPECT_NE(slot, 0u);
    EXPECT_FALSE(loader.is_loaded(slot));
    EXPECT_EQ(loader.load(path, completions::record, &second), slot);
    // The second load joins the slot of the first and adds a use.
    EXPECT_EQ(second.slots, std::vector<uint32_t>{slot});  // at once, reads still pending
    EXPECT_TRUE(first.slots.empty());
    // The first load asked for three files, the 1x, 2x and 3x variants, and the second load added
    // no read.
    ASSERT_EQ(held_file_protocol::limits.size(), 3u);
    for (unsigned long limit : held_file_protocol::limits) EXPECT_EQ(limit, 1048576u);
    held_file_protocol::deliver_all();
    EXPECT_EQ(first.slots, std::vector<uint32_t>{slot});
    EXPECT_TRUE(loader.is_loaded(slot));
    EXPECT_EQ(loader.use_count(slot), 2u);
    EXPECT_EQ(loader.size(slot), (int_point{3, 2}));
    EXPECT_EQ(loader.path(slot), path);
}

TEST_F(texture_loader_files, only_1x_gets_a_doubled_2x_and_no_3x) {
    if (!have_pil()) GTEST_SKIP() << "python3 with PIL is needed";
    std::string path = write_png("b.png", 3, 2, 9);
    texture_loader loader;
    uint32_t slot = loader.load(path, nullptr, nullptr);
    held_file_protocol::deliver_all();
    pixel_buffer one = loader.pixels(slot, 0), two = loader.pixels(slot, 1);
    ASSERT_EQ(one.width, 3);
    ASSERT_EQ(two.width, 6);
    ASSERT_EQ(two.height, 4);
    EXPECT_FALSE(loader.image(slot, 2));
    // Each 1x pixel fills a 2 x 2 block: (5, 3) of the doubled image comes from (2, 1).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(two.pixels[y * two.stride + x], one.pixels[y / 2 * one.stride + x / 2]);
    // Pixel (2, 1) has red 2 * 40 = 80, green 1 * 40 = 40 and the seed 9 as blue, packed with
    // alpha in the top byte and blue in the lowest.
    EXPECT_EQ(one.pixels[one.stride + 2], 0xff000000u | 80u << 16 | 40u << 8 | 9u);
}

TEST_F(texture_loader_files, variants_and_oversized_files) {
    if (!have_pil()) GTEST_SKIP() << "python3 with PIL is needed";
    std::string path = write_png("c.png", 2, 2, 1);
    write_png("c@3x.png", 6, 6, 3);
    // A 2x file over 1 MiB counts as missing: the 2x is made from the 1x.
    {
        std::ofstream big(dir + "/c@2x.png", std::ios::binary);
        // One byte more than the 1048576 the loader passes as its limit.
        std::string junk(1048577, 'x');
        big << junk;
    }
    EXPECT_EQ(texture_variant_path(path, 2), dir + "/c@2x.png");
    texture_loader loader;
    uint32_t slot = loader.load(path, nullptr, nullptr);
    held_file_protocol::deliver_all();
    // Width 4 is the 1x width 2 doubled, while the 3x keeps the 6 columns of its own file.
    EXPECT_EQ(loader.pixels(slot, 1).width, 4);
    EXPECT_EQ(loader.pixels(slot, 2).width, 6);
}

TEST_F(texture_loader_files, corrupt_1x_shows_the_stripes) {
    std::string path = dir + "/bad.png";
    {
        std::ofstream bad(path, std::ios::binary);
        // The eight signature bytes are those of a PNG; what follows is not.
        bad << "\x89PNG\r\n\x1a\n this is not a PNG";
    }
    test_support::log_lines log;
    texture_loader loader;
    uint32_t slot = loader.load(path, nullptr, nullptr);
    held_file_protocol::deliver_all();
    EXPECT_TRUE(log.has("Unable to decode " + path));
    EXPECT_TRUE(log.has("invalid file"));
    pixel_buffer p = loader.pixels(slot, 0);
    ASSERT_EQ(p.width, 16);
    ASSERT_EQ(p.height, 16);
    // With 16 pixels to a row, i % 2 equals x % 2, so the two colours form vertical stripes.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(p.pixels[i], i % 2 == 0 ? 0xFFFF0000u : 0xFFAAAA00u) << i;
    // A failed decode still ends the load: the slot counts as loaded and as missing at once.
    EXPECT_TRUE(loader.is_loaded(slot));
    EXPECT_TRUE(loader.is_missing(slot));
}

struct recording_subscriber : texture_loader::subscriber {
    std::vector<uint32_t> released;
    void texture_released(uint32_t slot) override { released.push_back(slot); }
};

TEST_F(texture_loader_files, released_slot_is_reused_and_tinted_afresh) {
    if (!have_pil()) GTEST_SKIP() << "python3 with PIL is needed";
    std::string first = write_png("d.png", 2, 2, 200), second = write_png("e.png", 2, 2, 100);
    texture_loader loader;
    recording_subscriber subscriber;
    loader.add_subscriber(&subscriber);
    uint32_t slot = loader.load(first, nullptr, nullptr);
    held_file_protocol::deliver_all();
    uint32_t const half_blue = 0xff800000u;  // packed: blue 128, others 0
    // Makes a tinted image of the first texture before its slot is released. If it were reused for
    // the second one, the last check would find blue 200 * 128 / 255 = 100 instead of 50.
    raster_image const& a = loader.tinted_image(slot, 0, half_blue);
    ASSERT_TRUE(a);
    loader.release(slot);
    EXPECT_EQ(subscriber.released, std::vector<uint32_t>{slot});
    EXPECT_EQ(loader.path(slot), "");
    EXPECT_EQ(loader.size(slot), (int_point{0, 0}));
    EXPECT_EQ(loader.load(second, nullptr, nullptr), slot);
    held_file_protocol::deliver_all();
    // Drawn with the tint, the new image's blue 100 becomes 100 * 128 / 255
    // and red and green vanish.
    set_process_texture_loader(&loader);
    std::vector<uint32_t> pixels(4, 0);
    {
        skia_render_context c(&loader, {pixels.data(), 2, 2, 2}, {{0, 0}, {2, 2}}, 0, 1);
        c.fill_rect(texture_style(half_blue, static_cast<int>(slot), 0), {0, 0, 2, 2});
    }
    set_process_texture_loader(nullptr);
    EXPECT_EQ(pixels[0], 0xff000000u | 100u * 128 / 255);
    EXPECT_EQ(pixels[3], pixels[0]);  // green 40 and red 40 times 0
    loader.remove_subscriber(&subscriber);
    loader.release(slot);
    // The second release came after the subscriber was removed, so the list still holds one entry.
    EXPECT_EQ(subscriber.released.size(), 1u);
}

TEST(texture_loader, create_and_styles) {
    texture_loader loader;
    // The style constructors take no loader, so they look the slot's size up in the process-wide
    // one.
    set_process_texture_loader(&loader);
    // The two 9s pad the rows to the stride. The copy leaves them out and has a stride of 2.
    uint32_t source[6] = {1, 2, 9, 3, 4, 9};  // 2 x 2 with stride 3
    uint32_t slot = loader.create_from_pixels(2, 2, 3, true, source);
    pixel_buffer p = loader.pixels(slot, 0);
    EXPECT_EQ(p.stride, 2);
    EXPECT_EQ(std::vector<uint32_t>(p.pixels, p.pixels + 4), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(loader.is_loaded(slot));
    texture_style style(static_cast<int>(slot), 1);
    EXPECT_EQ(style.colour, 0xffffffffu);
    EXPECT_EQ(style.source, (rect{0, 0, 2, 2}));
    texture_style unused(0x80ffffffu, 77, 0);
    // A slot that holds no texture gives an empty source rectangle and keeps the colour.
    EXPECT_EQ(unused.source, (rect{0, 0, 0, 0}));
    EXPECT_EQ(unused.colour, 0x80ffffffu);
    uint32_t blank = loader.create(3, 1, false);
    EXPECT_NE(blank, slot);
    EXPECT_EQ(loader.pixels(blank, 0).pixels[2], 0u);
    set_process_texture_loader(nullptr);
}

}  // namespace
