/*
 * The thread gets a bare pointer to the item, which this object keeps owning until join has seen
 * it run and clears it, so that a second join does nothing.
 */
#include "zgit/index/side_thread.h"

#include "core/thread.h"

namespace zgit {

namespace {

void* run_item(void* item) {
    (*static_cast<work_item*>(item))();
    return nullptr;
}

}  // namespace

side_thread::side_thread(std::unique_ptr<work_item> item) : item(std::move(item)) {
    handle = create_thread(run_item, this->item.get());
}

void side_thread::join() {
    if (!item) return;
    if (handle != 0) join_thread(handle);
    else (*item)();
    item.reset();
}

}  // namespace zgit
