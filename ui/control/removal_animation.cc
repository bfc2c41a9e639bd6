#include "ui/control/removal_animation.h"

#include "core/main_thread_queue.h"
#include "ui/control/control.h"
#include "ui/theme/interned_names.h"

uint16_t removal_animation::kind() const { return name_remove_animation; }

bool removal_animation::step(double seconds) {
    if (seconds < end) return true;
    SP<control> leaving(owner);
    px_run_on_main_thread(
        [leaving] {
            if (control* parent = leaving->parent()) parent->remove_child(leaving.get());
        },
        0);
    return false;
}
