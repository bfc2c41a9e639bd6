#pragma once
// The engine's images over the platform's textures: data URIs decoded at
// once, everything else read in the background through the URL protocols.
// Loaded textures stay until the loader goes; a source that failed is never
// tried again by the same loader.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "html/engine_interfaces.h"

inline constexpr unsigned long image_read_limit = 16777216;

class px_image_loader : public minihtml::image_loader, public ref_counted {
public:
    ~px_image_loader() override;

    // The texture's pixel size; the placeholder size (noted) without one.
    minihtml::image_extent image_size(substring src) override;
    // The texture for the source, 0 while it is not available; starts a
    // read the first time a source is asked for.
    uint32_t get_image(substring src);
    // A finished read: decodes the bytes (null for a failed read).
    void read_done(std::string const& src, char const* data, size_t size);

    // Run with placeholder_used once no read is in flight.
    std::function<void(bool)> on_loaded;
    std::map<std::string, uint32_t> images;
    std::vector<std::string> failed;
    uint32_t pending = 0;
    bool placeholder_used = false;

private:
    bool has_failed(std::string const& src) const;
    void fail(std::string const& src);
    // A texture made from encoded image bytes; 0 when they do not decode.
    static uint32_t texture_of(unsigned char const* data, size_t size);
};
