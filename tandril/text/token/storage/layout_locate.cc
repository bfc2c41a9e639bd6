#include "tandril/text/token/storage/layout_locate.h"

namespace {

class locate_observer : public layout_observer {
public:
    locate_observer(layout_params const& params, layout_state const& entry, int64_t target)
        : params(params), target(target), after_previous{entry.x, params.padding_top} {}

    void unit(layout_unit const& u) override {
        if (found) return;
        if (u.kind == layout_unit::phantom) {
            phantom_kind_before = u.phantom_kind;
            return;
        }
        if (u.end <= target) {
            after_previous = {u.right_x, u.right_top + params.padding_top};
            phantom_kind_before = -1;
            return;
        }
        found = true;
        before_next = {u.left_x, u.left_top + params.padding_top};
        // Right after a phantom, both points stay in front of it: always for
        // an inline phantom of kind 4, else unless that is a row's start.
        if (u.begin == target && phantom_kind_before >= 0 && (phantom_kind_before == 4 || after_previous.x != 0))
            before_next = after_previous;
    }

    // Of text ending by the target only the end is kept.
    int64_t clusters_needed_after() const override { return target; }

    located_position result() const { return {after_previous, found ? before_next : after_previous}; }

private:
    layout_params const& params;
    int64_t target;
    layout_point after_previous;
    layout_point before_next;
    bool found = false;
    // The kind of a phantom met since the last ordinary unit, -1 for none.
    int phantom_kind_before = -1;
};

}  // namespace

located_position locate_in_block(layout_params const& params, layout_run const* runs, size_t count,
                                int64_t first_position, layout_state const& entry, int64_t position) {
    locate_observer observer(params, entry, position);
    layout_walker walker(params, entry, first_position, &observer);
    // The run holding the position is the last one that matters.
    int64_t at = first_position;
    for (size_t i = 0; i < count; ++i) {
        walker.step(runs[i]);
        at += static_cast<int64_t>(runs[i].text.length());
        if (at > position) break;
    }
    return observer.result();
}
