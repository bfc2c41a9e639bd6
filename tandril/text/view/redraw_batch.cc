#include "tandril/text/view/redraw_batch.h"

#include <algorithm>
#include <vector>

namespace {

struct pending_redraw {
    void const* owner = nullptr;
    function<void()> redraw;
};

struct batch_state {
    int depth = 0;
    std::vector<pending_redraw> pending;
};

batch_state& batches() {
    static batch_state state;
    return state;
}

}  // namespace

redraw_batch::redraw_batch() { ++batches().depth; }

redraw_batch::~redraw_batch() {
    batch_state& state = batches();
    if (--state.depth > 0) return;
    // A redraw may forget another painter, or ask again (it runs at once).
    while (!state.pending.empty()) {
        function<void()> redraw = std::move(state.pending.front().redraw);
        state.pending.erase(state.pending.begin());
        redraw();
    }
}

void redraw_batch::request(void const* owner, function<void()> redraw) {
    batch_state& state = batches();
    if (state.depth == 0) {
        redraw();
        return;
    }
    for (pending_redraw& p : state.pending) {
        if (p.owner != owner) continue;
        p.redraw = std::move(redraw);
        return;
    }
    state.pending.push_back({owner, std::move(redraw)});
}

void redraw_batch::forget(void const* owner) {
    std::vector<pending_redraw>& pending = batches().pending;
    pending.erase(std::remove_if(pending.begin(), pending.end(), [owner](pending_redraw const& p) { return p.owner == owner; }),
                  pending.end());
}
