#pragma once
// side_thread: one work_item run on a thread of its own and joined by its
// owner. When the system refuses the thread, join() runs the item on the
// joining thread instead, so the work is never lost.

#include <memory>

#include "core/work_item.h"

namespace zgit {

class side_thread {
public:
    explicit side_thread(std::unique_ptr<work_item> item);
    ~side_thread() { join(); }
    side_thread(side_thread const&) = delete;
    side_thread& operator=(side_thread const&) = delete;

    // True when the item ran or runs on its own thread.
    bool started() const { return handle != 0; }
    // Returns once the item has run.
    void join();

private:
    std::unique_ptr<work_item> item;
    unsigned long handle = 0;
};

}  // namespace zgit
