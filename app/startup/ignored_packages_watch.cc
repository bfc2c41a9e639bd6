/*
 * Decides what a changed ignored_packages setting means for the packages. Each update cleans the
 * setting, may add the bracket package, and compares the result with the list of the last update.
 * Only a real difference is logged and timed, and a long run of quick differences is reported as a
 * loop. The caller supplies the time in seconds and acts on the outcome.
 */
#include "app/startup/ignored_packages_watch.h"

#include <algorithm>

#include "core/log.h"
#include "core/resource_loader.h"
#include "core/value.h"

namespace {

constexpr char bracket_package[] = "BracketHighlighter";
// Changes closer together than this count as one run of quick changes.
constexpr double quick_change_seconds = 2.0;
// The count is tested before it is raised: after a slow change, 11 quick ones are applied and the
// twelfth in a row gives loop.
constexpr int quick_changes_allowed = 11;

}  // namespace

std::vector<std::string> cleaned_ignored_packages(value const* setting) {
    std::vector<std::string> names;
    // A missing setting or one that is no array ignores nothing.
    if (!setting || setting->kind() != vkARRAY) return names;
    for (value const& v : setting->as_array()) {
        if (v.kind() != vkSTRING || v.as_string().empty()) continue;
        substring const name(v.as_string());
        if (name.equals_ignore_case(substring("Default")) || name.equals_ignore_case(substring("User"))) continue;
        names.push_back(v.as_string());
    }
    return names;
}

ignored_packages_watch::outcome ignored_packages_watch::update(value const* setting, resource_loader& packages,
                                                               double now_seconds, std::vector<std::string>* wanted) {
    *wanted = cleaned_ignored_packages(setting);
    bool const listed = std::find(wanted->begin(), wanted->end(), bracket_package) != wanted->end();
    bool const installed = packages.resource_exists("Packages/BracketHighlighter/bh_search.py", nullptr);
    // The package counts as incompatible when its search module is there without the flag file. If
    // the user already lists it, it is not added twice.
    if (installed && !packages.resource_exists("Packages/BracketHighlighter/.compat_flag_3067", nullptr) &&
        !listed) {
        log_helper() << "ignoring incompatible BracketHighlighter package, please update to a newer version of "
                        "BracketHighlighter";
        wanted->push_back(bracket_package);
        bracket_package_ignored = true;
    } else if (!installed && bracket_package_ignored && !listed) {
        // Once added, the name stays in the list even when the package's file is no longer found.
        // Dropping it then would be a change of its own, and could bring the package back only to
        // be ignored again.
        wanted->push_back(bracket_package);
    }
    // The comparison includes order, so the same names rearranged count as a change. An equal list
    // leaves the time and the count alone.
    if (*wanted == current) return outcome::unchanged;

    std::string shown;
    for (std::string const& name : *wanted) shown += (shown.empty() ? "" : ", ") + name;
    log_helper() << "ignored packages updated to: [" << shown << "]";
    current = *wanted;
    // The start value of last_change lies far in the past, so with an ordinary clock the first
    // change is a slow one.
    bool const quick = now_seconds - last_change <= quick_change_seconds;
    last_change = now_seconds;
    if (!quick) {
        // One slow change ends the run and gives the full allowance back.
        quick_changes = 0;
        return outcome::apply;
    }
    return quick_changes++ >= quick_changes_allowed ? outcome::loop : outcome::apply;
}

char const* ignored_packages_watch::loop_message() {
    return "It appears a package is trying to ignore itself, causing a loop.\nPlease resolve by removing the "
           "offending ignored_packages setting.";
}
