/*
 * Walks a view's selection, field regions, folds, tracked points and named sets, and returns a
 * description of the first broken rule. The region sets share one helper, which takes a label for
 * its messages; the fold check adds rules of its own and can also be called alone with a text
 * size. The buffer and the fold set are tested for null before they are used.
 */
#include "tandril/text/view/check_text_buffer_selection.h"

#include <sstream>

#include "tandril/text/token/buffer/text_buffer_selection.h"

namespace {

// Ascending, every end inside [0, size], and apart or touching unless
// overlaps are allowed (snippet fields that touch both grow at the point
// they share).
std::string check_set(char const* name, SelectionSet const& set, int64_t size, bool may_overlap = false) {
    for (size_t i = 0; i < set.size(); ++i) {
        SelectionRegion const& r = set[i];
        std::ostringstream out;
        if (r.begin() < 0 || r.end() > size) {
            out << name << " region " << i << " " << r << " lies outside [0, " << size << "]";
            return out.str();
        }
        // Comparing neighbours is enough, because the order carries from one region to the next.
        // By default [0, 3] and [3, 5] pass as they only touch, while [0, 4] and [3, 5] fail. With
        // may_overlap only the starts must not go down, so the second pair passes too.
        if (i > 0 && (may_overlap ? set[i - 1].begin() > r.begin() : set[i - 1].end() > r.begin())) {
            out << name << " regions " << i - 1 << " " << set[i - 1] << " and " << i << " " << r << " are out of order";
            return out.str();
        }
    }
    return {};
}

}  // namespace

std::string check_fold_data(FoldData const& folds, int64_t text_size) {
    // Bounds and order are settled here; the loop below tests only what each fold is on its own.
    std::string const order = check_set("folded", folds.folded, text_size);
    if (!order.empty()) return order;
    for (size_t i = 0; i < folds.folded.size(); ++i) {
        SelectionRegion const& r = folds.folded[i];
        std::ostringstream out;
        if (r.reversed()) out << "fold " << i << " " << r << " is reversed";
        if (r.empty()) out << "fold " << i << " " << r << " is empty";
        if (!out.str().empty()) return out.str();
    }
    return {};
}

std::string check_text_buffer_selection(TextBufferSelection const& s) {
    if (!s.buffer) return "the selection has no buffer";
    int64_t const size = s.buffer->size();
    std::string problem;
    if (!(problem = check_set("selection", s.selection, size)).empty()) return problem;
    if (!(problem = check_set("field", s.field_regions, size, true)).empty()) return problem;
    if (!s.folds) return "no fold set";
    if (!(problem = check_fold_data(*s.folds, size)).empty()) return problem;
    for (tracked_point const& p : s.tracked_points.points()) {
        if (p.position < 0 || p.position > size) {
            return "tracked point " + std::to_string(p.id) + " at " + std::to_string(p.position) + " lies outside";
        }
    }
    for (auto const& [key, entry] : s.regions) {
        std::string const name = "named set " + std::to_string(key);
        if (!(problem = check_set(name.c_str(), entry.regions, size)).empty()) return problem;
        if (!entry.annotations) continue;
        // Starting at 0 lets the one comparison below also catch a negative first position. Equal
        // positions pass: 2, 2, 5 is accepted, while 2, 5, 4 is reported at 4.
        int64_t last = 0;
        for (region_annotation const& a : entry.annotations->entries) {
            if (a.position < last || a.position > size) {
                return name + " annotation at " + std::to_string(a.position) + " is out of order or outside";
            }
            last = a.position;
        }
    }
    return {};
}
