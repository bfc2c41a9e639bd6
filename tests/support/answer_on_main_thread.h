#pragma once
// Test loaders answer an asynchronous read on a later turn of the main queue,
// as the real loader does: the bytes when the file was found, null otherwise.

#include <optional>
#include <string>
#include <utility>

#include "core/main_thread_queue.h"
#include "core/file_callbacks.h"

namespace test_support {

inline void answer_on_main_thread(std::string path, std::optional<std::string> bytes, read_file_callback* callback) {
    px_run_on_main_thread(
        [path = std::move(path), bytes = std::move(bytes), callback] {
            char const* data = bytes ? bytes->data() : nullptr;
            size_t const size = bytes ? bytes->size() : 0;
            callback->on_worker(path, data, size);
            callback->on_requester(path, data, size);
            delete callback;
        },
        0);
}

}  // namespace test_support
