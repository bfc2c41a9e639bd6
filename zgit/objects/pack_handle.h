#pragma once
// pack_handle: one pack and its index as the object store lists them. It is
// opened once and stays open while any list holds it; a pack that failed to
// open stays closed and is skipped.

#include <cstdint>
#include <string>

#include "core/ref_counted.h"
#include "zgit/objects/pack_file.h"
#include "zgit/objects/pack_index.h"

namespace zgit {

class pack_handle final : public ref_counted {
public:
    pack_handle(std::string index_path, std::string pack_path, uint64_t number)
        : index_path(std::move(index_path)), pack_path(std::move(pack_path)), number(number) {}

    std::string const index_path;
    std::string const pack_path;
    uint64_t const number;  // from the store's counter, never reused
    bool is_open = false;
    pack_index index;
    pack_file pack;
};

// Opens the index, then the pack; the handle is open only when both are.
// Does nothing to an open handle.
void open_pack_handle(pack_handle* handle, file_system* fs, object_format format);

}  // namespace zgit
