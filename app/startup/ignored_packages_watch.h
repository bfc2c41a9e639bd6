#pragma once
// What a change of "ignored_packages" in the preferences asks of the
// catalogue: the list cleaned of the two packages that cannot be ignored
// and of empty names, the incompatible bracket package added while it is
// installed, and a guard against a package that keeps ignoring itself, which
// would rescan the packages without end.

#include <string>
#include <vector>

class resource_loader;
class value;

// Without "Default", "User" (in any case) and empty names, in order.
std::vector<std::string> cleaned_ignored_packages(value const* setting);

class ignored_packages_watch {
public:
    enum class outcome {
        unchanged,
        apply,  // the catalogue takes *wanted
        loop,   // changed too often too quickly: shown, not applied
    };

    // Starts from the list the catalogue was mounted with.
    explicit ignored_packages_watch(std::vector<std::string> current) : current(std::move(current)) {}

    // The list becomes the current one also when it loops.
    outcome update(value const* setting, resource_loader& packages, double now_seconds,
                   std::vector<std::string>* wanted);

    static char const* loop_message();

private:
    std::vector<std::string> current;
    double last_change = -1e9;
    int quick_changes = 0;
    bool bracket_package_ignored = false;
};
