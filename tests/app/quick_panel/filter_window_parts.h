#pragma once
// The parts a filter window is made of, for its tests: a source over plain
// texts, an input over a buffer of its own, and a handler that logs.

#include <memory>
#include <string>
#include <vector>

#include "app/quick_panel/filter_window.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tests/tandril/text/view/command_rig.h"

namespace filter_window_testing {

inline SP<filter_source> source_of(std::vector<std::string> const& texts) {
    auto arena = std::make_unique<memory_arena>(4096);
    std::vector<filter_entry> entries;
    for (std::string const& t : texts) entries.push_back(make_filter_entry(substring(t), arena.get(), true));
    return SP<filter_source>(new filter_source(std::move(entries), std::move(arena), "quick_panel", 0, nullptr));
}

struct input_parts {
    input_parts() : rig(U""), control(new tandril_text_control(rig.view, TextServicesContext{})) {}
    command_testing::command_rig rig;
    SP<tandril_text_control> control;
};

class recording_handler : public filter_window::handler {
public:
    explicit recording_handler(std::vector<std::string>* log) : log(log) {}
    void highlight(int entry) override { log->push_back("highlight " + std::to_string(entry)); }
    void finished(int entry) override { log->push_back("finished " + std::to_string(entry)); }
    void closed() override { log->push_back("closed"); }
    std::vector<std::string>* log;
};

}  // namespace filter_window_testing
