/*
 * Opens a pack's two files into locals and moves them into the handle together, so a failure of
 * either leaves the handle unchanged.
 */
#include "zgit/objects/pack_handle.h"

namespace zgit {

void open_pack_handle(pack_handle* handle, file_system* fs, object_format format) {
    if (handle->is_open) return;
    auto index = open_pack_index(fs, handle->index_path, format);
    if (!index.ok()) return;
    auto pack = open_pack(fs, handle->pack_path, format);
    if (!pack.ok()) return;
    handle->index = std::move(index).value();
    handle->pack = std::move(pack).value();
    handle->is_open = true;
}

}  // namespace zgit
