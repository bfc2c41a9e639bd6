/*
 * Slides runs of changed lines within one file while walking the other file's runs in step. The
 * nth group of each file is the run, possibly empty, before its nth unchanged line, so both files
 * must have equally many unchanged lines. The scans for the ends of runs have no bounds test: they
 * stop at the unset marks just outside the file.
 */
#include "core/line_diff/diff_compact.h"

namespace zgit {
namespace {

// A run [start, end) of changed lines; empty between two unchanged lines.
struct group {
    int64_t start = 0;
    int64_t end = 0;

    bool empty() const { return start == end; }
};

group first_group(diff_file const& f) {
    group g;
    while (f.changed[g.end]) ++g.end;
    return g;
}

bool next_group(diff_file const& f, group* g) {
    if (g->end == f.line_count()) return false;
    // Steps over the unchanged line at end; if another unchanged line follows it, the new group is
    // empty.
    g->start = g->end + 1;
    for (g->end = g->start; f.changed[g->end]; ++g->end) {
    }
    return true;
}

bool previous_group(diff_file const& f, group* g) {
    if (g->start == 0) return false;
    g->end = g->start - 1;
    for (g->start = g->end; f.changed[g->start - 1]; --g->start) {
    }
    return true;
}

bool slide_down(diff_file* f, group* g) {
    // The line entering the run must equal the one leaving it. For lines x x y with the first
    // marked, the run [0, 1) becomes [1, 2).
    if (g->end >= f->line_count() || f->key(g->start) != f->key(g->end)) return false;
    f->changed[g->start++] = 0;
    f->changed[g->end++] = 1;
    while (f->changed[g->end]) ++g->end;
    return true;
}

bool slide_up(diff_file* f, group* g) {
    if (g->start <= 0 || f->key(g->start - 1) != f->key(g->end - 1)) return false;
    f->changed[--g->start] = 1;
    f->changed[--g->end] = 0;
    while (f->changed[g->start - 1]) --g->start;
    return true;
}

}  // namespace

int diff_compact(diff_file* file, diff_file* other, uint64_t) {
    group g = first_group(*file);
    group go = first_group(*other);
    for (;;) {
        if (!g.empty()) {
            int64_t earliest_end;
            int64_t matching_end;
            int64_t size;
            // A slide can merge the run with a neighbour and let it move further, hence the repeat
            // until the size holds.
            do {
                size = g.end - g.start;
                matching_end = -1;
                // The groups of the two files stay in step: moving this one
                // by a group moves the other's along by one.
                while (slide_up(file, &g)) previous_group(*other, &go);
                earliest_end = g.end;
                if (!go.empty()) matching_end = g.end;
                while (slide_down(file, &g)) {
                    next_group(*other, &go);
                    if (!go.empty()) matching_end = g.end;
                }
            } while (size != g.end - g.start);
            // The run is now at its lowest; move it back up to the lowest position where the other
            // file has a change beside it.
            if (g.end != earliest_end && matching_end != -1) {
                while (go.empty()) {
                    slide_up(file, &g);
                    previous_group(*other, &go);
                }
            }
        }
        if (!next_group(*file, &g)) break;
        next_group(*other, &go);
    }
    return 0;
}

}  // namespace zgit
