/*
 * Supplies textures by source string and keeps them in one map that owns them until the loader is
 * destroyed. A lookup tries the map, then the list of failures, then decodes a data URI on the
 * spot or starts a background read and returns 0. The read comes back through read_done, which
 * stores the texture or records the failure, and the last outstanding read triggers on_loaded.
 */
#include "html/control/px_image_loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "core/base64.h"
#include "core/log.h"
#include "core/url_protocol.h"
#include "render/decode_image.h"
#include "render/texture_functions.h"

namespace {

// Holds the loader until the read completes on the main thread.
class image_read : public read_file_callback {
public:
    // Takes src as its own string, because the read finishes after the caller's text may be gone.
    image_read(SP<px_image_loader> loader, std::string src) : loader(std::move(loader)), src(std::move(src)) {}
    void on_worker(substring, char const*, size_t) override {}
    void on_requester(substring, char const* data, size_t size) override { loader->read_done(src, data, size); }

private:
    // This counted reference means the loader cannot be destroyed while a read still has to report
    // to it.
    SP<px_image_loader> loader;
    std::string src;
};

// A file:// source naming something other than a regular file; such loads
// are refused, so a FIFO never holds a reader.
bool names_no_regular_file(std::string const& src) {
    // rfind with position 0 can only match at the start, so this is a prefix test.
    if (src.rfind("file://", 0) != 0) return false;
    struct stat info;
    return stat(src.c_str() + 7, &info) != 0 || !S_ISREG(info.st_mode);
}

}  // namespace

px_image_loader::~px_image_loader() {
    for (auto const& [src, slot] : images) px_release_texture(slot);
}

minihtml::image_extent px_image_loader::image_size(substring src) {
    if (uint32_t const slot = get_image(src)) {
        int_point const size = px_texture_size(slot);
        return {double(size.x), double(size.y)};
    }
    // Remembered until the last read completes, so that on_loaded can tell its listener that a
    // size was given out which the real image may not have.
    placeholder_used = true;
    return minihtml::placeholder_image_size;
}

uint32_t px_image_loader::get_image(substring src_text) {
    std::string const src = src_text.str();
    if (auto found = images.find(src); found != images.end()) return found->second;
    if (has_failed(src)) return 0;
    if (src_text.begins_with("data:")) {
        char const* comma = src_text.find(',');
        std::string text;
        // Without a comma the loop starts at the end and text stays empty. Line breaks and spaces
        // are dropped because long data URIs are often wrapped.
        for (char const* p = comma ? comma + 1 : src_text.end; p < src_text.end; ++p) {
            if (*p != '\n' && *p != '\r' && *p != ' ') text += *p;
        }
        while (!text.empty() && text.back() == '=') text.pop_back();
        // Sized after the padding has been stripped, so the buffer matches the text that is
        // decoded.
        std::vector<unsigned char> bytes(base64_decoded_size(text.size()));
        if (!base64_decode(text.data(), text.size(), bytes.data(), true)) {
            log_helper() << "base64 decode failed";
            fail(src);
            return 0;
        }
        uint32_t const slot = texture_of(bytes.data(), bytes.size());
        if (!slot) {
            log_helper() << "decode image failed";
            fail(src);
            return 0;
        }
        images[src] = slot;
        return slot;
    }
    if (names_no_regular_file(src)) {
        fail(src);
        return 0;
    }
    // Counted before the read starts, so that its completion finds it in the count however early
    // it comes.
    ++pending;
    read_url_async(src_text, new image_read(SP<px_image_loader>(this), src), image_read_limit);
    return 0;
}

void px_image_loader::read_done(std::string const& src, char const* data, size_t size) {
    uint32_t const slot = data && size ? texture_of(reinterpret_cast<unsigned char const*>(data), size) : 0;
    if (slot) {
        images[src] = slot;
    } else if (!has_failed(src)) {
        // The test above keeps a source from being listed twice.
        fail(src);
    }
    if (pending > 0) --pending;
    if (pending == 0) {
        // The flag is copied and cleared before the call, because a listener that measures images
        // again can set it anew, and clearing it afterwards would lose that.
        bool const used = placeholder_used;
        placeholder_used = false;
        if (on_loaded) on_loaded(used);
    }
}

bool px_image_loader::has_failed(std::string const& src) const {
    return std::find(failed.begin(), failed.end(), src) != failed.end();
}

void px_image_loader::fail(std::string const& src) { failed.push_back(src); }

uint32_t px_image_loader::texture_of(unsigned char const* data, size_t size) {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    bool alpha = false;
    if (!decode_image(data, size, &pixels, &width, &height, &alpha) || width <= 0 || height <= 0) return 0;
    uint32_t const slot = px_create_texture_from_pixels(width, height, width, alpha, pixels.data());
    // Callers test for 0 as "no texture", so the platform's own marker is turned into 0.
    return slot == no_texture_slot ? 0 : slot;
}
