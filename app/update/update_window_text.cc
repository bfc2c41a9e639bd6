/*
 * Turns the state of an update check into the window's title, lines and button states. A failed
 * check and a running one return early; only a finished check reaches the version comparison.
 */
#include "app/update/update_window_text.h"

update_window_text describe_update_window(update_result const* checked, int64_t build) {
    update_window_text text;
    // A null `checked` must pass this test untouched, since it means the check is still running.
    if (checked && !checked->ok()) {
        text.title = "Update Check Failed";
        text.first_line = "Unable to check for update:";
        text.second_line = checked->error().message;
        return text;
    }
    text.first_line = "Current version: " + std::to_string(build);
    if (!checked) {
        text.title = "Checking for Update";
        text.second_line = "Latest version: checking…";
        return text;
    }
    update_info const& info = checked->value();
    text.second_line = "Latest version: " + std::to_string(info.latest_version);
    // The changelog and the download are at the manifest's address, opened
    // only when it is https.
    bool const openable = is_openable_update_url(info.update_url);
    text.changelog_enabled = openable;
    // A running build newer than the manifest's also counts as up to date.
    if (info.latest_version <= build) {
        text.title = "Up to Date";
    } else if (info.compatible) {
        text.title = "Update Available";
        text.primary_enabled = openable;
    } else {
        // The download button keeps its default, disabled, while the changelog may still be
        // enabled.
        text.title = "Update is incompatible with your system. GLIBC " + info.minimum_platform_version + " is required";
    }
    return text;
}
