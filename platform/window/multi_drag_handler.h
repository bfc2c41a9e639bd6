#pragma once
// Several drags at once, such as two splitters crossing under one press:
// every event goes to each, and the whole ends when the last one has.

#include <vector>

#include "ui/drag/drag_handler.h"

class multi_drag_handler : public drag_handler {
public:
    void add(SP<drag_handler> handler) { handlers.push_back(std::move(handler)); }
    std::size_t size() const { return handlers.size(); }

    int handle_event(input_event const& event) override;
    // The handlers' pointer shapes merged.
    int cursor() override;
    void tick(double seconds) override;
    bool wants_ticks() override;

private:
    std::vector<SP<drag_handler>> handlers;
};
