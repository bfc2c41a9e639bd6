// Loads an arbitrary state object into a whole editor window, as a session
// or workspace read would: the groups' invariants hold after it, and the
// state the window then writes (with its unsaved text) loads into a fresh
// window with the same groups and invariants.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/window/app_addon.h"
#include "app/window/edit_window.h"
#include "app/window/sheets/check_group_invariants.h"
#include "core/main_thread_queue.h"
#include "tests/core/run_queue_until.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/fuzz_json_input.h"
#include "tests/fuzz/fuzz_window_services.h"

namespace {

using fuzz_windows::services;

SP<edit_window> new_window() {
    SP<edit_window> made(new edit_window(&services().list, 7, "", services().services(), services().preferences,
                                         addon_factory(&make_empty_addons), nullptr));
    made->set_frame({0, 0, 800, 600});
    return made;
}

// What the main queue holds now, and what that posts, without waiting for
// files still loading.
void run_posted_work() {
    for (int round = 0; round < 3; ++round) run_due_items(&px_main_work_queue());
}

value loaded_and_saved(value const& state, int* group_count) {
    SP<edit_window> window = new_window();
    window->load_session(state);
    run_posted_work();
    fuzz_expect(check_sheet_list_invariants(*window->sheet_list()).empty(), "the groups' invariants hold after a load");
    fuzz_expect(window->group_count() >= 1, "a window keeps a group");
    *group_count = window->group_count();
    value_map saved;
    window->save_session(&saved, 2);
    // Unsaved text goes without a prompt, which a window's own close asks.
    window->sheet_list()->clear();
    window = nullptr;
    run_posted_work();
    services().events.clear();
    return value(std::move(saved));
}

}  // namespace

// The font stack keeps its caches until the process ends; only its libraries
// are named, so a leak of ours still fails the run.
extern "C" char const* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    value state;
    if (!parse_fuzz_input(data, size, &state)) return 0;
    int groups = 0;
    value const saved = loaded_and_saved(state, &groups);
    int groups_again = 0;
    (void)loaded_and_saved(saved, &groups_again);
    fuzz_expect(groups_again == groups, "a saved window loads back with as many groups");
    return 0;
}
