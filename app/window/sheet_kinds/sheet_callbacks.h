#pragma once
// The callables a sheet keeps for others (registrations run once its
// content has loaded, each under its owner control, and callables run
// once when it closes) and what a renamed sheet tells its holder.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/window/sheets/sheet.h"
#include "core/function.h"

class control;

// Runs each callable once, in order; any added meanwhile wait for the next run.
inline void run_and_clear(std::vector<function<void()>>& callables) {
    std::vector<function<void()>> taken = std::exchange(callables, {});
    for (auto& f : taken) f();
}

class on_loaded_list {
public:
    void add(control* owner, function<void()> f) { entries.emplace_back(owner, std::move(f)); }
    // The owner's entries, newest first.
    void remove(control* owner) {
        for (size_t i = entries.size(); i-- > 0;) {
            if (entries[i].first == owner) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    void run_and_clear() {
        auto taken = std::exchange(entries, {});
        for (auto& entry : taken) entry.second();
    }

private:
    std::vector<std::pair<control*, function<void()>>> entries;
};

// Stores a name that differs from the stored one and tells the holder, which
// relabels the tab and then takes its status anew.
inline void rename_sheet(sheet& s, std::string* stored, substring name) {
    if (name == substring(*stored)) return;
    *stored = name.str();
    if (sheet::handler* h = s.holder()) {
        h->on_sheet_renamed(&s);
        h->on_sheet_status_changed(&s);
    }
}
