// The rest of a long text's layout after its first screen: measured in short
// slices on the main thread, so that input and drawing wait at most one
// slice. The scroll area takes the corrected extent once at the end: until
// then it shows the estimate, and every correction would redraw the bars.

#include <chrono>

#include "core/main_thread_queue.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// Long enough to measure most of a hundred blocks, short beside a frame.
constexpr std::chrono::microseconds slice_budget{8000};
constexpr unsigned long blocks_between_clock_reads = 8;

}  // namespace

void tandril_text_control::schedule_layout_slice() {
    if (layout_slice && !layout_slice->cancelled) return;
    if (!view->buffer->storage().layout_deferred()) return;
    // The destructor cancels the slice, so a closed control stops measuring.
    layout_slice = px_set_timeout([this] { measure_layout_slice(); }, 0);
}

void tandril_text_control::measure_layout_slice() {
    layout_slice = nullptr;
    TokenStorage& storage = view->buffer->storage();
    auto const start = std::chrono::steady_clock::now();
    bool waiting = true;
    while (waiting && std::chrono::steady_clock::now() - start < slice_budget)
        waiting = storage.measure_deferred_layouts(blocks_between_clock_reads);
    if (!waiting && parent()) parent()->child_size_changed(this);
    if (waiting) schedule_layout_slice();
}
