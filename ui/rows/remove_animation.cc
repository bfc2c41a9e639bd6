/*
 * Lets a control stay in its parent until the end time, then queues its removal.
 */
#include "ui/rows/remove_animation.h"

#include "core/main_thread_queue.h"
#include "ui/control/control.h"
#include "ui/theme/interned_names.h"

uint16_t remove_animation::kind() const { return name_remove_animation; }

bool remove_animation::step(double seconds) {
    if (seconds < end) return true;
    // The reference keeps the control alive until the queued task runs; the parent is looked up
    // only then.
    SP<control> held(target);
    px_run_on_main_thread(
        [held] {
            if (control* p = held->parent()) p->remove_child(held.get());
        },
        0);
    return false;
}
