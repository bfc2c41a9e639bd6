#include "core/ref_counted.h"

#include <sched.h>

void weak_block::release() {
    if (count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void ref_counted::destroy() { delete this; }

ref_counted::~ref_counted() {
    ::weak_block* block = weak.load(std::memory_order_acquire);
    if (!block) return;
    block->object.store(nullptr, std::memory_order_seq_cst);
    // A resolve that read the object before the store above may still be
    // looking at our count; it takes a few instructions.
    while (block->resolving.load(std::memory_order_acquire) != 0) sched_yield();
    block->release();
}

void ref_counted::release() const {
    if (count.fetch_sub(1, std::memory_order_acq_rel) == 1) const_cast<ref_counted*>(this)->destroy();
}

bool ref_counted::try_retain() const {
    int seen = count.load(std::memory_order_relaxed);
    while (seen > 0) {
        if (count.compare_exchange_weak(seen, seen + 1, std::memory_order_relaxed)) return true;
    }
    return false;
}

::weak_block* ref_counted::weak_block() const {
    ::weak_block* block = weak.load(std::memory_order_acquire);
    if (block) return block;
    auto* made = new ::weak_block{const_cast<ref_counted*>(this), 1, 0};
    if (weak.compare_exchange_strong(block, made, std::memory_order_acq_rel, std::memory_order_acquire)) return made;
    delete made;  // another thread installed its block first
    return block;
}
