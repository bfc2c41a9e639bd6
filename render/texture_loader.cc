/*
 * Keeps images in numbered slots whose lifetime is a use count. Loading a new path takes a slot
 * and starts three reads; each decodes on a worker, then installs its variant on the main thread
 * and gives back the use it held. The last one to finish fills in a lacking 2x image and calls the
 * completion. When the count reaches zero the path and images go, the slot joins a free list
 * threaded through the entries, and subscribers are told.
 */
#include "render/texture_loader.h"

#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "core/path_functions.h"
#include "core/url_protocol.h"
#include "render/decode_png.h"

namespace {

texture_loader* the_loader = nullptr;

unsigned long const texture_size_limit = 1048576;

// 16 x 16 vertical stripes of red and dark yellow.
texture_loader::variant placeholder() {
    texture_loader::variant v;
    v.width = v.height = 16;
    v.stride = 64;
    v.missing = true;
    v.pixels.reset(new uint32_t[256]);
    for (int i = 0; i < 256; ++i) v.pixels[i] = i % 2 == 0 ? 0xFFFF0000u : 0xFFAAAA00u;
    return v;
}

// One variant's read: decoded on the I/O worker, installed on the main
// thread.
class read_texture_callback : public read_file_callback {
public:
    read_texture_callback(texture_loader* loader, uint32_t slot, int index, texture_completion completion,
                          void* user_data)
        : loader(loader), slot(slot), index(index), completion(completion), user_data(user_data) {}

    // Writes only to this object's own variant, so the worker shares no loader state with the main
    // thread. Only a failed 1x read gets the stripes; a failed 2x or 3x read leaves the variant
    // without pixels, which install and tinted_image take as absent.
    void on_worker(substring path, char const* data, size_t size) override {
        decoded_png png;
        if (data && decode_png(reinterpret_cast<unsigned char const*>(data), size, &png)) {
            decoded.width = png.width;
            decoded.height = png.height;
            decoded.stride = png.stride;
            decoded.has_alpha = png.has_alpha;
            decoded.pixels = std::move(png.pixels);
        } else if (index == 0) {
            log_helper() << "Unable to decode " << path.str();
            decoded = placeholder();
        }
    }

    // The loader is held by raw pointer and must outlive its reads.
    void on_requester(substring, char const*, size_t) override {
        loader->install(slot, index, std::move(decoded), completion, user_data);
    }

private:
    texture_loader* loader;
    uint32_t slot;
    int index;
    texture_completion completion;
    void* user_data;
    texture_loader::variant decoded;
};

// Returned by reference where there is no image, so it has to last as long as the process.
raster_image const empty_image;

}  // namespace

texture_loader* process_texture_loader() { return the_loader; }
void set_process_texture_loader(texture_loader* loader) { the_loader = loader; }

std::string texture_variant_path(std::string const& path, int scale) {
    path_parts parts = decompose(path);
    std::string result = parts.dir.str();
    result += '/';
    result += parts.stem.str();
    // Any scale other than 2 gets the 3x name.
    result += scale == 2 ? "@2x." : "@3x.";
    result += parts.ext.str();
    return result;
}

// Entry 0 is never handed out, which lets 0 mark the end of the free list.
texture_loader::texture_loader() : entries(1) {}

texture_loader::~texture_loader() = default;

// Reuses the most recently freed slot first. Growing the vector moves the entries, so callers must
// take references to them after this call. The slot does not count as in use until the caller sets
// its use_count.
uint32_t texture_loader::take_slot() {
    if (free_head != 0) {
        uint32_t slot = free_head;
        free_head = entries[slot].next_free;
        entries[slot].next_free = 0;
        return slot;
    }
    entries.emplace_back();
    return static_cast<uint32_t>(entries.size() - 1);
}

// The caller must already have added three to both use_count and pending_reads, since install
// takes one of each back per read.
void texture_loader::start_reads(uint32_t slot, texture_completion completion, void* user_data) {
    std::string const path = entries[slot].path;
    std::string const names[3] = {path, texture_variant_path(path, 2), texture_variant_path(path, 3)};
    for (int index = 0; index < 3; ++index)
        read_url_async(names[index], new read_texture_callback(this, slot, index, completion, user_data),
                       texture_size_limit);
}

uint32_t texture_loader::load(std::string const& path, texture_completion completion, void* user_data) {
    if (path.empty()) return no_texture_slot;
    auto found = paths.find(path);
    if (found != paths.end()) {
        // Every load of a path adds a use, so each needs its own release.
        ++entries[found->second].use_count;
        if (completion) completion(found->second, user_data);
        return found->second;
    }
    uint32_t slot = take_slot();
    entry& e = entries[slot];
    // One use for the caller and one for each read. The reads' uses stop the slot from being freed
    // and given to another image while they are under way, even if the caller releases at once.
    e.use_count = 4;
    e.pending_reads = 3;
    e.path = path;
    paths[path] = slot;
    start_reads(slot, completion, user_data);
    return slot;
}

// Keeps the slot number, so holders see the new image without asking again. A path that is not
// loaded is ignored.
void texture_loader::reload(std::string const& path, texture_completion completion, void* user_data) {
    auto found = paths.find(path);
    if (found == paths.end()) return;
    uint32_t slot = found->second;
    // Must come before the reads: install doubles the 1x image only if no 2x pixels are present,
    // and old tinted copies would otherwise go on being served.
    drop_images(slot);
    entries[slot].use_count += 3;
    // Added rather than set, because earlier reads may still be pending; the slot counts as loaded
    // once all of them are in.
    entries[slot].pending_reads += 3;
    start_reads(slot, completion, user_data);
}

// Frees the pixels, so pointers obtained from pixels() end here. Keys sort by slot first, which
// puts a slot's tinted copies next to each other, starting at the lower bound.
void texture_loader::drop_images(uint32_t slot) {
    for (variant& v : entries[slot].variants) v = variant();
    for (auto it = tinted_copies.lower_bound({slot, 0, 0}); it != tinted_copies.end() && std::get<0>(it->first) == slot;)
        it = tinted_copies.erase(it);
}

void texture_loader::retain(uint32_t slot) {
    if (in_use(slot)) ++entries[slot].use_count;
}

void texture_loader::release(uint32_t slot) {
    if (!in_use(slot)) return;
    entry& e = entries[slot];
    if (--e.use_count > 0) return;
    // Slots made from pixels have no path to forget.
    if (!e.path.empty()) paths.erase(e.path);
    e.path.clear();
    drop_images(slot);
    e.next_free = free_head;
    free_head = slot;
    // Walks a copy, so a callback may add or remove subscribers without upsetting the loop. By now
    // the slot is on the free list and its path is empty.
    for (subscriber* s : std::vector<subscriber*>(subscribers)) s->texture_released(slot);
}

uint32_t texture_loader::create(int32_t width, int32_t height, bool has_alpha) {
    return create_from_pixels(width, height, 0, has_alpha, nullptr);
}

// Negative sizes count as 0, and an empty texture still gets a slot. No reads are pending, so the
// slot is loaded at once.
uint32_t texture_loader::create_from_pixels(int32_t width, int32_t height, int32_t stride_pixels, bool has_alpha,
                                            uint32_t const* source) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    uint32_t slot = take_slot();
    entry& e = entries[slot];
    e.use_count = 1;
    variant& v = e.variants[0];
    v.width = width;
    v.height = height;
    v.stride = width * 4;
    v.has_alpha = has_alpha;
    v.pixels.reset(new uint32_t[size_t(width) * height]());
    // Source rows may be padded, the copy's are not: with width 3 and stride_pixels 4, row 2 is
    // read from word 8 and written at word 6.
    if (source)
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(v.pixels.get() + size_t(y) * width, source + size_t(y) * stride_pixels, size_t(width) * 4);
    if (width > 0 && height > 0) v.image = raster_image(v.pixels.get(), width, height, v.stride);
    return slot;
}

void texture_loader::install(uint32_t slot, int index, variant&& decoded, texture_completion completion,
                             void* user_data) {
    entry& e = entries[slot];
    variant& v = e.variants[index];
    v = std::move(decoded);
    if (v.pixels) v.image = raster_image(v.pixels.get(), v.width, v.height, v.stride);
    if (e.pending_reads > 0) --e.pending_reads;
    bool done = e.pending_reads == 0;
    variant const& one = e.variants[0];
    variant& two = e.variants[1];
    // Waits for the last read, as a real 2x image may still arrive before then. The stripes are
    // doubled as well: 16 x 16 becomes 32 x 32 with a stride of 128 bytes.
    if (done && one.pixels && one.width >= 1 && one.height >= 1 && !two.pixels) {
        // Nearest-neighbour doubling of the 1x image.
        two.width = one.width * 2;
        two.height = one.height * 2;
        two.stride = one.width * 8;
        two.has_alpha = one.has_alpha;
        two.pixels.reset(new uint32_t[size_t(two.width) * two.height]);
        for (int32_t y = 0; y < two.height; ++y) {
            uint32_t const* in = one.pixels.get() + size_t(y / 2) * (one.stride / 4);
            uint32_t* out = two.pixels.get() + size_t(y) * two.width;
            for (int32_t x = 0; x < two.width; ++x) out[x] = in[x / 2];
        }
        two.image = raster_image(two.pixels.get(), two.width, two.height, two.stride);
    }
    // Comes before the completion, so that after a single load the completion finds 4 - 3 = 1 use,
    // the caller's own.
    release(slot);
    if (completion && done) completion(slot, user_data);
}

std::string texture_loader::path(uint32_t slot) const { return in_use(slot) ? entries[slot].path : std::string(); }

bool texture_loader::is_loaded(uint32_t slot) const { return in_use(slot) && entries[slot].pending_reads == 0; }

// Looking at the 1x variant is enough, since no other gets the stripes.
bool texture_loader::is_missing(uint32_t slot) const { return is_loaded(slot) && entries[slot].variants[0].missing; }

// The 1x size, which is 0 by 0 until that read is installed.
int_point texture_loader::size(uint32_t slot) const {
    if (!in_use(slot)) return {};
    return {entries[slot].variants[0].width, entries[slot].variants[0].height};
}

uint64_t texture_loader::use_count(uint32_t slot) const { return slot < entries.size() ? entries[slot].use_count : 0; }

raster_image const& texture_loader::image(uint32_t slot, int index) const {
    if (!in_use(slot) || index < 0 || index > 2) return empty_image;
    return entries[slot].variants[index].image;
}

pixel_buffer texture_loader::pixels(uint32_t slot, int index) const {
    if (!in_use(slot) || index < 0 || index > 2) return {};
    variant const& v = entries[slot].variants[index];
    // Variants keep their stride in bytes, pixel buffers in pixels.
    return {v.pixels.get(), v.width, v.height, v.stride / 4};
}

raster_image const& texture_loader::tinted_image(uint32_t slot, int index, uint32_t colour) {
    // The key holds the variant asked for, not the one found below, so a fallback is also cached.
    // Map nodes do not move, so the returned reference holds until drop_images erases the copy.
    auto key = std::make_tuple(slot, index, colour);
    auto found = tinted_copies.find(key);
    if (found != tinted_copies.end()) return found->second.image;
    if (!in_use(slot) || index < 0 || index > 2) return empty_image;
    int from = index;
    while (from > 0 && !entries[slot].variants[from].pixels) --from;
    variant const& v = entries[slot].variants[from];
    if (!v.pixels) return empty_image;
    // Channel factors of the ARGB words: blue, green, red, alpha.
    uint32_t const factor[4] = {colour >> 16 & 0xff, colour >> 8 & 0xff, colour & 0xff, colour >> 24};
    tinted copy;
    copy.pixels.reset(new uint32_t[size_t(v.width) * v.height]);
    for (int32_t y = 0; y < v.height; ++y) {
        uint32_t const* in = v.pixels.get() + size_t(y) * (v.stride / 4);
        uint32_t* out = copy.pixels.get() + size_t(y) * v.width;
        for (int32_t x = 0; x < v.width; ++x) {
            uint32_t p = in[x], result = 0;
            for (int c = 0; c < 4; ++c) result |= ((p >> (8 * c) & 0xff) * factor[c] / 255) << (8 * c);
            out[x] = result;
        }
    }
    copy.image = raster_image(copy.pixels.get(), v.width, v.height, v.width * 4);
    return tinted_copies.emplace(key, std::move(copy)).first->second.image;
}

void texture_loader::add_subscriber(subscriber* s) { subscribers.push_back(s); }

void texture_loader::remove_subscriber(subscriber* s) {
    auto found = std::find(subscribers.begin(), subscribers.end(), s);
    if (found != subscribers.end()) subscribers.erase(found);
}
