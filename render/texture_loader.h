#pragma once
// The process's texture slots: PNG files read asynchronously in 1x, 2x and
// 3x, images made from pixels, tinted copies on demand, use counts, and
// subscribers told when a slot is freed. Main thread only; decoding runs on
// the I/O worker of each read.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "render/raster_canvas.h"
#include "render/render_context.h"

using texture_completion = void (*)(uint32_t slot, void* user_data);

class texture_loader {
public:
    class subscriber {
    public:
        virtual ~subscriber() = default;
        virtual void texture_released(uint32_t slot) = 0;
    };

    // One resolution of an image: premultiplied ARGB words, rows stride
    // bytes apart. No pixels: missing.
    struct variant {
        int32_t width = 0;
        int32_t height = 0;
        int32_t stride = 0;
        bool has_alpha = false;
        // The stripes that stand in for an image that could not be read.
        bool missing = false;
        std::unique_ptr<uint32_t[]> pixels;
        raster_image image;
    };

    texture_loader();
    ~texture_loader();
    texture_loader(texture_loader const&) = delete;
    texture_loader& operator=(texture_loader const&) = delete;

    // An empty path gives no_texture_slot and reads nothing; a loaded path
    // its slot again, the completion called at once.
    uint32_t load(std::string const& path, texture_completion completion, void* user_data);
    void reload(std::string const& path, texture_completion completion, void* user_data);
    void retain(uint32_t slot);
    void release(uint32_t slot);
    uint32_t create(int32_t width, int32_t height, bool has_alpha);
    uint32_t create_from_pixels(int32_t width, int32_t height, int32_t stride_pixels, bool has_alpha,
                                uint32_t const* pixels);

    std::string path(uint32_t slot) const;
    bool is_loaded(uint32_t slot) const;
    // Loaded, but as the stripes of an image that could not be read; draws
    // that leave such images out ask here.
    bool is_missing(uint32_t slot) const;
    int_point size(uint32_t slot) const;
    // Empty for a missing variant or a slot not in use.
    raster_image const& image(uint32_t slot, int variant) const;
    pixel_buffer pixels(uint32_t slot, int variant) const;
    // The highest variant up to the one asked for, each channel times the
    // colour's (packed, red low) as a fraction of 255; cached.
    raster_image const& tinted_image(uint32_t slot, int variant, uint32_t colour);
    uint64_t use_count(uint32_t slot) const;

    void add_subscriber(subscriber* s);
    void remove_subscriber(subscriber* s);

    // Installs one finished read; called by the read's callback on the main
    // thread.
    void install(uint32_t slot, int index, variant&& decoded, texture_completion completion, void* user_data);

private:
    struct entry {
        uint64_t use_count = 0;
        std::string path;
        uint32_t pending_reads = 0;
        uint32_t next_free = 0;
        variant variants[3];
    };
    struct tinted {
        std::unique_ptr<uint32_t[]> pixels;
        raster_image image;
    };

    bool in_use(uint32_t slot) const { return slot < entries.size() && entries[slot].use_count > 0; }
    uint32_t take_slot();
    void start_reads(uint32_t slot, texture_completion completion, void* user_data);
    void drop_images(uint32_t slot);

    std::vector<entry> entries;
    std::unordered_map<std::string, uint32_t> paths;
    uint32_t free_head = 0;
    std::map<std::tuple<uint32_t, int, uint32_t>, tinted> tinted_copies;
    std::vector<subscriber*> subscribers;
};

// The process's loader, made by the platform start-up; null before.
texture_loader* process_texture_loader();
void set_process_texture_loader(texture_loader* loader);

// The 2x (scale 2) or 3x name of a path: "dir/stem@2x.ext".
std::string texture_variant_path(std::string const& path, int scale);
