#include "app/resources/resource_protocol.h"

#include "core/resource_loader.h"

namespace {

// The registry hands over only URLs that begin with the scheme.
substring resource_path(substring url) { return url.substr(sizeof("res://") - 1); }

}  // namespace

bool resource_protocol::read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) {
    return loader->read_resource(resource_path(url), out, max_size, error);
}

void resource_protocol::read_async(substring url, read_file_callback* callback, unsigned long max_size) {
    loader->read_resource_async(resource_path(url), callback, max_size);
}
