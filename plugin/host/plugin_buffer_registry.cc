#include "plugin/host/plugin_buffer_registry.h"

uint32_t plugin_buffer_registry::add_view(TextBuffer const* buffer, uint32_t buffer_id) {
    auto const [found, added] = buffers.try_emplace(buffer, entry{buffer_id, 0, 0});
    if (added) found->second.registration = ++registrations;
    ++found->second.views;
    return found->second.id;
}

uint32_t plugin_buffer_registry::remove_view(TextBuffer const* buffer) {
    auto const found = buffers.find(buffer);
    if (found == buffers.end()) return 0;
    if (--found->second.views > 0) return 0;
    uint32_t const id = found->second.id;
    buffers.erase(found);
    return id;
}

uint32_t plugin_buffer_registry::id_of(TextBuffer const* buffer) const {
    auto const found = buffers.find(buffer);
    return found == buffers.end() ? 0 : found->second.id;
}

uint32_t plugin_buffer_registry::view_count(TextBuffer const* buffer) const {
    auto const found = buffers.find(buffer);
    return found == buffers.end() ? 0 : found->second.views;
}

uint64_t plugin_buffer_registry::registration_of(TextBuffer const* buffer) const {
    auto const found = buffers.find(buffer);
    return found == buffers.end() ? 0 : found->second.registration;
}

plugin_buffer_registry& plugin_buffers() {
    static plugin_buffer_registry registry;
    return registry;
}
