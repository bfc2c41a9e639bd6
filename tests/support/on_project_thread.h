#pragma once
// Runs a function on a thread made as the project makes its threads, with
// their 2 MiB stack: where a reader that recursed without bound overflows
// long before it would on the main thread's stack.

#include <functional>

#include "core/thread.h"

namespace test_support {

// False when the thread could not be made or joined.
inline bool run_on_project_thread(std::function<void()> work) {
    auto entry = [](void* arg) -> void* {
        (*static_cast<std::function<void()>*>(arg))();
        return nullptr;
    };
    thread_handle const thread = create_thread(entry, &work);
    return thread != 0 && join_thread(thread);
}

}  // namespace test_support
